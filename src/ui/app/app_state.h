#pragma once

#include "core/app/performance_offers.h"
#include "core/app/recent_errors.h"
#include "core/app/settings_file.h"
#include "core/git/commit_message.h"
#include "core/git/git_service.h"
#include "ui/app/flow_prompts.h"
#include "ui/common/transfer_bar.h"
#include "ui/conflicts/conflict_drafts.h"
#include "ui/tiling/scratchpads.h"

#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <utility>

namespace corvane {

class HostingSearchService;

// The root state: owns the git service, the open repository, the
// preferences, the recent list and error log, the status line and the busy
// flag, and runs every command flow. Views never see it; the main window
// hands them data and callbacks, and answers the flows' questions through
// FlowPrompts.
//
// The flows live in one file per family: app_state.cpp (state, preferences,
// settings), app_state_startup.cpp, app_state_repository.cpp (opening,
// reloading, the command runner, the commit-graph offer), app_state_changes.cpp (staging,
// diffs), app_state_commit.cpp (committing, amending), app_state_discard.cpp
// (discarding changes), app_state_lines.cpp (lines and hunks), app_state_conflicts.cpp (the conflict resolver),
// app_state_branches.cpp (switching, merging, creating and deleting
// branches), app_state_history.cpp (the history window, reverts, resets,
// the branch graph), app_state_tags.cpp, app_state_push.cpp (push, pull,
// fetch), app_state_stash.cpp, app_state_creation.cpp (cloning, creating,
// the project search), app_state_errors.cpp (error log, help),
// app_state_settings.cpp (the settings dialog and applying its result),
// app_state_tiling.cpp (what the tiling workspace runs through the root
// state) and app_state_commands.cpp (the command table's flows by id).
//
// Every flow is a coroutine that may outlive a wait on git or a question;
// each re-checks after every await that the state still exists.
class AppState : public QObject {
    Q_OBJECT
public:
    explicit AppState(QObject *parent = nullptr);
    ~AppState() override;

    // --- what the views are built from (app_state.cpp) ----------------------
    const std::shared_ptr<GitService> &git() const { return m_git; }
    HostingSearchService *searchService() const { return m_search; }
    const std::shared_ptr<const RepositorySnapshot> &repository() const { return m_repository; }
    const QString &pathField() const { return m_pathField; }
    // The commit area: its summary line, its description and whether the
    // next commit amends the last one.
    const QString &commitMessage() const { return m_commitMessage; }
    const QString &commitDescription() const { return m_commitDescription; }
    bool commitAmend() const { return m_commitAmend; }
    bool busy() const { return m_busy; }
    bool startupReady() const { return m_startupReady; }
    bool tilingMode() const { return m_settings.tilingMode; }
    // Whether the tiling workspace takes the window: the stored preference
    // with a repository open.
    bool tilingWorkspaceShown() const;
    const QString &statusMessage() const { return m_statusMessage; }
    bool statusIsError() const { return m_statusIsError; }
    const QList<RecentError> &recentErrors() const { return m_recentErrors; }
    int errorCount() const { return m_errorCount; }
    const QStringList &recentRepositories() const { return m_settings.recentRepositories; }
    const QList<DeletedBranchEvent> &deletedBranches() const { return m_settings.deletedBranches; }
    std::optional<bool> darkPreference() const { return m_settings.darkPreference; }
    const std::optional<QString> &languagePreference() const { return m_settings.languagePreference; }
    const StoredSettings &settings() const { return m_settings; }

    // Derived values.
    bool dark() const;
    bool english() const;
    bool ukrainian() const;
    QString localeCode() const;

    // --- platform --------------------------------------------------------------
    void setPlatformDark(bool dark);
    void setPlatformLocale(const QLocale &locale);
    bool platformDark() const { return m_platformDark; }
    // Who answers the flows' questions (the main window). Without anyone,
    // every question is declined and nothing is shown.
    void setPrompts(FlowPrompts *prompts) { m_prompts = prompts; }
    FlowPrompts *prompts() const { return m_prompts; }

    // --- edits that come from the views ---------------------------------------
    void setCommitMessage(const QString &text) { m_commitMessage = text; }
    void setCommitDescription(const QString &text) { m_commitDescription = text; }
    void setPathField(const QString &text) { m_pathField = text; }
    void setDarkPreference(std::optional<bool> dark);
    void setLanguagePreference(std::optional<QString> language);
    void setTilingMode(bool on);

    // --- settings (app_state.cpp) ---------------------------------------------
    void restoreSettings();
    QCoro::Task<void> saveSettings();

    // --- start-up (app_state_startup.cpp) -------------------------------------
    // Settings, consent, git check, identity, then a repository and its SSH
    // remote: `requestedPath` (from the command line, remembered like a
    // chosen folder) when given, else the last one (not remembered again).
    QCoro::Task<void> initialize(std::optional<QString> requestedPath = std::nullopt);

    // --- opening, reloading, the command runner (app_state_repository.cpp) ----
    QCoro::Task<void> pickRepository();
    QCoro::Task<void> openRepository(QString path, bool remember = true);
    QCoro::Task<void> removeRecentRepository(QString path);
    QCoro::Task<void> refresh();
    QCoro::Task<void> reloadCurrentRepository(bool isError, QString message);
    // The history of the open repository (recent commits and graph) is read
    // after everything else and follows on its own: while it loads, the
    // snapshot's `historyLoaded` is false and a refreshed snapshot keeps the
    // previous history on screen.
    bool historyLoading() const { return m_historyStagesRunning > 0; }
    // Holds the history stage back before it starts git, until released:
    // lets a test see the window between the two stages.
    void setHistoryStageHeld(bool held);
    // Runs one command behind the busy flag, reports it in the status line
    // and reloads. True exactly when git succeeded. Dropped while busy.
    QCoro::Task<bool> runAction(QString progress, GitOperation operation, QString success = QStringLiteral("done"));

    // A load of the open repository that took longer than this makes the
    // status line offer to speed it up: to write a commit-graph when there
    // is none beside its objects, else to switch on feature.manyFiles when
    // the repository is huge without it. Each offer comes once per
    // repository and run, and never again for a repository where the user
    // declined it. Nothing is changed without the click.
    void setSlowLoadThreshold(std::chrono::milliseconds threshold) { m_slowLoadThreshold = threshold; }
    // The index size from which a repository counts as huge.
    void setHugeIndexBytes(qint64 bytes) { m_hugeIndexBytes = bytes; }
    // The offer the status line currently carries, if any.
    std::optional<PerformanceOffer> performanceOffer() const
    {
        return m_performanceOffer ? std::optional(m_performanceOffer->kind) : std::nullopt;
    }
    bool offersCommitGraph() const { return performanceOffer() == PerformanceOffer::CommitGraph; }
    bool offersManyFiles() const { return performanceOffer() == PerformanceOffer::ManyFiles; }
    // "Speed up": carries out the offer like any other command.
    QCoro::Task<void> acceptPerformanceOffer();
    // "Don't offer again": remembered in the settings folder for this kind
    // of offer and this repository.
    QCoro::Task<void> declinePerformanceOffer();

    // --- staging and diffs (app_state_changes.cpp) ----------------------------
    QCoro::Task<void> toggleFileStage(GitChange change, bool stage);
    QCoro::Task<bool> stageAll();
    QCoro::Task<bool> unstageAll();
    void focusCommit();
    QCoro::Task<void> showFileDiff(GitChange change);

    // --- committing and amending (app_state_commit.cpp) -------------------------
    // Commits `draft` (its summary, a blank line and its description): a new
    // commit needs something staged; an amend replaces the last commit, is
    // refused during a merge or revert, and when that commit is already on
    // the upstream branch asks first and offers the guarded push after.
    // True when git made the commit.
    QCoro::Task<bool> commitDraft(CommitDraft draft);
    // Commits the commit area's draft and empties it.
    QCoro::Task<void> commit();
    // The amend toggle: on, the last commit's message replaces the draft
    // (kept aside); off, the draft comes back.
    QCoro::Task<void> setCommitAmend(bool on);

    // --- discarding changes (app_state_discard.cpp) ------------------------------
    // After a confirmation naming what goes, throws away one file's changes
    // or every change; the discarded content is kept in the trash (or a
    // dated folder in the settings folder) and the status line says where.
    // Refused for a conflicted file and while a merge or revert is under way.
    QCoro::Task<bool> discardFile(GitChange change);
    QCoro::Task<bool> discardAll();

    // --- lines and hunks (app_state_lines.cpp) ----------------------------------
    // Stages, unstages or discards the lines chosen in one view of a file.
    // Discarding asks first, naming the file, and keeps a copy of the file
    // as a discard of the whole file does. True when git applied the lines.
    QCoro::Task<bool> applyLines(linestaging::Selection selection);
    // The same for a diff on screen: the file's change and diff afterwards,
    // or nothing when the lines were not applied or `state` is gone.
    static QCoro::Task<std::optional<linestaging::FileDiffState>> applyLinesAndReload(
        QPointer<AppState> state, linestaging::Selection selection);

    // --- conflicted files (app_state_conflicts.cpp) ---------------------------
    // The resolver for a conflicted change, behind the busy flag; the
    // repository is reloaded when it closes.
    QCoro::Task<void> showConflictResolver(GitChange change);

    // --- branches and merging (app_state_branches.cpp) ------------------------
    QCoro::Task<bool> switchBranch(QString name);
    QCoro::Task<void> showBranchDialog();
    QCoro::Task<void> confirmDeleteBranch(QString name);
    // Asks for a new name (and whether the upstream follows) and renames.
    QCoro::Task<void> renameBranch(QString name);
    // Deletes the upstream of local branch `name` on its remote, after a
    // confirmation naming both.
    QCoro::Task<void> confirmDeleteRemoteBranch(QString name);
    QCoro::Task<void> showMergeDialog();
    QCoro::Task<bool> continueMerge();
    QCoro::Task<void> confirmAbortMerge();

    // --- history: reverts, cherry-picks, resets and the branch graph (app_state_history.cpp)
    // The history window of the open repository; its revert and reset run
    // the two flows below, marked as started from it.
    void showHistoryDialog();
    // `repository` is the one open when the command was offered. Started from
    // the history window, the question is asked over it and the window closes
    // before git runs.
    QCoro::Task<void> confirmRevert(std::shared_ptr<const RepositorySnapshot> repository, GitCommit commit,
        CommitActionOrigin origin = CommitActionOrigin::Window);
    QCoro::Task<void> confirmRollback(std::shared_ptr<const RepositorySnapshot> repository, GitCommit commit,
        CommitActionOrigin origin = CommitActionOrigin::Window);
    QCoro::Task<bool> continueRevert();
    QCoro::Task<void> confirmAbortRevert();
    // Applies `commit` to the current branch after a question naming both;
    // a conflict leaves the cherry-pick to continue or abort.
    QCoro::Task<void> confirmCherryPick(std::shared_ptr<const RepositorySnapshot> repository, GitCommit commit,
        CommitActionOrigin origin = CommitActionOrigin::Window);
    QCoro::Task<bool> continueCherryPick();
    QCoro::Task<void> confirmAbortCherryPick();
    void showGraphDialog();
    // Detaches HEAD at `commit` and offers a branch there.
    QCoro::Task<void> checkoutCommit(GitCommit commit);

    // --- tags (app_state_tags.cpp) --------------------------------------------
    QCoro::Task<void> showCreateTagDialog();
    QCoro::Task<void> showPublishTagDialog();
    QCoro::Task<void> confirmDeleteTag(QString name);
    QCoro::Task<void> confirmDeleteRemoteTag(QString name, QString remote);
    // Detaches HEAD at the tag's commit and offers a branch there.
    QCoro::Task<void> checkoutTag(QString name);

    // --- remotes: push, pull, fetch (app_state_push.cpp) ----------------------
    QCoro::Task<void> push();
    QCoro::Task<bool> pull();
    QCoro::Task<bool> fetch();
    // The progress of the running clone, fetch, pull or push, for the views
    // to follow (it changes far more often than `changed` is announced).
    TransferFeed *transferFeed() const { return m_transfer; }
    // Stops the running clone, fetch, pull or push with its whole process
    // group; nothing when none runs. The status then says it was cancelled.
    void cancelRemoteCommand();

    // --- cloning and creating repositories (app_state_creation.cpp) ----------
    // Asks for an address (prefilled with `initialUrl`) and a parent folder,
    // clones, and opens the clone.
    QCoro::Task<void> showCloneDialog(QString initialUrl = QString());
    // A project found by the public search goes on to the clone dialog.
    QCoro::Task<void> showProjectSearchDialog();
    QCoro::Task<void> showInitDialog();

    // --- stashes (app_state_stash.cpp) ----------------------------------------
    void showStashDialog();

    // --- errors and help (app_state_errors.cpp) -------------------------------
    void showErrorLog();
    void reportToolError(const QString &message);
    void showKeyboardHelp();

    // --- the settings dialog (app_state_settings.cpp) --------------------------
    // Shows the settings dialog and applies what it saved: a new wallpaper is
    // copied into the settings folder first (nothing is applied when that
    // fails), then the preferences change at once, are written, and wallpaper
    // copies the written file no longer names are removed.
    QCoro::Task<void> showSettingsDialog();

    // --- the command table (app_state_commands.cpp) --------------------------
    // Runs the root flow of the command `id` of the command table (settings,
    // open, clone, pull, …); nothing for a command the workspace runs itself.
    void runCommand(const QString &id);

    // --- the tiling workspace (app_state_tiling.cpp) --------------------------
    // The stored layout; the workspace changes it in place and saves it.
    TilingLayout *tilingLayout() { return &m_settings.tilingLayout; }
    // Notes and photo contents, kept for the whole run and never stored.
    const std::shared_ptr<ScratchpadMemories> &scratchpads() const { return m_scratchpads; }
    // Unsaved work of the tiling conflict editors, per repository and file.
    const std::shared_ptr<ConflictDrafts> &conflictDrafts() const { return m_conflictDrafts; }
    // A tool's git action behind the busy flag, without status line or
    // reload: the tool shows the result itself. While another command runs
    // it answers at once with exit code 1 and "busy".
    QCoro::Task<GitResult> runExclusive(std::function<QCoro::Task<GitResult>()> action);
    // A tool's command run like every other command: progress, status line
    // and reload. True exactly when git succeeded.
    QCoro::Task<bool> runToolOperation(GitOperation operation);
    // The deleted-branch events recorded for the open repository only.
    QList<DeletedBranchEvent> deletedBranchesOfOpenRepository() const;

    // "Exception: " removed once, as shown to the user.
    static QString failureText(const std::exception &error);
    static bool isNonFastForwardError(const QString &text);

Q_SIGNALS:
    // After every state change; the main window rebuilds from it.
    void changed();
    void commitFocusRequested();
    // The user chose to leave (consent dialog's Exit).
    void quitRequested();
    // A history stage ended, whether its result was shown or overtaken.
    void historyStageEnded();
    void historyStageReleased();

private:
    // The state change wrapper: applies `change`, logs a new error status
    // once, and announces the change.
    void update(const std::function<void()> &change);
    void setStatus(const QString &message, bool isError);
    QStringList graphRevisionsFor(const QString &path) const;
    StoredSettings settingsToSave() const;
    void applyLanguageFlags();
    void afterNextFrame(std::function<void()> work);
    // The prompts set by the window, or FlowPrompts itself, which declines
    // everything.
    FlowPrompts &prompter();
    struct LoadedRepository {
        std::optional<snapshot::StateStage> snapshot; // everything but the history
        QString failure; // shown to the user when there is no snapshot
    };
    // The first stage of the snapshot of `path`.
    QCoro::Task<LoadedRepository> loadRepository(QString path);
    // The second stage for the snapshot adopted last (its deleted branches
    // in the graph); only the latest stage's result is shown.
    QCoro::Task<void> loadHistoryStage();
    // Offers to speed up the repository at `path` when its load took
    // `loadTime` and nothing speaks against it.
    QCoro::Task<void> offerSpeedUp(QString path, std::chrono::milliseconds loadTime);
    // The offer still worth making for `path`: applicable, neither made in
    // this run nor declined. Asks git only what the earlier answers leave open.
    QCoro::Task<std::optional<PerformanceOffer>> speedUpFor(QString path);
    // Inside a state change: `stage` becomes the open repository, keeping
    // the history on screen when it is the same one, and its history stage
    // starts.
    void adoptSnapshot(snapshot::StateStage stage);
    // Inside a state change: the open repository goes first in the recent list.
    void rememberOpenRepository();
    // The creation form's work: creates, opens and remembers the repository.
    // Throws what the form shows; clears busy on every way out.
    QCoro::Task<void> createRepository(
        QString folder, QString initialBranch, StarterFiles files, bool createInitialCommit);
    // Around a command that talks to a remote: its progress goes to the
    // transfer feed and Cancel reaches it until endRemoteCommand.
    RemoteWatch beginRemoteCommand();
    void endRemoteCommand();
    // runAction for a command that talks to a remote, with its progress and
    // Cancel; a cancelled command is reported as such, not as a failure.
    QCoro::Task<bool> runRemoteAction(
        QString progress, QCoro::Task<GitResult> (GitService::*command)(QString, RemoteWatch), QString success);
    // The same for an operation made with the command's watch.
    QCoro::Task<bool> runRemoteOperation(
        QString progress, std::function<GitOperation(RemoteWatch)> operationFor, QString success);
    // The remote and the branch of an upstream such as "origin/feature/x",
    // by the remotes the open repository has.
    std::optional<std::pair<QString, QString>> splitUpstream(const QString &upstream) const;
    // The upstream of local branch `name` in the open repository.
    std::optional<QString> upstreamOf(const QString &name) const;
    // Detaches HEAD at `reference` and offers a branch there.
    QCoro::Task<void> checkoutDetached(QString reference);
    // The details of commit `hash`, or nothing with the failure in the status line.
    QCoro::Task<std::optional<GitCommitDetails>> detailsOrStatus(QString path, QString hash);
    // Asks whether to `action` (a key naming the question and its button),
    // warning with `warning`, then runs `operation` as any command.
    QCoro::Task<void> confirmThenRun(QString action, QString warning, GitOperation operation);
    // Discards `changes` behind the busy flag, keeping what goes first, and
    // says in the status line where it was kept.
    QCoro::Task<bool> discardChanges(QList<GitChange> changes);
    // Where a discard keeps what it throws away, named for this repository
    // and this moment; and the status line's words for where it went.
    discard::BackupPlace discardPlace() const;
    static QString keptText(const discard::Outcome &outcome);
    // A name typed by the user must never reach git as an option.
    bool refuseOptionLikeName(const QString &name);
    // Inside a state change: logs `message` and, in the tiling workspace
    // where the status line is not on screen, announces it after the frame.
    void addRecentError(const QString &message);

    // Questions git and ssh ask during remote commands come here and are
    // put to the user through the prompts, one at a time.
    void connectSignIn();
    static QCoro::Task<std::optional<QString>> answerSignIn(QPointer<AppState> state, SignInQuestion question);

    std::shared_ptr<GitService> m_git;
    std::shared_ptr<PromptServer> m_signIn;
    HostingSearchService *m_search = nullptr;
    SettingsFile m_settingsFile;
    StoredSettings m_settings;
    std::shared_ptr<const RepositorySnapshot> m_repository;
    // What the history stage of m_repository needs; the generation of the
    // snapshot it belongs to.
    snapshot::HistoryPlan m_historyPlan;
    quint64 m_historyGeneration = 0;
    int m_historyStagesRunning = 0;
    bool m_historyHeld = false;
    QString m_pathField;
    QString m_commitMessage;
    QString m_commitDescription;
    bool m_commitAmend = false;
    // The draft the amend toggle set aside, and the turn of the toggle whose
    // load of the last message may still fill the fields.
    std::optional<CommitDraft> m_draftBeforeAmend;
    quint64 m_amendTurn = 0;
    bool m_busy = false;
    bool m_startupReady = false;
    QString m_statusMessage;
    bool m_statusIsError = false;
    QList<RecentError> m_recentErrors;
    int m_errorCount = 0;
    bool m_platformDark = false;
    QLocale m_platformLocale;
    FlowPrompts *m_prompts = nullptr;
    std::chrono::milliseconds m_slowLoadThreshold {1000};
    qint64 m_hugeIndexBytes = maintenance::hugeIndexBytes;
    // The offer in the status line and its repository, and every offer made
    // in this run (canonical repository paths).
    struct PendingOffer {
        PerformanceOffer kind;
        QString path;
    };
    std::optional<PendingOffer> m_performanceOffer;
    std::set<std::pair<PerformanceOffer, QString>> m_performanceOffered;
    std::shared_ptr<ScratchpadMemories> m_scratchpads = std::make_shared<ScratchpadMemories>();
    std::shared_ptr<ConflictDrafts> m_conflictDrafts = std::make_shared<ConflictDrafts>();
    TransferFeed *m_transfer = new TransferFeed(this);
    std::shared_ptr<Cancellation> m_cancellation; // of the running remote command
};

} // namespace corvane
