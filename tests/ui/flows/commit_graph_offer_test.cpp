#include "flow_fixture.h"

#include "core/app/performance_offers.h"
#include "core/app/settings_file.h"

#include <QFileInfo>

#include <nlohmann/json.hpp>

using namespace corvane;
using namespace corvane::test;
using namespace std::chrono_literals;

namespace {

bool hasCommitGraphFile(const TempRepo &repo)
{
    return QFileInfo(repo.file(".git/objects/info/commit-graph")).isFile()
        || QFileInfo(repo.file(".git/objects/info/commit-graphs/commit-graph-chain")).isFile();
}

// The top-level keys of a settings.json, in order.
std::vector<std::string> keysOf(const QByteArray &json)
{
    std::vector<std::string> keys;
    const auto parsed = nlohmann::ordered_json::parse(json.begin(), json.end(), nullptr, false);
    if (parsed.is_object())
        for (const auto &item : parsed.items())
            keys.push_back(item.key());
    return keys;
}

// A new root state over the same settings folder, as after a restart, that
// counts every load as slow.
void restart(FlowFixture &f, qint64 hugeIndexBytes = maintenance::hugeIndexBytes)
{
    f.state = std::make_unique<AppState>();
    f.state->git()->setEnvironment(pinnedEnvironment());
    f.state->setPrompts(&f.prompts);
    f.state->setSlowLoadThreshold(std::chrono::milliseconds(0));
    f.state->setHugeIndexBytes(hugeIndexBytes);
}

// What the repository's configuration says about feature.manyFiles, as
// git reads it; empty when unset.
QString manyFilesSetting(TempRepo &repo)
{
    return repo.tryGit({"config", "--type=bool", "--get", "feature.manyFiles"}).out.trimmed();
}

// Every repository with an index counts as huge.
constexpr qint64 kAnyIndexIsHuge = 1;

} // namespace

TEST(CommitGraphOffer, OnlyASlowLoadWithoutACommitGraphIsOffered)
{
    struct Case {
        const char *name;
        std::chrono::milliseconds threshold;
        bool graphWritten;
        bool offered;
    };
    const Case cases[] = {
        {"slow, no graph", 0ms, false, true},
        {"fast, no graph", 1h, false, false},
        {"slow, graph present", 0ms, true, false},
    };
    for (const Case &c : cases) {
        TempRepo repo;
        repo.write("a.txt", "a\n").commit("first");
        if (c.graphWritten)
            repo.git({"commit-graph", "write", "--reachable", "--split"});
        FlowFixture f;
        f.state->setSlowLoadThreshold(c.threshold);
        f.open(repo.path());
        EXPECT_EQ(f.state->offersCommitGraph(), c.offered) << c.name;
        EXPECT_EQ(f.state->statusMessage(), c.offered ? QStringLiteral("commitGraphOffer") : QString()) << c.name;
        EXPECT_FALSE(f.state->statusIsError()) << c.name;
        EXPECT_FALSE(f.state->busy()) << c.name;
        // Offering changes nothing in the repository.
        EXPECT_EQ(hasCommitGraphFile(repo), c.graphWritten) << c.name;
    }
}

// The workspace's status line shows no messages: an offer made there would
// be used up unseen. It comes when the dashboard shows the next load.
TEST(CommitGraphOffer, TheWorkspaceKeepsTheOfferForTheDashboard)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    FlowFixture f;
    f.state->setSlowLoadThreshold(0ms);
    f.state->setTilingMode(true);
    f.open(repo.path());
    ASSERT_TRUE(f.state->tilingWorkspaceShown());
    EXPECT_FALSE(f.state->offersCommitGraph());
    EXPECT_EQ(f.state->statusMessage(), QString());

    f.state->setTilingMode(false);
    f.open(repo.path());
    EXPECT_TRUE(f.state->offersCommitGraph());
    EXPECT_FALSE(hasCommitGraphFile(repo));
}

TEST(CommitGraphOffer, AcceptingWritesTheGraphAsACommandAndTheOfferComesOncePerRun)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first").write("b.txt", "b\n").commit("second");
    FlowFixture f;
    f.state->setSlowLoadThreshold(0ms);
    f.open(repo.path());
    ASSERT_TRUE(f.state->offersCommitGraph());

    // Another message replaces the offer; reloading does not bring it back.
    await(f.state->refresh());
    EXPECT_FALSE(f.state->offersCommitGraph());
    EXPECT_FALSE(hasCommitGraphFile(repo));
    // Accepting an offer that is no longer shown does nothing.
    await(f.state->acceptPerformanceOffer());
    EXPECT_FALSE(hasCommitGraphFile(repo));

    // A new run offers again, and the click writes the graph.
    restart(f);
    f.open(repo.path());
    ASSERT_TRUE(f.state->offersCommitGraph());
    await(f.state->acceptPerformanceOffer());
    EXPECT_TRUE(hasCommitGraphFile(repo));
    EXPECT_EQ(repo.tryGit({"commit-graph", "verify"}).exitCode, 0);
    EXPECT_EQ(f.state->statusMessage(), QStringLiteral("commitGraphWritten"));
    EXPECT_FALSE(f.state->statusIsError());
    EXPECT_FALSE(f.state->busy());
    EXPECT_FALSE(f.state->offersCommitGraph());
    EXPECT_TRUE(f.state->repository());
}

TEST(CommitGraphOffer, ARefusalIsRememberedAcrossRunsInItsOwnFile)
{
    TempRepo declined;
    declined.write("a.txt", "a\n").commit("first");
    TempRepo other;
    other.write("b.txt", "b\n").commit("first");
    FlowFixture f;
    f.state->setSlowLoadThreshold(0ms);
    f.open(declined.path());
    ASSERT_TRUE(f.state->offersCommitGraph());
    const std::vector<std::string> settingsKeys = keysOf(f.savedSettings());
    ASSERT_FALSE(settingsKeys.empty());

    await(f.state->declinePerformanceOffer());
    EXPECT_FALSE(f.state->offersCommitGraph());
    EXPECT_TRUE(f.state->statusMessage().isEmpty());
    EXPECT_FALSE(hasCommitGraphFile(declined));
    EXPECT_TRUE(QFileInfo(f.settings.filePath(QString::fromLatin1(PerformanceOffers::fileName))).isFile());
    EXPECT_EQ(keysOf(f.savedSettings()), settingsKeys);

    restart(f);
    await(f.state->initialize());
    ASSERT_TRUE(f.state->repository());
    EXPECT_EQ(f.state->repository()->path, canonical(declined.path()));
    EXPECT_FALSE(f.state->offersCommitGraph());
    EXPECT_FALSE(hasCommitGraphFile(declined));
    // The refusal was for that repository only.
    f.open(other.path());
    EXPECT_TRUE(f.state->offersCommitGraph());
    EXPECT_EQ(keysOf(f.savedSettings()), settingsKeys);
}

TEST(ManyFilesOffer, OfferedForAHugeRepositoryWithACommitGraphAndWithoutTheSetting)
{
    struct Case {
        const char *name;
        bool graphWritten;
        qint64 hugeIndexBytes;
        const char *setting; // nullptr: unset
        std::optional<PerformanceOffer> offered;
    };
    const Case cases[] = {
        {"no graph: the graph comes first", false, kAnyIndexIsHuge, nullptr, PerformanceOffer::CommitGraph},
        {"graph, huge, unset", true, kAnyIndexIsHuge, nullptr, PerformanceOffer::ManyFiles},
        {"graph, huge, set to false", true, kAnyIndexIsHuge, "false", PerformanceOffer::ManyFiles},
        {"graph, huge, already on", true, kAnyIndexIsHuge, "true", std::nullopt},
        {"graph, small", true, maintenance::hugeIndexBytes, nullptr, std::nullopt},
    };
    for (const Case &c : cases) {
        TempRepo repo;
        repo.write("a.txt", "a\n").commit("first");
        if (c.graphWritten)
            repo.git({"commit-graph", "write", "--reachable"});
        if (c.setting)
            repo.git({"config", "feature.manyFiles", c.setting});
        const QString settingBefore = manyFilesSetting(repo);
        FlowFixture f;
        f.state->setSlowLoadThreshold(0ms);
        f.state->setHugeIndexBytes(c.hugeIndexBytes);
        f.open(repo.path());
        EXPECT_EQ(f.state->performanceOffer(), c.offered) << c.name;
        EXPECT_EQ(f.state->offersManyFiles(), c.offered == PerformanceOffer::ManyFiles) << c.name;
        EXPECT_EQ(f.state->statusMessage().isEmpty(), !c.offered) << c.name;
        if (c.offered == PerformanceOffer::ManyFiles) {
            EXPECT_EQ(f.state->statusMessage(), QStringLiteral("manyFilesOffer")) << c.name;
        }
        // Offering changes nothing in the repository.
        EXPECT_EQ(manyFilesSetting(repo), settingBefore) << c.name;
        EXPECT_EQ(hasCommitGraphFile(repo), c.graphWritten) << c.name;
    }
}

TEST(ManyFilesOffer, AcceptingTurnsTheSettingOnAsACommandAndTheOfferComesOncePerRun)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    repo.git({"commit-graph", "write", "--reachable"});
    FlowFixture f;
    restart(f, kAnyIndexIsHuge);
    f.open(repo.path());
    ASSERT_TRUE(f.state->offersManyFiles());

    // Another message replaces the offer; opening the repository again in
    // the same run does not bring it back, and nothing was changed.
    await(f.state->refresh());
    EXPECT_FALSE(f.state->performanceOffer());
    f.open(repo.path());
    EXPECT_FALSE(f.state->performanceOffer());
    await(f.state->acceptPerformanceOffer());
    EXPECT_EQ(manyFilesSetting(repo), QString());

    restart(f, kAnyIndexIsHuge);
    f.open(repo.path());
    ASSERT_TRUE(f.state->offersManyFiles());
    await(f.state->acceptPerformanceOffer());
    EXPECT_EQ(manyFilesSetting(repo), QStringLiteral("true"));
    EXPECT_EQ(f.state->statusMessage(), QStringLiteral("manyFilesEnabled"));
    EXPECT_FALSE(f.state->statusIsError());
    EXPECT_FALSE(f.state->busy());
    EXPECT_FALSE(f.state->performanceOffer());
    EXPECT_TRUE(f.state->repository());
    // With the setting on there is nothing left to offer.
    restart(f, kAnyIndexIsHuge);
    f.open(repo.path());
    EXPECT_FALSE(f.state->performanceOffer());
}

TEST(ManyFilesOffer, EachRefusalIsRememberedForItsOwnKindOfOffer)
{
    // Without a commit-graph and huge: both offers apply, the graph first.
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    FlowFixture f;
    restart(f, kAnyIndexIsHuge);
    f.open(repo.path());
    ASSERT_TRUE(f.state->offersCommitGraph());
    const std::vector<std::string> settingsKeys = keysOf(f.savedSettings());
    ASSERT_FALSE(settingsKeys.empty());
    await(f.state->declinePerformanceOffer());
    EXPECT_TRUE(f.state->statusMessage().isEmpty());

    // The graph's refusal leaves the other offer standing.
    restart(f, kAnyIndexIsHuge);
    f.open(repo.path());
    ASSERT_TRUE(f.state->offersManyFiles());
    await(f.state->declinePerformanceOffer());
    EXPECT_FALSE(f.state->performanceOffer());
    EXPECT_TRUE(f.state->statusMessage().isEmpty());

    restart(f, kAnyIndexIsHuge);
    f.open(repo.path());
    EXPECT_FALSE(f.state->performanceOffer());
    const PerformanceOffers offers(f.settings.path());
    EXPECT_TRUE(offers.declined(repo.path(), PerformanceOffer::CommitGraph));
    EXPECT_TRUE(offers.declined(repo.path(), PerformanceOffer::ManyFiles));
    // Refusing changed nothing in the repository or in settings.json.
    EXPECT_FALSE(hasCommitGraphFile(repo));
    EXPECT_EQ(manyFilesSetting(repo), QString());
    EXPECT_EQ(keysOf(f.savedSettings()), settingsKeys);
}
