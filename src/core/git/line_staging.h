#pragma once

// Staging, unstaging and discarding parts of one file's diff: the diff as
// git printed it is parsed into hunks and lines, a patch holding only the
// chosen lines is built from it, and git applies that patch to the index or
// the working tree after checking that it applies.

#include "core/git/git_runner.h"
#include "core/git/records.h"

#include <QByteArray>
#include <QList>
#include <QSet>
#include <QString>

#include <qcorotask.h>

namespace corvane::linestaging {

enum class LineKind { Context, Added, Removed };

struct DiffLine {
    LineKind kind = LineKind::Context;
    QByteArray text; // without its mark and its line break; a CR stays
    bool noNewline = false; // git printed "\ No newline at end of file" after it
};

struct DiffHunk {
    int oldStart = 0;
    int oldCount = 0;
    int newStart = 0;
    int newCount = 0;
    QList<DiffLine> lines;
};

// One file's diff. Lines of all hunks are numbered together from 0 in
// order: that number is how a selection names a line.
struct FileDiff {
    QList<QByteArray> header; // the lines before the first hunk
    QList<DiffHunk> hunks;
    bool binary = false;
    bool submodule = false;
    bool creates = false; // the old side is /dev/null
    bool deletes = false; // the new side is /dev/null

    // Whether single lines can be chosen at all: text with hunks.
    bool lineWise() const { return !binary && !submodule && !hunks.isEmpty(); }
    int lineCount() const;
    // The numbers of the changed lines of hunk `hunk`.
    QList<int> hunkLines(int hunk) const;
};

// Parses one file's `git diff` output. Anything that is not a hunk line
// before the first hunk is header; the parser never fails, a text it does
// not understand gives a diff without hunks.
FileDiff parseFileDiff(const QByteArray &text);

// Where each line of the diff text (split at '\n', as shown) belongs: the
// number of a hunk line, or -1; `hunk` is set on a hunk's header line.
struct TextRow {
    int line = -1;
    int hunk = -1;
};
QList<TextRow> textRows(const QByteArray &text);

// Which way the patch is applied. Forward turns the diff's old side into
// its new side only for the chosen lines (staging from the unstaged diff);
// Reverse is applied with --reverse and takes the chosen lines back out of
// the new side (unstaging from the staged diff, discarding from the
// unstaged one).
enum class Direction { Forward, Reverse };

// A patch for `path` holding only the changed lines in `selected` (numbers
// of context lines are ignored); empty when no changed line is chosen.
// When every changed line is chosen the file's own header is kept, with
// renames, modes, creation and deletion; otherwise the patch changes the
// content of `path` alone.
QByteArray buildPatch(const FileDiff &diff, const QSet<int> &selected, Direction direction, const QString &path);

enum class Action { Stage, Unstage, Discard };

// What the user chose in one view of one file.
struct Selection {
    GitChange change;
    Action action = Action::Stage;
    QString shownDiff; // the diff text of the side the lines were chosen on, as it was shown
    QSet<int> lines;
};

// A file's change and its diff as they are after lines were applied.
struct FileDiffState {
    GitChange change;
    GitFileDiff diff;
};

// Applies `selection` to the repository: the diff of its side is read again
// and, when it differs from the one shown, nothing is applied ("changed
// since it was shown"). Part of an untracked file is staged after marking
// it with intent-to-add. The patch is checked with `git apply --check`
// before it is applied.
QCoro::Task<GitResult> applySelection(GitRunner::Ptr runner, QString repositoryPath, Selection selection);

// The paths a discard of `selection` rewrites in the working tree.
QString discardedPath(const Selection &selection);

} // namespace corvane::linestaging
