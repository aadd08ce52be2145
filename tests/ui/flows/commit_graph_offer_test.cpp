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
void restart(FlowFixture &f)
{
    f.state = std::make_unique<AppState>();
    f.state->git()->setEnvironment(pinnedEnvironment());
    f.state->setPrompts(&f.prompts);
    f.state->setSlowLoadThreshold(std::chrono::milliseconds(0));
}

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
    await(f.state->acceptCommitGraphOffer());
    EXPECT_FALSE(hasCommitGraphFile(repo));

    // A new run offers again, and the click writes the graph.
    restart(f);
    f.open(repo.path());
    ASSERT_TRUE(f.state->offersCommitGraph());
    await(f.state->acceptCommitGraphOffer());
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

    await(f.state->declineCommitGraphOffer());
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
