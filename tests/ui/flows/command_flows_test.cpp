/*
 * Checks that each command id of the command table, passed to AppState::runCommand, reaches the
 * behaviour meant for it. Root flow commands run one by one on a fresh clone of a bare remote.
 * Each has a setup step and a completion predicate, and the event loop is pumped until the
 * predicate holds; the questions asked must then match exactly. The table is walked afterwards: a
 * root flow row without a case here fails, and every other row runs on a fixture with no
 * repository open and must ask nothing and leave the state idle.
 */
#include "core/tiling/command_table.h"
#include "flow_fixture.h"

using namespace corvane;
using namespace corvane::test;

namespace {

// Pumps the Qt event loop until the condition holds or 30 seconds pass and returns whether it
// held, so a flow that never finishes fails instead of hanging the test.
bool processUntil(const std::function<bool()> &condition)
{
    return QTest::qWaitFor(condition, 30000);
}

// A commit on the remote's main that the repository does not have yet.
void commitElsewhere(RepoWithOrigin &r)
{
    // A second clone pushes a commit, moving the bare main past the repository's copy so that pull
    // and fetch have something to bring in.
    std::unique_ptr<TempRepo> other = cloneOf(r.bare);
    other->write("elsewhere.txt", "e\n").commit("elsewhere");
    other->git({"push", "-q", "origin", "main"});
}

QString revision(const TempRepo &repo, const QString &name)
{
    // Trimmed so the hash compares equal to head() and to other revisions.
    return runGit(repo.path(), {"rev-parse", name}).out.trimmed();
}

} // namespace

// Each command of the table that a root flow runs reaches that flow: the
// question it asks, or what git did.
TEST(CommandFlow, EveryRootCommandOfTheTableRunsItsOwnFlow)
{
    struct Case {
        const char *id;
        QStringList asked;
        std::function<void(RepoWithOrigin &)> prepare;
        std::function<bool(AppState &, RepoWithOrigin &)> done;
    };
    // nothing skips setup; idle treats the flow as finished once the state is no longer busy.
    const auto nothing = [](RepoWithOrigin &) {};
    const auto idle = [](AppState &state, RepoWithOrigin &) { return !state.busy(); };
    const Case cases[] = {
        {"settings", {"askForSettings"}, nothing, idle},
        {"errorLog", {"showErrorLog"}, nothing, idle},
        {"open", {"chooseFolder"}, nothing, idle},
        {"init", {"showRepositoryCreation"}, nothing, idle},
        {"clone", {"askForClone"}, nothing, idle},
        {"search", {"askForProjectToClone"}, nothing, idle},
        {"newBranch", {"askForBranchName"}, nothing, idle},
        {"refresh", {}, [](RepoWithOrigin &r) { r.repo->write("new.txt", "n\n"); },
            [](AppState &state, RepoWithOrigin &) {
                // new.txt was written after the fixture opened the repository, so only a rescan
                // can list it among the changes.
                const auto &repo = state.repository();
                return repo && !state.busy()
                    && std::any_of(repo->changes.cbegin(), repo->changes.cend(),
                        [](const GitChange &change) { return change.path == QLatin1String("new.txt"); });
            }},
        {"pull", {}, commitElsewhere,
            [](AppState &state, RepoWithOrigin &r) {
                // After a pull the local HEAD must equal the remote's main.
                return !state.busy() && state.statusMessage() == QLatin1String("branchUpdated")
                    && r.repo->head() == revision(r.bare, QStringLiteral("main"));
            }},
        {"push", {}, [](RepoWithOrigin &r) { r.repo->write("mine.txt", "m\n").commit("mine"); },
            [](AppState &state, RepoWithOrigin &r) {
                return !state.busy() && state.statusMessage() == QLatin1String("changesPushed")
                    && revision(r.bare, QStringLiteral("main")) == r.repo->head();
            }},
        {"fetch", {}, commitElsewhere,
            [](AppState &state, RepoWithOrigin &r) {
                // Fetch only moves origin/main to the remote's tip and leaves the local branch
                // alone.
                return !state.busy() && state.statusMessage() == QLatin1String("updatesFetched")
                    && revision(*r.repo, QStringLiteral("origin/main")) == revision(r.bare, QStringLiteral("main"));
            }},
        // With no clone, fetch, pull or push running there is nothing to stop
        // (stopping one is the transfer window tests' part).
        {"cancel", {}, nothing, idle},
    };
    // Collects every case id for the table check below.
    QStringList covered;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.id);
        covered.append(QString::fromLatin1(c.id));
        RepoWithOrigin r;
        FlowFixture f;
        f.open(r.repo->path());
        c.prepare(r);
        // runCommand is not awaited, which is why completion is polled with processUntil.
        f.state->runCommand(QString::fromLatin1(c.id));
        EXPECT_TRUE(processUntil([&] { return c.done(*f.state, r); })) << f.state->statusMessage().toStdString();
        // An empty expected list means the flow ran without asking anything.
        EXPECT_EQ(f.prompts.asked, c.asked);
    }

    // A new row gets a case here; the workspace's own commands run no flow.
    for (const Command &command : commandTable()) {
        SCOPED_TRACE(command.id.toStdString());
        // Root flow rows only need a case above.
        if (command.action == CommandAction::RootFlow) {
            EXPECT_TRUE(covered.contains(command.id));
            continue;
        }
        // The fixture never opens a repository, so these commands run with none loaded.
        FlowFixture f;
        f.state->runCommand(command.id);
        EXPECT_FALSE(f.state->busy());
        EXPECT_TRUE(f.prompts.asked.isEmpty()) << f.prompts.asked.join(", ").toStdString();
    }
}
