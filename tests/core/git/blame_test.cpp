/*
 * Checks blame end to end against throwaway repositories, and checks the incremental parser on its
 * own. Each blame is two awaited service calls: blameSource turns a revision and path into the
 * exact commit, path and text lines, and streamBlame then runs on that resolved commit and path.
 * streamBlame hands batches of ranges, plus the parser, to a callback. The helpers gather those
 * batches and flatten them into one commit summary per line, so a test can compare a whole file at
 * once. The parser test feeds one fixed output in pieces of several sizes and expects the same
 * ranges and commit data every time.
 */
#include "core/git/blame.h"
#include "core/git/git_service.h"
#include "support/await.h"
#include "support/qt_printers.h"
#include "support/temp_repo.h"

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Everything one blame produced: the resolved source, the ranges gathered across all callback
// batches, the commit table as it stood at the last batch, and the final result of the stream.
struct BlameRun {
    blame::BlameSource source;
    QList<blame::BlameRange> ranges;
    QHash<QString, blame::BlameCommit> commits;
    GitResult result;
};

// Blames the commit and path that blameSource resolved, not the caller's revision and path. A
// GitError thrown by blameSource escapes through await, as the refusal test relies on.
BlameRun blameOf(GitService &service, const TempRepo &repo, const QString &revision, const QString &path)
{
    BlameRun run;
    run.source = await(service.blameSource(repo.path(), revision, path));
    run.result = await(service.streamBlame(repo.path(), run.source.commit, run.source.path,
        [&run](const QList<blame::BlameRange> &ranges, const blame::IncrementalBlameParser &parser) {
            // Ranges are appended because each call brings a new batch. The commit table is
            // overwritten each time, so the run keeps whatever the parser held at the last
            // callback.
            run.ranges += ranges;
            run.commits = parser.commits();
        }));
    return run;
}

// The commit summary of every line, in line order.
QStringList summaryPerLine(const BlameRun &run)
{
    // Sized to the source lines, so any line that no range covers stays an empty string.
    QStringList summaries(run.source.lines.size());
    for (const blame::BlameRange &range : run.ranges) {
        // finalLine is 1-based: a range with finalLine 2 and count 2 fills indexes 1 and 2.
        for (qint64 line = range.finalLine; line < range.finalLine + range.count; ++line) {
            // Skips lines past the end of the file instead of growing the list.
            if (line - 1 < summaries.size())
                summaries[line - 1] = run.commits.value(range.hash).summary;
        }
    }
    return summaries;
}

TEST(Blame, FollowsTheFileThroughARenameAndStepsBackToTheParent)
{
    TempRepo repo;
    repo.write("old.txt", "one\ntwo\n").commit("first");
    // The "--" makes git read -dash.txt as a path rather than as an option.
    repo.git({QStringLiteral("mv"), QStringLiteral("--"), QStringLiteral("old.txt"), QStringLiteral("-dash.txt")});
    repo.commit("renamed");
    repo.write("-dash.txt", "one\nTWO\nthree\n").commit("edited");
    auto service = makeService();

    const BlameRun run = blameOf(*service, repo, QStringLiteral("HEAD"), QStringLiteral("-dash.txt"));
    ASSERT_TRUE(run.result.ok()) << run.result.message().toStdString();
    EXPECT_EQ(run.source.lines, (QStringList {"one", "TWO", "three"}));
    EXPECT_EQ(summaryPerLine(run), (QStringList {"first", "edited", "edited"}));

    // The unchanged line is blamed on the commit that wrote it under its
    // old name; the edit points back to the file as it was before.
    QString firstHash;
    QString editedHash;
    for (const blame::BlameRange &range : run.ranges) {
        if (range.finalLine == 1) {
            EXPECT_EQ(range.path, QStringLiteral("old.txt"));
            firstHash = range.hash;
        } else {
            editedHash = range.hash;
        }
    }
    // HEAD~2 is the first commit, because the rename and the edit came after it.
    EXPECT_EQ(firstHash, repo.rev(QStringLiteral("HEAD~2")));
    const blame::BlameCommit edited = run.commits.value(editedHash);
    EXPECT_EQ(edited.author,
        repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%an")}).trimmed());
    // The previous fields point at the edit's parent and at the path the file had there. After the
    // rename, that path is already -dash.txt.
    ASSERT_TRUE(edited.previousHash.has_value());
    EXPECT_EQ(*edited.previousHash, repo.rev(QStringLiteral("HEAD~1")));
    EXPECT_EQ(edited.previousPath, QStringLiteral("-dash.txt"));

    // "Blame the parent": the commit before the edit, under the name there.
    const BlameRun parent = blameOf(*service, repo, *edited.previousHash, edited.previousPath);
    // Blaming previousHash at previousPath must show the file before the edit: two lines, both
    // from the first commit.
    ASSERT_TRUE(parent.result.ok());
    EXPECT_EQ(parent.source.lines, (QStringList {"one", "two"}));
    EXPECT_EQ(summaryPerLine(parent), (QStringList {"first", "first"}));
}

TEST(Blame, RefusesWhatItCannotShowAndReplacesBytesThatAreNotUtf8)
{
    TempRepo repo;
    // image.bin holds a NUL byte, and latin1.txt holds a byte that is not valid UTF-8.
    repo.write("gone.txt", "was here\n").write("image.bin", QByteArray("PNG\0\1\2", 6));
    repo.write("latin1.txt", "caf\xe9\nok\n").commit("first");
    repo.remove("gone.txt").commit("removed");
    auto service = makeService();

    struct Refusal {
        const char *revision;
        const char *path;
        const char *message;
    };
    // Each case must throw GitError with exactly this text. The cases are a file deleted at HEAD,
    // a binary file, a revision shaped like an option, and a path that climbs out of the
    // repository.
    const Refusal refusals[] = {
        {"HEAD", "gone.txt", "В этом коммите нет такого файла."},
        {"HEAD", "image.bin", "Это двоичный файл: авторство строк для него не показывается."},
        {"--output=x", "latin1.txt", "Коммит для просмотра авторства не найден."},
        {"HEAD", "missing/../../x", "В этом коммите нет такого файла."},
    };
    for (const Refusal &r : refusals) {
        try {
            await(service->blameSource(repo.path(), QString::fromLatin1(r.revision), QString::fromLatin1(r.path)));
            ADD_FAILURE() << r.path << " was not refused";
        } catch (const GitError &error) {
            EXPECT_EQ(error.message(), QString::fromUtf8(r.message)) << r.path;
        }
    }
    // The option-like revision must never have acted as an option, so no file x may appear in the
    // working tree.
    EXPECT_FALSE(repo.exists(QStringLiteral("x")));

    // The file deleted at HEAD is blamed where it still exists.
    const BlameRun gone = blameOf(*service, repo, QStringLiteral("HEAD~1"), QStringLiteral("gone.txt"));
    ASSERT_TRUE(gone.result.ok());
    EXPECT_EQ(summaryPerLine(gone), (QStringList {"first"}));

    const BlameRun latin = blameOf(*service, repo, QStringLiteral("HEAD"), QStringLiteral("latin1.txt"));
    ASSERT_TRUE(latin.result.ok());
    // The invalid byte is replaced with U+FFFD instead of failing the blame.
    EXPECT_EQ(latin.source.lines, (QStringList {QStringLiteral("caf\uFFFD"), QStringLiteral("ok")}));
    EXPECT_EQ(summaryPerLine(latin), (QStringList {"first", "first"}));
}

TEST(IncrementalBlameParser, ReadsTheSameRangesWhereverThePiecesAreCut)
{
    const QByteArray output
        = QByteArrayLiteral("1111111111111111111111111111111111111111 1 1 2\n"
                            "author A \xc3\xa9\n"
                            "author-time 1700000000\n"
                            "summary fix \xff\n"
                            "previous 2222222222222222222222222222222222222222 \"a\\tb\\303\\251\"\n"
                            "filename \"a\\tb\\303\\251\"\n"
                            "garbage line\n"
                            "3333333333333333333333333333333333333333 5 3 1\n"
                            "boundary\n"
                            "filename plain.txt\n"
                            "4444444444444444444444444444444444444444 0 4 1\n"
                            "filename zero-line.txt\n"
                            "5555555555555555555555555555555555555555 1 4 1\n"
                            "author unfinished\n");
    const QList<blame::BlameRange> expected {
        {QStringLiteral("1111111111111111111111111111111111111111"), 1, 1, 2, QStringLiteral("a\tb\u00e9")},
        {QStringLiteral("3333333333333333333333333333333333333333"), 5, 3, 1, QStringLiteral("plain.txt")},
    };
    // Pieces of 1, 2 and 7 bytes, and the whole output, split headers, fields and multi-byte
    // characters at different points. The parser must carry partial lines across feed calls.
    for (qsizetype piece : {qsizetype(1), qsizetype(2), qsizetype(7), output.size()}) {
        blame::IncrementalBlameParser parser;
        QList<blame::BlameRange> ranges;
        // The last piece is cut short so sliced stays in bounds: with 100 bytes and pieces of 7,
        // the final slice starts at 98 and is 2 bytes long.
        for (qsizetype at = 0; at < output.size(); at += piece)
            ranges += parser.feed(QByteArrayView(output).sliced(at, std::min(piece, output.size() - at)));
        EXPECT_EQ(ranges, expected) << piece;
        const blame::BlameCommit first = parser.commits().value(expected.first().hash);
        EXPECT_EQ(first.author, QStringLiteral("A \u00e9"));
        // The invalid byte in the summary becomes U+FFFD.
        EXPECT_EQ(first.summary, QStringLiteral("fix \uFFFD"));
        ASSERT_TRUE(first.authorTime.has_value());
        EXPECT_EQ(first.authorTime->toSecsSinceEpoch(), 1700000000);
        // previousPath is unquoted and unescaped in the same way as filename.
        EXPECT_EQ(first.previousPath, QStringLiteral("a\tb\u00e9"));
        // The third range's commit was marked by the bare "boundary" line.
        EXPECT_TRUE(parser.commits().value(expected.last().hash).boundary);
    }
}

} // namespace
