#pragma once

// The conflict drafts the root state keeps for the whole run, one per
// (repository, file): unsaved work in a conflict editor window outlives the
// window and a change of repository.

#include <QHash>
#include <QPair>
#include <QString>

#include <memory>

namespace corvane {

class ConflictDraft;

class ConflictDrafts {
public:
    ConflictDrafts() = default;
    ConflictDrafts(const ConflictDrafts &) = delete;
    ConflictDrafts &operator=(const ConflictDrafts &) = delete;
    ~ConflictDrafts();

    // The draft of a file, or null.
    std::shared_ptr<ConflictDraft> find(const QString &repositoryPath, const QString &path) const;
    // The draft of a file, made empty when missing.
    std::shared_ptr<ConflictDraft> obtain(const QString &repositoryPath, const QString &path);
    // A load or a save is under way in some draft.
    bool anyBusy() const;
    // Forgets the drafts of a repository whose save succeeded (called once
    // the repository has reloaded). Views still showing one let go of it
    // before it is disposed, after the current event.
    void dropResolved(const QString &repositoryPath);
    int size() const { return int(m_drafts.size()); }

private:
    using Key = QPair<QString, QString>;
    QHash<Key, std::shared_ptr<ConflictDraft>> m_drafts;
};

} // namespace corvane
