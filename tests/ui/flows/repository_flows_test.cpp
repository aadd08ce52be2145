/*
 * Covers how the root state opens a repository: from the folder chooser, from a command-line
 * folder at startup, or from lastPath in settings.json, and what it then records in the recent
 * list and the saved settings. Answers come from ScriptedPrompts; a cancelled or failed choice
 * keeps the open repository. Startup also asks for consent, and its answer decides between asking
 * for the identity and quitting.
 */
#include "flow_fixture.h"

using namespace corvane;
using namespace corvane::test;

TEST(OpenFlow, TheFolderChooserOpensTheTopLevelAndRemembersIt)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").write("sub/b.txt", "b\n").commit("first");
    FlowFixture f;
    // Choosing a subfolder; the flow should resolve it to the repository's top level.
    f.prompts.folders = {repo.file(QStringLiteral("sub"))};
    await(f.state->pickRepository());

    const QString top = canonical(repo.path());
    ASSERT_TRUE(f.state->repository()) << f.state->statusMessage().toStdString();
    EXPECT_EQ(f.state->repository()->path, top);
    EXPECT_EQ(f.state->pathField(), top);
    EXPECT_EQ(f.state->recentRepositories(), QStringList {top});
    // The chosen repository is saved as lastPath in settings.json.
    EXPECT_TRUE(f.savedSettings().contains("\"lastPath\":\"" + top.toUtf8() + "\""));
    EXPECT_FALSE(f.state->busy());

    // The next chooser starts in the open repository; cancelling it keeps
    // everything as it was.
    await(f.state->pickRepository());
    // No folder is scripted for the second chooser, so it cancels; the first chooser started with
    // an empty folder because nothing was open.
    EXPECT_EQ(f.prompts.folderStarts, (QList<QString> {QString(), top}));
    EXPECT_EQ(f.state->repository()->path, top);
    EXPECT_EQ(f.state->recentRepositories(), QStringList {top});
}

TEST(OpenFlow, AFolderOutsideAnyRepositoryKeepsTheOpenOneAndReportsWhy)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    // An empty folder that is not a repository.
    TempRepo plain(TempRepo::Kind::Empty);
    FlowFixture f;
    f.open(repo.path());
    const auto before = f.state->repository();

    f.prompts.folders = {plain.path()};
    await(f.state->pickRepository());
    // The same snapshot pointer shows the open repository was not replaced.
    EXPECT_EQ(f.state->repository(), before);
    EXPECT_TRUE(f.state->statusIsError());
    EXPECT_EQ(f.state->recentErrors().size(), 1);
    // The failed folder is not added to the recent list.
    EXPECT_EQ(f.state->recentRepositories(), QStringList {canonical(repo.path())});
}

TEST(StartupFlow, AFolderFromTheCommandLineOpensItsRepositoryAndIsRemembered)
{
    TempRepo last;
    last.write("a.txt", "a\n").commit("first");
    TempRepo named;
    named.write("deep/er/b.txt", "b\n").commit("first");
    FlowFixture f;
    // lastPath names another repository; the command-line folder takes precedence and replaces it.
    f.writeSettings("{\"lastPath\":\"" + last.path().toUtf8() + "\",\"recentRepositories\":[]}");
    await(f.state->initialize(named.file(QStringLiteral("deep/er"))));

    const QString top = canonical(named.path());
    EXPECT_TRUE(f.state->startupReady());
    ASSERT_TRUE(f.state->repository()) << f.state->statusMessage().toStdString();
    EXPECT_EQ(f.state->repository()->path, top);
    EXPECT_EQ(f.state->recentRepositories(), QStringList {top});
    EXPECT_TRUE(f.savedSettings().contains("\"lastPath\":\"" + top.toUtf8() + "\""));
    // The fixture recorded consent beforehand, so nothing is asked.
    EXPECT_TRUE(f.prompts.asked.isEmpty()) << f.prompts.asked.join(", ").toStdString();
}

TEST(StartupFlow, TheLastRepositoryIsReopenedWithoutBeingRemembered)
{
    TempRepo last;
    last.write("a.txt", "a\n").commit("first");
    FlowFixture f;
    f.writeSettings("{\"lastPath\":\"" + last.path().toUtf8() + "\",\"recentRepositories\":[]}");
    await(f.state->initialize());
    ASSERT_TRUE(f.state->repository());
    EXPECT_EQ(f.state->repository()->path, canonical(last.path()));
    // Reopening from lastPath does not put the repository on the recent list.
    EXPECT_TRUE(f.state->recentRepositories().isEmpty());
}

TEST(StartupFlow, ConsentDecidesWhetherTheIdentityIsAskedOrTheApplicationQuits)
{
    struct Case {
        const char *label;
        std::optional<ConsentResult> answer;
        QStringList asked;
        bool ready;
        bool quits;
    };
    const Case cases[] = {
        {"accepted now", ConsentResult::Accepted, {"askForConsent", "askForIdentity"}, true, false},
        {"accepted before", ConsentResult::Existing, {"askForConsent"}, true, false},
        {"exit", std::nullopt, {"askForConsent"}, false, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // No consent record is written, so startup asks for consent.
        FlowFixture f(false);
        f.prompts.consents = {c.answer};
        bool quit = false;
        QObject::connect(f.state.get(), &AppState::quitRequested, [&] { quit = true; });
        await(f.state->initialize());
        EXPECT_EQ(f.prompts.asked, c.asked);
        EXPECT_EQ(f.state->startupReady(), c.ready);
        EXPECT_EQ(quit, c.quits);
    }
}
