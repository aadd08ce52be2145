#pragma once

// Repositories stopped in a conflicted merge, built with the real git.
//
//   TempRepo repo;
//   mergeWithConflicts(repo, [](TempRepo &r) { r.write("a.txt", "base\n"); },
//                            [](TempRepo &r) { r.write("a.txt", "ours\n"); },
//                            [](TempRepo &r) { r.write("a.txt", "theirs\n"); });
//
// "main" holds the base and then our change, "theirs" the base and their
// change; the merge of "theirs" into "main" is left stopped.

#include "core/git/conflicts.h"
#include "support/await.h"
#include "support/qt_printers.h"
#include "support/temp_repo.h"

#include <QDirIterator>
#include <QFile>
#include <QMap>

#include <gtest/gtest.h>

#include <functional>

#include <sys/stat.h>

namespace corvane::test {

using TreeEdit = std::function<void(TempRepo &)>;

// All: every edit is staged with `add -A` before each commit. AsEdited: the
// edits stage what they mean to commit themselves (index-only entries such
// as a submodule, which `add -A` would drop for lack of a checkout).
enum class Staging { All, AsEdited };

inline void mergeWithConflicts(
    TempRepo &repo, const TreeEdit &base, const TreeEdit &ours, const TreeEdit &theirs, Staging staging = Staging::All)
{
    const auto commit = [&](const char *message) {
        if (staging == Staging::All)
            repo.addAll();
        repo.commitStaged(QString::fromLatin1(message));
    };
    base(repo);
    commit("base");
    repo.branch(QStringLiteral("theirs"));
    ours(repo);
    commit("ours");
    repo.checkout(QStringLiteral("theirs"));
    theirs(repo);
    commit("theirs");
    repo.checkout(QStringLiteral("main"));
    const GitRun merge = repo.tryGit({QStringLiteral("merge"), QStringLiteral("--no-edit"), QStringLiteral("theirs")});
    ASSERT_NE(merge.exitCode, 0) << "the merge was expected to stop with conflicts";
}

// Both sides change the middle line of `path`.
inline void textConflict(TempRepo &repo, const QString &path = QStringLiteral("a.txt"))
{
    mergeWithConflicts(
        repo, [&](TempRepo &r) { r.write(path, "one\ntwo\nthree\n"); },
        [&](TempRepo &r) { r.write(path, "one\nours\nthree\n"); },
        [&](TempRepo &r) { r.write(path, "one\ntheirs\nthree\n"); });
}

// "a.txt" reads "one", "two", "three" in three commits; reverting the
// second is left stopped on its conflict. Returns the reverted commit.
inline QString revertWithConflict(TempRepo &repo)
{
    repo.write("a.txt", "one\n").commit("first");
    repo.write("a.txt", "two\n").commit("second");
    const QString second = repo.head();
    repo.write("a.txt", "three\n").commit("third");
    const GitRun revert = repo.tryGit({QStringLiteral("revert"), QStringLiteral("--no-edit"), second});
    EXPECT_NE(revert.exitCode, 0) << "the revert was expected to stop with conflicts";
    return second;
}

// Long enough for git's rename detection to pair the files.
inline QByteArray renameableText(const char *tag)
{
    QByteArray text = QByteArray(tag) + "\n";
    for (int i = 0; i < 8; ++i)
        text += "shared line " + QByteArray::number(i) + "\n";
    return text;
}

// One merge leaving every conflict status git knows, keyed by path.
inline QMap<QString, QString> everyConflictCode(TempRepo &repo)
{
    mergeWithConflicts(
        repo,
        [](TempRepo &r) {
            for (const char *name : {"uu", "ud", "du", "renamed"})
                r.write(QString::fromLatin1(name) + QStringLiteral(".txt"), renameableText(name));
        },
        [](TempRepo &r) {
            r.write(QStringLiteral("uu.txt"), renameableText("uu") + "ours\n");
            r.write(QStringLiteral("ud.txt"), renameableText("ud") + "ours\n");
            r.remove(QStringLiteral("du.txt"));
            r.git({QStringLiteral("mv"), QStringLiteral("renamed.txt"), QStringLiteral("renamed-ours.txt")});
            r.write(QStringLiteral("aa.txt"), "ours\n");
        },
        [](TempRepo &r) {
            r.write(QStringLiteral("uu.txt"), renameableText("uu") + "theirs\n");
            r.remove(QStringLiteral("ud.txt"));
            r.write(QStringLiteral("du.txt"), renameableText("du") + "theirs\n");
            r.git({QStringLiteral("mv"), QStringLiteral("renamed.txt"), QStringLiteral("renamed-theirs.txt")});
            r.write(QStringLiteral("aa.txt"), "theirs\n");
        });
    return {
        {QStringLiteral("uu.txt"), QStringLiteral("UU")},
        {QStringLiteral("aa.txt"), QStringLiteral("AA")},
        {QStringLiteral("ud.txt"), QStringLiteral("UD")},
        {QStringLiteral("du.txt"), QStringLiteral("DU")},
        // A rename to two different names: the old path is deleted on both
        // sides, each new path added by one side only.
        {QStringLiteral("renamed.txt"), QStringLiteral("DD")},
        {QStringLiteral("renamed-ours.txt"), QStringLiteral("AU")},
        {QStringLiteral("renamed-theirs.txt"), QStringLiteral("UA")},
    };
}

// "XY path" per conflicted path, as `git status --porcelain` prints it.
inline QMap<QString, QString> porcelainCodes(TempRepo &repo)
{
    QMap<QString, QString> codes;
    const QString status = repo.git({QStringLiteral("status"), QStringLiteral("--porcelain")});
    for (const QString &line : status.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        codes.insert(line.mid(3), line.left(2));
    return codes;
}

inline void setPermissions(TempRepo &repo, const QString &relative, mode_t bits)
{
    ASSERT_EQ(::chmod(QFile::encodeName(repo.file(relative)).constData(), bits), 0);
}

inline mode_t permissionsOf(TempRepo &repo, const QString &relative)
{
    struct stat info { };
    EXPECT_EQ(::lstat(QFile::encodeName(repo.file(relative)).constData(), &info), 0);
    return info.st_mode & 0777;
}

// Temporary result files anywhere in the working tree.
inline QStringList leftoverTemporaries(const TempRepo &repo)
{
    QStringList found;
    QDirIterator it(repo.path(), {QStringLiteral("*.corvane-*.tmp")}, QDir::Files | QDir::Hidden | QDir::System,
        QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

inline conflicts::ConflictFile loadConflict(const GitService &service, const TempRepo &repo, const QString &path)
{
    return await(conflicts::loadConflict(service.sharedRunner(), repo.path(), path));
}

// The code a load raises, or "" when it loads.
inline QString loadFailure(const GitService &service, const TempRepo &repo, const QString &path)
{
    try {
        loadConflict(service, repo, path);
        return {};
    } catch (const conflicts::ConflictException &error) {
        return error.code();
    }
}

inline GitResult resolveConflict(const GitService &service, const TempRepo &repo, conflicts::ConflictFile file,
    std::optional<QByteArray> bytes, std::optional<QString> mode = std::nullopt)
{
    return await(conflicts::resolveConflict(
        service.sharedRunner(), repo.path(), std::move(file), std::move(bytes), std::move(mode)));
}

} // namespace corvane::test
