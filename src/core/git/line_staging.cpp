/*
 * Takes one file's `git diff` text through a single walk (`parse`) that yields both the hunks and
 * a map from shown rows to line numbers, so a selection made on the screen names the same lines
 * the patch builder sees. `buildPatch` keeps the chosen changed lines, turns left-out changes into
 * context or drops them depending on direction, and recomputes each hunk's counts and start lines.
 * `applySelection` rereads the diff, refuses if it differs from what was shown, builds the patch
 * and hands it to `applyPatch`. That runs `git apply --check` and then `git apply` on a temporary
 * file. Untracked files are first marked intent-to-add, and that mark is removed again if applying
 * fails.
 */
#include "core/git/line_staging.h"

#include "core/git/output_options.h"
#include "core/git/worktree.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <utility>

namespace corvane::linestaging {

namespace {

// Keys passed to GitResult::refusal, one for each reason a selection is turned down.
const QString kChanged = QStringLiteral("fileChangedSinceItWasShown");
const QString kWholeFileOnly = QStringLiteral("onlyWholeFileActionsForThisFile");
const QString kNothingChosen = QStringLiteral("noChangedLinesAreSelected");
const QString kConflicted = QStringLiteral("linesOfAConflictedFileCannotBeChosen");
const QString kNotUntracked = QStringLiteral("nothingOfThisFileIsStaged");
const QString kPatchFileFailed = QStringLiteral("thePatchCouldNotBeWritten");
// The exact marker line git prints after a line that lacks its break; `appendLine` writes it back
// in the same form.
const QString kNoNewline = QStringLiteral("\\ No newline at end of file");

// Reads "start" or "start,count"; without a comma the count is 1, so "12" gives 12,1 and "0,0"
// gives 0,0, while a negative or non-numeric part fails the whole header.
bool parseRange(const QByteArray &text, int &start, int &count)
{
    const qsizetype comma = text.indexOf(',');
    bool ok = false;
    start = text.left(comma < 0 ? text.size() : comma).toInt(&ok);
    if (!ok || start < 0)
        return false;
    count = 1;
    if (comma >= 0) {
        count = text.mid(comma + 1).toInt(&ok);
        if (!ok || count < 0)
            return false;
    }
    return true;
}

// "@@ -a,b +c,d @@ …"
bool parseHunkHeader(const QByteArray &line, DiffHunk &hunk)
{
    if (!line.startsWith("@@ -"))
        return false;
    // For "@@ -3,2 +3,4 @@ f" the space after "-3,2" must be followed by '+', and the next space
    // must begin " @@", giving the ranges "3,2" and "3,4".
    const qsizetype space = line.indexOf(' ', 4);
    if (space < 0 || line.size() <= space + 1 || line.at(space + 1) != '+')
        return false;
    const qsizetype end = line.indexOf(' ', space + 2);
    if (end < 0 || !line.mid(end).startsWith(" @@"))
        return false;
    return parseRange(line.mid(4, space - 4), hunk.oldStart, hunk.oldCount)
        && parseRange(line.mid(space + 2, end - space - 2), hunk.newStart, hunk.newCount);
}

QList<QByteArray> splitLines(const QByteArray &text)
{
    if (text.isEmpty())
        return {};
    // A trailing '\n' would leave an empty last element, so "a\nb\n" and "a\nb" both give [a, b].
    QList<QByteArray> lines = text.split('\n');
    if (text.endsWith('\n'))
        lines.removeLast();
    return lines;
}

bool isSubmoduleHeader(const QByteArray &line)
{
    // Mode 160000 marks a gitlink, so a header line ending in it means the diff is a submodule's.
    return (line.startsWith("index ") || line.startsWith("new file mode ") || line.startsWith("deleted file mode ")
               || line.startsWith("old mode ") || line.startsWith("new mode "))
        && line.endsWith(" 160000");
}

// The one walk over a diff's text that both the parser and the map of
// shown rows use, so that a line's number is the same for both.
FileDiff parse(const QByteArray &text, QList<TextRow> *rows)
{
    FileDiff diff;
    DiffHunk *hunk = nullptr;
    int oldLeft = 0;
    int newLeft = 0;
    int number = 0;
    for (const QByteArray &line : splitLines(text)) {
        TextRow row;
        // A hunk takes lines only while its counts still expect some; once both reach zero the
        // next line is read as header, hunk header or nothing.
        const bool inHunk = hunk && (oldLeft > 0 || newLeft > 0);
        if (inHunk && !line.startsWith('\\')) {
            DiffLine parsed;
            // An empty line is taken as a context line with empty text.
            const char mark = line.isEmpty() ? ' ' : line.at(0);
            parsed.text = line.mid(1);
            // Each mark must fit the remaining count of its side: a context line needs both sides,
            // a '-' the old one, a '+' the new one.
            if (mark == ' ' && oldLeft > 0 && newLeft > 0) {
                parsed.kind = LineKind::Context;
                --oldLeft;
                --newLeft;
            } else if (mark == '-' && oldLeft > 0) {
                parsed.kind = LineKind::Removed;
                --oldLeft;
            } else if (mark == '+' && newLeft > 0) {
                parsed.kind = LineKind::Added;
                --newLeft;
            } else {
                // A line that does not fit the hunk's counts: the hunk is
                // cut short and nothing after it is a hunk line.
                diff.hunks.removeLast();
                hunk = nullptr;
                oldLeft = newLeft = 0;
                // The `continue` skips the append at the end of the loop, so the row, with no line
                // or hunk, is added here.
                if (rows)
                    rows->append(row);
                continue;
            }
            hunk->lines.append(parsed);
            // Numbers count kept hunk lines in order across all hunks, the numbering that
            // FileDiff::hunkLines and buildPatch use.
            row.line = number++;
        } else if (hunk && line.startsWith('\\')) {
            // The marker belongs to the line just before it; with no line in the hunk yet it is
            // ignored.
            if (!hunk->lines.isEmpty())
                hunk->lines.last().noNewline = true;
        } else if (line.startsWith("@@ ")) {
            DiffHunk next;
            // A header with both counts zero starts no hunk, and its row stays without a hunk
            // number.
            if (parseHunkHeader(line, next) && (next.oldCount > 0 || next.newCount > 0)) {
                // A new header while the current hunk still expects lines drops that unfinished
                // hunk.
                if (hunk && (oldLeft > 0 || newLeft > 0))
                    diff.hunks.removeLast();
                diff.hunks.append(next);
                hunk = &diff.hunks.last();
                oldLeft = next.oldCount;
                newLeft = next.newCount;
                row.hunk = static_cast<int>(diff.hunks.size() - 1);
            }
        } else if (!hunk) {
            diff.header.append(line);
            if (line.startsWith("Binary files ") || line == "GIT binary patch")
                diff.binary = true;
            if (isSubmoduleHeader(line))
                diff.submodule = true;
            if (line == "--- /dev/null")
                diff.creates = true;
            if (line == "+++ /dev/null")
                diff.deletes = true;
        }
        if (rows)
            rows->append(row);
    }
    // A hunk the text ended inside is incomplete and is not kept.
    if (hunk && (oldLeft > 0 || newLeft > 0))
        diff.hunks.removeLast();
    // Numbers given out for a hunk that was then dropped would name nothing.
    if (rows) {
        const int count = diff.lineCount();
        for (TextRow &row : *rows) {
            if (row.line >= count)
                row.line = -1;
            if (row.hunk >= diff.hunks.size())
                row.hunk = -1;
        }
    }
    return diff;
}

// Line breaks are tracked per side because a context line may lack its break on one side only,
// after `withBreaksOnRebuiltSide` splits it.
struct OutLine {
    LineKind kind;
    QByteArray text;
    bool oldEol = true;
    bool newEol = true;
};

bool onOld(const OutLine &line)
{
    return line.kind != LineKind::Added;
}

bool onNew(const OutLine &line)
{
    return line.kind != LineKind::Removed;
}

// Only the last line of a side may lack its line break. A side rebuilt from
// a partial choice can put another line after one that lacked it (a line
// added after an old last line kept as it was): that line then gets its
// break on the rebuilt side, and a context line becomes a removal of the
// old form and an addition of the new one.
QList<OutLine> withBreaksOnRebuiltSide(const QList<OutLine> &lines, bool rebuiltIsNew)
{
    // With the new side rebuilt from [context "x" lacking its new break, added "y"], the last
    // new-side line is "y". So "x" becomes a removal of "x" as it was plus an addition of "x" with
    // a break, followed by "y".
    const auto onSide = rebuiltIsNew ? onNew : onOld;
    qsizetype last = -1;
    for (qsizetype i = 0; i < lines.size(); ++i)
        if (onSide(lines[i]))
            last = i;
    QList<OutLine> out;
    out.reserve(lines.size() + 1);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        OutLine line = lines[i];
        const bool missing = rebuiltIsNew ? !line.newEol : !line.oldEol;
        if (!onSide(line) || i == last || !missing) {
            out.append(line);
            continue;
        }
        // A changed line exists on one side only, so giving it its break on the rebuilt side is
        // enough.
        if (line.kind != LineKind::Context) {
            (rebuiltIsNew ? line.newEol : line.oldEol) = true;
            out.append(line);
            continue;
        }
        OutLine removed {LineKind::Removed, line.text, line.oldEol, true};
        OutLine added {LineKind::Added, line.text, true, line.newEol};
        (rebuiltIsNew ? added.newEol : removed.oldEol) = true;
        out.append(removed);
        out.append(added);
    }
    return out;
}

// Git's quoting of a path in a patch header, used for every path so that
// spaces, tabs and any byte reach `git apply` unchanged.
QByteArray quotedPath(const QByteArray &prefix, const QString &path)
{
    QByteArray out = "\"";
    // Works on the UTF-8 bytes of prefix and path together; bytes of 0x80 and above are copied as
    // they are.
    for (const char c : prefix + path.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7f) {
            out += '\\';
            // Other control bytes become a backslash and three octal digits, e.g. byte 0x01
            // becomes "\001".
            out += QByteArray::number(byte, 8).rightJustified(3, '0');
        } else {
            out += c;
        }
    }
    return out + '"';
}

int firstLine(int start, int count)
{
    return count == 0 ? start + 1 : start;
}

int startFor(int first, int count)
{
    return count == 0 ? first - 1 : first;
}

void appendLine(QByteArray &patch, char mark, const QByteArray &text, bool eol)
{
    patch += mark;
    patch += text;
    patch += '\n';
    if (!eol)
        patch += kNoNewline.toLatin1() + '\n';
}

// A diff of an untracked file's bytes as git would print it after intent
// to add: one hunk adding every line.
FileDiff untrackedDiff(const QByteArray &bytes)
{
    // Built from the file's own bytes rather than from the shown text, so the patch matches the
    // content git will read. "a\nb" gives two added lines, the last marked as lacking its break.
    FileDiff diff;
    diff.creates = true;
    const QList<QByteArray> lines = splitLines(bytes);
    if (lines.isEmpty())
        return diff;
    DiffHunk hunk;
    hunk.oldStart = 0;
    hunk.oldCount = 0;
    hunk.newStart = 1;
    hunk.newCount = static_cast<int>(lines.size());
    for (const QByteArray &line : lines)
        hunk.lines.append(DiffLine {LineKind::Added, line, false});
    hunk.lines.last().noNewline = !bytes.endsWith('\n');
    diff.hunks.append(hunk);
    return diff;
}

QStringList diffArgs(const GitChange &change, bool staged)
{
    QStringList args {QStringLiteral("diff")};
    if (staged)
        args << QStringLiteral("--cached");
    args += gitoptions::patch();
    args << QStringLiteral("--") << change.path;
    // The original path is passed too, so both paths of a rename are in the diff.
    if (change.originalPath)
        args << *change.originalPath;
    return args;
}

QCoro::Task<GitResult> applyPatch(
    GitRunner::Ptr runner, QString repositoryPath, QByteArray patch, bool cached, bool reverse)
{
    // The patch travels in a file of its own, gone when this returns.
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/corvane-lines-XXXXXX.patch"));
    if (!file.open())
        co_return GitResult::refusal(kPatchFileFailed);
    if (file.write(patch) != patch.size() || !file.flush())
        co_return GitResult::refusal(kPatchFileFailed);
    // The user's apply.whitespace must not rewrite or refuse the lines the
    // user chose: they go in exactly as they stand in the diff.
    QStringList args {QStringLiteral("apply"), QStringLiteral("--whitespace=nowarn")};
    if (cached)
        args << QStringLiteral("--cached");
    if (reverse)
        args << QStringLiteral("--reverse");
    // An absolute path, since git runs in `repositoryPath` and not in the current directory.
    const QString patchPath = QFileInfo(file.fileName()).absoluteFilePath();
    const QStringList checkArgs = args + QStringList {QStringLiteral("--check"), patchPath};
    const GitResult check = co_await runner->git(repositoryPath, checkArgs);
    // When the check fails its result is returned and the apply itself never runs.
    if (!check.ok())
        co_return check;
    const QStringList applyArgs = args + QStringList {patchPath};
    co_return co_await runner->git(repositoryPath, applyArgs);
}

} // namespace

int FileDiff::lineCount() const
{
    int count = 0;
    for (const DiffHunk &hunk : hunks)
        count += static_cast<int>(hunk.lines.size());
    return count;
}

// Hunk numbers are offsets from the lines of earlier hunks: with hunks of 3 and 4 lines, hunk 1
// covers numbers 3 to 6 and only its non-context ones are returned.
QList<int> FileDiff::hunkLines(int hunk) const
{
    QList<int> out;
    if (hunk < 0 || hunk >= hunks.size())
        return out;
    int base = 0;
    for (int h = 0; h < hunk; ++h)
        base += static_cast<int>(hunks[h].lines.size());
    const QList<DiffLine> &lines = hunks[hunk].lines;
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].kind != LineKind::Context)
            out.append(base + i);
    return out;
}

FileDiff parseFileDiff(const QByteArray &text)
{
    return parse(text, nullptr);
}

QList<TextRow> textRows(const QByteArray &text)
{
    QList<TextRow> rows;
    parse(text, &rows);
    return rows;
}

QByteArray buildPatch(const FileDiff &diff, const QSet<int> &selected, Direction direction, const QString &path)
{
    const bool forward = direction == Direction::Forward;
    bool everything = true;
    QByteArray body;
    int base = 0;
    // Forward keeps the old side as is and rebuilds the new side, while Reverse does the opposite,
    // so start lines on the rebuilt side must follow what earlier emitted hunks added or removed.
    int shift = 0; // lines the patch's earlier hunks add to the side that is rebuilt
    for (const DiffHunk &hunk : diff.hunks) {
        QList<OutLine> lines;
        bool chosen = false;
        for (int i = 0; i < hunk.lines.size(); ++i) {
            const DiffLine &line = hunk.lines[i];
            const bool eol = !line.noNewline;
            // Context numbers are never picked, so a selection made only of context lines yields
            // an empty patch.
            const bool picked = line.kind != LineKind::Context && selected.contains(base + i);
            if (line.kind != LineKind::Context) {
                chosen = chosen || picked;
                everything = everything && picked;
            }
            if (line.kind == LineKind::Context || (!picked && forward == (line.kind == LineKind::Removed))) {
                // Kept as it stands: context, and a change left out that
                // stays on the side the patch applies to.
                lines.append(OutLine {LineKind::Context, line.text, eol, eol});
            } else if (picked) {
                lines.append(OutLine {line.kind, line.text, eol, eol});
            }
        }
        // `base` advances before the skip below so that later hunks keep the numbering of the
        // parsed diff.
        base += static_cast<int>(hunk.lines.size());
        if (!chosen)
            continue;
        lines = withBreaksOnRebuiltSide(lines, forward);
        int oldCount = 0;
        int newCount = 0;
        for (const OutLine &line : lines) {
            oldCount += onOld(line) ? 1 : 0;
            newCount += onNew(line) ? 1 : 0;
        }
        int oldStart = hunk.oldStart;
        int newStart = hunk.newStart;
        if (forward)
            newStart = startFor(firstLine(hunk.oldStart, hunk.oldCount) + shift, newCount);
        else
            oldStart = startFor(firstLine(hunk.newStart, hunk.newCount) - shift, oldCount);
        // Hunks without a chosen line were skipped above and so add nothing to `shift`.
        shift += newCount - oldCount;
        body += QStringLiteral("@@ -%1,%2 +%3,%4 @@\n")
                    .arg(oldStart)
                    .arg(oldCount)
                    .arg(newStart)
                    .arg(newCount)
                    .toLatin1();
        for (const OutLine &line : lines) {
            switch (line.kind) {
            case LineKind::Context:
                appendLine(body, ' ', line.text, line.oldEol && line.newEol);
                break;
            case LineKind::Removed:
                appendLine(body, '-', line.text, line.oldEol);
                break;
            case LineKind::Added:
                appendLine(body, '+', line.text, line.newEol);
                break;
            }
        }
    }
    if (body.isEmpty())
        return {};
    QByteArray patch;
    // The original header, with its rename, mode, creation or deletion lines, is reused only when
    // every changed line in every hunk was chosen.
    if (everything && !diff.header.isEmpty()) {
        for (const QByteArray &line : diff.header)
            patch += line + '\n';
    } else {
        // A partial patch names `path` on both sides, so it changes content only and carries no
        // rename or mode change.
        patch += "diff --git " + quotedPath("a/", path) + ' ' + quotedPath("b/", path) + '\n';
        // Taking part of a deletion back brings the file back with only
        // those lines: the patch stays a deletion, applied in reverse.
        const bool deletion = !forward && diff.deletes;
        // Applied in reverse, a patch whose new side is /dev/null recreates the file holding only
        // the reversed lines.
        if (deletion) {
            for (const QByteArray &line : diff.header)
                if (line.startsWith("deleted file mode "))
                    patch += line + '\n';
        }
        patch += "--- " + quotedPath("a/", path) + '\n';
        patch += deletion ? QByteArray("+++ /dev/null\n") : "+++ " + quotedPath("b/", path) + '\n';
    }
    return patch + body;
}

QString discardedPath(const Selection &selection)
{
    // Only the change's current path is reported, not an original path of a rename.
    return selection.change.path;
}

QCoro::Task<GitResult> applySelection(GitRunner::Ptr runner, QString repositoryPath, Selection selection)
{
    const GitChange &change = selection.change;
    // Conflicted and untracked-unstage cases are refused before any git command runs.
    if (change.conflicted())
        co_return GitResult::refusal(kConflicted);
    const bool untracked = change.untracked();
    if (untracked && selection.action == Action::Unstage)
        co_return GitResult::refusal(kNotUntracked);

    FileDiff diff;
    if (untracked) {
        QString current;
        try {
            // The untracked diff is built from the worktree, not by git, and compared with the
            // shown text before the file itself is read.
            current = worktree::untrackedFileDiff(repositoryPath, change.path);
        } catch (const GitError &error) {
            co_return GitResult::refusal(error.message());
        }
        if (current != selection.shownDiff)
            co_return GitResult::refusal(kChanged);
        QFile file(QDir(repositoryPath).filePath(change.path));
        // A shown diff without hunks, or binary, or a file that cannot be opened, allows only
        // whole-file actions.
        if (!parseFileDiff(current.toUtf8()).lineWise() || !file.open(QIODevice::ReadOnly))
            co_return GitResult::refusal(kWholeFileOnly);
        diff = untrackedDiff(file.readAll());
    } else {
        // Unstage works on the staged diff; Stage and Discard both work on the unstaged one.
        const QStringList args = diffArgs(change, selection.action == Action::Unstage);
        // Raw output keeps git's bytes exactly as printed, so the comparison with the shown diff
        // is byte for byte.
        const RunOptions raw {.rawOutput = true};
        const GitResult current = co_await runner->git(repositoryPath, args, raw);
        if (!current.ok())
            co_return current;
        const QByteArray bytes = current.stdoutBytes.value_or(QByteArray());
        if (bytes != selection.shownDiff.toUtf8())
            co_return GitResult::refusal(kChanged);
        diff = parseFileDiff(bytes);
    }
    if (!diff.lineWise())
        co_return GitResult::refusal(kWholeFileOnly);

    // Unstage and Discard take lines back out of the new side, so both are applied with --reverse.
    const Direction direction = selection.action == Action::Stage ? Direction::Forward : Direction::Reverse;
    const QByteArray patch = buildPatch(diff, selection.lines, direction, change.path);
    if (patch.isEmpty())
        co_return GitResult::refusal(kNothingChosen);

    // Stage and Unstage change the index; only Discard touches the working tree.
    const bool cached = selection.action != Action::Discard;
    if (untracked && cached) {
        // The index needs an entry for the patch to change: an empty one
        // marked as intended to be added.
        const QStringList intent {
            QStringLiteral("add"), QStringLiteral("--intent-to-add"), QStringLiteral("--"), change.path};
        const GitResult marked = co_await runner->git(repositoryPath, intent);
        if (!marked.ok())
            co_return marked;
    }
    const GitResult applied
        = co_await applyPatch(runner, repositoryPath, patch, cached, selection.action != Action::Stage);
    // The result of the `rm --cached` is not checked; the failed apply result is what the caller
    // gets.
    if (!applied.ok() && untracked && cached) {
        // Leave the file untracked as it was.
        const QStringList undo {QStringLiteral("rm"), QStringLiteral("--cached"), QStringLiteral("--quiet"),
            QStringLiteral("--"), change.path};
        co_await runner->git(repositoryPath, undo);
    }
    co_return applied;
}

} // namespace corvane::linestaging
