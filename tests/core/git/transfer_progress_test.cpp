/*
 * Checks how git's progress output becomes TransferProgress reports: progress::parseLine reads one
 * line, ProgressReader splits a byte stream into lines at both newline and carriage return and
 * keeps an unfinished line between feeds, and progress::withoutReports removes report lines from
 * error text. The RemoteProgress tests then run real clones, fetches and pushes through the
 * service against a LargeRemote, collecting reports through RemoteWatch.onProgress and stopping
 * runs through its shared Cancellation. Cases for a language whose locale is not installed are
 * skipped.
 */
#include "core/git/git_service.h"
#include "core/git/transfer_progress.h"
#include "git_languages.h"
#include "support/await.h"
#include "support/large_remote.h"
#include "support/repo_with_origin.h"
#include "support/temp_repo.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Builds an expected report; the defaults describe a local, unfinished report with no size or
// speed text.
TransferProgress reportOf(const char *title, std::optional<int> percent, qint64 current, std::optional<qint64> total,
    bool remote = false, const char *size = "", const char *speed = "", bool last = false)
{
    TransferProgress expected;
    expected.title = QString::fromUtf8(title);
    expected.remote = remote;
    expected.percent = percent;
    expected.current = current;
    expected.total = total;
    expected.size = QString::fromUtf8(size);
    expected.speed = QString::fromUtf8(speed);
    expected.last = last;
    return expected;
}

} // namespace

TEST(ProgressLine, ReadsTheShapeInWhateverLanguageGitSpeaks)
{
    struct Case {
        const char *line;
        bool endedByNewline;
        std::optional<TransferProgress> expected;
    };
    // endedByNewline says whether git ended the line with a newline; every case expecting last =
    // true has it set, and titles are stored without the "remote: " prefix, which sets remote
    // instead.
    const Case cases[] = {
        {"Receiving objects:  45% (4050/9000)", false, reportOf("Receiving objects", 45, 4050, 9000)},
        {"Receiving objects: 100% (9000/9000), 1.53 MiB | 26.58 MiB/s, done.", true,
            reportOf("Receiving objects", 100, 9000, 9000, false, "1.53 MiB", "26.58 MiB/s", true)},
        {"remote: Counting objects:  10% (900/9000)        ", false, reportOf("Counting objects", 10, 900, 9000, true)},
        {"remote: Enumerating objects: 9000, done.        ", true,
            reportOf("Enumerating objects", std::nullopt, 9000, std::nullopt, true, "", "", true)},
        {"Resolving deltas:   0% (0/2941)", false, reportOf("Resolving deltas", 0, 0, 2941)},
        {"Writing objects:  50% (2/4), 512 bytes | 512.00 KiB/s", false,
            reportOf("Writing objects", 50, 2, 4, false, "512 bytes", "512.00 KiB/s")},
        // Russian, as git 2.39 prints it.
        {"Получение объектов:  94% (8460/9000), 1.20 МиБ | 2.39 МиБ/с", false,
            reportOf("Получение объектов", 94, 8460, 9000, false, "1.20 МиБ", "2.39 МиБ/с")},
        {"remote: Сжатие объектов: 100% (6058/6058), готово.        ", true,
            reportOf("Сжатие объектов", 100, 6058, 6058, true, "", "", true)},
        // A translation may write the decimal mark as a comma.
        {"Empfange Objekte:  12% (1/8), 1,20 MiB | 3,50 MiB/s", false,
            reportOf("Empfange Objekte", 12, 1, 8, false, "1,20 MiB", "3,50 MiB/s")},
        {"Counting objects: 1234", false, reportOf("Counting objects", std::nullopt, 1234, std::nullopt)},
        // What is no report.
        {"Cloning into 'copy'...", true, std::nullopt},
        {"Клонирование в «copy»...", true, std::nullopt},
        {"remote: Total 9000 (delta 2941), reused 9000 (delta 2941), pack-reused 0", true, std::nullopt},
        {"warning: remote HEAD refers to nonexistent ref, unable to checkout", true, std::nullopt},
        {"fatal: repository 'file:///nowhere' does not exist", true, std::nullopt},
        {"", true, std::nullopt},
        {": 45% (1/2)", false, std::nullopt},
        // Counters that cannot be: more than all, or more than 100 %.
        {"Receiving objects: 100% (10/9)", false, std::nullopt},
        {"Receiving objects: 101% (9/9)", false, std::nullopt},
        {"Receiving objects:  50% (0/0)", false, std::nullopt},
        {"Receiving objects:  50% (99999999999999999999/99999999999999999999)", false, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        // Each line is parsed alone; SCOPED_TRACE puts the line into any failure message.
        const std::optional<TransferProgress> parsed = progress::parseLine(QString::fromUtf8(c.line), c.endedByNewline);
        // ASSERT, so a case whose presence differs stops before *c.expected is dereferenced.
        ASSERT_EQ(parsed.has_value(), c.expected.has_value());
        if (parsed) {
            EXPECT_EQ(*parsed, *c.expected);
        }
    }
}

TEST(ProgressReader, JoinsLinesCutBetweenPiecesAndSplitsOnBothLineEnds)
{
    // Six lines ended by both newline and carriage return; the clone and warning lines give no
    // report, leaving four.
    const QByteArray stream = QByteArray("Клонирование в «copy»...\n"
                                         "remote: Counting objects:   1% (1/90)   \r"
                                         "remote: Counting objects: 100% (90/90), done.\n"
                                         "Получение объектов:  50% (45/90)\r"
                                         "Получение объектов: 100% (90/90), 12.00 КиБ | 1.00 МиБ/с, готово.\n"
                                         "warning: something\n");
    const QList<TransferProgress> whole = ProgressReader().feed(stream);
    ASSERT_EQ(whole.size(), 4);
    // whole[0] is the first remote counting report, whole[3] the final Russian receive report with
    // size and speed.
    EXPECT_EQ(whole[0], reportOf("Counting objects", 1, 1, 90, true));
    EXPECT_EQ(whole[3], reportOf("Получение объектов", 100, 90, 90, false, "12.00 КиБ", "1.00 МиБ/с", true));

    // Every way of cutting the stream in two, through the middle of a
    // Cyrillic letter too, reads the same reports.
    for (qsizetype cut = 0; cut <= stream.size(); ++cut) {
        SCOPED_TRACE(cut);
        ProgressReader reader;
        // first(cut) and sliced(cut) together cover the stream exactly; cut runs from 0 to size
        // inclusive, so an empty first or second feed is tried too.
        QList<TransferProgress> pieces = reader.feed(QByteArrayView(stream).first(cut));
        pieces += reader.feed(QByteArrayView(stream).sliced(cut));
        EXPECT_EQ(pieces, whole);
    }

    // An unfinished line is no report yet.
    ProgressReader reader;
    // No line end yet, so the text is held rather than parsed.
    EXPECT_TRUE(reader.feed("Receiving objects:  45% (45/100)").isEmpty());
    // The lone carriage return completes the held line, giving one report.
    EXPECT_EQ(reader.feed("\r").size(), 1);
}

TEST(ProgressReader, NeverReadsTheTailOfAnOverlongLineAsAReport)
{
    ProgressReader reader;
    // 5000 bytes with no line end yield nothing.
    EXPECT_TRUE(reader.feed(QByteArray(5000, 'x')).isEmpty());
    // The report-shaped text ends the same overlong line that began with the junk, so it is not
    // read as a report.
    EXPECT_TRUE(reader.feed(" Receiving objects:  45% (45/100)\r").isEmpty());
    // After that line end the reader is back to normal and the next line gives one report.
    EXPECT_EQ(reader.feed("Receiving objects:  46% (46/100)\r").size(), 1);
}

TEST(ProgressLine, ErrorTextKeepsWhatGitSaidBesidesTheReports)
{
    const QString err
        = QStringLiteral("Cloning into 'copy'...\n"
                         "remote: Counting objects:  50% (1/2)\rremote: Counting objects: 100% (2/2), done.\n"
                         "Receiving objects:  50% (1/2)\r"
                         "fatal: the remote end hung up unexpectedly\n");
    // Both counting lines, including the one ended by a carriage return, and the unfinished
    // receiving line are removed; the clone and fatal lines keep their newlines.
    EXPECT_EQ(progress::withoutReports(err),
        QStringLiteral("Cloning into 'copy'...\nfatal: the remote end hung up unexpectedly\n"));
}

// A clone of thousands of commits through file://, in git's own English
// and in Russian: progress arrives while git works, with percentages
// between the first and the last, and the clone is whole.
TEST(RemoteProgress, CloneReportsIntermediatePercentagesInEveryLanguage)
{
    LargeRemote remote(3000);
    for (const GitLanguage *language : {&kEnglish, &kRussian}) {
        SCOPED_TRACE(language->name);
        // A language whose locale is missing is skipped rather than failed.
        if (!localeInstalled(language->locale))
            continue;
        QTemporaryDir parent;
        auto service = makeService();
        // environmentIn makes git speak the given language for this service's runs.
        service->setEnvironment(environmentIn(*language));
        QList<TransferProgress> reports;
        RemoteWatch watch;
        watch.onProgress = [&reports](const TransferProgress &report) { reports.append(report); };
        const GitResult cloned = await(service->clone(remote.url(), parent.path(), watch));
        ASSERT_TRUE(cloned.ok()) << cloned.message().toStdString();

        const auto intermediate = std::find_if(reports.cbegin(), reports.cend(),
            [](const TransferProgress &r) { return !r.remote && r.percent && *r.percent > 0 && *r.percent < 100; });
        EXPECT_NE(intermediate, reports.cend()) << "no percentage between 0 and 100 was reported";
        const auto transferred = std::find_if(reports.cbegin(), reports.cend(),
            [](const TransferProgress &r) { return !r.remote && r.last && !r.size.isEmpty(); });
        EXPECT_NE(transferred, reports.cend()) << "the transfer's size was never reported";
        // The reports stay out of what a failure would show.
        EXPECT_FALSE(cloned.stdErr.contains(QLatin1Char('%'))) << cloned.stdErr.toStdString();
        // The clone goes into a folder named after the last part of the remote's path.
        const QString copy = parent.filePath(QDir(remote.path()).dirName());
        // 3000 commits, matching the size LargeRemote was built with, so the clone is complete.
        EXPECT_EQ(runGit(copy, {"rev-list", "--count", "HEAD"}).out.trimmed(), QStringLiteral("3000"));
    }
}

// Cancelling a clone whose pack is partly received ends every process of
// it and leaves nothing of it: the folder goes when the clone made it, and
// a folder that was there (empty) stays, emptied.
TEST(RemoteProgress, CancelledCloneLeavesNothingBehind)
{
    LargeRemote remote(3000);
    for (const bool folderExisted : {false, true}) {
        SCOPED_TRACE(folderExisted ? "into an empty folder" : "into a new folder");
        QTemporaryDir parent;
        const QString target = parent.filePath(QDir(remote.path()).dirName());
        if (folderExisted) {
            ASSERT_TRUE(QDir().mkpath(target));
        }
        auto service = makeService();
        // The environment from stalledEnvironment is used so the clone is still receiving when the
        // cancel arrives, which the wait below relies on.
        service->setEnvironment(remote.stalledEnvironment(200000));
        int receiving = 0;
        RemoteWatch watch;
        watch.cancellation = std::make_shared<Cancellation>();
        watch.onProgress = [&receiving](const TransferProgress &report) {
            if (!report.remote && report.percent && *report.percent > 0)
                ++receiving;
        };
        // The task is started but not awaited; it runs while qWaitFor spins the event loop.
        QCoro::Task<GitResult> cloning = service->clone(remote.url(), parent.path(), watch);
        // Waits up to 60 seconds for a local report above 0 percent, so the cancel lands mid-pack.
        ASSERT_TRUE(QTest::qWaitFor([&] { return receiving > 0; }, 60000)) << "the pack never started arriving";
        // The .git folder exists, so there is something on disk the cancel must clean up.
        ASSERT_TRUE(QDir(target).exists(QStringLiteral(".git")));
        watch.cancellation->cancel();
        const GitResult result = await(std::move(cloning));

        EXPECT_TRUE(result.cancelled);
        EXPECT_FALSE(result.ok());
        // The folder is removed only when the clone created it.
        EXPECT_EQ(QDir(target).exists(), folderExisted);
        if (folderExisted) {
            // Hidden and system entries are included so a leftover .git would make the folder
            // count as not empty.
            EXPECT_TRUE(QDir(target).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot));
        }
        // Every child process of the run must end within 10 seconds.
        EXPECT_TRUE(QTest::qWaitFor([] { return liveProcessCount() == 0; }, 10000));
    }
}

// A fetch stopped partway leaves the repository as git leaves it: the
// remote-tracking branch still points where it did, and the next fetch
// completes.
TEST(RemoteProgress, CancelledFetchLeavesTheRefsUntouched)
{
    LargeRemote remote(3000);
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("own");
    repo.addRemote("origin", remote.url());
    auto service = makeService();
    service->setEnvironment(remote.stalledEnvironment(200000));
    bool receiving = false;
    RemoteWatch watch;
    watch.cancellation = std::make_shared<Cancellation>();
    watch.onProgress = [&receiving](const TransferProgress &report) {
        // Once set the flag stays set, whatever later reports say.
        receiving = receiving || (!report.remote && report.percent && *report.percent > 0);
    };
    QCoro::Task<GitResult> fetching = service->fetch(repo.path(), watch);
    ASSERT_TRUE(QTest::qWaitFor([&] { return receiving; }, 60000));
    watch.cancellation->cancel();
    const GitResult result = await(std::move(fetching));
    EXPECT_TRUE(result.cancelled);
    // The remote was added without fetching, so refs/remotes/origin/main never existed, and the
    // cancelled fetch did not create it.
    EXPECT_NE(repo.tryGit({"rev-parse", "--verify", "-q", "refs/remotes/origin/main"}).exitCode, 0);
    EXPECT_TRUE(QTest::qWaitFor([] { return liveProcessCount() == 0; }, 10000));

    // A new service without the stalled environment, so this fetch is not slowed.
    auto unhindered = makeService();
    const GitResult fetched = await(unhindered->fetch(repo.path()));
    ASSERT_TRUE(fetched.ok()) << fetched.message().toStdString();
    EXPECT_EQ(repo.rev("refs/remotes/origin/main"), runGit(remote.path(), {"rev-parse", "main"}).out.trimmed());
}

// Cancelling before git starts runs nothing; a push that succeeded is not
// reported as cancelled by a later click.
TEST(RemoteProgress, CancelOutsideTheRunChangesNothing)
{
    RepoWithOrigin f;
    // The new commit exists only locally, so the bare repository's main differs until a push
    // lands.
    f.repo->write("b.txt", "b\n").commit("second");
    auto service = makeService();
    RemoteWatch early;
    early.cancellation = std::make_shared<Cancellation>();
    // Cancelled before the push starts, so no git process runs and the bare main stays behind.
    early.cancellation->cancel();
    const GitResult stopped = await(service->push(f.repo->path(), early));
    EXPECT_TRUE(stopped.cancelled);
    EXPECT_NE(runGit(f.bare.path(), {"rev-parse", "main"}).out.trimmed(), f.repo->head());

    RemoteWatch late;
    late.cancellation = std::make_shared<Cancellation>();
    const GitResult pushed = await(service->push(f.repo->path(), late));
    // The cancel comes after the push already finished, so it must not alter the returned result.
    late.cancellation->cancel();
    EXPECT_TRUE(pushed.ok()) << pushed.message().toStdString();
    EXPECT_FALSE(pushed.cancelled);
    EXPECT_EQ(runGit(f.bare.path(), {"rev-parse", "main"}).out.trimmed(), f.repo->head());
}
