/*
 * Builds a commit message from a summary and description, and splits a stored message back into
 * them. Both sides treat whitespace-only lines as blank and drop them at the edges of the
 * description.
 */
#include "core/git/commit_message.h"

#include <QStringList>

namespace corvane {

namespace {

bool isBlank(const QString &line)
{
    return line.trimmed().isEmpty();
}

} // namespace

QString composeCommitMessage(const QString &summary, const QString &description)
{
    QStringList lines = description.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && isBlank(lines.constFirst()))
        lines.removeFirst();
    while (!lines.isEmpty() && isBlank(lines.constLast()))
        lines.removeLast();
    const QString head = summary.trimmed();
    if (lines.isEmpty())
        return head;
    return head + QStringLiteral("\n\n") + lines.join(QLatin1Char('\n'));
}

CommitDraft splitCommitMessage(const QString &message)
{
    QStringList lines = message.split(QLatin1Char('\n'));
    qsizetype at = 0;
    while (at < lines.size() && isBlank(lines.at(at)))
        ++at;
    QStringList subject;
    // A multi-line first paragraph becomes one summary: "Fix\nbug\n\nBody" gives summary "Fix bug"
    // and description "Body".
    for (; at < lines.size() && !isBlank(lines.at(at)); ++at)
        subject << lines.at(at).trimmed();
    while (at < lines.size() && isBlank(lines.at(at)))
        ++at;
    // Inner lines keep their indentation and blank lines; only trailing blank lines are cut below.
    QStringList rest = lines.mid(at);
    while (!rest.isEmpty() && isBlank(rest.constLast()))
        rest.removeLast();
    CommitDraft draft;
    draft.summary = subject.join(QLatin1Char(' '));
    draft.description = rest.join(QLatin1Char('\n'));
    return draft;
}

} // namespace corvane
