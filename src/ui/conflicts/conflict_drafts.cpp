/*
 * Keeps one shared draft per (repository path, file path) pair. find only looks a draft up, while
 * obtain creates an empty one on first request. dropResolved removes a repository's resolved
 * drafts and disposes each one on a zero-delay timer.
 */
#include "ui/conflicts/conflict_drafts.h"

#include "ui/conflicts/conflict_draft.h"

#include <QTimer>

namespace corvane {

ConflictDrafts::~ConflictDrafts()
{
    // Disposing each draft makes any load or save that still holds it stop without touching it.
    for (const std::shared_ptr<ConflictDraft> &draft : std::as_const(m_drafts))
        draft->dispose();
}

std::shared_ptr<ConflictDraft> ConflictDrafts::find(const QString &repositoryPath, const QString &path) const
{
    return m_drafts.value(Key(repositoryPath, path));
}

std::shared_ptr<ConflictDraft> ConflictDrafts::obtain(const QString &repositoryPath, const QString &path)
{
    // operator[] inserts a null pointer for a missing key, which the next line fills.
    std::shared_ptr<ConflictDraft> &draft = m_drafts[Key(repositoryPath, path)];
    if (!draft)
        draft = std::make_shared<ConflictDraft>();
    return draft;
}

bool ConflictDrafts::anyBusy() const
{
    for (const std::shared_ptr<ConflictDraft> &draft : m_drafts) {
        if (draft->busy)
            return true;
    }
    return false;
}

void ConflictDrafts::dropResolved(const QString &repositoryPath)
{
    for (auto it = m_drafts.begin(); it != m_drafts.end();) {
        if (it.key().first != repositoryPath || !it.value()->resolved) {
            ++it;
            continue;
        }
        // The view that shows the draft is rebuilt in this same event; the
        // draft goes once that is done.
        std::shared_ptr<ConflictDraft> draft = it.value();
        it = m_drafts.erase(it);
        // The lambda's copy keeps the draft alive after erase until the timer runs, by which time
        // views rebuilt in this event have let go of it.
        QTimer::singleShot(0, [draft] { draft->dispose(); });
    }
}

} // namespace corvane
