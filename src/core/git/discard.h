#pragma once

// Throwing away changes without losing them: whatever a discard removes is
// first put where the user can get it back. An untracked file goes to the
// desktop trash as it is (the trash can put it back in place); the content
// of a changed file is copied into a dated folder which then goes to the
// trash as one item. Where there is no trash, that folder stays where it was
// made and untracked files are moved into it.

#include "core/git/git_runner.h"
#include "core/git/records.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

namespace corvane::discard {

// Where the copies are kept before they go to the trash, and where they
// stay without one: `parentFolder`/`folderName` (a free name is found when
// that one is taken).
struct BackupPlace {
    QString parentFolder;
    QString folderName;
};

struct Outcome {
    GitResult result; // git's own failure, or a refusal made before git ran
    // What the user looks for: names of items in the trash, or nothing when
    // nothing went there.
    QStringList trashItems;
    // The folder that keeps copies outside the trash; empty when none does.
    QString keptFolder;
};

// Discards `changes` of the repository: a changed file goes back to its
// state at HEAD (index and working tree), a new file and an untracked file
// go away. Conflicted files are refused before anything is touched. Nothing
// of the repository changes unless every copy was kept.
QCoro::Task<Outcome> discardChanges(
    GitRunner::Ptr runner, QString repositoryPath, QList<GitChange> changes, BackupPlace place);

} // namespace corvane::discard
