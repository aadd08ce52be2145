#include "core/conflicts/conflict_resolution.h"

#include <QStringDecoder>

namespace corvane::conflicts {

QString conflictErrorText(const QString &code)
{
    if (code == conflictcode::Stale)
        return QStringLiteral("Файл или конфликт изменился вне этого окна. Загрузите версии заново.");
    if (code == conflictcode::Markers)
        return QStringLiteral("В результате остались маркеры конфликта. Разрешите все блоки перед сохранением.");
    if (code == conflictcode::Large)
        return QStringLiteral("Файл больше 1 МиБ. Исправьте его во внешнем редакторе и добавьте в индекс через Git.");
    if (code == conflictcode::Unsafe || code == conflictcode::Unsupported)
        return QStringLiteral("Этот тип конфликта нельзя безопасно записать здесь (ссылка, подмодуль или конфликт "
                              "путей). Используйте внешний редактор и Git.");
    if (code == conflictcode::SavedNotStaged)
        return QStringLiteral(
            "Файл сохранён, но добавление в индекс не завершено. Проверьте файл и обновите версии перед повтором.");
    return QStringLiteral("Не удалось прочитать или сохранить конфликт. Проверьте доступ к репозиторию.");
}

std::optional<QString> decodeConflictText(const QByteArray &bytes)
{
    if (bytes.contains('\0'))
        return std::nullopt;
    // Strict, so that a file with a single byte that is not UTF-8 (or a
    // character cut at the end) is never offered as text and rewritten.
    QStringDecoder decoder(
        QStringConverter::Utf8, QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

const std::optional<QString> &ConflictVersion::text() const
{
    if (!m_text)
        m_text = decodeConflictText(m_bytes);
    return *m_text;
}

const std::optional<QString> &ConflictFile::workingText() const
{
    if (!m_workingText)
        m_workingText = m_workingBytes ? decodeConflictText(*m_workingBytes) : std::optional<QString>(QString());
    return *m_workingText;
}

bool ConflictFile::editable() const
{
    const auto textual
        = [](const std::optional<ConflictVersion> &version) { return !version || version->text().has_value(); };
    return workingText().has_value() && textual(m_ours) && textual(m_theirs);
}

namespace {

constexpr qsizetype kMinimumMarkerLength = 7;

qsizetype leadingRun(QStringView line, QChar c)
{
    qsizetype n = 0;
    while (n < line.size() && line[n] == c)
        ++n;
    return n;
}

// `line` is exactly `length` times `c`, optionally followed by a blank and a
// label. A longer run is a different marker (it belongs to a nested or
// differently sized block), so it does not count.
bool isMarkerOf(QStringView line, QChar c, qsizetype length)
{
    if (leadingRun(line, c) != length)
        return false;
    return line.size() == length || line[length] == QLatin1Char(' ');
}

// The length of an opening marker ("<<<<<<<" or longer, optional label),
// or 0 when the line is none.
qsizetype openingLength(QStringView line)
{
    const qsizetype n = leadingRun(line, QLatin1Char('<'));
    return n >= kMinimumMarkerLength && isMarkerOf(line, QLatin1Char('<'), n) ? n : 0;
}

bool isSeparatorOf(QStringView line, qsizetype length)
{
    return line.size() == length && leadingRun(line, QLatin1Char('=')) == length;
}

// One line of a text: [start, end) including its "\n", if any.
struct Line {
    qsizetype start = 0;
    qsizetype end = 0;
    QStringView raw; // without the "\n", with any "\r"
    bool terminated = false;

    // Without its line end: "\r\n" or "\n"; a lone "\r" at the very end of
    // the text is not a line end.
    QStringView content() const { return terminated && raw.endsWith(QLatin1Char('\r')) ? raw.chopped(1) : raw; }
};

// Calls `visit(line)` for each line until it returns true.
template <typename Visit> void forEachLine(QStringView text, Visit visit)
{
    qsizetype start = 0;
    while (start < text.size()) {
        const qsizetype newline = text.indexOf(QLatin1Char('\n'), start);
        const bool terminated = newline >= 0;
        const qsizetype contentEnd = terminated ? newline : text.size();
        const Line line {
            start, terminated ? newline + 1 : contentEnd, text.sliced(start, contentEnd - start), terminated};
        if (visit(line))
            return;
        start = line.end;
    }
}

} // namespace

bool hasConflictMarkers(QStringView text)
{
    bool found = false;
    forEachLine(text, [&found](const Line &line) {
        // One trailing "\r" is allowed, whether or not a "\n" follows.
        const QStringView content = line.raw.endsWith(QLatin1Char('\r')) ? line.raw.chopped(1) : line.raw;
        if (content.isEmpty())
            return false;
        const QChar c = content.front();
        if (c != QLatin1Char('<') && c != QLatin1Char('>') && c != QLatin1Char('|'))
            return false;
        const qsizetype n = leadingRun(content, c);
        found = n >= kMinimumMarkerLength && isMarkerOf(content, c, n);
        return found;
    });
    return found;
}

std::optional<ConflictBlock> firstConflictBlock(QStringView text)
{
    struct Span {
        qsizetype start = 0;
        qsizetype end = 0;
    };
    qsizetype length = 0; // of the open block's markers; 0 while outside a block
    Span opening;
    std::optional<Span> separator;
    qsizetype baseStart = -1; // of the last base marker line, if any
    std::optional<ConflictBlock> block;

    forEachLine(text, [&](const Line &line) {
        if (const qsizetype n = openingLength(line.content())) {
            // A new opening abandons any block still open before it.
            length = n;
            opening = {line.start, line.end};
            separator.reset();
            baseStart = -1;
            return false;
        }
        if (length == 0)
            return false;
        if (!separator) {
            if (isSeparatorOf(line.content(), length))
                separator = Span {line.start, line.end};
            else if (isMarkerOf(line.content(), QLatin1Char('|'), length))
                baseStart = line.start;
            return false;
        }
        if (!isMarkerOf(line.content(), QLatin1Char('>'), length))
            return false;
        const qsizetype oursEnd = baseStart >= 0 ? baseStart : separator->start;
        block = ConflictBlock {opening.start, line.end, text.sliced(opening.end, oursEnd - opening.end).toString(),
            text.sliced(separator->end, line.start - separator->end).toString()};
        return true;
    });
    return block;
}

bool sameConflictBytes(const std::optional<QByteArray> &a, const std::optional<QByteArray> &b)
{
    if (!a || !b)
        return !a && !b;
    return *a == *b;
}

} // namespace corvane::conflicts
