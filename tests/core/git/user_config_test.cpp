// Corvane runs the user's git with the user's configuration and language.
// Whatever that configuration says about presenting output, and whatever
// language git speaks, everything Corvane reads must come out as it does
// under a clean configuration in English.
#include "core/git/git_service.h"
#include "git_languages.h"
#include "support/await.h"
#include "support/qt_printers.h"
#include "support/temp_repo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Every setting here changes what git prints, and none changes what the
// repository holds.
const char kHostileSettings[] = R"([column]
	ui = always
	branch = always
	tag = always
	status = always
[color]
	ui = always
	advice = always
	branch = always
	diff = always
	push = always
	remote = always
	status = always
	transport = always
[core]
	abbrev = 12
	quotePath = true
	pager = cat -A
[pager]
	branch = true
	diff = true
	log = true
	show = true
	stash = true
	tag = true
[log]
	abbrevCommit = true
	date = relative
	decorate = full
	excludeDecoration = refs/tags/
	follow = true
	showSignature = true
[format]
	pretty = oneline
[branch]
	sort = -refname
[tag]
	sort = refname
[versionsort]
	suffix = -rc
[i18n]
	commitEncoding = KOI8-R
	logOutputEncoding = KOI8-R
[diff]
	algorithm = patience
	context = 7
	external = /bin/false
	indentHeuristic = false
	interHunkContext = 10
	mnemonicPrefix = true
	noprefix = true
	relative = true
	renames = copies
	submodule = log
	suppressBlankEmpty = true
[diff "shout"]
	textconv = tr a-z A-Z
[status]
	aheadBehind = false
	branch = true
	renames = false
	short = true
	showUntrackedFiles = no
[stash]
	showIncludeUntracked = false
	showPatch = true
	showStat = true
)";

// A HOME whose configuration keeps the test identity and adds every
// hostile setting, plus an attributes file that sends all files through
// the "shout" text conversion and a diff order file.
class HostileHome {
public:
    // The include comes first and the hostile settings after it, so where both set the same
    // single-valued key git takes the hostile value while the test identity is kept.
    HostileHome()
    {
        const QString pinnedConfig = pinnedEnvironment().value(QStringLiteral("HOME")) + QStringLiteral("/.gitconfig");
        // Every file gets the "shout" diff driver, whose textconv upper-cases text in diffs.
        write(QStringLiteral("attributes"), "* diff=shout\n");
        write(QStringLiteral("order"), "z*\n");
        const QByteArray config = "[include]\n\tpath = " + pinnedConfig.toUtf8() + "\n" + kHostileSettings
            + "[core]\n\tattributesFile = " + m_home.filePath(QStringLiteral("attributes")).toUtf8()
            + "\n[diff]\n\torderFile = " + m_home.filePath(QStringLiteral("order")).toUtf8() + "\n";
        write(QStringLiteral(".gitconfig"), config);
    }

    // Redirects HOME and XDG_CONFIG_HOME into the temporary home; nothing is written under
    // .config, so no XDG configuration file is found there.
    QMap<QString, QString> environment(const GitLanguage &language) const
    {
        QMap<QString, QString> env = environmentIn(language);
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.filePath(QStringLiteral(".config")));
        return env;
    }

private:
    // ASSERT_TRUE in a void function only returns from write, so the constructor continues after a
    // failed open.
    void write(const QString &name, const QByteArray &text)
    {
        QFile file(m_home.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    }

    // The folder is removed when the HostileHome is destroyed, so an environment from it is valid
    // only while this object lives.
    QTemporaryDir m_home;
};

// A repository that shows every listing at once: branches that sort
// differently by name and in reverse, version tags with a release
// candidate, a stash with untracked files, an upstream one commit ahead
// and one behind, Cyrillic names and subjects, a staged rename, an edited
// file with blank lines and nearby hunks, and an untracked file.
struct Scene {
    TempRepo bare {TempRepo::Kind::Bare};
    TempRepo repo;
    QString editedFile = QStringLiteral("текст.txt");
    QString stashedHash;

    Scene()
    {
        QByteArray lines;
        for (int i = 1; i <= 30; ++i)
            lines += (i % 5 == 0 ? QByteArray() : "line " + QByteArray::number(i)) + "\n";
        repo.write(editedFile, lines).write("old name.txt", "moved\n").write("zeta.txt", "z\n");
        repo.commit(QStringLiteral("Первый коммит")).addRemote("origin", bare);
        // -u records origin/main as upstream, which ahead, behind and the refused push depend on.
        repo.git({"push", "-q", "-u", "origin", "main"});
        // Names where plain name order, version order and the -rc suffix setting give different
        // results.
        for (const char *name : {"v1.0", "v1.0-rc1", "v1.10", "v1.9"})
            repo.tag(QString::fromLatin1(name), QStringLiteral("Выпуск"));
        repo.branch("alpha").branch("feature/x").branch("zeta");

        // A second clone pushes a commit this repository fetches but does not merge, and the local
        // commit after it makes the branch one ahead and one behind.
        auto other = cloneOf(bare);
        other->write("theirs.txt", "t\n").commit("theirs");
        other->git({"push", "-q"});
        repo.git({"fetch", "-q"});
        repo.write("zeta.txt", "z2\n").commit(QStringLiteral("Второй коммит"));

        repo.write("zeta.txt", "stashed\n").write("stashed-new.txt", "u\n");
        // A stash with untracked files has extra commits of its own, which must not leak into
        // history or the graph.
        repo.git({"stash", "push", "-q", "--include-untracked", "-m", "Отложено"});
        stashedHash = repo.rev("refs/stash");

        QByteArray edited = lines;
        edited.replace("line 2\n", "line two\n").replace("line 8\n", "line eight\n");
        edited.replace("line 29\n", "line twenty-nine\n");
        repo.write(editedFile, edited);
        // A staged rename whose names contain spaces, so quoting and rename settings matter.
        repo.git({"mv", "old name.txt", "new name.txt"});
        repo.write("untracked.txt", "u\n");
    }
};

QString describe(const GitChange &change)
{
    // Writes a change on one line; an absent original path becomes empty text.
    return change.status + QLatin1Char(' ') + change.path + QStringLiteral(" <- ") + change.originalPath.value_or("");
}

QString describe(const std::optional<QDateTime> &date)
{
    // Dates are compared in UTC ISO form, so relative date settings cannot change the text; a
    // missing date becomes "-".
    return date ? date->toUTC().toString(Qt::ISODate) : QStringLiteral("-");
}

QString describe(const GitCommit &commit)
{
    return QStringList {commit.hash, commit.subject, commit.author, describe(commit.date)}.join(QStringLiteral(" | "));
}

// Everything Corvane reads from the scene, written out one fact a line so
// that a difference shows as a line of its own.
QString readEverything(const Scene &scene, const QMap<QString, QString> &environment)
{
    // Each reading uses its own service set to the given environment, so one setting's runs cannot
    // affect another's.
    auto service = makeService();
    service->setEnvironment(environment);
    const QString path = scene.repo.path();
    QStringList out;

    const RepositorySnapshot snapshot = await(service->load(path));
    out << QStringLiteral("path %1 name %2 current %3").arg(snapshot.path, snapshot.name, snapshot.currentBranch);
    out << QStringLiteral("ahead %1 behind %2 upstream %3 clean %4 merge %5 revert %6")
               .arg(snapshot.ahead)
               .arg(snapshot.behind)
               .arg(snapshot.hasUpstream)
               .arg(snapshot.clean)
               .arg(snapshot.mergeInProgress)
               .arg(snapshot.revertInProgress);
    for (const GitBranch &branch : snapshot.branches)
        out << QStringLiteral("branch %1%2 -> %3 remote %4")
                   .arg(branch.isCurrent ? QStringLiteral("* ") : QString(), branch.name,
                       branch.upstream.value_or(QString()))
                   .arg(branch.isRemote);
    for (const GitTag &tag : snapshot.tags)
        out << QStringLiteral("tag %1 %2").arg(tag.name, tag.shortHash);
    for (const GitCommit &commit : snapshot.commits)
        out << QStringLiteral("recent ") + describe(commit);
    for (const GitGraphRow &row : snapshot.graph)
        out << QStringList {QStringLiteral("graph ") + row.hash, row.parents.join(QLatin1Char(' ')), row.subject,
            row.author, describe(row.date), row.refs}
                   .join(QStringLiteral(" | "));
    for (const GitChange &change : snapshot.changes)
        out << QStringLiteral("change ") + describe(change);
    out << QStringLiteral("remotes ") + snapshot.remotes.join(QStringLiteral(", "));

    const QList<GitStash> stashes = await(service->loadStashes(path));
    for (const GitStash &stash : stashes)
        out << QStringLiteral("stash %1 %2 %3").arg(stash.selector, stash.hash, stash.description);
    if (!stashes.isEmpty())
        out << QStringLiteral("stash patch\n") + await(service->stashDiff(path, stashes.first())).text;

    // Up to 50 commits starting at offset 0.
    for (const GitCommit &commit : await(service->loadHistory(path, 50, 0)))
        out << QStringLiteral("history ") + describe(commit);
    // Reads the details of the first graph row, so the graph must not be empty.
    const GitCommitDetails details = await(service->commitDetails(path, snapshot.graph.first().hash));
    out << QStringLiteral("details ") + describe(details.commit) + QStringLiteral(" parents ")
            + details.parents.join(QLatin1Char(' '));
    for (const GitCommitFile &file : await(service->commitFiles(path, details, 0))) {
        out << QStringLiteral("commit file %1 %2 <- %3").arg(file.status, file.path, file.oldPath.value_or(""));
        out << QStringLiteral("commit patch\n") + await(service->commitFileDiff(path, details, file, 0)).text;
    }

    // A staged and an unstaged diff for every change, where textconv, prefixes and context
    // settings would alter the text.
    for (const GitChange &change : snapshot.changes) {
        const GitFileDiff diff = await(service->diffFile(path, change));
        out << QStringLiteral("diff of %1 untracked %2\nstaged\n%3\nunstaged\n%4")
                   .arg(change.path)
                   .arg(diff.untracked)
                   .arg(diff.stagedDiff, diff.unstagedDiff);
    }

    // The refused push: only Corvane's decision is compared, git's words
    // are the user's language.
    const GitResult pushed = await(service->push(path));
    // isNonFastForwardRejection decides from git's message in any language, and only that decision
    // and the exit code are written.
    out << QStringLiteral("push exit %1 offers force %2")
               .arg(pushed.exitCode)
               .arg(GitService::isNonFastForwardRejection(pushed.message()));
    return out.join(QLatin1Char('\n'));
}

// The clean reading, checked against what the scene holds, so that the
// comparisons below compare against something right.
void expectCleanReadingIsRight(const Scene &scene, const QString &reading)
{
    const auto has = [&](const QString &line) {
        EXPECT_TRUE(reading.contains(line)) << line.toStdString() << "\nin\n" << reading.toStdString();
    };
    // One ahead and one behind from the scene's upstream; clean is 0 because changes are present.
    // The bools print as 0 and 1.
    has(QStringLiteral("ahead 1 behind 1 upstream 1 clean 0"));
    has(QStringLiteral("branch alpha -> "));
    // Branches come in ascending name order even though the hostile branch.sort asks for the
    // reverse.
    EXPECT_LT(reading.indexOf(QStringLiteral("branch alpha")), reading.indexOf(QStringLiteral("branch zeta")));
    // Version order puts v1.10 above v1.9, which plain name order would not.
    EXPECT_LT(reading.indexOf(QStringLiteral("tag v1.10 ")), reading.indexOf(QStringLiteral("tag v1.9 ")));
    // Without suffix settings v1.0-rc1 ranks above v1.0, as git's own order does in the last test.
    EXPECT_LT(reading.indexOf(QStringLiteral("tag v1.0-rc1 ")), reading.indexOf(QStringLiteral("tag v1.0 ")));
    // "R " with the original path shows the staged rename was read with rename detection on.
    has(QStringLiteral("change R  new name.txt <- old name.txt"));
    has(QStringLiteral("change  M текст.txt"));
    has(QStringLiteral("change ?? untracked.txt"));
    has(QStringLiteral("| Второй коммит |"));
    has(QStringLiteral("(HEAD -> main)"));
    has(QStringLiteral("tag: v1.9"));
    has(QStringLiteral("--- a/текст.txt\n+++ b/текст.txt"));
    // The push is refused, and the refusal is recognised as one where forcing can be offered.
    has(QStringLiteral("push exit 1 offers force 1"));
    // The stash has its own listing; its commits are not history.
    has(QStringLiteral("stash stash@{0} ") + scene.stashedHash + QStringLiteral(" On main: Отложено"));
    // left(7) catches the stash hash whether commits are written with short or full hashes.
    EXPECT_FALSE(reading.contains(QStringLiteral("recent ") + scene.stashedHash.left(7)));
    EXPECT_FALSE(reading.contains(QStringLiteral("graph ") + scene.stashedHash));
    // These are the subjects git gives the stash's index and untracked-files commits.
    EXPECT_FALSE(reading.contains(QStringLiteral("index on main")));
    EXPECT_FALSE(reading.contains(QStringLiteral("untracked files on main")));
}

struct Setting {
    const char *name;
    const GitLanguage *language;
    bool hostile;
};

} // namespace

TEST(UserConfiguration, ReadingsDoNotDependOnOutputSettingsOrLanguage)
{
    Scene scene;
    HostileHome hostile;
    // The clean reading uses the pinned environment and is checked on its own before any
    // comparison relies on it.
    const QString clean = readEverything(scene, pinnedEnvironment());
    expectCleanReadingIsRight(scene, clean);

    const Setting settings[] = {
        {"hostile configuration", &kEnglish, true},
        {"Russian", &kRussian, false},
        {"Ukrainian", &kUkrainian, false},
        {"hostile configuration in Russian", &kRussian, true},
    };
    QStringList skipped;
    for (const Setting &setting : settings) {
        // Missing locales are collected so the skip can name them after the other settings are
        // compared.
        if (!localeInstalled(setting.language->locale)) {
            skipped << QString::fromLatin1(setting.language->locale);
            continue;
        }
        const QMap<QString, QString> environment
            = setting.hostile ? hostile.environment(*setting.language) : environmentIn(*setting.language);
        // Compared as std::string so a failure prints both readings in full, line by line.
        EXPECT_EQ(readEverything(scene, environment).toStdString(), clean.toStdString()) << setting.name;
    }
    // GTEST_SKIP after the loop still keeps every comparison that did run.
    if (!skipped.isEmpty())
        GTEST_SKIP() << "compared only where the locale exists; missing: " << skipped.join(", ").toStdString()
                     << " (scripts/setup.sh generates them)";
}

// A message typed in Corvane is stored as typed even when the user's
// configuration declares another encoding for commit messages.
TEST(UserConfiguration, CommitMessagesKeepTheirTextUnderAnotherEncoding)
{
    TempRepo repo;
    HostileHome hostile;
    // Staged so the commit has something to record.
    repo.write("a.txt", "1\n").add("a.txt");
    auto service = makeService();
    // The hostile settings declare KOI8-R for commit messages while the message contains
    // characters outside it.
    service->setEnvironment(hostile.environment(kEnglish));
    const QString message = QStringLiteral("Исправлено «всё» — ünïcödé");
    ASSERT_EQ(await(service->commit(repo.path(), message)).exitCode, 0);

    // Read back with a clean service and then with the hostile one; both must give the message
    // exactly as typed.
    const QList<GitCommit> history = await(makeService()->loadHistory(repo.path(), 1, 0));
    ASSERT_EQ(history.size(), 1);
    EXPECT_EQ(history.first().subject, message);
    EXPECT_EQ(await(service->loadHistory(repo.path(), 1, 0)).first().subject, message);
}

// The tag order Corvane computes is git's own "-version:refname" order.
TEST(UserConfiguration, TagVersionOrderMatchesGitsWithoutSuffixes)
{
    TempRepo repo;
    repo.write("a.txt", "1\n").commit("first");
    // Mixes numeric parts of different lengths, a leading zero, suffixed releases, case
    // differences and Cyrillic names, where a simple comparison would go astray.
    const QStringList names {"v1.0", "v1.0-rc1", "v1.0-rc2", "v1.10", "v1.9", "v1.9.1", "v2", "v01.2", "1.0",
        "release-2024", "release-10", "v1.0.0-beta", "v1.0.0", "a", "A", "версия-2", "версия-10"};
    for (const QString &name : names)
        repo.git({"tag", name});
    // git's own order for the same tags, with no suffix settings in this repository.
    const QStringList gitOrder = repo.git({"tag", "--list", "--sort=-version:refname"}).trimmed().split('\n');

    const RepositorySnapshot snapshot = await(makeService()->load(repo.path()));
    QStringList corvaneOrder;
    for (const GitTag &tag : snapshot.tags)
        corvaneOrder << tag.name;
    // The tag order from the service's snapshot must match git's list exactly.
    EXPECT_EQ(corvaneOrder, gitOrder);
}
