// A screen reader changes a control through its accessible actions (toggle,
// a new value) instead of a click. Whatever it changes must mean exactly
// what the user's click or key means: the dialog shows and answers the same.

#include "core/git/git_service.h"
#include "core/search/hosting_search_service.h"
#include "support/qt_printers.h"
#include "support/temp_repo.h"
#include "ui/creation/project_search_dialog.h"
#include "ui/creation/repository_dialogs.h"
#include "ui/dialogs/author_and_branch_dialogs.h"
#include "ui/dialogs/stash_dialog.h"
#include "ui/settings/settings_dialog.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>

using namespace corvane;
using namespace corvane::test;

namespace {

// One way of opening a dialog, and what it would answer if confirmed now
// (what the shown controls alone do not tell).
struct Surface {
    const char *what;
    std::function<std::unique_ptr<QWidget>()> open;
    std::function<QString(QWidget &)> answer;
};

QString describe(const SettingsChoice &c)
{
    QStringList parts {c.themePreference, c.languagePreference, c.tilingMode ? QStringLiteral("tiling") : QString(),
        QString::number(c.appearance.windowOpacity, 'f', 4),
        c.appearance.accent ? QString::number(*c.appearance.accent, 16) : QStringLiteral("theme"),
        c.shortcuts.toolLabel(QStringLiteral("graph"))};
    return parts.join(QLatin1Char('|'));
}

// Everything a user sees of the named controls: shown or not, enabled,
// checked, the value and the chosen entry.
QString shownState(QWidget &root)
{
    std::map<QString, QString> lines;
    for (QWidget *widget : root.findChildren<QWidget *>()) {
        if (widget->objectName().isEmpty() || widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        QString line = QStringLiteral("%1 %2").arg(widget->isVisibleTo(&root)).arg(widget->isEnabled());
        if (auto *button = qobject_cast<QAbstractButton *>(widget))
            line += QStringLiteral(" checked=%1").arg(button->isChecked());
        if (auto *slider = qobject_cast<QSlider *>(widget))
            line += QStringLiteral(" value=%1").arg(slider->value());
        if (auto *combo = qobject_cast<QComboBox *>(widget))
            line += QStringLiteral(" index=%1").arg(combo->currentIndex());
        lines[widget->objectName()] += line;
    }
    QString text;
    for (const auto &[name, line] : lines)
        text += name + QLatin1Char(' ') + line + QLatin1Char('\n');
    return text;
}

bool drivable(QWidget *widget, QWidget &root)
{
    if (widget->objectName().isEmpty() || !widget->isVisibleTo(&root) || !widget->isEnabled())
        return false;
    if (auto *button = qobject_cast<QAbstractButton *>(widget))
        return button->isCheckable();
    return qobject_cast<QSlider *>(widget) || qobject_cast<QComboBox *>(widget);
}

// The user's way: a click on a switch or check box, an arrow key on a
// slider or drop-down.
void byUser(QWidget *control)
{
    if (auto *box = qobject_cast<QCheckBox *>(control)) {
        // A check box reacts only on its box and words, not on the whole row.
        QStyleOptionButton option;
        option.initFrom(box);
        option.text = box->text();
        const QRect hit = box->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &option, box);
        QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, hit.center());
        return;
    }
    if (auto *button = qobject_cast<QAbstractButton *>(control)) {
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        return;
    }
    control->setFocus();
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        QTest::keyClick(combo, combo->currentIndex() + 1 < combo->count() ? Qt::Key_Down : Qt::Key_Up);
        return;
    }
    auto *slider = qobject_cast<QSlider *>(control);
    QTest::keyClick(slider, slider->value() < slider->maximum() ? Qt::Key_Right : Qt::Key_Left);
}

// The assistive way: the accessible Toggle action, or a new accessible
// value. A drop-down has no accessible way to choose an entry, so a tool
// sets its current entry as any program would.
void byAssistiveTool(QWidget *control)
{
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(accessible, nullptr) << control->objectName().toStdString();
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        combo->setCurrentIndex(
            combo->currentIndex() + 1 < combo->count() ? combo->currentIndex() + 1 : combo->currentIndex() - 1);
        return;
    }
    if (qobject_cast<QSlider *>(control)) {
        QAccessibleValueInterface *value = accessible->valueInterface();
        ASSERT_NE(value, nullptr);
        const int now = value->currentValue().toInt();
        value->setCurrentValue(now < value->maximumValue().toInt() ? now + 1 : now - 1);
        return;
    }
    QAccessibleActionInterface *actions = accessible->actionInterface();
    ASSERT_NE(actions, nullptr);
    const QString toggle = QAccessibleActionInterface::toggleAction();
    ASSERT_TRUE(actions->actionNames().contains(toggle)) << control->objectName().toStdString();
    actions->doAction(toggle);
}

class AccessibleActions : public ::testing::Test {
protected:
    void SetUp() override
    {
        QMap<QString, QString> environment = pinnedEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        git->setEnvironment(environment);
    }

    // Opens the dialog and waits until it has loaded what it reads first.
    std::unique_ptr<QWidget> shown(const Surface &surface)
    {
        std::unique_ptr<QWidget> dialog = surface.open();
        dialog->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog.get()));
        if (auto *identity = qobject_cast<GitIdentityDialog *>(dialog.get())) {
            EXPECT_TRUE(QTest::qWaitFor([identity] { return !identity->isBusy(); }, 30000));
        }
        if (auto *stash = dialog->findChild<StashView *>()) {
            EXPECT_TRUE(QTest::qWaitFor([stash] { return !stash->isLoading(); }, 30000));
        }
        return dialog;
    }

    // Drives every checkable and valued control once each way, each on a
    // freshly opened dialog, and compares what both show and answer.
    void compare(const Surface &surface)
    {
        SCOPED_TRACE(surface.what);
        QStringList names;
        {
            std::unique_ptr<QWidget> probe = shown(surface);
            for (QWidget *widget : probe->findChildren<QWidget *>())
                if (drivable(widget, *probe))
                    names.append(widget->objectName());
        }
        ASSERT_FALSE(names.isEmpty());
        for (const QString &name : std::as_const(names)) {
            SCOPED_TRACE(name.toStdString());
            std::unique_ptr<QWidget> clicked = shown(surface);
            std::unique_ptr<QWidget> assisted = shown(surface);
            auto *userControl = clicked->findChild<QWidget *>(name);
            auto *toolControl = assisted->findChild<QWidget *>(name);
            ASSERT_TRUE(userControl && toolControl);
            byUser(userControl);
            byAssistiveTool(toolControl);
            QCoreApplication::processEvents();
            EXPECT_EQ(shownState(*assisted), shownState(*clicked));
            EXPECT_EQ(surface.answer(*assisted), surface.answer(*clicked));
        }
    }

    QTemporaryDir home;
    std::shared_ptr<GitService> git = std::make_shared<GitService>();
};

QString noAnswer(QWidget &)
{
    return {};
}

QString settingsAnswer(QWidget &dialog)
{
    return describe(static_cast<SettingsDialog &>(dialog).choice());
}

} // namespace

TEST_F(AccessibleActions, EveryControlMeansTheSameWhenAToolChangesIt)
{
    TempRepo repo;
    repo.write(QStringLiteral("a.txt"), "a\n").commit(QStringLiteral("first"));
    SettingsRequest plain;
    SettingsRequest tiling;
    tiling.tilingMode = true;
    tiling.appearance.backgroundImage = QStringLiteral("/nowhere/wall.png");
    tiling.appearance.windowOpacity = 0.62;
    HostingSearchService search(
        QUrl(QStringLiteral("http://127.0.0.1:9/")), QUrl(QStringLiteral("http://127.0.0.1:9/")));
    const auto unused = [](QString, QString, StarterFiles, bool) -> QCoro::Task<void> { co_return; };
    const auto noFolder
        = [](QPointer<QWidget>, QString, QString) -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; };
    const std::shared_ptr<GitService> service = git;
    const QString repository = repo.path();

    const Surface surfaces[] = {
        {"settings", [plain] { return std::make_unique<SettingsDialog>(plain); }, settingsAnswer},
        {"settings with the tiling section", [tiling] { return std::make_unique<SettingsDialog>(tiling); },
            settingsAnswer},
        {"new repository", [unused, noFolder] { return std::make_unique<InitRepositoryDialog>(unused, noFolder); },
            noAnswer},
        {"git author", [service] { return std::make_unique<GitIdentityDialog>(service); },
            [](QWidget &dialog) { return QString::number(static_cast<GitIdentityDialog &>(dialog).isTerminalMode()); }},
        {"project search", [&search] { return std::make_unique<ProjectSearchDialog>(&search); }, noAnswer},
        {"stash",
            [service, repository] {
                StashDialogOptions options;
                options.git = service;
                options.repositoryPath = repository;
                return std::make_unique<StashDialog>(options);
            },
            noAnswer},
    };
    for (const Surface &surface : surfaces)
        compare(surface);
}

// The switch a screen reader turns on is saved on, and a stored opacity
// between two slider steps is saved unchanged until the user moves it.
TEST_F(AccessibleActions, SettingsSaveWhatTheControlsShow)
{
    SettingsRequest request;
    request.appearance.backgroundImage = QStringLiteral("/nowhere/wall.png");
    request.appearance.windowOpacity = 0.62;
    SettingsDialog dialog(request);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_DOUBLE_EQ(dialog.choice().appearance.windowOpacity, 0.62);

    auto *tilingSwitch = dialog.findChild<QAbstractButton *>(QStringLiteral("tiling-mode-switch"));
    ASSERT_NE(tilingSwitch, nullptr);
    byAssistiveTool(tilingSwitch);
    EXPECT_TRUE(tilingSwitch->isChecked());
    EXPECT_TRUE(dialog.choice().tilingMode);
    EXPECT_DOUBLE_EQ(dialog.choice().appearance.windowOpacity, 0.62);
    auto *opacity = dialog.findChild<QSlider *>(QStringLiteral("tiling-window-opacity"));
    ASSERT_NE(opacity, nullptr);
    auto *value = dialog.findChild<QLabel *>(QStringLiteral("tiling-window-opacity-value"));
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->text(), QStringLiteral("62%"));

    opacity->setFocus();
    QTest::keyClick(opacity, Qt::Key_Left);
    EXPECT_DOUBLE_EQ(dialog.choice().appearance.windowOpacity, 0.55);
    EXPECT_EQ(value->text(), QStringLiteral("55%"));

    auto *save = dialog.findChild<QAbstractButton *>(QStringLiteral("settings-save"));
    ASSERT_NE(save, nullptr);
    QTest::mouseClick(save, Qt::LeftButton, Qt::NoModifier, save->rect().center());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_TRUE(dialog.choice().tilingMode);
}
