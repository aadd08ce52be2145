// Version tags: creating one on the current commit, publishing one to a
// remote, deleting one here or there, and checking one out.

#include "ui/app/app_state.h"

#include "ui/app/app_state_support.h"

namespace corvane {

using detail::bindGit;

QCoro::Task<void> AppState::showCreateTagDialog()
{
    QPointer<AppState> self(this);
    // A busy state or a closed repository drops the request before any dialog opens.
    if (!m_repository || m_busy)
        co_return;
    // The current branch is passed to the tag dialog.
    const std::optional<NewTag> tag = co_await prompter().askForNewTag(m_repository->currentBranch);
    if (!self || !tag)
        co_return;
    const QString name = tag->name;
    const QString description = tag->description;
    // A name rejected by refuseOptionLikeName ends the flow before any git command is built.
    if (refuseOptionLikeName(name))
        co_return;
    // The name and description are bound into the operation by value, together with the shared
    // service.
    const GitOperation operation = bindGit(m_git, &GitService::createTag, name, description);
    // Here the progress and success texts are built from the tag's name instead of being looked up
    // by key.
    co_await runAction(QStringLiteral("Создаю тег ") + name + QStringLiteral("…"), operation,
        QStringLiteral("Тег ") + name + QStringLiteral(" создан"));
}

QCoro::Task<void> AppState::showPublishTagDialog()
{
    QPointer<AppState> self(this);
    if (!m_repository || m_busy)
        co_return;
    // Holding the snapshot keeps the tag and remote lists fixed while the dialog is open, even if
    // a reload replaces m_repository meanwhile.
    const auto repo = m_repository;
    if (repo->tags.isEmpty()) {
        update([this] { setStatus(QStringLiteral("createAVersionTagFirst"), true); });
        co_return;
    }
    if (repo->remoteNames.isEmpty()) {
        update([this] { setStatus(QStringLiteral("noRemoteIsConfiguredForPushingTags"), true); });
        co_return;
    }
    QStringList tags;
    for (const GitTag &tag : repo->tags)
        tags.append(tag.name);
    // "origin" is preselected when it exists; otherwise the first remote is, which exists because
    // an empty list was refused above.
    const QString preselected
        = repo->remoteNames.contains(QStringLiteral("origin")) ? QStringLiteral("origin") : repo->remoteNames.first();
    const std::optional<TagToPublish> choice
        = co_await prompter().chooseTagToPublish(tags, repo->remoteNames, preselected);
    if (!self || !choice)
        co_return;
    const QString tag = choice->tag;
    const QString remote = choice->remote;
    // The tag and the remote are checked only after the dialog, since the user picks both there.
    if (refuseOptionLikeName(tag) || refuseOptionLikeName(remote))
        co_return;
    const GitOperation operation = bindGit(m_git, &GitService::pushTag, remote, tag);
    co_await runAction(QStringLiteral("Отправляю тег ") + tag + QStringLiteral("…"), operation,
        QStringLiteral("Тег ") + tag + QStringLiteral(" отправлен в ") + remote);
}

QCoro::Task<void> AppState::confirmDeleteTag(QString name)
{
    QPointer<AppState> self(this);
    if (m_busy || !m_repository)
        co_return;
    FeatureQuestion question;
    question.title = QStringLiteral("deleteTagTitle");
    // The tag name is the detail line of the confirmation.
    question.detail = name;
    question.message = QStringLiteral("deleteTagWarning");
    question.confirm = QStringLiteral("delete");
    const bool confirmed = co_await prompter().confirmFeatureAction(question);
    // The name is checked only after the user has confirmed, so a refused name still shows the
    // question first.
    if (!self || !confirmed || refuseOptionLikeName(name))
        co_return;
    const GitOperation operation = bindGit(m_git, &GitService::deleteTag, name);
    co_await runAction(QStringLiteral("operationRunning"), operation, QStringLiteral("tagDeleted"));
}

QCoro::Task<void> AppState::confirmDeleteRemoteTag(QString name, QString remote)
{
    QPointer<AppState> self(this);
    if (m_busy || !m_repository)
        co_return;
    FeatureQuestion question;
    question.title = QStringLiteral("deleteRemoteTagTitle");
    // The detail shows the remote and the tag name together, since the deletion happens on that
    // remote.
    question.detail = remote + QStringLiteral(" · ") + name;
    question.message = QStringLiteral("deleteRemoteTagWarning");
    question.confirm = QStringLiteral("delete");
    const bool confirmed = co_await prompter().confirmFeatureAction(question);
    if (!self || !confirmed || refuseOptionLikeName(name) || refuseOptionLikeName(remote))
        co_return;
    const std::shared_ptr<GitService> git = m_git;
    // Deleting on a remote runs as a remote command: the watch is bound as the last argument,
    // which gives it progress reporting and Cancel.
    std::function<GitOperation(RemoteWatch)> operationFor = [git, remote, name](RemoteWatch watch) {
        return bindGit(git, &GitService::deleteRemoteTag, remote, name, std::move(watch));
    };
    // It shares push's progress text, since it is a push to the remote.
    co_await runRemoteOperation(
        QStringLiteral("pushingChanges"), std::move(operationFor), QStringLiteral("remoteTagDeleted"));
}

// The coroutine does not wait itself; it returns the checkout's task, with the tag given as a full
// ref.
QCoro::Task<void> AppState::checkoutTag(QString name)
{
    // The full ref: a tag and a branch may share a name.
    return checkoutDetached(QStringLiteral("refs/tags/") + name);
}

} // namespace corvane
