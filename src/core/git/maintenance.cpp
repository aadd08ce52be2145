#include "core/git/maintenance.h"

#include <QDir>
#include <QFileInfo>

namespace corvane::maintenance {

namespace {

const QString kSingleFile = QStringLiteral("objects/info/commit-graph");
const QString kChainFile = QStringLiteral("objects/info/commit-graphs/commit-graph-chain");

} // namespace

QCoro::Task<std::optional<bool>> hasCommitGraph(GitRunner::Ptr runner, QString repositoryPath)
{
    const QStringList arguments = {QStringLiteral("rev-parse"), QStringLiteral("--git-path"), kSingleFile,
        QStringLiteral("--git-path"), kChainFile};
    const GitResult result = co_await runner->git(repositoryPath, arguments);
    if (!result.ok())
        co_return std::nullopt;
    const QStringList paths = result.stdOut.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    if (paths.size() != 2)
        co_return std::nullopt;
    // git prints them relative to the folder it ran in when they lie below it.
    const QDir base(repositoryPath);
    for (const QString &path : paths) {
        if (QFileInfo(base.filePath(path)).isFile())
            co_return true;
    }
    co_return false;
}

QCoro::Task<GitResult> writeCommitGraph(GitRunner::Ptr runner, QString repositoryPath)
{
    const QStringList arguments
        = {QStringLiteral("commit-graph"), QStringLiteral("write"), QStringLiteral("--reachable")};
    co_return co_await runner->git(repositoryPath, arguments);
}

} // namespace corvane::maintenance
