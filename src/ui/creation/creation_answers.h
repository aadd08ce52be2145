#pragma once

// What the clone and creation dialogs answer, and the work the creation
// dialog runs, as plain values. Kept apart from the dialogs so that the
// root state's flows name them without a widget header.

#include "core/git/records.h"

#include <QString>

#include <qcorotask.h>

#include <functional>

namespace corvane {

// The clone dialog's answer: both texts trimmed.
struct CloneRequest {
    QString url;
    QString parentFolder;
};

// Creates the repository from the creation dialog's values. Completes when
// the repository was created (also partly: the caller opens it and reports
// what is missing); throws a failure whose text the dialog shows.
using CreateRepositoryAction = std::function<QCoro::Task<void>(
    QString folder, QString initialBranch, StarterFiles files, bool createInitialCommit)>;

} // namespace corvane
