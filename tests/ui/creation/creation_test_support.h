#pragma once

// Helpers for the creation, clone and search dialog tests: finding the
// dialogs they open, driving controls with real keys and clicks, and
// folder choosers that answer like a user would.

#include "core/git/git_result.h"
#include "ui/creation/repository_dialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace corvane::test {

inline constexpr int kWaitMs = 30000;

// The visible top-level dialog with this object name.
template <typename T = QDialog> T *visibleDialog(const QString &objectName)
{
    for (QWidget *top : QApplication::topLevelWidgets())
        if (top->isVisible() && top->objectName() == objectName)
            if (auto *dialog = dynamic_cast<T *>(top))
                return dialog;
    return nullptr;
}

template <typename T = QDialog> [[nodiscard]] T *waitForDialog(const QString &objectName)
{
    T *found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            found = visibleDialog<T>(objectName);
            return found != nullptr;
        },
        kWaitMs);
    return found;
}

// The widget's window is active for the application too (which follows the
// platform window an event later), so keys reach its focused field.
inline bool becameActive(QWidget *widget)
{
    return QTest::qWaitFor([widget] { return widget->isActiveWindow(); }, kWaitMs);
}

template <typename T> T *child(const QWidget *parent, const char *objectName)
{
    auto *found = parent->findChild<T *>(QLatin1String(objectName));
    EXPECT_NE(found, nullptr) << "no child " << objectName;
    return found;
}

// A click where the user would aim: on a check box that is its box and
// label (it may be wider than they are), on other buttons their middle.
inline void click(QAbstractButton *button)
{
    ASSERT_TRUE(button->isVisible() && button->isEnabled()) << button->objectName().toStdString();
    QPoint target = button->rect().center();
    if (qobject_cast<QCheckBox *>(button)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        target = button->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, button).center();
    }
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, target);
}

// Picks an entry of a drop-down with the arrow keys, as a user would.
inline void chooseWithKeys(QComboBox *combo, const QString &text)
{
    combo->setFocus();
    while (combo->currentIndex() > 0)
        QTest::keyClick(combo, Qt::Key_Up);
    for (int step = 0; step < combo->count() && combo->currentText() != text; ++step)
        QTest::keyClick(combo, Qt::Key_Down);
    ASSERT_EQ(combo->currentText(), text);
}

// The label's text when it is shown, else empty.
inline QString shownText(const QLabel *label)
{
    return label && !label->isHidden() ? label->text() : QString();
}

// The answer of a dialog's coroutine, kept for the test to read.
template <typename T> struct Answer {
    bool done = false;
    T value {};
};

template <typename T> QCoro::Task<void> collect(QCoro::Task<T> task, std::shared_ptr<Answer<T>> answer)
{
    answer->value = co_await std::move(task);
    answer->done = true;
}

// What a folder chooser was asked, and what it answers.
struct ChooserScript {
    std::optional<QString> answer; // nothing: the user cancelled
    std::optional<QString> failure; // thrown instead of answering
    int calls = 0;
    QPointer<QWidget> parent;
    QString title;
    QString startFolder;
};

inline QCoro::Task<std::optional<QString>> answerFolder(
    std::shared_ptr<ChooserScript> script, QPointer<QWidget> parent, QString title, QString startFolder)
{
    ++script->calls;
    script->parent = parent;
    script->title = title;
    script->startFolder = startFolder;
    if (script->failure)
        throw GitError(*script->failure);
    co_return script->answer;
}

inline FolderChooser scriptedChooser(std::shared_ptr<ChooserScript> script)
{
    return [script](QPointer<QWidget> parent, QString title, QString startFolder) {
        return answerFolder(script, std::move(parent), std::move(title), std::move(startFolder));
    };
}

} // namespace corvane::test
