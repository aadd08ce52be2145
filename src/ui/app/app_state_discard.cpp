// Discarding changes: one file's or all of them, each after a question that
// names what goes, with what goes kept where the user can get it back.

#include "ui/app/app_state.h"

#include "core/app/settings_file.h"
#include "core/localization/localization.h"
#include "ui/app/app_state_support.h"

#include <QDateTime>
#include <QDir>

#include <algorithm>

namespace corvane {

namespace {

// Status prefixes. The backup folder path or the names of the trash items are appended to them.
const QString kDiscardedToTrash = QStringLiteral("Изменения отброшены. Отброшенное лежит в корзине: ");
const QString kDiscardedToFolder = QStringLiteral("Изменения отброшены. Отброшенное сохранено в папке: ");

// Stores the service's whole outcome in the shared object and returns only its result, which is
// what a GitOperation must yield. The caller reads the kept places from the shared object
// afterwards.
QCoro::Task<GitResult> discardKeeping(std::shared_ptr<GitService> git, QString repositoryPath, QList<GitChange> changes,
    discard::BackupPlace place, std::shared_ptr<discard::Outcome> outcome)
{
    *outcome = co_await git->discardChanges(std::move(repositoryPath), std::move(changes), std::move(place));
    co_return outcome->result;
}

} // namespace

// Where the user finds what a discard kept, for the status line.
QString AppState::keptText(const discard::Outcome &outcome)
{
    // A backup folder takes precedence over trash items. If neither is recorded, a generic key is
    // returned.
    if (!outcome.keptFolder.isEmpty())
        return kDiscardedToFolder + QDir::toNativeSeparators(outcome.keptFolder);
    if (!outcome.trashItems.isEmpty())
        return kDiscardedToTrash + outcome.trashItems.join(QStringLiteral(", "));
    return QStringLiteral("changesDiscarded");
}

// Dereferences m_repository, so callers must have checked it. discardChanges does so before
// calling.
discard::BackupPlace AppState::discardPlace() const
{
    // The time uses hyphens rather than colons, so the stamp is usable in a folder name on every
    // platform, including Windows, which forbids colons.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss"));
    discard::BackupPlace place;
    place.parentFolder = QDir(settingsFolder()).filePath(QStringLiteral("discarded"));
    place.folderName = AppLanguage::localize(QStringLiteral("discardedFrom")) + QLatin1Char(' ') + m_repository->name
        + QLatin1Char(' ') + stamp;
    return place;
}

// Refuses conflicted files and files during a merge or revert with a message naming the file, then
// asks before discarding through discardChanges.
QCoro::Task<bool> AppState::discardFile(GitChange change)
{
    QPointer<AppState> self(this);
    if (!m_repository || m_busy)
        co_return false;
    if (change.conflicted()) {
        update([&] {
            setStatus(QStringLiteral("Изменения файла «%1» не отброшены: в нём конфликт. Разрешите его в редакторе "
                                     "конфликтов.")
                          .arg(change.path),
                true);
        });
        co_return false;
    }
    if (m_repository->operationInProgress()) {
        update([&] {
            setStatus(QStringLiteral("Изменения файла «%1» не отброшены: идёт слияние или откат. Завершите или "
                                     "прервите его.")
                          .arg(change.path),
                true);
        });
        co_return false;
    }
    FeatureQuestion question;
    question.title = QStringLiteral("discardChangesQuestion");
    // An untracked file is deleted outright, so the question says so instead of mentioning a copy
    // of changes.
    question.message = change.untracked()
        ? QStringLiteral("Новый файл «%1» будет удалён и перемещён в корзину.").arg(change.path)
        : QStringLiteral("Изменения файла «%1» будут отброшены. Их копия будет сохранена в корзине.").arg(change.path);
    question.confirm = QStringLiteral("discard");
    const bool confirmed = co_await prompter().confirmFeatureAction(question);
    if (!self || !confirmed)
        co_return false;
    // One file goes through the same path as discarding everything.
    const QList<GitChange> one {change};
    co_return co_await discardChanges(one);
}

// An empty changes list returns false without a question or a status.
QCoro::Task<bool> AppState::discardAll()
{
    QPointer<AppState> self(this);
    if (!m_repository || m_busy || m_repository->changes.isEmpty())
        co_return false;
    // Copied now, so the list the user confirms is the list discarded, even if m_repository is
    // replaced while the dialog is open.
    const QList<GitChange> changes = m_repository->changes;
    if (std::any_of(changes.cbegin(), changes.cend(), [](const GitChange &c) { return c.conflicted(); })
        || m_repository->operationInProgress()) {
        update([this] { setStatus(QStringLiteral("discardingIsNotPossibleDuringAMergeOrRevert"), true); });
        co_return false;
    }
    QStringList paths;
    for (const GitChange &change : changes)
        paths << change.path;
    FeatureQuestion question;
    question.title = QStringLiteral("discardAllChangesQuestion");
    question.message = QStringLiteral("discardAllChangesWarning");
    question.confirm = QStringLiteral("discardAllChanges");
    // The question's detail lists every path, one per line.
    question.detail = paths.join(QLatin1Char('\n'));
    const bool confirmed = co_await prompter().confirmFeatureAction(question);
    if (!self || !confirmed)
        co_return false;
    co_return co_await discardChanges(changes);
}

// Checks the repository and the busy flag again, because the question's dialog may have let
// another command start.
QCoro::Task<bool> AppState::discardChanges(QList<GitChange> changes)
{
    QPointer<AppState> self(this);
    if (!m_repository || m_busy)
        co_return false;
    // Computed once before the run, so the folder name's time is the moment the discard started.
    const discard::BackupPlace place = discardPlace();
    // Shared between this coroutine and the operation, which fills it in. The lambda holds its own
    // copies of the service, the changes and the place.
    auto outcome = std::make_shared<discard::Outcome>();
    const std::shared_ptr<GitService> git = m_git;
    const GitOperation operation = [git, changes, place, outcome](QString repositoryPath) {
        return discardKeeping(git, std::move(repositoryPath), changes, place, outcome);
    };
    const bool discarded = co_await runAction(QStringLiteral("discardingChanges"), operation);
    if (!self)
        co_return false;
    // The status names where the discarded changes were kept, and only after a successful discard.
    if (discarded)
        update([&] { setStatus(keptText(*outcome), false); });
    co_return discarded;
}

} // namespace corvane
