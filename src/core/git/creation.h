/*
 * Declares repository creation: `git init` with optional starter files and first commit, cloning
 * into a folder named from the URL, and reading or setting the global author name and email.
 */
#pragma once

#include "core/git/git_runner.h"
#include "core/git/git_service.h"
#include "core/git/records.h"

#include <qcorotask.h>

namespace corvane::creation {

QCoro::Task<InitRepositoryOutcome> initRepository(
    GitRunner::Ptr runner, QString repositoryPath, QString initialBranch, StarterFiles files, bool createInitialCommit);
QCoro::Task<GitResult> clone(GitRunner::Ptr runner, QString url, QString parentFolder, RemoteWatch watch = {});
QString cloneTargetPath(const QString &url, const QString &parentFolder);
QCoro::Task<GitIdentity> globalIdentity(GitRunner::Ptr runner);
QCoro::Task<GitResult> configureGlobalIdentity(GitRunner::Ptr runner, QString name, QString email);

} // namespace corvane::creation
