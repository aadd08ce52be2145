#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

namespace corvane {

// Exit codes the runner and the operations produce themselves.
namespace exitcode {
inline constexpr int Refused = 1; // refusals, file-system, read and UTF-8 failures
inline constexpr int CredentialsInUrl = 2; // clone URL carrying a password or token
inline constexpr int TimedOut = 124;
inline constexpr int Cancelled = 130; // stopped by the user, as a shell reports an interrupt
inline constexpr int NotStarted = 127; // git missing or not startable
} // namespace exitcode

// The outcome of one git run. A value: copies never affect each other.
// (`stdout`/`stderr` are macros in C, hence stdOut/stdErr.)
struct GitResult {
    QString stdOut; // decoded standard output; empty in raw mode and on runner failures
    QString stdErr; // standard error with credentials redacted, or the runner's own message
    int exitCode = 0;
    bool truncated = false;
    std::optional<QByteArray> stdoutBytes; // raw mode only
    bool cancelled = false; // the user stopped git; nothing else is reported then
    // The user cancelled a sign-in question, and git failed for want of
    // the answer: that, not git's failure, is what to report.
    bool signInCancelled = false;

    bool ok() const { return exitCode == 0; }

    // Trimmed error text, else trimmed output, with credentials redacted.
    QString message() const;

    // A result decided before (or instead of) running git.
    static GitResult refusal(const QString &text, int code = exitcode::Refused);
};

// A partially successful repository creation: the repository exists, but a
// later step (starter file, staging, initial commit) may have failed.
struct GitInitResult : GitResult { };

// Raised by reads that must return data; the message is user-facing
// (a Russian source text or git's own message).
class GitError : public std::exception {
public:
    explicit GitError(QString message);
    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

// Raised for arguments no caller should ever pass ("Invalid parent", a
// licence the dialog never offers).
class GitArgumentError : public GitError {
public:
    using GitError::GitError;
};

// `bytes` as UTF-8, or nothing when they are not valid UTF-8 (a cut
// character at the end counts as invalid). A byte-order mark is kept: it is
// content.
std::optional<QString> decodeUtf8Strictly(const QByteArray &bytes);

// Replaces the user part of HTTP(S), SSH and git+ssh URLs by "***".
QString redactCredentials(const QString &text);

} // namespace corvane
