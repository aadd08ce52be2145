/*
 * Reads git's incremental porcelain blame and the blamed file's content. loadSource resolves the
 * revision to a full hash with rev-parse, reads the blob with cat-file, refuses binary or
 * truncated content and splits the rest into lines. streamBlame runs the blame with an
 * IncrementalBlameParser held in a shared_ptr by the output callback; each chunk goes through
 * feed, and completed ranges reach the listener together with that parser, whose commit table
 * holds the headers. The parser carries an unfinished line across chunks and keeps the current
 * entry until its "filename" line closes it.
 */
#include "core/git/blame.h"

#include "core/git/records.h"
#include "core/localization/localization.h"

#include <algorithm>

namespace corvane::blame {

namespace {

// No real file has more lines; a larger number is damage, not a range.
constexpr qint64 kMaxLineNumber = qint64(1) << 31;
// Content larger than this is not read into a view.
constexpr qint64 kMaxSourceBytes = qint64(64) * 1024 * 1024;

// At most 11 digits keeps value * 10 well inside qint64. Zero, signs, spaces and anything above
// 2^31 are refused: "0" gives nothing, "12" gives 12.
std::optional<qint64> lineNumber(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 11)
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + (c - '0');
    }
    if (value < 1 || value > kMaxLineNumber)
        return std::nullopt;
    return value;
}

// Exactly 40 bytes are required before isFullHash judges the characters.
bool isHexHash(QByteArrayView text)
{
    return text.size() == 40 && isFullHash(QString::fromLatin1(text));
}

// "<hash> <original line> <final line> <count>": the first line of an entry.
std::optional<BlameRange> entryStart(QByteArrayView line)
{
    // Splits on single spaces and stops after a fifth part, so a line with extra fields has five
    // parts and fails the count check. A double space leaves an empty part, which lineNumber
    // refuses.
    QList<QByteArrayView> parts;
    qsizetype start = 0;
    while (parts.size() < 5) {
        const qsizetype space = line.indexOf(' ', start);
        parts.append(line.sliced(start, (space < 0 ? line.size() : space) - start));
        if (space < 0)
            break;
        start = space + 1;
    }
    if (parts.size() != 4 || !isHexHash(parts.at(0)))
        return std::nullopt;
    const auto original = lineNumber(parts.at(1));
    const auto final = lineNumber(parts.at(2));
    const auto count = lineNumber(parts.at(3));
    // The range's last line must not pass the limit: final 2147483647 with count 5 is refused.
    // Each value is at most 2^31, so the sum cannot overflow.
    if (!original || !final || !count || *final + *count - 1 > kMaxLineNumber)
        return std::nullopt;
    return BlameRange {QString::fromLatin1(parts.at(0)), *original, *final, *count, {}};
}

// The value after "<key> " when `line` is that header.
std::optional<QByteArrayView> header(QByteArrayView line, QByteArrayView key)
{
    // The key must be followed by a space or the end, so "author-time 1700" does not match
    // "author". A bare key such as "boundary" yields an engaged optional holding an empty view.
    if (!line.startsWith(key))
        return std::nullopt;
    if (line.size() == key.size())
        return QByteArrayView();
    if (line.at(key.size()) != ' ')
        return std::nullopt;
    return line.sliced(key.size() + 1);
}

QString text(QByteArrayView bytes)
{
    // Replacement characters for anything that is not UTF-8.
    return QString::fromUtf8(bytes);
}

QString failureText(const GitResult &result, const QString &fallback)
{
    const QString message = result.message();
    return message.isEmpty() ? fallback : message;
}

} // namespace

QString unquotePath(QByteArrayView quoted)
{
    // Text not wrapped in quotes on both ends is returned only decoded.
    if (quoted.size() < 2 || !quoted.startsWith('"') || !quoted.endsWith('"'))
        return text(quoted);
    const QByteArrayView inner = quoted.sliced(1, quoted.size() - 2);
    QByteArray bytes;
    bytes.reserve(inner.size());
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const char c = inner.at(i);
        // A trailing lone backslash is kept as it is.
        if (c != '\\' || i + 1 == inner.size()) {
            bytes.append(c);
            continue;
        }
        const char next = inner.at(++i);
        switch (next) {
        case 'a':
            bytes.append('\a');
            break;
        case 'b':
            bytes.append('\b');
            break;
        case 'f':
            bytes.append('\f');
            break;
        case 'n':
            bytes.append('\n');
            break;
        case 'r':
            bytes.append('\r');
            break;
        case 't':
            bytes.append('\t');
            break;
        case 'v':
            bytes.append('\v');
            break;
        default:
            // A three-digit octal escape whose first digit is 0 to 3 stays within one byte.
            // "\303\251" gives bytes 0xC3 0xA9, which text() decodes as "é". Any other escaped
            // character, such as a quote or a backslash, is appended itself.
            if (next >= '0' && next <= '3' && i + 2 < inner.size() && inner.at(i + 1) >= '0' && inner.at(i + 1) <= '7'
                && inner.at(i + 2) >= '0' && inner.at(i + 2) <= '7') {
                bytes.append(
                    static_cast<char>(((next - '0') << 6) | ((inner.at(i + 1) - '0') << 3) | (inner.at(i + 2) - '0')));
                i += 2;
            } else {
                bytes.append(next);
            }
        }
    }
    return text(bytes);
}

// Chunks "ab" and "c\n" yield the line "abc": the tail without a newline waits in m_pending. When
// nothing is pending, the line is read straight from the chunk.
QList<BlameRange> IncrementalBlameParser::feed(QByteArrayView chunk)
{
    QList<BlameRange> done;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = chunk.indexOf('\n', start);
        if (end < 0) {
            m_pending.append(chunk.sliced(start));
            break;
        }
        if (m_pending.isEmpty()) {
            readLine(chunk.sliced(start, end - start), done);
        } else {
            m_pending.append(chunk.sliced(start, end - start));
            // m_pending is emptied before reading, so the next line starts fresh.
            const QByteArray line = std::exchange(m_pending, {});
            readLine(line, done);
        }
        start = end + 1;
    }
    return done;
}

void IncrementalBlameParser::readLine(QByteArrayView line, QList<BlameRange> &done)
{
    if (line.endsWith('\r'))
        line.chop(1);
    if (std::optional<BlameRange> start = entryStart(line)) {
        // An entry never ends without its "filename"; a new start drops the
        // unfinished one.
        m_entry = std::move(start);
        // Inserted only when missing, so details from an earlier entry of the same commit survive
        // and commits() knows every hash as soon as it is named.
        if (!m_commits.contains(m_entry->hash))
            m_commits.insert(m_entry->hash, BlameCommit {m_entry->hash, {}, {}, {}, {}, {}, false});
        return;
    }
    // Header lines before any entry start are ignored.
    if (!m_entry)
        return;
    // The entry's hash was inserted when the entry started, so this lookup finds an existing
    // record.
    BlameCommit &commit = m_commits[m_entry->hash];
    if (const auto value = header(line, "filename")) {
        m_entry->path = unquotePath(*value);
        done.append(std::move(*m_entry));
        m_entry.reset();
    } else if (const auto author = header(line, "author")) {
        commit.author = text(*author);
    } else if (const auto time = header(line, "author-time")) {
        // Times beyond plus or minus 2^40 seconds are dropped and leave authorTime unset.
        bool ok = false;
        const qint64 seconds = time->toByteArray().toLongLong(&ok);
        // Outside what QDateTime holds exactly, a time is damage.
        if (ok && seconds > -(qint64(1) << 40) && seconds < (qint64(1) << 40))
            commit.authorTime = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    } else if (const auto summary = header(line, "summary")) {
        commit.summary = text(*summary);
    } else if (const auto previous = header(line, "previous")) {
        const qsizetype space = previous->indexOf(' ');
        // The line is "<40 hex> <path>"; the space must sit at index 40.
        if (space == 40 && isHexHash(previous->first(40))) {
            commit.previousHash = QString::fromLatin1(previous->first(40));
            commit.previousPath = unquotePath(previous->sliced(41));
        }
    } else if (header(line, "boundary")) {
        commit.boundary = true;
    }
}

bool looksBinary(QByteArrayView content)
{
    // Empty content counts as text.
    return content.first(std::min<qsizetype>(content.size(), 8000)).contains('\0');
}

QStringList blameArguments(const QString &commit, const QString &path)
{
    return {QStringLiteral("blame"), QStringLiteral("--porcelain"), QStringLiteral("--incremental"), commit,
        QStringLiteral("--"), path};
}

QCoro::Task<BlameSource> loadSource(GitRunner::Ptr runner, QString repositoryPath, QString revision, QString path)
{
    // The revision is HEAD or a hash the views took from git; "^{commit}"
    // turns anything else into an error, never an option.
    const QStringList resolveArgs {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("--quiet"),
        QStringLiteral("--end-of-options"), revision + QStringLiteral("^{commit}")};
    const GitResult resolved = co_await runner->git(repositoryPath, resolveArgs);
    const QString commit = resolved.stdOut.trimmed();
    // Throws when rev-parse fails or prints anything but a full hash.
    if (!resolved.ok() || !isFullHash(commit))
        throw GitError(QStringLiteral("Коммит для просмотра авторства не найден."));

    RunOptions options;
    options.rawOutput = true;
    options.maxOutputBytes = kMaxSourceBytes;
    // "<commit>:<path>" starts with a hash, so it is never read as an option.
    const QStringList showArgs {QStringLiteral("cat-file"), QStringLiteral("blob"), commit + QLatin1Char(':') + path};
    const GitResult content = co_await runner->git(repositoryPath, showArgs, options);
    if (!content.ok() || !content.stdoutBytes)
        throw GitError(QStringLiteral("В этом коммите нет такого файла."));
    const QByteArray &bytes = *content.stdoutBytes;
    // Binary is checked before truncation, so a large binary file is reported as binary.
    if (looksBinary(bytes))
        throw GitError(QStringLiteral("Это двоичный файл: авторство строк для него не показывается."));
    if (content.truncated)
        throw GitError(QStringLiteral("Файл слишком большой для просмотра авторства."));

    BlameSource source {commit, path, {}};
    qsizetype start = 0;
    // A final newline adds no empty line: "a\n" gives ["a"], "a\nb" gives ["a", "b"], and an empty
    // file gives no lines.
    while (start < bytes.size()) {
        qsizetype end = bytes.indexOf('\n', start);
        if (end < 0)
            end = bytes.size();
        QByteArrayView line = QByteArrayView(bytes).sliced(start, end - start);
        if (line.endsWith('\r'))
            line.chop(1);
        source.lines.append(text(line));
        start = end + 1;
    }
    co_return source;
}

QCoro::Task<GitResult> streamBlame(GitRunner::Ptr runner, QString repositoryPath, QString commit, QString path,
    RangesListener onRanges, std::shared_ptr<Cancellation> cancellation)
{
    // Thrown before git runs when the commit is not a full hash.
    if (!isFullHash(commit))
        throw GitArgumentError(QStringLiteral("Invalid commit"));
    // Shared so that the callback and the listener see the same parser and its commit table.
    auto parser = std::make_shared<IncrementalBlameParser>();
    RunOptions options;
    options.rawOutput = true;
    options.cancellation = std::move(cancellation);
    // A deep history may keep git busy long; it counts as hung only when
    // it stops printing.
    options.limitIdleTimeOnly = true;
    options.onStandardOutput = [parser, onRanges = std::move(onRanges)](QByteArrayView chunk) {
        const QList<BlameRange> ranges = parser->feed(chunk);
        // The listener is called only for chunks that completed at least one range.
        if (!ranges.isEmpty() && onRanges)
            onRanges(ranges, *parser);
    };
    const QStringList args = blameArguments(commit, path);
    GitResult result = co_await runner->git(repositoryPath, args, options);
    // The ranges already reached the listener, so the result carries no raw output.
    result.stdoutBytes.reset();
    // A failure git gave no words for becomes a refusal with the generic text; cancellations stay
    // as they are.
    if (!result.ok() && !result.cancelled && result.message().isEmpty())
        result = GitResult::refusal(failureText(result, QStringLiteral("Не удалось получить авторство строк.")));
    co_return result;
}

} // namespace corvane::blame
