/*
 * Gives the benchmarks one process-wide GitService whose git check runs once, and runs git
 * commands in parallel the way GitRunner would. resolvedService owns the instance, and
 * sharedService wraps that same object. runGitTogether builds every process first, then starts
 * them all and waits on one local event loop for the last one to end.
 */
#include "bench/support/raw_git.h"

#include "bench/support/run_task.h"
#include "core/git/output_options.h"

#include <QEventLoop>
#include <QProcess>

#include <memory>
#include <stdexcept>
#include <vector>

namespace corvane::bench {

std::shared_ptr<GitService> sharedService()
{
    // The empty deleter makes this pointer share the static instance without ever deleting it.
    static const std::shared_ptr<GitService> shared(&resolvedService(), [](GitService *) {});
    return shared;
}

GitService &resolvedService()
{
    static GitService instance;
    // If the check throws, this static is left uninitialised, so the next call runs the check
    // again.
    static const bool resolved = [] {
        const GitResult check = runToCompletion(instance.checkGitInstallation());
        if (!check.ok())
            throw std::runtime_error("git is not usable: " + check.message().toStdString());
        return true;
    }();
    Q_UNUSED(resolved);
    return instance;
}

qint64 runGitTogether(const GitRunner &runner, const QString &repository, const QList<QStringList> &commands)
{
    QProcessEnvironment environment = runner.gitEnvironment();
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));

    QEventLoop loop;
    // Each finished process, or each one that fails to start, counts this down, and the loop quits
    // at zero.
    int running = static_cast<int>(commands.size());
    std::vector<std::unique_ptr<QProcess>> processes;
    for (const QStringList &arguments : commands) {
        auto process = std::make_unique<QProcess>();
        process->setProgram(*runner.resolvedGitPath);
        process->setArguments(gitoptions::stableOutput()
            + QStringList {QStringLiteral("--literal-pathspecs"), QStringLiteral("-C"), repository} + arguments);
        process->setWorkingDirectory(repository);
        process->setProcessEnvironment(environment);
        process->setStandardInputFile(QProcess::nullDevice());
        QObject::connect(process.get(), &QProcess::finished, &loop, [&] {
            if (--running == 0)
                loop.quit();
        });
        QObject::connect(process.get(), &QProcess::errorOccurred, &loop, [&](QProcess::ProcessError error) {
            if (error == QProcess::FailedToStart && --running == 0)
                loop.quit();
        });
        processes.push_back(std::move(process));
    }
    for (auto &process : processes)
        process->start(QIODevice::ReadOnly);
    // When every start fails at once, running is already 0 and exec would never return.
    if (running > 0)
        loop.exec();

    qint64 bytes = 0;
    for (auto &process : processes)
        bytes += process->readAllStandardOutput().size() + process->readAllStandardError().size();
    return bytes;
}

} // namespace corvane::bench
