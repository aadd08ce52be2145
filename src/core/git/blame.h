#pragma once

// Who last changed each line of a file: git's incremental blame read as it
// arrives, so the first lines show long before a file with a deep history is
// done.

#include "core/git/git_runner.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace corvane::blame {

// One commit named by the blame, with what its first entry told.
struct BlameCommit {
    QString hash; // 40 hex digits
    QString author;
    std::optional<QDateTime> authorTime;
    QString summary;
    // The commit before it and the file's name there: where "blame the
    // parent" goes. None for a root or boundary commit.
    std::optional<QString> previousHash;
    QString previousPath;
    bool boundary = false;
};

// `count` lines from `finalLine` (1-based, in the blamed file) last changed
// by `hash`, where the file was called `path` and they started at
// `originalLine`.
struct BlameRange {
    QString hash;
    qint64 originalLine = 0;
    qint64 finalLine = 0;
    qint64 count = 0;
    QString path;
    bool operator==(const BlameRange &) const = default;
};

// Reads `git blame --incremental` output fed in pieces split anywhere (even
// inside a character). Lines it cannot read are skipped; it never fails.
class IncrementalBlameParser {
public:
    // The ranges the piece completed, in git's order.
    QList<BlameRange> feed(QByteArrayView chunk);
    // What git said about every commit named so far.
    const QHash<QString, BlameCommit> &commits() const { return m_commits; }

private:
    void readLine(QByteArrayView line, QList<BlameRange> &done);

    QByteArray m_pending; // an unfinished line
    std::optional<BlameRange> m_entry; // the range being read
    QHash<QString, BlameCommit> m_commits;
};

// Git's C-quoted form of a path ("a\tb" with quotes) made plain; any other
// text comes back as it is.
QString unquotePath(QByteArrayView text);

// A file's content as blame shows it: at `commit` (a full hash).
struct BlameSource {
    QString commit; // full hash of the blamed revision
    QString path;
    QStringList lines; // invalid UTF-8 replaced, never refused
};

// The file `path` at `revision` (HEAD or a hash), split into lines. Throws
// GitError with a user-facing text when the revision or the file does not
// exist there, or the file is binary.
QCoro::Task<BlameSource> loadSource(GitRunner::Ptr runner, QString repositoryPath, QString revision, QString path);

// Runs the incremental blame of `path` at `commit` and hands each piece's
// completed ranges to `onRanges` as git prints them, with the parser that
// knows their commits. The result is git's own.
using RangesListener = std::function<void(const QList<BlameRange> &, const IncrementalBlameParser &)>;
QCoro::Task<GitResult> streamBlame(GitRunner::Ptr runner, QString repositoryPath, QString commit, QString path,
    RangesListener onRanges, std::shared_ptr<Cancellation> cancellation = {});

// The arguments of the blame run (the path after "--").
QStringList blameArguments(const QString &commit, const QString &path);

// Files whose first 8000 bytes hold a NUL count as binary, as git decides.
bool looksBinary(QByteArrayView content);

} // namespace corvane::blame
