#pragma once

// A commit message as the commit area edits it: a one-line summary and a
// free description, joined the way git expects them.

#include <QString>

namespace corvane {

struct CommitDraft {
    QString summary;
    QString description;
    // Replace the last commit instead of adding one.
    bool amend = false;
};

// Past this many characters a summary is cut short by most history views.
inline constexpr qsizetype kSummarySoftLimit = 72;

// The summary, a blank line and the description; the summary alone when the
// description is blank. The summary is trimmed; the description keeps its
// indentation and loses only trailing blank lines and line ends.
QString composeCommitMessage(const QString &summary, const QString &description);

// The reverse for a message git already holds: the first paragraph (its
// lines joined by blanks, as git shows a subject) and everything after the
// blank lines that follow it.
CommitDraft splitCommitMessage(const QString &message);

} // namespace corvane
