#pragma once

// git run straight through QProcess, for the "git's own time" side of a
// benchmark: the same executable, stable output options, `--literal-pathspecs -C <repository>`
// prefix, environment and closed standard input as GitRunner uses.

#include "core/git/git_runner.h"
#include "core/git/git_service.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace corvane::bench {

// One service for the whole program, with git already resolved so that no
// measurement includes the one-time --version probe. Throws when git cannot
// be run.
GitService &resolvedService();
// The same service as a shared pointer, as the root state hands it to
// dialogs and views; it is never deleted.
std::shared_ptr<GitService> sharedService();

// Runs the commands at once and waits for all of them on a local event loop
// (every pipe drained while the others run). Returns the bytes they printed,
// so nothing can be skipped. `runner` must have resolved git.
qint64 runGitTogether(const GitRunner &runner, const QString &repository, const QList<QStringList> &commands);

} // namespace corvane::bench
