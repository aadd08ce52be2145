#pragma once

// Small hand-made repository states and recording callbacks for the view
// tests: every action a view can start appends its name to a log.

#include "ui/views/dashboard_inputs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QStringList>
#include <QWidget>

#include <memory>
#include <utility>

namespace corvane::test {

inline GitChange change(const QString &path, const QString &status)
{
    return GitChange {path, status, std::nullopt};
}

// "demo" on main with a feature branch, a remote, three changes (one staged),
// two commits and one tag.
inline std::shared_ptr<RepositorySnapshot> demoSnapshot()
{
    auto repo = std::make_shared<RepositorySnapshot>();
    repo->path = QStringLiteral("/home/ann/demo");
    repo->name = QStringLiteral("demo");
    repo->currentBranch = QStringLiteral("main");
    repo->branches
        = {{QStringLiteral("main"), true, false, std::nullopt}, {QStringLiteral("feature"), false, false, std::nullopt},
            {QStringLiteral("origin/main"), false, true, std::nullopt}};
    repo->changes = {change(QStringLiteral("src/app.cpp"), QStringLiteral("M ")),
        change(QStringLiteral("README.md"), QStringLiteral(" M")),
        change(QStringLiteral("notes.txt"), QStringLiteral("??"))};
    repo->clean = false;
    repo->commits = {{QStringLiteral("abc1234"), QStringLiteral("Add parser"), QStringLiteral("Ann"),
                         QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::LocalTime)},
        {QStringLiteral("def5678"), QStringLiteral("First"), QStringLiteral("Bob"), std::nullopt}};
    repo->tags = {{QStringLiteral("v1.0"), QStringLiteral("abc1234")}};
    repo->remotes = {QStringLiteral("origin · https://example.com/demo.git")};
    repo->remoteNames = {QStringLiteral("origin")};
    repo->hasUpstream = true;
    repo->ahead = 2;
    repo->behind = 1;
    return repo;
}

// Every std::function<void()> action of the dashboard with the name it logs.
inline const QList<std::pair<QString, std::function<void()> DashboardInputs::*>> &dashboardActions()
{
    static const QList<std::pair<QString, std::function<void()> DashboardInputs::*>> actions {
        {"refresh", &DashboardInputs::onRefresh},
        {"clone", &DashboardInputs::onClone},
        {"stageAll", &DashboardInputs::onStageAll},
        {"unstageAll", &DashboardInputs::onUnstageAll},
        {"commit", &DashboardInputs::onCommit},
        {"history", &DashboardInputs::onOpenHistory},
        {"newBranch", &DashboardInputs::onNewBranch},
        {"createTag", &DashboardInputs::onCreateTag},
        {"pushTag", &DashboardInputs::onPushTag},
        {"merge", &DashboardInputs::onMerge},
        {"abortMerge", &DashboardInputs::onAbortMerge},
        {"completeMerge", &DashboardInputs::onCompleteMerge},
        {"stash", &DashboardInputs::onStash},
        {"continueRevert", &DashboardInputs::onContinueRevert},
        {"abortRevert", &DashboardInputs::onAbortRevert},
        {"graph", &DashboardInputs::onOpenGraph},
        {"fetch", &DashboardInputs::onFetch},
        {"pull", &DashboardInputs::onPull},
        {"push", &DashboardInputs::onPush},
    };
    return actions;
}

// Inputs with every callback wired to `log`.
inline DashboardInputs wiredInputs(
    std::shared_ptr<const RepositorySnapshot> snapshot, QStringList *log, bool busy = false)
{
    DashboardInputs inputs;
    inputs.snapshot = std::move(snapshot);
    inputs.busy = busy;
    for (const auto &[name, member] : dashboardActions())
        inputs.*member = [log, name] { log->append(name); };
    inputs.onCommitMessageEdited = [log](QString text) { log->append(QStringLiteral("edited:") + text); };
    inputs.onToggleStage = [log](const GitChange &c, bool stage) {
        log->append(QStringLiteral("toggle:%1:%2").arg(c.path, stage ? "stage" : "unstage"));
    };
    inputs.onOpenDiff = [log](const GitChange &c) { log->append(QStringLiteral("diff:") + c.path); };
    inputs.onSwitchBranch = [log](const QString &name) { log->append(QStringLiteral("switch:") + name); };
    inputs.onDeleteBranch = [log](const QString &name) { log->append(QStringLiteral("delete:") + name); };
    return inputs;
}

template <typename T = QWidget> T *child(const QWidget &root, const QString &objectName)
{
    return root.findChild<T *>(objectName);
}

// Lets posted layout requests run so geometry reflects the last change.
inline void settle()
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
}

} // namespace corvane::test
