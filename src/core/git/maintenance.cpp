#include "core/git/maintenance.h"

#include <QDir>
#include <QFileInfo>

namespace corvane::maintenance {

namespace {

const QString kSingleFile = QStringLiteral("objects/info/commit-graph");
const QString kChainFile = QStringLiteral("objects/info/commit-graphs/commit-graph-chain");
const QString kManyFiles = QStringLiteral("feature.manyFiles");

// `git config --get` exits with 1 when the key is set nowhere.
constexpr int kConfigUnset = 1;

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

QCoro::Task<std::optional<bool>> isHugeWithoutManyFiles(
    GitRunner::Ptr runner, QString repositoryPath, qint64 indexLimitBytes)
{
    const QStringList indexArguments
        = {QStringLiteral("rev-parse"), QStringLiteral("--git-path"), QStringLiteral("index")};
    const GitResult index = co_await runner->git(repositoryPath, indexArguments);
    if (!index.ok())
        co_return std::nullopt;
    const QString indexPath = index.stdOut.trimmed();
    if (indexPath.isEmpty())
        co_return std::nullopt;
    // A repository without an index yet has nothing tracked: not huge.
    if (QFileInfo(QDir(repositoryPath).filePath(indexPath)).size() < indexLimitBytes)
        co_return false;

    // With a type git prints its canonical "true" or "false", whatever the
    // user wrote and whatever language git speaks.
    const QStringList configArguments
        = {QStringLiteral("config"), QStringLiteral("--type=bool"), QStringLiteral("--get"), kManyFiles};
    const GitResult setting = co_await runner->git(repositoryPath, configArguments);
    if (setting.exitCode == kConfigUnset)
        co_return true;
    if (!setting.ok())
        co_return std::nullopt;
    const QString value = setting.stdOut.trimmed();
    if (value == QLatin1String("true"))
        co_return false;
    if (value == QLatin1String("false"))
        co_return true;
    co_return std::nullopt;
}

QCoro::Task<GitResult> enableManyFiles(GitRunner::Ptr runner, QString repositoryPath)
{
    const QStringList arguments
        = {QStringLiteral("config"), QStringLiteral("--local"), kManyFiles, QStringLiteral("true")};
    co_return co_await runner->git(repositoryPath, arguments);
}

} // namespace corvane::maintenance
