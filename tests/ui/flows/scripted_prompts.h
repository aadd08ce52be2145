#pragma once

// Answers the root state's questions from a script instead of dialogs, and
// records what was asked and shown; no widget is ever built.
//
//   ScriptedPrompts prompts;
//   prompts.proceed = {true};               // confirm the next question
//   prompts.branchesToMerge = {"feature"};
//   state.setPrompts(&prompts);
//
// A question with no answer left is declined, as a closed dialog would be.
// What it neither answers nor records (the keyboard help, say) falls to the
// declining defaults of FlowPrompts.

#include "ui/app/app_state.h"
#include "ui/app/flow_prompts.h"

#include <QStringList>

#include <deque>
#include <functional>
#include <optional>

namespace corvane::test {

class ScriptedPrompts final : public FlowPrompts {
public:
    // Answers, each list consumed from the front.
    std::deque<std::optional<ConsentResult>> consents;
    std::deque<std::optional<QString>> folders;
    std::deque<bool> proceed; // askToProceed and confirmFeatureAction
    std::deque<std::optional<QString>> branchesToMerge;
    std::deque<std::optional<QString>> branchNames;
    std::deque<std::optional<NewTag>> newTags;
    std::deque<std::optional<TagToPublish>> tagsToPublish;
    std::deque<std::optional<RevertChoice>> reverts;
    std::deque<bool> resets; // askToResetBranch
    std::deque<bool> cherryPicks; // askToCherryPick
    std::deque<std::optional<BranchRename>> renames; // askToRenameBranch
    std::deque<std::optional<CloneRequest>> clones;
    std::deque<std::optional<QString>> projectsToClone;
    // Runs while the clone dialog is open.
    std::function<void()> whileCloneAsked;
    // What the user answers git's sign-in questions (nothing: Cancel).
    std::deque<std::optional<QString>> signIns;
    // What the user enters into the creation form, one try after another:
    // the form runs the create action for each until one succeeds, and
    // closes then (or, failing every try, when the user gives up).
    struct CreationChoice {
        QString folder;
        QString initialBranch = QStringLiteral("main");
        StarterFiles files;
        bool initialCommit = false;
    };
    std::deque<CreationChoice> creations;
    // Runs before each try of the creation form, as if another command
    // started while the user filled it in.
    std::function<void()> whileCreating;
    std::deque<std::optional<SettingsChoice>> settingsChoices;
    // Runs while a two-button question is open, as if the world moved on
    // while the user read it.
    std::function<void(const ProceedQuestion &)> whileAsking;
    // Runs when a flow closes the history window.
    std::function<void()> onCloseHistory;
    // How the user leaves each conflict resolver: nothing closes it, else the
    // result is saved as these bytes (none: the file is deleted).
    std::deque<std::optional<std::optional<QByteArray>>> conflictResults;
    // Runs while a conflict resolver is open.
    std::function<void(const ConflictRequest &)> whileResolving;

    // What happened, in order: the method name, and for askToProceed the
    // question's id after a colon ("askToProceed:force-push-dialog").
    QStringList asked;
    QList<ProceedQuestion> proceedQuestions;
    QList<FeatureQuestion> featureQuestions;
    QList<QStringList> mergeCandidates;
    QList<bool> mergeOfferedClean;
    QList<QString> folderStarts;
    QList<std::pair<QString, GitFileDiff>> diffs;
    QList<ConflictRequest> conflictRequests;
    std::optional<StashRequest> stash;
    std::optional<HistoryRequest> history;
    QList<RevertQuestion> revertQuestions;
    QList<std::pair<ProceedQuestion, CommitActionOrigin>> resetQuestions;
    QList<std::pair<ProceedQuestion, CommitActionOrigin>> cherryPickQuestions;
    QList<std::pair<QString, std::optional<QString>>> renameQuestions;
    int historyClosed = 0;
    QList<QList<DeletedBranchEvent>> graphs;
    GraphActions graphActions; // of the last graph shown
    QList<QList<RecentError>> errorLogs;
    QList<std::optional<GitSshCheck>> startupGuides;
    QStringList cloneInitialUrls;
    QList<SignInQuestion> signInQuestions;
    QList<HostingSearchService *> searchServices;
    QStringList creationErrors; // what the creation form showed, untranslated
    QList<SettingsRequest> settingsRequests;
    QStringList notices;
    // Tiling error notifications: the message and the button's action.
    QList<std::pair<QString, std::function<void()>>> tilingErrors;

    QCoro::Task<std::optional<ConsentResult>> askForConsent() override
    {
        asked << QStringLiteral("askForConsent");
        co_return next(consents);
    }
    QCoro::Task<void> askForIdentity(std::shared_ptr<GitService>) override
    {
        asked << QStringLiteral("askForIdentity");
        co_return;
    }
    void showStartupGuide(std::optional<GitSshCheck> sshCheck) override
    {
        asked << QStringLiteral("showStartupGuide");
        startupGuides.append(std::move(sshCheck));
    }
    QCoro::Task<std::optional<QString>> chooseFolder(QString, QString startFolder) override
    {
        asked << QStringLiteral("chooseFolder");
        folderStarts.append(startFolder);
        co_return next(folders);
    }
    QCoro::Task<bool> askToProceed(ProceedQuestion question) override
    {
        asked << QStringLiteral("askToProceed:") + question.id;
        proceedQuestions.append(question);
        if (whileAsking)
            whileAsking(question);
        co_return nextAnswer();
    }
    QCoro::Task<bool> confirmFeatureAction(FeatureQuestion question) override
    {
        asked << QStringLiteral("confirmFeatureAction:") + question.title;
        featureQuestions.append(question);
        co_return nextAnswer();
    }
    QCoro::Task<std::optional<QString>> chooseBranchToMerge(QStringList candidates, QString, bool clean) override
    {
        asked << QStringLiteral("chooseBranchToMerge");
        mergeCandidates.append(candidates);
        mergeOfferedClean.append(clean);
        co_return next(branchesToMerge);
    }
    QCoro::Task<std::optional<QString>> askForBranchName() override
    {
        asked << QStringLiteral("askForBranchName");
        co_return next(branchNames);
    }
    QCoro::Task<std::optional<NewTag>> askForNewTag(QString) override
    {
        asked << QStringLiteral("askForNewTag");
        co_return next(newTags);
    }
    QCoro::Task<std::optional<TagToPublish>> chooseTagToPublish(QStringList, QStringList, QString) override
    {
        asked << QStringLiteral("chooseTagToPublish");
        co_return next(tagsToPublish);
    }
    void showHistory(HistoryRequest request) override
    {
        asked << QStringLiteral("showHistory");
        history = std::move(request);
    }
    QCoro::Task<std::optional<RevertChoice>> askToRevert(RevertQuestion question) override
    {
        asked << QStringLiteral("askToRevert");
        revertQuestions.append(question);
        co_return next(reverts);
    }
    QCoro::Task<bool> askToResetBranch(ProceedQuestion question, CommitActionOrigin origin) override
    {
        asked << QStringLiteral("askToResetBranch");
        resetQuestions.append({question, origin});
        co_return nextAnswer(resets);
    }
    QCoro::Task<std::optional<BranchRename>> askToRenameBranch(QString name, std::optional<QString> upstream) override
    {
        asked << QStringLiteral("askToRenameBranch");
        renameQuestions.append({name, upstream});
        co_return next(renames);
    }
    QCoro::Task<bool> askToCherryPick(ProceedQuestion question, CommitActionOrigin origin) override
    {
        asked << QStringLiteral("askToCherryPick");
        cherryPickQuestions.append({question, origin});
        co_return nextAnswer(cherryPicks);
    }
    void closeHistory() override
    {
        asked << QStringLiteral("closeHistory");
        ++historyClosed;
        if (onCloseHistory)
            onCloseHistory();
    }
    QCoro::Task<std::optional<QString>> askForSignIn(SignInQuestion question) override
    {
        asked << QStringLiteral("askForSignIn");
        signInQuestions.append(question);
        co_return next(signIns);
    }
    QCoro::Task<std::optional<CloneRequest>> askForClone(QString initialUrl) override
    {
        asked << QStringLiteral("askForClone");
        cloneInitialUrls.append(initialUrl);
        if (whileCloneAsked)
            whileCloneAsked();
        co_return next(clones);
    }
    QCoro::Task<std::optional<QString>> askForProjectToClone(HostingSearchService *search) override
    {
        asked << QStringLiteral("askForProjectToClone");
        searchServices.append(search);
        co_return next(projectsToClone);
    }
    QCoro::Task<void> showRepositoryCreation(CreateRepositoryAction create) override
    {
        asked << QStringLiteral("showRepositoryCreation");
        while (!creations.empty()) {
            const CreationChoice choice = creations.front();
            creations.pop_front();
            if (whileCreating)
                whileCreating();
            std::optional<QString> failure;
            try {
                co_await create(choice.folder, choice.initialBranch, choice.files, choice.initialCommit);
            } catch (const std::exception &error) {
                failure = AppState::failureText(error);
            }
            if (!failure)
                co_return;
            creationErrors.append(*failure);
        }
    }
    // Saves the scripted result the way the resolver does: over the conflict
    // as loaded, written and staged by the git service.
    QCoro::Task<bool> resolveConflict(ConflictRequest request) override
    {
        asked << QStringLiteral("resolveConflict:") + request.path;
        conflictRequests.append(request);
        if (whileResolving)
            whileResolving(request);
        const std::optional<std::optional<QByteArray>> result = next(conflictResults);
        if (!result)
            co_return false;
        const conflicts::ConflictFile file = co_await request.git->loadConflict(request.repositoryPath, request.path);
        const GitResult saved
            = co_await request.git->resolveConflict(request.repositoryPath, file, *result, std::nullopt);
        co_return saved.ok();
    }
    void showFileDiff(QString path, GitFileDiff diff) override
    {
        asked << QStringLiteral("showFileDiff");
        diffs.append({path, diff});
    }
    void showGraph(std::shared_ptr<const RepositorySnapshot>, QList<DeletedBranchEvent> deletedBranches,
        GraphActions actions) override
    {
        asked << QStringLiteral("showGraph");
        graphs.append(deletedBranches);
        graphActions = std::move(actions);
    }
    void showStash(StashRequest request) override
    {
        asked << QStringLiteral("showStash");
        stash = std::move(request);
    }
    void showErrorLog(QList<RecentError> errors) override
    {
        asked << QStringLiteral("showErrorLog");
        errorLogs.append(errors);
    }
    QCoro::Task<std::optional<SettingsChoice>> askForSettings(SettingsRequest request) override
    {
        asked << QStringLiteral("askForSettings");
        settingsRequests.append(std::move(request));
        co_return next(settingsChoices);
    }
    void showNotice(QString text) override
    {
        asked << QStringLiteral("showNotice");
        notices << text;
    }
    void announceTilingError(QString message, std::function<void()> openErrorLog) override
    {
        asked << QStringLiteral("announceTilingError");
        tilingErrors.append({message, std::move(openErrorLog)});
    }

private:
    template <typename T> static std::optional<T> next(std::deque<std::optional<T>> &answers)
    {
        if (answers.empty())
            return std::nullopt;
        std::optional<T> answer = std::move(answers.front());
        answers.pop_front();
        return answer;
    }
    bool nextAnswer() { return nextAnswer(proceed); }
    static bool nextAnswer(std::deque<bool> &answers)
    {
        if (answers.empty())
            return false;
        const bool answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace corvane::test
