#pragma once

#include "core/git/git_result.h"
#include "core/git/process_run.h"
#include "core/git/sign_in.h"
#include "core/git/transfer_progress.h"

#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace corvane {

struct RunOptions {
    bool literalPathspecs = true;
    std::optional<qint64> maxOutputBytes;
    bool rawOutput = false;
    // Standard error piece by piece as git prints it (progress reports).
    std::function<void(QByteArrayView)> onStandardError;
    // Standard output piece by piece as git prints it (incremental readers).
    std::function<void(QByteArrayView)> onStandardOutput;
    // Stops git early; the result then says `cancelled`.
    std::shared_ptr<Cancellation> cancellation;
    // The time limit counts from git's last output, not from its start.
    bool limitIdleTimeOnly = false;
};

// What a caller hands a command that talks to a remote: where git's
// progress reports go, and the handle that stops it. Both may be empty.
struct RemoteWatch {
    std::function<void(const TransferProgress &)> onProgress;
    std::shared_ptr<Cancellation> cancellation;
};

inline constexpr qint64 kPatchOutputCap = 524288;
inline constexpr qint64 kConflictOutputCap = 1048576;

// Finds git and runs it. Owned through a shared pointer: every operation
// keeps its runner alive across its awaits, so a running operation never
// touches a destroyed service.
class GitRunner {
public:
    using Ptr = std::shared_ptr<GitRunner>;

    QMap<QString, QString> environment; // laid over the inherited environment
    std::chrono::milliseconds commandTimeout {std::chrono::seconds(120)};
    std::chrono::milliseconds sshCheckTimeout {std::chrono::seconds(12)};
    std::optional<QString> resolvedGitPath;
    // The last candidate, tried after every PATH entry.
    QString fallbackGitPath = QStringLiteral("/usr/bin/git");
    // Where git's and ssh's questions during remote commands go; none: git
    // asks nobody and fails at once (terminal prompts stay off).
    std::shared_ptr<PromptServer> signIn;

    // `git --version` for the executable that will be used; exit code 0
    // means usable. Sets or clears resolvedGitPath.
    QCoro::Task<GitResult> checkGitInstallation();

    // Every run starts with gitoptions::stableOutput(), so the user's output
    // settings never change what is read back.
    //
    // git --literal-pathspecs -C <repo> <args...>, in <repo>.
    QCoro::Task<GitResult> git(QString repositoryPath, QStringList arguments, RunOptions options = {});
    // git <args...>, in `workingDirectory`.
    QCoro::Task<GitResult> run(QString workingDirectory, QStringList arguments, RunOptions options = {});
    // Like run() but with its own environment additions, time limit and
    // time-out text, and no working directory when it is empty (SSH probe).
    QCoro::Task<GitResult> runWith(QString workingDirectory, QStringList arguments,
        QMap<QString, QString> extraEnvironment, std::chrono::milliseconds timeLimit, QString timeoutMessage,
        RunOptions options = {});

    // A command that talks to a remote, in `workingDirectory`: its progress
    // reports go to `watch` as git prints them and are left out of the
    // result's error text; `watch` may stop it. `arguments` ask for the
    // reports themselves (--progress after the subcommand). The time limit
    // counts from git's last output: a transfer that takes long but keeps
    // reporting is never cut off, one that hangs silently still is.
    // Questions git or ssh ask go to `signIn`, unless the user has an
    // askpass program of his own; when he cancelled one, the result says
    // `signInCancelled`.
    QCoro::Task<GitResult> runRemote(QString workingDirectory, QStringList arguments, RemoteWatch watch);

    // PATH entries + "/git", then the fallback; duplicates dropped.
    QStringList gitCandidates() const;
    // The inherited environment with `environment` laid over it.
    QProcessEnvironment gitEnvironment() const;

    // "Git-команда не завершилась за N сек."
    static QString commandTimeoutMessage(std::chrono::milliseconds limit);
    static QString sshTimeoutMessage(std::chrono::milliseconds limit);

private:
    QCoro::Task<std::optional<QString>> resolvedGit(QString *failure);
    // Whether git would ask an askpass program the user chose himself.
    QCoro::Task<bool> userHasOwnAskpass(QString workingDirectory);
};

// Turns captured bytes into a GitResult: decoding, UTF-8 check, redaction.
struct ProcessOutcome;
GitResult resultFromOutcome(ProcessOutcome outcome, const QString &timeoutMessage, bool rawOutput, bool capped);

// The status of a command the user stopped.
inline const QString kCancelledMessage = QStringLiteral("Операция отменена");

inline const QString kNotUtf8Message = QStringLiteral(
    "Git вернул имя файла или текст не в UTF-8. Операция остановлена: такие имена пока не поддерживаются.");
inline const QString kReadErrorPrefix = QStringLiteral("Ошибка чтения Git: ");

} // namespace corvane
