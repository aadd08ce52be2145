#include "core/git/transfer_progress.h"

#include <QRegularExpression>

namespace corvane {

namespace progress {

namespace {

// A line longer than this is no report; a stream that never ends a line is
// not kept whole in memory either.
constexpr qsizetype kLongestLine = 1024;

const QString kRemotePrefix = QStringLiteral("remote: ");

// "<title>: NN% (a/b)<rest>" or "<title>: N<rest>", where rest is empty or
// starts with ", ". The title is the shortest text before ": " followed by
// the counters, so a title holding ": " itself still reads whole.
const QRegularExpression &counterShape()
{
    static const QRegularExpression shape(
        QStringLiteral(R"(^(.*?\S): +(?:(\d{1,3})% \((\d{1,18})/(\d{1,18})\)|(\d{1,18}))((?:, .*)?)$)"),
        QRegularExpression::DotMatchesEverythingOption);
    return shape;
}

// Parses the ", <size> | <speed>" part of the rest; the rest's other parts
// (the translated "done.") carry nothing the shape does not say already.
void readThroughput(QStringView rest, TransferProgress &report)
{
    // The decimal mark of a translated size may be a comma, never followed
    // by a space; parts are separated by ", ".
    const QList<QStringView> parts = rest.split(QStringLiteral(", "), Qt::SkipEmptyParts);
    for (QStringView part : parts) {
        const qsizetype bar = part.indexOf(QStringLiteral(" | "));
        if (bar <= 0)
            continue;
        report.size = part.left(bar).trimmed().toString();
        report.speed = part.mid(bar + 3).trimmed().toString();
        return;
    }
}

} // namespace

std::optional<TransferProgress> parseLine(QStringView line, bool endedByNewline)
{
    if (line.size() > kLongestLine)
        return std::nullopt;
    QStringView body = line;
    // git pads a report with spaces to wipe out a longer previous one.
    while (!body.isEmpty() && body.back().isSpace())
        body.chop(1);
    TransferProgress report;
    if (body.startsWith(kRemotePrefix)) {
        report.remote = true;
        body = body.mid(kRemotePrefix.size());
    }
    const QRegularExpressionMatch match = counterShape().match(body);
    if (!match.hasMatch())
        return std::nullopt;
    report.title = match.captured(1).trimmed();
    if (report.title.isEmpty())
        return std::nullopt;
    if (match.hasCaptured(2)) {
        const int percent = match.capturedView(2).toInt();
        const qint64 current = match.capturedView(3).toLongLong();
        const qint64 total = match.capturedView(4).toLongLong();
        if (percent > 100 || total <= 0 || current > total)
            return std::nullopt;
        report.percent = percent;
        report.current = current;
        report.total = total;
    } else {
        report.current = match.capturedView(5).toLongLong();
    }
    readThroughput(match.capturedView(6), report);
    report.last = endedByNewline;
    return report;
}

QString withoutReports(const QString &standardError)
{
    QString kept;
    qsizetype start = 0;
    const qsizetype size = standardError.size();
    while (start < size) {
        qsizetype end = start;
        while (end < size && standardError[end] != QLatin1Char('\r') && standardError[end] != QLatin1Char('\n'))
            ++end;
        const QStringView line = QStringView(standardError).mid(start, end - start);
        const bool endedByNewline = end < size && standardError[end] == QLatin1Char('\n');
        if (!line.trimmed().isEmpty() && !parseLine(line, endedByNewline)) {
            kept += line;
            kept += QLatin1Char('\n');
        }
        start = end + 1;
    }
    return kept;
}

QString describe(const TransferProgress &report)
{
    QString text = report.title;
    text += QStringLiteral(": ");
    text += report.percent ? QString::number(*report.percent) + QLatin1Char('%') : QString::number(report.current);
    if (!report.size.isEmpty())
        text += QStringLiteral(" · ") + report.size;
    if (!report.speed.isEmpty())
        text += QStringLiteral(" · ") + report.speed;
    return text;
}

} // namespace progress

QList<TransferProgress> ProgressReader::feed(QByteArrayView chunk)
{
    QList<TransferProgress> reports;
    m_pending.append(chunk);
    qsizetype start = 0;
    for (qsizetype i = 0; i < m_pending.size(); ++i) {
        const char c = m_pending[i];
        if (c != '\r' && c != '\n')
            continue;
        // "\r" and "\n" are never part of a UTF-8 sequence, so a line ends
        // with whole characters.
        const QString line = QString::fromUtf8(m_pending.constData() + start, i - start);
        if (m_overlong)
            m_overlong = false;
        else if (std::optional<TransferProgress> report = progress::parseLine(line, c == '\n'))
            reports.append(std::move(*report));
        start = i + 1;
    }
    m_pending.remove(0, start);
    // The tail of a line too long to be a report must not be read as one.
    if (m_pending.size() > progress::kLongestLine) {
        m_pending.clear();
        m_overlong = true;
    }
    return reports;
}

} // namespace corvane
