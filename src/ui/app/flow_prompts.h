#pragma once

// Everything a command flow of the root state asks the user or shows him.
// The main window answers with the real dialogs (WindowPrompts); tests answer
// from a script, so that a flow runs on a real repository without widgets.

#include "core/app/recent_errors.h"
#include "core/app/settings_file.h"
#include "core/git/git_service.h"
#include "core/git/records.h"
#include "core/git/sign_in.h"
#include "ui/common/context_menus.h"
#include "ui/creation/creation_answers.h"
#include "ui/dialogs/dialog_answers.h"
#include "ui/settings/settings_values.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

class HostingSearchService;

// A repository command handed to the command runner: it gets the path of
// the repository that was open when the command started.
using GitOperation = std::function<QCoro::Task<GitResult>(QString repositoryPath)>;

// A two-button question before a command: keep things as they are, or go on.
struct ProceedQuestion {
    enum class Emphasis { Tonal, Filled };
    QString id; // names the dialog ("force-push-dialog"), for tests and assistive technology
    QString title;
    QString message;
    QString keep; // the label of the button that declines
    QString confirm;
    Emphasis emphasis = Emphasis::Tonal;
};

// The generic "Cancel" / confirm question of actions such as aborting a revert.
struct FeatureQuestion {
    QString title;
    QString message;
    QString confirm;
    std::optional<QString> detail; // shown as written above the message
};

// What the stash window needs: the service to list entries and a runner that
// runs a command the way the root state runs every command.
struct StashRequest {
    std::shared_ptr<GitService> git;
    QString repositoryPath;
    std::function<QCoro::Task<bool>(GitOperation operation)> runOperation;
};

// Where a command on one commit was started. Started from the history
// window, its question is asked over that window, which closes before the
// command runs.
enum class CommitActionOrigin { Window, History };

// What the history window needs: its pages, whether history may be
// rewritten, and the two commands it offers for a commit. It opens a
// commit's details itself, with the service and the path.
struct HistoryRequest {
    std::shared_ptr<GitService> git;
    QString repositoryPath;
    // The working tree is clean and no merge or revert is under way.
    bool rewritingAllowed = false;
    // Up to `limit` commits after the first `skip`, newest first.
    std::function<QCoro::Task<QList<GitCommit>>(qint64 skip, int limit)> loadPage;
    // The same pages narrowed by a search.
    std::function<QCoro::Task<QList<GitCommit>>(const history::HistoryFilter &filter, qint64 skip, int limit)>
        searchPage;
    std::function<void(GitCommit commit)> onRevert;
    std::function<void(GitCommit commit)> onReset;
    std::function<void(GitCommit commit)> onCherryPick;
};

// The question before a revert; "View changes" opens the commit's details
// against the chosen parent with the service and the path.
struct RevertQuestion {
    std::shared_ptr<GitService> git;
    QString repositoryPath;
    GitCommitDetails details;
    CommitActionOrigin origin = CommitActionOrigin::Window;
};

// What the conflict resolver needs for one conflicted path.
struct ConflictRequest {
    std::shared_ptr<GitService> git;
    QString repositoryPath;
    QString path; // relative to the top level
};

// Questions complete when the user has answered; a question that can no longer
// be shown (its window went away) completes as declined. The show… calls open
// a window and return at once.
//
// Every method has one default, here: the question is declined (no answer,
// false, nothing chosen) and nothing is shown. The root state asks this
// default when no window answers; a window or a test answers what it shows
// and leaves the rest to it.
class FlowPrompts {
public:
    virtual ~FlowPrompts() = default;

    // --- start-up ---------------------------------------------------------
    // Nothing when the user chose to leave.
    virtual QCoro::Task<std::optional<ConsentResult>> askForConsent();
    virtual QCoro::Task<void> askForIdentity(std::shared_ptr<GitService> git);
    // Git missing (no check) or an SSH remote not reachable.
    virtual void showStartupGuide(std::optional<GitSshCheck> sshCheck);

    // --- repositories -----------------------------------------------------
    // The chosen folder, or nothing when cancelled. `startFolder` may be empty.
    virtual QCoro::Task<std::optional<QString>> chooseFolder(QString title, QString startFolder);

    // --- confirmations ----------------------------------------------------
    virtual QCoro::Task<bool> askToProceed(ProceedQuestion question);
    virtual QCoro::Task<bool> confirmFeatureAction(FeatureQuestion question);

    // --- branches and tags ------------------------------------------------
    // The branch to merge into `currentBranch`; merging is offered only when `clean`.
    virtual QCoro::Task<std::optional<QString>> chooseBranchToMerge(
        QStringList candidates, QString currentBranch, bool clean);
    // The trimmed name of a new branch.
    virtual QCoro::Task<std::optional<QString>> askForBranchName();
    // The trimmed new name of branch `name`; with `upstream`, whether the
    // remote branch is renamed too.
    virtual QCoro::Task<std::optional<BranchRename>> askToRenameBranch(QString name, std::optional<QString> upstream);
    virtual QCoro::Task<std::optional<NewTag>> askForNewTag(QString currentBranch);
    virtual QCoro::Task<std::optional<TagToPublish>> chooseTagToPublish(
        QStringList tags, QStringList remotes, QString preselectedRemote);

    // --- history ----------------------------------------------------------
    virtual void showHistory(HistoryRequest request);
    // Nothing when declined, or when the window it was to be asked over is gone.
    virtual QCoro::Task<std::optional<RevertChoice>> askToRevert(RevertQuestion question);
    // The two-button question before the branch is reset, asked over `origin`.
    virtual QCoro::Task<bool> askToResetBranch(ProceedQuestion question, CommitActionOrigin origin);
    // The two-button question before a cherry-pick, asked over `origin`.
    virtual QCoro::Task<bool> askToCherryPick(ProceedQuestion question, CommitActionOrigin origin);
    // Closes the history window, if one is open.
    virtual void closeHistory();
    // --- cloning and creating repositories --------------------------------
    // The address to clone and the folder to clone it into, the address
    // prefilled with `initialUrl`.
    virtual QCoro::Task<std::optional<CloneRequest>> askForClone(QString initialUrl);
    // A public project found with `search`: its clone address.
    virtual QCoro::Task<std::optional<QString>> askForProjectToClone(HostingSearchService *search);
    // The creation form, which runs `create` with the user's choices until it
    // succeeds or the user gives up; completes when the form closes.
    virtual QCoro::Task<void> showRepositoryCreation(CreateRepositoryAction create);

    // --- remotes ------------------------------------------------------------
    // A question git or ssh asks during a remote command (see
    // core/git/sign_in.h); the answer, or nothing when the user cancelled or
    // the question was withdrawn meanwhile.
    virtual QCoro::Task<std::optional<QString>> askForSignIn(SignInQuestion question);

    // --- conflicts ----------------------------------------------------------
    // The resolver for one conflicted path; true when the user resolved and
    // staged it, false when he closed it otherwise.
    virtual QCoro::Task<bool> resolveConflict(ConflictRequest request);

    // --- windows ----------------------------------------------------------
    virtual void showFileDiff(QString path, GitFileDiff diff);
    // The diff of a working-tree file whose lines `applyLines` can stage,
    // unstage or discard, with the file's blame and history one step away;
    // by default shown like any file diff.
    virtual void showChangeDiff(GitChange change, GitFileDiff diff,
        std::function<QCoro::Task<std::optional<linestaging::FileDiffState>>(linestaging::Selection)> applyLines,
        std::shared_ptr<GitService> git, QString repositoryPath);
    // Only the events of the repository's own path mark commits. A commit's
    // menu offers `actions` while the repository allows them.
    virtual void showGraph(std::shared_ptr<const RepositorySnapshot> repository,
        QList<DeletedBranchEvent> deletedBranches, GraphActions actions);
    virtual void showStash(StashRequest request);
    // The errors as they are now, newest first.
    virtual void showErrorLog(QList<RecentError> errors);
    // The workspace's paragraph and its commands with their keys only when
    // the tiling workspace is on screen (its shortcuts are given then).
    virtual void showKeyboardHelp(std::optional<TilingShortcuts> workspaceShortcuts);

    // --- settings -----------------------------------------------------------
    // The settings dialog, editing copies of the preferences in `request`;
    // what the user saved, or nothing when he closed it any other way.
    virtual QCoro::Task<std::optional<SettingsChoice>> askForSettings(SettingsRequest request);
    // A short message that goes away by itself (a translation key or a
    // Russian source text).
    virtual void showNotice(QString text);
    // A new error while the tiling workspace hides the status line: replaces
    // the notification shown (if any) by one whose button calls `openErrorLog`.
    virtual void announceTilingError(QString message, std::function<void()> openErrorLog);
};

} // namespace corvane
