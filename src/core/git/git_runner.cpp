/*
 * Locates a usable git executable and runs it as a child process, turning each process outcome
 * into a GitResult. checkGitInstallation probes the cached path first, then each candidate from
 * gitCandidates, and caches the first one that answers --version with exit code 0. resolvedGit
 * reuses that cache, so run, runWith, runRemote and git find git once and, when none works, return
 * a refusal with exit code NotStarted without starting anything. runWith builds the request from
 * the merged environment, the stable-output options and the caller's options, and
 * resultFromOutcome decodes and redacts what came back. runRemote wraps runWith with progress
 * parsing, idle-only timing and an optional sign-in session.
 */
#include "core/git/git_runner.h"

#include "core/git/output_options.h"
#include "core/git/process_run.h"

#include <QStandardPaths>

namespace corvane {

namespace {

const QString kGitNotFound = QStringLiteral("Git was not found.");

// duration_cast truncates toward zero: 1500 ms gives 1 and 999 ms gives 0, so the time-out
// messages never round up.
std::chrono::seconds wholeSeconds(std::chrono::milliseconds limit)
{
    return std::chrono::duration_cast<std::chrono::seconds>(limit);
}

} // namespace

QString GitRunner::commandTimeoutMessage(std::chrono::milliseconds limit)
{
    return QStringLiteral("Git-команда не завершилась за %1 сек.").arg(wholeSeconds(limit).count());
}

QString GitRunner::sshTimeoutMessage(std::chrono::milliseconds limit)
{
    return QStringLiteral("Проверка SSH превысила лимит времени в %1 секунд.").arg(wholeSeconds(limit).count());
}

// Keys in `environment` replace inherited variables of the same name; all other inherited
// variables stay as they are.
QProcessEnvironment GitRunner::gitEnvironment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

QStringList GitRunner::gitCandidates() const
{
    // PATH as the child will see it, so an overridden PATH is honoured.
    const QString path = gitEnvironment().value(QStringLiteral("PATH"));
    QStringList candidates;
    // Example: PATH "/opt/bin::/usr/bin" gives /opt/bin/git then /usr/bin/git; the empty entry is
    // skipped, and the default fallback /usr/bin/git is already listed, so it is not added again.
    // PATH order is kept, so earlier entries are probed first.
    for (const QString &entry : path.split(QLatin1Char(':'))) {
        if (entry.isEmpty())
            continue;
        const QString candidate = entry + QStringLiteral("/git");
        if (!candidates.contains(candidate))
            candidates.append(candidate);
    }
    if (!candidates.contains(fallbackGitPath))
        candidates.append(fallbackGitPath);
    return candidates;
}

GitResult resultFromOutcome(ProcessOutcome outcome, const QString &timeoutMessage, bool rawOutput, bool capped)
{
    GitResult result;
    // Every outcome other than Finished becomes a refusal carrying the runner's own text, so git's
    // output and exit code from such a run are never reported; only Cancelled also sets
    // `cancelled`.
    switch (outcome.kind) {
    case ProcessOutcome::Kind::TimedOut:
        return GitResult::refusal(timeoutMessage, exitcode::TimedOut);
    case ProcessOutcome::Kind::StartFailed:
        return GitResult::refusal(outcome.errorText, exitcode::NotStarted);
    case ProcessOutcome::Kind::StreamError:
        return GitResult::refusal(kReadErrorPrefix + outcome.errorText, exitcode::Refused);
    case ProcessOutcome::Kind::Cancelled:
        result = GitResult::refusal(kCancelledMessage, exitcode::Cancelled);
        result.cancelled = true;
        return result;
    case ProcessOutcome::Kind::Finished:
        break;
    }

    bool outputInvalid = false;
    // Raw mode leaves stdOut empty and hands over the bytes unchecked; strict decoding is used
    // only for uncapped output, because a cut at the cap could end in the middle of a character.
    if (rawOutput) {
        result.stdoutBytes = std::move(outcome.out);
    } else if (capped) {
        // The cap may cut a character in half: replace, never fail.
        result.stdOut = QString::fromUtf8(outcome.out);
    } else {
        std::optional<QString> decoded = decodeUtf8Strictly(outcome.out);
        outputInvalid = !decoded;
        if (decoded)
            result.stdOut = std::move(*decoded);
    }
    result.stdErr = redactCredentials(QString::fromUtf8(outcome.err));
    // Undecodable output turns the whole run into a refusal with exit code Refused, dropping git's
    // own exit code and the error text decoded just above.
    if (outputInvalid)
        return GitResult::refusal(kNotUtf8Message, exitcode::Refused);
    result.exitCode = outcome.exitCode;
    result.truncated = outcome.truncated;
    return result;
}

QCoro::Task<GitResult> GitRunner::checkGitInstallation()
{
    // The version probe gets the environment without GIT_TERMINAL_PROMPT.
    const QProcessEnvironment env = gitEnvironment();
    auto probe = [&](const QString &program) {
        ProcessRequest request;
        request.program = program;
        request.arguments = QStringList {QStringLiteral("--version")};
        request.environment = env;
        request.timeLimit = commandTimeout;
        return runProcess(std::move(request));
    };
    auto toResult = [&](ProcessOutcome outcome) {
        return resultFromOutcome(std::move(outcome), commandTimeoutMessage(commandTimeout), false, false);
    };

    // The cached path is kept only while it still answers --version with exit code 0; otherwise it
    // is forgotten and the full search runs again, so a git that has since gone away is noticed.
    if (resolvedGitPath) {
        ProcessOutcome outcome = co_await probe(*resolvedGitPath);
        if (outcome.kind == ProcessOutcome::Kind::Finished && outcome.exitCode == 0)
            co_return toResult(std::move(outcome));
        resolvedGitPath.reset();
    }

    std::optional<QString> lastFailure;
    int lastCode = exitcode::NotStarted;
    // A start failure only records its text; a run that exits nonzero records its trimmed error
    // text and its exit code, so the refusal below reports the last candidate that left a message,
    // with the code of the last one that actually ran.
    for (const QString &candidate : gitCandidates()) {
        ProcessOutcome outcome = co_await probe(candidate);
        if (outcome.kind == ProcessOutcome::Kind::StartFailed) {
            lastFailure = outcome.errorText;
            continue;
        }
        GitResult result = toResult(std::move(outcome));
        if (result.exitCode == 0) {
            resolvedGitPath = candidate;
            co_return result;
        }
        lastFailure = result.stdErr.trimmed();
        lastCode = result.exitCode;
    }
    // gitCandidates always yields at least the fallback, and each failed attempt sets lastFailure,
    // so the lookup below is reached only when the last attempt left an empty message.
    if (lastFailure && !lastFailure->isEmpty())
        co_return GitResult::refusal(*lastFailure, lastCode);

    // Last resort: the system's own lookup of "git" along the child's PATH.
    const QString found = QStandardPaths::findExecutable(
        QStringLiteral("git"), env.value(QStringLiteral("PATH")).split(QLatin1Char(':'), Qt::SkipEmptyParts));
    if (found.isEmpty())
        co_return GitResult::refusal(QStringLiteral("git: executable not found"), exitcode::NotStarted);
    // A path found here is probed and its result returned, but it is not stored in
    // resolvedGitPath.
    co_return toResult(co_await probe(found));
}

QCoro::Task<std::optional<QString>> GitRunner::resolvedGit(QString *failure)
{
    // An explicit copy: GCC 12 moves from a member named in `co_return`.
    if (resolvedGitPath)
        co_return std::optional<QString>(*resolvedGitPath);
    // checkGitInstallation sets resolvedGitPath only on success, so testing the cache again,
    // rather than the result, decides between path and failure. `failure` is written only on this
    // failure path and must then point to a string.
    const GitResult check = co_await checkGitInstallation();
    if (resolvedGitPath)
        co_return std::optional<QString>(*resolvedGitPath);
    const QString message = check.message();
    *failure = message.isEmpty() ? kGitNotFound : message;
    co_return std::nullopt;
}

QCoro::Task<GitResult> GitRunner::runWith(QString workingDirectory, QStringList arguments,
    QMap<QString, QString> extraEnvironment, std::chrono::milliseconds timeLimit, QString timeoutMessage,
    RunOptions options)
{
    QString failure;
    const std::optional<QString> git = co_await resolvedGit(&failure);
    if (!git)
        co_return GitResult::refusal(failure, exitcode::NotStarted);

    ProcessRequest request;
    request.program = *git;
    // stableOutput() comes before every caller argument; for git() it therefore also precedes
    // --literal-pathspecs and -C.
    request.arguments = gitoptions::stableOutput() + arguments;
    request.workingDirectory = std::move(workingDirectory);
    request.environment = gitEnvironment();
    // Terminal prompts are switched off after `environment` is applied, so runner settings cannot
    // turn them back on; extraEnvironment is applied later still and can override any key, this
    // one included.
    request.environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    for (auto it = extraEnvironment.cbegin(); it != extraEnvironment.cend(); ++it)
        request.environment.insert(it.key(), it.value());
    request.timeLimit = timeLimit;
    request.maxOutputBytes = options.maxOutputBytes;
    request.onStandardError = std::move(options.onStandardError);
    request.onStandardOutput = std::move(options.onStandardOutput);
    request.cancellation = std::move(options.cancellation);
    request.limitIdleTimeOnly = options.limitIdleTimeOnly;
    // A present maxOutputBytes, whatever its value, is what makes resultFromOutcome decode
    // leniently.
    const bool capped = options.maxOutputBytes.has_value();
    co_return resultFromOutcome(co_await runProcess(std::move(request)), timeoutMessage, options.rawOutput, capped);
}

QCoro::Task<GitResult> GitRunner::run(QString workingDirectory, QStringList arguments, RunOptions options)
{
    // commandTimeout serves both as the limit and in its message, and no extra environment is
    // added.
    return runWith(std::move(workingDirectory), std::move(arguments), {}, commandTimeout,
        commandTimeoutMessage(commandTimeout), options);
}

QCoro::Task<GitResult> GitRunner::runRemote(QString workingDirectory, QStringList arguments, RemoteWatch watch)
{
    RunOptions options;
    options.cancellation = std::move(watch.cancellation);
    options.limitIdleTimeOnly = true;
    if (watch.onProgress) {
        // One reader per run: a line cut between two pieces belongs to it.
        auto reader = std::make_shared<ProgressReader>();
        options.onStandardError = [reader, report = std::move(watch.onProgress)](QByteArrayView chunk) {
            for (const TransferProgress &progress : reader->feed(chunk))
                report(progress);
        };
    }
    // A local copy keeps the prompt server alive and unchanged for this run even if signIn is
    // reassigned while the coroutine waits.
    const std::shared_ptr<PromptServer> prompts = signIn;
    QString session;
    QMap<QString, QString> extraEnvironment;
    bool askSomeoneElse = true;
    // No session is opened when no server listens or the user has an askpass program of his own;
    // in both cases no extra environment is added.
    if (prompts && prompts->listening())
        askSomeoneElse = co_await userHasOwnAskpass(workingDirectory);
    if (!askSomeoneElse) {
        session = prompts->openSession();
        extraEnvironment = prompts->environmentFor(session);
    }
    const QString timeoutMessage = commandTimeoutMessage(commandTimeout);
    GitResult result = co_await runWith(std::move(workingDirectory), std::move(arguments), std::move(extraEnvironment),
        commandTimeout, timeoutMessage, std::move(options));
    // Progress reports are stripped from the error text whether or not an onProgress callback was
    // given.
    result.stdErr = progress::withoutReports(result.stdErr);
    // The session ends with the command: its secret opens nothing any more.
    if (!session.isEmpty() && prompts->closeSession(session) && !result.ok() && !result.cancelled)
        result.signInCancelled = true;
    co_return result;
}

QCoro::Task<bool> GitRunner::userHasOwnAskpass(QString workingDirectory)
{
    const QProcessEnvironment env = gitEnvironment();
    // Askpass variables in the child's environment, overrides from `environment` included, count
    // as the user's own without asking git.
    if (!env.value(QStringLiteral("GIT_ASKPASS")).isEmpty() || !env.value(QStringLiteral("SSH_ASKPASS")).isEmpty())
        co_return true;
    const QStringList args {QStringLiteral("config"), QStringLiteral("--get"), QStringLiteral("core.askPass")};
    // git config --get exits nonzero when the key is unset; that, like any failing lookup, counts
    // as no askpass of his own.
    const GitResult configured = co_await run(std::move(workingDirectory), args);
    co_return configured.ok() && !configured.stdOut.trimmed().isEmpty();
}

QCoro::Task<GitResult> GitRunner::git(QString repositoryPath, QStringList arguments, RunOptions options)
{
    QStringList full;
    full.reserve(arguments.size() + 3);
    // Example: git("/r", {"status"}) runs stableOutput() + --literal-pathspecs -C /r status, with
    // /r also as the working directory; the three reserved slots hold the pathspec flag, -C and
    // the path.
    full << (options.literalPathspecs ? QStringLiteral("--literal-pathspecs")
                                      : QStringLiteral("--no-literal-pathspecs"))
         << QStringLiteral("-C") << repositoryPath;
    full.append(arguments);
    return run(std::move(repositoryPath), std::move(full), options);
}

} // namespace corvane
