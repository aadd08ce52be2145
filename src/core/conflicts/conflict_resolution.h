#pragma once

// The in-memory model of one conflicted file and the conflict-marker grammar.
// Pure: nothing here touches git or the file system.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <exception>
#include <optional>

namespace corvane::conflicts {

// Every version, the working file and a result are held whole in memory and
// in an editor control, so anything larger is refused rather than cut.
inline constexpr qsizetype kConflictSizeLimit = 1048576;

// Git file modes a conflict may be resolved with.
inline const QString kRegularMode = QStringLiteral("100644");
inline const QString kExecutableMode = QStringLiteral("100755");

// Why a conflict could not be loaded or resolved. The code travels as text
// (a GitResult's stdErr, a draft's error) and is turned into a message only
// when shown.
namespace conflictcode {
inline const QString Unsafe = QStringLiteral("unsafe");
inline const QString Unsupported = QStringLiteral("unsupported");
inline const QString Large = QStringLiteral("large");
inline const QString Markers = QStringLiteral("markers");
inline const QString Stale = QStringLiteral("stale");
inline const QString Read = QStringLiteral("read");
inline const QString Write = QStringLiteral("write");
inline const QString SavedNotStaged = QStringLiteral("savedNotStaged");
} // namespace conflictcode

// The Russian source text shown for a code; unknown codes get the text of "read".
QString conflictErrorText(const QString &code);

// The bytes as text, or nothing when they hold a zero byte or are not valid
// UTF-8. A leading byte-order mark is kept as U+FEFF so that encoding the
// text again gives the same bytes.
std::optional<QString> decodeConflictText(const QByteArray &bytes);

// One stored version of the file (an index stage).
class ConflictVersion {
public:
    ConflictVersion() = default;
    ConflictVersion(QByteArray bytes, QString mode)
        : m_bytes(std::move(bytes))
        , m_mode(std::move(mode))
    {
    }

    const QByteArray &bytes() const { return m_bytes; }
    // "100644" or "100755".
    const QString &mode() const { return m_mode; }
    // Decoded on first use; absent for binary or non-UTF-8 content.
    const std::optional<QString> &text() const;

private:
    QByteArray m_bytes;
    QString m_mode;
    mutable std::optional<std::optional<QString>> m_text;
};

// One conflicted path as loaded: a snapshot that is never updated. Resolving
// compares it with a fresh load so that only the conflict the user saw is
// ever overwritten.
class ConflictFile {
public:
    ConflictFile() = default;
    ConflictFile(QString path, QString indexEntries, std::optional<QByteArray> workingBytes,
        std::optional<ConflictVersion> ours, std::optional<ConflictVersion> theirs)
        : m_path(std::move(path))
        , m_indexEntries(std::move(indexEntries))
        , m_workingBytes(std::move(workingBytes))
        , m_ours(std::move(ours))
        , m_theirs(std::move(theirs))
    {
    }

    // Relative to the repository top level.
    const QString &path() const { return m_path; }
    // git's raw unmerged listing of the path: the fingerprint of the conflict.
    const QString &indexEntries() const { return m_indexEntries; }
    // Absent when the working file does not exist.
    const std::optional<QByteArray> &workingBytes() const { return m_workingBytes; }
    // Stage 2 and stage 3; absent when that side deleted the file.
    const std::optional<ConflictVersion> &ours() const { return m_ours; }
    const std::optional<ConflictVersion> &theirs() const { return m_theirs; }

    // Empty text when there is no working file; absent when it is binary or
    // not UTF-8. Decoded on first use.
    const std::optional<QString> &workingText() const;

    // Whether the file can be edited as text and resolved block by block;
    // any file can still be resolved by taking one whole version.
    bool editable() const;

private:
    QString m_path;
    QString m_indexEntries;
    std::optional<QByteArray> m_workingBytes;
    std::optional<ConflictVersion> m_ours;
    std::optional<ConflictVersion> m_theirs;
    mutable std::optional<std::optional<QString>> m_workingText;
};

// The first conflict block of a text. Offsets count UTF-16 units of the text.
struct ConflictBlock {
    qsizetype start = 0; // first character of the opening marker line
    qsizetype end = 0; // just after the closing marker line's line end
    QString ours; // lines after the opening marker, up to the base marker or separator
    QString theirs; // lines between the separator and the closing marker
    bool operator==(const ConflictBlock &) const = default;
};

// Raised while loading or resolving; carries one of the conflictcode texts.
class ConflictException : public std::exception {
public:
    explicit ConflictException(QString code)
        : m_code(std::move(code))
        , m_utf8(m_code.toUtf8())
    {
    }
    const QString &code() const { return m_code; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_code;
    QByteArray m_utf8;
};

// True when a line consists of seven or more "<", ">" or "|", optionally
// followed by a blank and any text (and a carriage return). A line of "="
// alone is not a marker: it is too common in ordinary text.
bool hasConflictMarkers(QStringView text);

// The first closed block; nothing when the text has none.
std::optional<ConflictBlock> firstConflictBlock(QStringView text);

// Byte-exact comparison where either side may be absent (no file).
bool sameConflictBytes(const std::optional<QByteArray> &a, const std::optional<QByteArray> &b);

} // namespace corvane::conflicts
