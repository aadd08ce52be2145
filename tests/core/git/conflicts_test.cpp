/*
 * Tests exercise conflict handling end to end on real merges built with git. They cover the
 * repository snapshot's conflict codes, loading a conflicted path into a ConflictFile, deciding
 * whether a path may be touched, and resolving a conflict by writing and staging a result. A
 * ConflictFile keeps the unmerged index listing it was loaded from, and a resolve refuses once the
 * repository no longer matches it. Each refusal comes back as exit code 1 with a conflictcode
 * string in stdErr. Untouched checks that after a refusal the working file, the unmerged entries
 * and the temporary files are as they were.
 */
#include "conflict_fixture.h"

#include "core/conflicts/conflict_resolution.h"
#include "core/git/conflicts.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>

using namespace corvane;
using namespace corvane::conflicts;
using namespace corvane::test;

namespace {

// The resolved text for textConflict: the middle line is replaced and no marker lines are left.
const QByteArray kMerged = "one\nmerged\nthree\n";

QString unmergedListing(TempRepo &repo)
{
    // This is empty once no path has unmerged stages, which is how a staged resolution shows.
    return repo.git({QStringLiteral("ls-files"), QStringLiteral("--unmerged")});
}

// "<mode> <object> <stage>\t<path>" lines of the index for `path`.
QString indexEntry(TempRepo &repo, const QString &path)
{
    // Staging a resolution collapses stages 1 to 3 into one stage-0 line, and a deletion leaves no
    // line at all.
    return repo.git({QStringLiteral("ls-files"), QStringLiteral("--stage"), QStringLiteral("--"), path});
}

// The working file's bytes, or nothing when it does not exist.
std::optional<QByteArray> fileState(const TempRepo &repo, const QString &path)
{
    // A missing file gives nullopt and an empty file gives an empty array, so a deletion counts as
    // a change.
    return repo.exists(path) ? std::optional<QByteArray>(repo.read(path)) : std::nullopt;
}

// What a refused resolution must leave alone: the working file and the
// conflict in the index, with no temporary file beside them.
struct Untouched {
    QString path;
    std::optional<QByteArray> file;
    QString listing;

    // Tests take this after any outside change and before the resolve, so it records exactly the
    // state the refusal must keep.
    static Untouched capture(TempRepo &repo, const QString &path)
    {
        return {path, fileState(repo, path), unmergedListing(repo)};
    }
    void expectRefused(TempRepo &repo, const GitResult &result, const QString &code) const
    {
        // Every refusal reports itself the same way: exit code 1, with the bare conflict code as
        // stdErr.
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.stdErr, code);
        EXPECT_EQ(fileState(repo, path), file);
        EXPECT_EQ(unmergedListing(repo), listing);
        // leftoverTemporaries searches the whole tree for the resolver's temporary file pattern,
        // so a partial write left anywhere fails the check.
        EXPECT_EQ(leftoverTemporaries(repo), QStringList());
    }
};

// conflictFile maps a repository-relative path to its location on disk. This helper returns the
// code it throws, or an empty string when the path is accepted.
QString locationFailure(const QString &repositoryPath, const QString &path)
{
    try {
        conflictFile(repositoryPath, path);
        return {};
    } catch (const ConflictException &error) {
        return error.code();
    }
}

} // namespace

TEST(ConflictRepository, MergeLeavesEveryConflictCodeAndTheSnapshotReportsThem)
{
    TempRepo repo;
    // everyConflictCode returns the expected code for each path. Porcelain status must agree with
    // it before the service is compared with it.
    const QMap<QString, QString> expected = everyConflictCode(repo);
    ASSERT_EQ(porcelainCodes(repo), expected);

    auto service = makeService();
    // The snapshot must mark the merge as in progress and list each conflicted path as unstaged,
    // with the same two-letter code git prints.
    const RepositorySnapshot snapshot = await(service->load(repo.path()));
    EXPECT_TRUE(snapshot.hasConflicts());
    EXPECT_TRUE(snapshot.mergeInProgress);
    QMap<QString, QString> reported;
    for (const GitChange &change : snapshot.changes) {
        EXPECT_TRUE(change.conflicted()) << change.path.toStdString() << " " << change.status.toStdString();
        EXPECT_FALSE(change.staged()) << change.path.toStdString();
        reported.insert(change.path, change.status);
    }
    EXPECT_EQ(reported, expected);
}

TEST(ConflictLoad, EveryConflictCodeLoadsItsSides)
{
    TempRepo repo;
    everyConflictCode(repo);
    auto service = makeService();
    struct Case {
        const char *path;
        bool ours;
        bool theirs;
        bool working;
    };
    // renamed.txt is deleted on both sides, so it has no version and no working file. UD and DU
    // keep only the side that modified the file, and every path except renamed.txt still has a
    // working file.
    const Case cases[] = {
        {"uu.txt", true, true, true},
        {"aa.txt", true, true, true},
        {"ud.txt", true, false, true},
        {"du.txt", false, true, true},
        {"renamed.txt", false, false, false},
        {"renamed-ours.txt", true, false, true},
        {"renamed-theirs.txt", false, true, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromLatin1(c.path);
        const ConflictFile file = loadConflict(*service, repo, path);
        EXPECT_EQ(file.path(), path);
        EXPECT_EQ(file.ours().has_value(), c.ours);
        EXPECT_EQ(file.theirs().has_value(), c.theirs);
        EXPECT_EQ(file.workingBytes().has_value(), c.working);
        if (c.working) {
            EXPECT_EQ(*file.workingBytes(), repo.read(path));
        }
        // Every case here is editable, including the DD path that has no versions at all.
        EXPECT_TRUE(file.editable());
        // The fingerprint is git's listing for the path, NUL-terminated entries.
        EXPECT_EQ(QString(file.indexEntries()).replace(QChar(0), QLatin1Char('\n')),
            repo.git({QStringLiteral("ls-files"), QStringLiteral("--unmerged"), QStringLiteral("--"), path}));
    }
}

TEST(ConflictLoad, TextConflictHasBothVersionsAndAMarkedWorkingFile)
{
    TempRepo repo;
    textConflict(repo);
    auto service = makeService();
    const ConflictFile file = loadConflict(*service, repo, QStringLiteral("a.txt"));
    ASSERT_TRUE(file.ours() && file.theirs());
    EXPECT_EQ(file.ours()->bytes(), QByteArray("one\nours\nthree\n"));
    EXPECT_EQ(file.theirs()->bytes(), QByteArray("one\ntheirs\nthree\n"));
    EXPECT_EQ(file.ours()->mode(), kRegularMode);
    ASSERT_TRUE(file.workingText());
    // firstConflictBlock parses the markers git wrote into the working file; each side holds only
    // the differing middle line.
    const std::optional<ConflictBlock> block = firstConflictBlock(*file.workingText());
    ASSERT_TRUE(block);
    EXPECT_EQ(block->ours, QStringLiteral("ours\n"));
    EXPECT_EQ(block->theirs, QStringLiteral("theirs\n"));
    // A path without unmerged entries is reported as Stale, the same code a conflict gets once it
    // has been resolved after loading.
    EXPECT_EQ(loadFailure(*service, repo, QStringLiteral("not-conflicted.txt")), conflictcode::Stale);
}

TEST(ConflictLoad, RefusesSidesThatAreNotRegularFiles)
{
    struct Case {
        const char *name;
        const char *path;
        std::function<void(TempRepo &)> build;
    };
    const Case cases[] = {
        {"our side is a symbolic link", "link.txt",
            [](TempRepo &repo) {
                mergeWithConflicts(
                    repo, [](TempRepo &r) { r.write(QStringLiteral("link.txt"), "base\n"); },
                    [](TempRepo &r) {
                        r.remove(QStringLiteral("link.txt"));
                        ASSERT_TRUE(QFile::link(QStringLiteral("elsewhere"), r.file(QStringLiteral("link.txt"))));
                    },
                    [](TempRepo &r) { r.write(QStringLiteral("link.txt"), "theirs\n"); });
                // Our side committed a symbolic link, so its stage entry has a link mode rather
                // than a regular file mode.
                repo.remove(QStringLiteral("link.txt"));
            }},
        {"both sides are submodules", "sub",
            [](TempRepo &repo) {
                // gitlink returns an edit that adds a mode 160000 entry for the given object
                // straight to the index, with no checkout. This is why the merge stages AsEdited.
                const auto gitlink = [](const char *object) {
                    return [object](TempRepo &r) {
                        r.git({QStringLiteral("update-index"), QStringLiteral("--add"), QStringLiteral("--cacheinfo"),
                            QStringLiteral("160000,%1,sub").arg(QString::fromLatin1(object))});
                    };
                };
                mergeWithConflicts(
                    repo, [](TempRepo &r) { r.write(QStringLiteral("a.txt"), "a\n").add(QStringLiteral("a.txt")); },
                    gitlink("1111111111111111111111111111111111111111"),
                    gitlink("2222222222222222222222222222222222222222"), Staging::AsEdited);
                repo.remove(QStringLiteral("sub"));
            }},
    };
    auto service = makeService();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempRepo repo;
        c.build(repo);
        const QString path = QString::fromLatin1(c.path);
        // Nothing in the working tree is in the way: the index entry itself is refused.
        ASSERT_FALSE(repo.exists(path));
        EXPECT_EQ(loadFailure(*service, repo, path), conflictcode::Unsupported);

        const Untouched before = Untouched::capture(repo, path);
        // Loading refuses this path, so the file is built directly from the current listing. The
        // resolve must still inspect the index itself and refuse without writing.
        const ConflictFile unloadable(path, before.listing, std::nullopt, {}, {});
        before.expectRefused(
            repo, resolveConflict(*service, repo, unloadable, QByteArray("x\n")), conflictcode::Unsupported);
    }
}

TEST(ConflictLoad, VersionsAndWorkingFilesAboveOneMebibyteAreRefused)
{
    // A version or working file of exactly kConflictSizeLimit bytes loads. One more byte is
    // refused as Large.
    const QByteArray limit(kConflictSizeLimit, 'x');
    const QByteArray over = limit + "x";
    struct Case {
        const char *name;
        QByteArray theirs;
        std::optional<QByteArray> working; // written after the merge
        QString code; // empty: loads
    };
    const Case cases[] = {
        {"version at the limit", limit, "small\n", {}},
        {"version over the limit", over, "small\n", conflictcode::Large},
        {"working file at the limit", "small\n", limit, {}},
        {"working file over the limit", "small\n", over, conflictcode::Large},
    };
    auto service = makeService();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempRepo repo;
        mergeWithConflicts(
            repo, [](TempRepo &r) { r.write(QStringLiteral("keep.txt"), "k\n"); },
            [](TempRepo &r) { r.write(QStringLiteral("big.txt"), "ours\n"); },
            [&](TempRepo &r) { r.write(QStringLiteral("big.txt"), c.theirs); });
        // This overwrites the marker file git left, so in these cases only the working file's size
        // varies.
        if (c.working)
            repo.write(QStringLiteral("big.txt"), *c.working);
        EXPECT_EQ(loadFailure(*service, repo, QStringLiteral("big.txt")), c.code);
    }
}

TEST(ConflictLocation, RefusesPathsThatCouldLeaveTheRepository)
{
    TempRepo repo;
    auto service = makeService();
    // Each path is refused as Unsafe. The list covers an empty path, parent references, "."
    // segments, doubled or trailing slashes, an absolute path, a .git component in any letter
    // case, and an embedded NUL.
    const QString cases[] = {
        QString(),
        QStringLiteral(".."),
        QStringLiteral("../outside.txt"),
        QStringLiteral("a/../../b"),
        QStringLiteral("."),
        QStringLiteral("./a.txt"),
        QStringLiteral("a//b"),
        QStringLiteral("/etc/passwd"),
        QStringLiteral("a/"),
        QStringLiteral(".git"),
        QStringLiteral(".GIT/config"),
        QStringLiteral("a/.Git/hooks/pre-commit"),
        QStringLiteral("a") + QChar(0) + QStringLiteral("b"),
    };
    for (const QString &path : cases) {
        // The NUL is printed as \0 so the trace stays one readable string.
        SCOPED_TRACE(QString(path).replace(QChar(0), QStringLiteral("\\0")).toStdString());
        EXPECT_EQ(locationFailure(repo.path(), path), conflictcode::Unsafe);
        EXPECT_EQ(loadFailure(*service, repo, path), conflictcode::Unsafe);
        // Resolve refuses the same paths on its own, even for a ConflictFile that was never
        // loaded.
        const GitResult result
            = resolveConflict(*service, repo, ConflictFile(path, {}, std::nullopt, {}, {}), QByteArray("x"));
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_EQ(result.stdErr, conflictcode::Unsafe);
    }
    // Names that merely contain the words are ordinary files.
    for (const char *path : {"..a", "a..", ".gitignore", "x/.git2/y", "...", "a.git"})
        EXPECT_EQ(locationFailure(repo.path(), QString::fromLatin1(path)), QString()) << path;
}

TEST(ConflictLocation, RefusesLinksAndNonFilesOnTheWay)
{
    TempRepo repo;
    QTemporaryDir outside;
    repo.write(QStringLiteral("dir/file.txt"), "f\n");
    // linkdir points outside the repository and linkfile at a file inside it. Both are links on
    // the way and are refused, like the FIFO, the plain directory and a path below a regular file.
    ASSERT_TRUE(QFile::link(outside.path(), repo.file(QStringLiteral("linkdir"))));
    ASSERT_TRUE(QFile::link(repo.file(QStringLiteral("dir/file.txt")), repo.file(QStringLiteral("linkfile"))));
    ASSERT_EQ(::mkfifo(QFile::encodeName(repo.file(QStringLiteral("fifo"))).constData(), 0600), 0);

    struct Case {
        const char *path;
        QString code;
    };
    // Paths that do not exist yet are accepted, including ones with missing parent folders,
    // because a resolution may create the file.
    const Case cases[] = {
        {"linkdir/x.txt", conflictcode::Unsupported},
        {"linkfile", conflictcode::Unsupported},
        {"dir/file.txt/x", conflictcode::Unsupported},
        {"dir", conflictcode::Unsupported},
        {"fifo", conflictcode::Unsupported},
        {"dir/file.txt", {}},
        {"dir/new.txt", {}},
        {"missing/deeper/x.txt", {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(locationFailure(repo.path(), QString::fromLatin1(c.path)), c.code) << c.path;

    // A link above the repository is not on the way: the location is the real path.
    QTemporaryDir links;
    const QString viaLink = links.filePath(QStringLiteral("repo"));
    // The repository is reached through a link whose parent lies elsewhere. conflictFile resolves
    // it to the canonical repository path and then appends the relative path.
    ASSERT_TRUE(QFile::link(repo.path(), viaLink));
    EXPECT_EQ(conflictFile(viaLink, QStringLiteral("dir/file.txt")),
        QFileInfo(repo.path()).canonicalFilePath() + QStringLiteral("/dir/file.txt"));
}

TEST(ConflictResolve, TextResultIsWrittenAndStaged)
{
    TempRepo repo;
    textConflict(repo, QStringLiteral("dir/a.txt"));
    auto service = makeService();
    const ConflictFile file = loadConflict(*service, repo, QStringLiteral("dir/a.txt"));

    // A successful resolve is silent: exit code 0 and both output streams empty.
    const GitResult result = resolveConflict(*service, repo, file, kMerged);
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_TRUE(result.stdOut.isEmpty());
    EXPECT_TRUE(result.stdErr.isEmpty());
    EXPECT_EQ(repo.read(QStringLiteral("dir/a.txt")), kMerged);
    EXPECT_EQ(unmergedListing(repo), QString());
    // ":path" shows the stage-0 index entry, so this checks that the staged content equals the
    // bytes written.
    EXPECT_EQ(repo.git({QStringLiteral("show"), QStringLiteral(":dir/a.txt")}).toUtf8(), kMerged);
    EXPECT_EQ(leftoverTemporaries(repo), QStringList());

    // The same snapshot cannot be applied twice: the conflict is gone.
    EXPECT_EQ(resolveConflict(*service, repo, file, kMerged).stdErr, conflictcode::Stale);
}

TEST(ConflictResolve, ResultIsCheckedBeforeAnythingIsWritten)
{
    const QByteArray atLimit(kConflictSizeLimit, 'x');
    struct Case {
        const char *name;
        std::optional<QByteArray> bytes; // absent: the working file as loaded
        std::optional<QString> mode;
        QString code; // empty: accepted
    };
    // At the limit a result is accepted, and one byte more is Large. Text still holding a marker
    // line is refused as Markers, with CRLF line ends too. The explicit length of 12 keeps the
    // leading NUL, which makes that result binary. Modes 120000 and 160000 are refused as
    // Unsupported.
    const Case cases[] = {
        {"text at the limit", atLimit, std::nullopt, {}},
        // Binary results are taken whole and never searched for markers.
        {"binary with marker-like lines", QByteArray("\0\n<<<<<<< x\n", 12), std::nullopt, {}},
        {"markers left", std::nullopt, std::nullopt, conflictcode::Markers},
        {"markers with carriage returns", QByteArray("one\r\n>>>>>>> theirs\r\n"), std::nullopt, conflictcode::Markers},
        {"one byte over the limit", atLimit + "x", std::nullopt, conflictcode::Large},
        {"a link mode", kMerged, QStringLiteral("120000"), conflictcode::Unsupported},
        {"a submodule mode", kMerged, QStringLiteral("160000"), conflictcode::Unsupported},
    };
    auto service = makeService();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempRepo repo;
        textConflict(repo);
        const ConflictFile file = loadConflict(*service, repo, QStringLiteral("a.txt"));
        const Untouched before = Untouched::capture(repo, QStringLiteral("a.txt"));
        // Without explicit bytes the loaded working file is used, and it still holds git's
        // markers.
        const QByteArray bytes = c.bytes ? *c.bytes : *file.workingBytes();

        const GitResult result = resolveConflict(*service, repo, file, bytes, c.mode);
        // A refused case must leave the file and the index exactly as captured. An accepted case
        // must write the bytes and clear the unmerged entries.
        if (!c.code.isEmpty()) {
            before.expectRefused(repo, result, c.code);
            continue;
        }
        EXPECT_EQ(result.exitCode, 0) << result.stdErr.toStdString();
        EXPECT_EQ(repo.read(QStringLiteral("a.txt")), bytes);
        EXPECT_EQ(unmergedListing(repo), QString());
    }
}

TEST(ConflictResolve, ChangesMadeOutsideAreNeverOverwritten)
{
    struct Case {
        const char *name;
        std::function<void(TempRepo &)> change;
        QString code;
    };
    const Case cases[] = {
        {"working file edited", [](TempRepo &r) { r.write(QStringLiteral("dir/a.txt"), "edited elsewhere\n"); },
            conflictcode::Stale},
        {"working file deleted", [](TempRepo &r) { r.remove(QStringLiteral("dir/a.txt")); }, conflictcode::Stale},
        {"conflict staged elsewhere", [](TempRepo &r) { r.add(QStringLiteral("dir/a.txt")); }, conflictcode::Stale},
        {"their version replaced in the index",
            [](TempRepo &r) {
                // This writes a new blob and puts it in stage 3 for dir/a.txt, so the index no
                // longer matches the listing captured at load time.
                const QString other
                    = r.tryGit(
                           {QStringLiteral("hash-object"), QStringLiteral("-w"), QStringLiteral("--stdin")}, "other\n")
                          .out.trimmed();
                r.tryGit({QStringLiteral("update-index"), QStringLiteral("--index-info")},
                    QStringLiteral("100644 %1 3\tdir/a.txt\n").arg(other).toUtf8());
            },
            conflictcode::Stale},
        {"folder replaced by a link",
            [](TempRepo &r) {
                ASSERT_TRUE(QDir(r.path()).rename(QStringLiteral("dir"), QStringLiteral("moved")));
                ASSERT_TRUE(QFile::link(r.file(QStringLiteral("moved")), r.file(QStringLiteral("dir"))));
            },
            conflictcode::Unsupported},
    };
    auto service = makeService();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempRepo repo;
        textConflict(repo, QStringLiteral("dir/a.txt"));
        const ConflictFile file = loadConflict(*service, repo, QStringLiteral("dir/a.txt"));
        c.change(repo);
        // This is captured after the outside change, so the check is that the resolve left that
        // change as it found it.
        const Untouched before = Untouched::capture(repo, QStringLiteral("dir/a.txt"));
        const std::optional<QByteArray> moved = fileState(repo, QStringLiteral("moved/a.txt"));

        before.expectRefused(repo, resolveConflict(*service, repo, file, kMerged), c.code);
        EXPECT_EQ(fileState(repo, QStringLiteral("moved/a.txt")), moved);
    }
}

TEST(ConflictResolve, DeletionRemovesTheFileAndStagesIt)
{
    struct Case {
        const char *name;
        TreeEdit ours;
        TreeEdit theirs;
        const char *statusAfter; // of del.txt; "" when git no longer knows it
    };
    const auto deleteFile = [](TempRepo &r) { r.remove(QStringLiteral("del.txt")); };
    const auto modifyFile = [](TempRepo &r) { r.write(QStringLiteral("del.txt"), "modified\n"); };
    // When we deleted, HEAD lacks del.txt, so after the resolve git forgets it entirely. When they
    // deleted, the removal is staged against HEAD and shows as D.
    const Case cases[] = {
        {"we deleted, they modified", deleteFile, modifyFile, ""},
        {"we modified, they deleted", modifyFile, deleteFile, "D  del.txt\n"},
    };
    auto service = makeService();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TempRepo repo;
        mergeWithConflicts(
            repo, [](TempRepo &r) { r.write(QStringLiteral("del.txt"), "base\n"); }, c.ours, c.theirs);
        const ConflictFile file = loadConflict(*service, repo, QStringLiteral("del.txt"));
        // git leaves the modified version in the working tree, so the deletion has a file to
        // remove.
        ASSERT_TRUE(repo.exists(QStringLiteral("del.txt")));

        // Passing no bytes asks for a deletion instead of a write.
        const GitResult result = resolveConflict(*service, repo, file, std::nullopt);
        EXPECT_EQ(result.exitCode, 0) << result.stdErr.toStdString();
        EXPECT_FALSE(repo.exists(QStringLiteral("del.txt")));
        EXPECT_EQ(indexEntry(repo, QStringLiteral("del.txt")), QString());
        EXPECT_EQ(repo.git({QStringLiteral("status"), QStringLiteral("--porcelain"), QStringLiteral("--"),
                      QStringLiteral("del.txt")}),
            QString::fromLatin1(c.statusAfter));
    }
}

TEST(ConflictResolve, BinaryConflictTakesOneWholeVersionWithItsMode)
{
    TempRepo repo;
    // The explicit length of 12 keeps the embedded NUL, which makes the versions binary: they have
    // no text and are not editable.
    const QByteArray theirs("\x89PNG\0theirs\xff", 12);
    mergeWithConflicts(
        repo, [](TempRepo &r) { r.write(QStringLiteral("image.bin"), QByteArray("\0base", 5)); },
        [](TempRepo &r) { r.write(QStringLiteral("image.bin"), QByteArray("\0ours", 5)); },
        [&](TempRepo &r) {
            r.write(QStringLiteral("image.bin"), theirs);
            // Their side is executable, so its stage-3 entry has mode 100755. The resolution must
            // carry this into both the index and the file's permission bits.
            setPermissions(r, QStringLiteral("image.bin"), 0755);
        });
    auto service = makeService();
    const ConflictFile file = loadConflict(*service, repo, QStringLiteral("image.bin"));
    ASSERT_TRUE(file.ours() && file.theirs());
    EXPECT_FALSE(file.ours()->text());
    EXPECT_FALSE(file.editable());
    EXPECT_EQ(file.theirs()->bytes(), theirs);
    EXPECT_EQ(file.theirs()->mode(), kExecutableMode);

    // Taking a whole version means passing its bytes and its mode together.
    const GitResult result = resolveConflict(*service, repo, file, file.theirs()->bytes(), file.theirs()->mode());
    EXPECT_EQ(result.exitCode, 0) << result.stdErr.toStdString();
    EXPECT_EQ(repo.read(QStringLiteral("image.bin")), theirs);
    EXPECT_EQ(permissionsOf(repo, QStringLiteral("image.bin")), mode_t(0755));
    // The index now holds exactly their version, mode included.
    EXPECT_EQ(repo.tryGit({QStringLiteral("diff"), QStringLiteral("--cached"), QStringLiteral("--quiet"),
                              QStringLiteral("theirs"), QStringLiteral("--"), QStringLiteral("image.bin")})
                  .exitCode,
        0);
}

TEST(ConflictResolve, ChosenModeSetsExecuteBitsWhereReadBitsAre)
{
    struct Case {
        std::optional<mode_t> before; // absent: no working file when loaded
        std::optional<QString> mode;
        mode_t after;
        const char *indexMode;
    };
    // Executable adds an x bit for each class that has r: 0640 becomes 0750 and 0604 becomes 0705.
    // Regular clears every x bit, so 0755 becomes 0644. With no mode the bits stay, and the index
    // mode follows them: 0751 stages as 100755. A new file becomes 0644 or 0755.
    const Case cases[] = {
        {0640, kExecutableMode, 0750, "100755"},
        {0604, kExecutableMode, 0705, "100755"},
        {0755, kRegularMode, 0644, "100644"},
        {0640, std::nullopt, 0640, "100644"},
        {0751, std::nullopt, 0751, "100755"},
        {std::nullopt, std::nullopt, 0644, "100644"},
        {std::nullopt, kExecutableMode, 0755, "100755"},
    };
    auto service = makeService();
    for (const Case &c : cases) {
        // std::oct prints the mode in octal, so the trace reads 640 rather than the decimal 416.
        SCOPED_TRACE(testing::Message() << std::oct << c.before.value_or(0) << " "
                                        << c.mode.value_or(QStringLiteral("none")).toStdString());
        TempRepo repo;
        textConflict(repo);
        // Removing the file means the conflict loads with no working bytes, which is the absent
        // case.
        if (c.before)
            setPermissions(repo, QStringLiteral("a.txt"), *c.before);
        else
            repo.remove(QStringLiteral("a.txt"));
        const ConflictFile file = loadConflict(*service, repo, QStringLiteral("a.txt"));

        const GitResult result = resolveConflict(*service, repo, file, kMerged, c.mode);
        EXPECT_EQ(result.exitCode, 0) << result.stdErr.toStdString();
        EXPECT_EQ(permissionsOf(repo, QStringLiteral("a.txt")), c.after);
        EXPECT_TRUE(indexEntry(repo, QStringLiteral("a.txt")).startsWith(QString::fromLatin1(c.indexMode)))
            << indexEntry(repo, QStringLiteral("a.txt")).toStdString();
    }
}

TEST(ConflictResolve, WriteFailureKeepsTheWorkingFileAndRemovesTheTemporary)
{
    TempRepo repo;
    textConflict(repo);
    auto service = makeService();
    const ConflictFile file = loadConflict(*service, repo, QStringLiteral("a.txt"));
    const Untouched before = Untouched::capture(repo, QStringLiteral("a.txt"));

    // A file-size limit makes the write of the temporary file fail half-way
    // (EFBIG instead of the default SIGXFSZ), like a full disk would.
    rlimit saved {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    const auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limited = saved;
    limited.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
    // 4096 bytes is far below the 64 KiB result, so the write fails partway. The limit and the
    // handler are restored right after this call, before any assertion, so a failed check cannot
    // leave the process limited.
    const GitResult result = resolveConflict(*service, repo, file, QByteArray(64 * 1024, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);

    // The failure is reported as Write: the original file is kept and the partial temporary is
    // removed.
    before.expectRefused(repo, result, conflictcode::Write);
}

TEST(ConflictResolve, StagingFailureAfterTheWriteIsReportedAsSavedNotStaged)
{
    TempRepo repo;
    textConflict(repo);
    auto service = makeService();
    const ConflictFile file = loadConflict(*service, repo, QStringLiteral("a.txt"));

    // Another git holding the index lock: reading works, staging does not.
    QFile lock(repo.file(QStringLiteral(".git/index.lock")));
    // git refuses to stage while .git/index.lock exists, but by then the working file has already
    // been replaced.
    ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
    const GitResult result = resolveConflict(*service, repo, file, kMerged);
    lock.remove();

    // SavedNotStaged means the merged bytes are on disk, the conflict stays unmerged in the index,
    // and no temporary file is left.
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.stdErr, conflictcode::SavedNotStaged);
    EXPECT_EQ(repo.read(QStringLiteral("a.txt")), kMerged);
    EXPECT_NE(unmergedListing(repo), QString());
    EXPECT_EQ(leftoverTemporaries(repo), QStringList());
}
