#pragma once

// Reading the progress git prints on standard error while it talks to a
// remote (clone, fetch, pull, push run with --progress).
//
// git translates the words of every report ("Receiving objects", "Получение
// объектов") but never their shape: a title, ": ", then either
// "NN% (done/total)" or a bare count, optionally ", <size> | <speed>", and
// a translated "done" word on the phase's last report. Reports are
// separated by "\r" while they repeat and end with "\n" when the phase is
// over. Only that shape is read, so the language git speaks changes what is
// shown (git's own words) and nothing else.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace corvane {

// One progress report.
struct TransferProgress {
    QString title; // git's words for the phase, as printed
    bool remote = false; // a report of the other side ("remote: " before it)
    qint64 current = 0;
    std::optional<qint64> total; // only with a percentage
    std::optional<int> percent; // 0 to 100
    QString size; // transferred so far ("1.53 MiB"), empty when not reported
    QString speed; // "26.58 MiB/s", empty when not reported
    bool last = false; // the phase's final report (ended by a newline)

    bool operator==(const TransferProgress &) const = default;
};

namespace progress {

// One line without its terminator; `endedByNewline` tells how git ended it.
// Nothing when the line is no progress report.
std::optional<TransferProgress> parseLine(QStringView line, bool endedByNewline);

// Standard error without its progress reports and blank lines: what git
// said besides them (a warning, the reason it failed).
QString withoutReports(const QString &standardError);

// What is worth showing of a report in one line: the title, the percentage
// or count, the size and the speed.
QString describe(const TransferProgress &report);

} // namespace progress

// Splits standard error into lines as it arrives, on "\r" and "\n", and
// keeps a line (or a character) cut between two pieces for the next one.
class ProgressReader {
public:
    // The reports completed by `chunk`, in the order git printed them.
    QList<TransferProgress> feed(QByteArrayView chunk);

private:
    QByteArray m_pending;
    bool m_overlong = false; // the line being read is too long to be a report
};

} // namespace corvane
