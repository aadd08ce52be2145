#pragma once

#include "support/file_bytes.h"
#include "support/qt_printers.h"
#include "support/repo_with_origin.h"
#include "ui/views/changes_list.h"
#include "ui_driver.h"

#include "core/tiling/key_scheme.h"

#include <QFile>
#include <QKeyEvent>
#include <QLabel>

namespace corvane::test {

// Clicks the stage checkbox (or the row) of the change with `path`.
inline void clickChange(UiDriver &ui, const QString &path, bool checkbox)
{
    auto *list = ui.find<ChangesList>(QStringLiteral("changes-list"));
    ASSERT_NE(list, nullptr);
    const auto &changes = list->changesModel()->changes();
    int row = -1;
    for (int i = 0; i < changes.size(); ++i)
        if (changes.at(i).path == path)
            row = i;
    ASSERT_GE(row, 0) << "no change " << path.toStdString();
    const QModelIndex index = list->model()->index(row, 0);
    list->scrollTo(index);
    const QRect item = list->visualRect(index);
    const QPoint at = checkbox ? ChangesDelegate::checkboxRect(item).center() : ChangesDelegate::rowRect(item).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, at);
}

// A started UI with `repo` open through the folder chooser.
inline void openIn(UiDriver &ui, TempRepo &repo)
{
    ui.start();
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().startupReady(); }));
    ui.waitIdle();
    ui.openThroughChooser(repo.path());
    ASSERT_TRUE(ui.state().repository());
}

// settings.json of a run that left `repo` open in the tiling workspace.
inline QByteArray tilingSettings(const TempRepo &repo)
{
    return "{\"lastPath\":\"" + repo.path().toUtf8() + "\",\"recentRepositories\":[],\"tilingMode\":true}";
}

inline QString labelText(UiDriver &ui, const QString &objectName)
{
    auto *label = ui.find<QLabel>(objectName);
    return label ? label->text() : QString();
}

// A key as the platform reports it: with the scan code of where it sits,
// which is how Right Alt is told from Left Alt. Without a focused widget the
// active window gets it, as on a desktop.
inline void sendKey(QEvent::Type type, int qtKey, keys::PhysicalKey place, const QString &text = {})
{
    QWidget *target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(target, nullptr);
    QKeyEvent event(type, qtKey, Qt::NoModifier, keys::scanCodeOf(place).value_or(0), 0, 0, text);
    QApplication::sendEvent(target, &event);
}

// Right Alt held while `letter` is tapped.
inline void rightAltAnd(char letter)
{
    const bool digit = letter >= '0' && letter <= '9';
    const int qtLetter = digit ? Qt::Key_0 + (letter - '0') : Qt::Key_A + (letter - 'a');
    const keys::PhysicalKey key = *keys::toolKey(letter);
    sendKey(QEvent::KeyPress, Qt::Key_AltGr, keys::physical::AltRight);
    sendKey(QEvent::KeyPress, qtLetter, key);
    sendKey(QEvent::KeyRelease, qtLetter, key);
    sendKey(QEvent::KeyRelease, Qt::Key_AltGr, keys::physical::AltRight);
}

} // namespace corvane::test
