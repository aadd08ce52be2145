#pragma once

// Drives the real root state and main window the way a user does: keys,
// clicks, and waiting until the application is idle (no git process running
// and no command in flight) — never sleeping.
//
//   UiDriver ui;                 // fresh settings folder, consent recorded
//   ui.start();
//   ui.press(Qt::CTRL | Qt::Key_O);
//   ui.click("choose-repository-folder");

#include "support/temp_repo.h"
#include "ui/app/app_state.h"
#include "ui/app/main_window.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QKeySequence>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace corvane::test {

class UiDriver {
public:
    struct Options {
        bool consentRecorded = true;
        std::optional<QString> lastPath; // written into settings.json before start
        QByteArray settingsJson; // raw settings.json, when given
    };

    UiDriver();
    explicit UiDriver(Options options);
    ~UiDriver();

    AppState &state() { return *m_state; }
    MainWindow &window() { return *m_window; }
    QString settingsFolder() const { return m_settings.path(); }

    // Shows the window and runs the start-up sequence (not waiting), with
    // `folder` as if named on the command line.
    void start(std::optional<QString> folder = std::nullopt);
    // Processes events until no git process runs, nothing is busy, and the
    // start-up sequence is either done or waiting in a dialog.
    void waitIdle(int timeoutMs = 60000);
    // Processes events until `condition` holds.
    [[nodiscard]] bool waitFor(const std::function<bool()> &condition, int timeoutMs = 60000);

    // The visible widget with this object name, in any window (dialogs too).
    template <typename T = QWidget> T *find(const QString &objectName) const
    {
        for (QWidget *top : QApplication::topLevelWidgets()) {
            if (!top->isVisible())
                continue;
            if (top->objectName() == objectName)
                if (auto *match = qobject_cast<T *>(top))
                    return match;
            for (QWidget *child : top->findChildren<QWidget *>(objectName))
                if (child->isVisible())
                    if (auto *match = qobject_cast<T *>(child))
                        return match;
        }
        return nullptr;
    }
    // The topmost visible dialog, if any.
    QDialog *dialog() const;
    // Waits for a visible dialog with this object name.
    [[nodiscard]] QDialog *waitForDialog(const QString &objectName, int timeoutMs = 30000);

    void click(const QString &objectName);
    void press(QKeyCombination keys);
    void type(const QString &objectName, const QString &text);

    // Opens `folder` through the folder chooser (Ctrl+O) and waits.
    void openThroughChooser(const QString &folder);

private:
    Options m_options;
    QTemporaryDir m_settings;
    QByteArray m_oldSettingsDir;
    std::unique_ptr<AppState> m_state;
    std::unique_ptr<MainWindow> m_window;
};

} // namespace corvane::test
