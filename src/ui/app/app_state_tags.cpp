// Version tags: creating one on the current commit and publishing one to a
// remote.

#include "ui/app/app_state.h"

#include "ui/app/app_state_support.h"

namespace corvane {

using detail::bindGit;

QCoro::Task<void> AppState::showCreateTagDialog()
{
    QPointer<AppState> self(this);
    if (!m_repository || m_busy)
        co_return;
    const std::optional<NewTag> tag = co_await prompter().askForNewTag(m_repository->currentBranch);
    if (!self || !tag)
        co_return;
    const QString name = tag->name;
    const QString description = tag->description;
    if (refuseOptionLikeName(name))
        co_return;
    const GitOperation operation = bindGit(m_git, &GitService::createTag, name, description);
    co_await runAction(QStringLiteral("Создаю тег ") + name + QStringLiteral("…"), operation,
        QStringLiteral("Тег ") + name + QStringLiteral(" создан"));
}

QCoro::Task<void> AppState::showPublishTagDialog()
{
    QPointer<AppState> self(this);
    if (!m_repository || m_busy)
        co_return;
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
    const QString preselected
        = repo->remoteNames.contains(QStringLiteral("origin")) ? QStringLiteral("origin") : repo->remoteNames.first();
    const std::optional<TagToPublish> choice
        = co_await prompter().chooseTagToPublish(tags, repo->remoteNames, preselected);
    if (!self || !choice)
        co_return;
    const QString tag = choice->tag;
    const QString remote = choice->remote;
    if (refuseOptionLikeName(tag) || refuseOptionLikeName(remote))
        co_return;
    const GitOperation operation = bindGit(m_git, &GitService::pushTag, remote, tag);
    co_await runAction(QStringLiteral("Отправляю тег ") + tag + QStringLiteral("…"), operation,
        QStringLiteral("Тег ") + tag + QStringLiteral(" отправлен в ") + remote);
}

} // namespace corvane
