/*
 * Drives the clone, project-search and create-repository flows of the root state through scripted
 * prompts. Each test checks what a flow leaves behind: the opened repository, the path remembered
 * in the recent list and in saved settings, the status line, the error log and the files on disk.
 * Failing flows must open nothing, leave no folder behind, and keep a credential from the clone
 * address out of every message and setting. Some tests start `openRepository` without awaiting it,
 * so the busy flag stays held while a dialog is tried, and then await that task at the end so it
 * finishes inside the test.
 */
#include "flow_fixture.h"

#include "core/git/repository_templates.h"
#include "core/localization/localization.h"

#include <QUrl>

using namespace corvane;
using namespace corvane::test;

namespace {

// Compares against the canonical path because the repository records its resolved top-level
// folder. The settings check is a raw substring match on `"lastPath":"<path>"`, so it holds only
// while the JSON is written without spaces and the path needs no escaping. The `ASSERT_TRUE`
// returns from this helper only, not from the calling test.
void expectOpenedAndRemembered(FlowFixture &f, const QString &path)
{
    const QString top = canonical(path);
    ASSERT_TRUE(f.state->repository()) << f.state->statusMessage().toStdString();
    EXPECT_EQ(f.state->repository()->path, top);
    EXPECT_EQ(f.state->pathField(), top);
    EXPECT_EQ(f.state->recentRepositories().value(0), top);
    EXPECT_TRUE(f.savedSettings().contains("\"lastPath\":\"" + top.toUtf8() + "\""));
    EXPECT_FALSE(f.state->busy());
}

} // namespace

TEST(CloneFlow, ALocalRemoteIsClonedByPathOrFileUrlThenOpenedAndRemembered)
{
    RepoWithOrigin remote; // the bare remote and a clone holding its head
    const struct {
        const char *label;
        QString url;
    } cases[] = {
        {"path", remote.bare.path()},
        {"file url", QUrl::fromLocalFile(remote.bare.path()).toString()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        QTemporaryDir parent;
        FlowFixture f;
        // The scripted dialog answers with this address and parent folder, as if the user had
        // filled in the form.
        f.prompts.clones = {CloneRequest {c.url, parent.path()}};
        await(f.state->showCloneDialog());

        // Opened directly, the clone dialog starts with an empty address. The project search
        // passes a prefilled one instead.
        EXPECT_EQ(f.prompts.cloneInitialUrls, QStringList {QString()});
        const QString target = GitService::cloneTargetPath(c.url, parent.path());
        expectOpenedAndRemembered(f, target);
        EXPECT_EQ(f.state->statusMessage(), QStringLiteral("repositoryCloned"));
        EXPECT_FALSE(f.state->statusIsError());
        EXPECT_EQ(runGit(target, {"rev-parse", "HEAD"}).out.trimmed(), remote.repo->head());
    }
}

TEST(CloneFlow, RefusedOrFailedClonesOpenNothingAndNeverShowTheSecret)
{
    QTemporaryDir parent;
    // The token is placed once as the HTTPS password and once as the HTTPS user. Each clone fails,
    // and no status line, logged error or saved setting may contain the token.
    const QString secret = QStringLiteral("s3cr3t-token");
    const struct {
        const char *label;
        QString url;
    } cases[] = {
        {"password in an HTTPS address",
            QStringLiteral("https://alice:") + secret + QStringLiteral("@127.0.0.1/x.git")},
        {"token as the HTTPS user", QStringLiteral("https://") + secret + QStringLiteral("@127.0.0.1/x.git")},
        {"no repository at the path", parent.filePath(QStringLiteral("missing.git"))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        FlowFixture f;
        f.prompts.clones = {CloneRequest {c.url, parent.path()}};
        await(f.state->showCloneDialog());

        EXPECT_FALSE(f.state->repository());
        EXPECT_FALSE(f.state->busy());
        EXPECT_TRUE(f.state->statusIsError());
        EXPECT_FALSE(f.state->statusMessage().isEmpty());
        EXPECT_FALSE(f.state->statusMessage().contains(secret)) << f.state->statusMessage().toStdString();
        // Exactly one error is logged for each failed clone.
        ASSERT_EQ(f.state->recentErrors().size(), 1);
        EXPECT_FALSE(f.state->recentErrors().first().message.contains(secret));
        EXPECT_FALSE(f.savedSettings().contains(secret.toUtf8()));
        EXPECT_TRUE(f.state->recentRepositories().isEmpty());
        // Nothing is left behind in the parent folder.
        EXPECT_TRUE(QDir(parent.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    }
}

TEST(CloneFlow, WhileACommandRunsNoDialogOpensAndTheUserIsToldToWait)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    FlowFixture f;
    // Opening holds the busy flag until git answers.
    QCoro::Task<void> opening = f.state->openRepository(repo.path());
    ASSERT_TRUE(f.state->busy());
    await(f.state->showCloneDialog());
    EXPECT_EQ(f.state->statusMessage(), QStringLiteral("waitForTheCurrentOperationToFinish"));
    EXPECT_FALSE(f.state->statusIsError());
    await(f.state->showProjectSearchDialog());
    await(f.state->showInitDialog());
    EXPECT_TRUE(f.prompts.asked.isEmpty()) << f.prompts.asked.join(", ").toStdString();
    // Finishes the open before the fixture goes away.
    await(std::move(opening));
}

TEST(CloneFlow, ACommandStartedWhileTheDialogWasOpenKeepsTheCloneFromRunning)
{
    RepoWithOrigin remote;
    QTemporaryDir parent;
    FlowFixture f;
    std::optional<QCoro::Task<void>> opening;
    // The hook runs while the clone dialog is open and starts another command. When the dialog
    // returns, the clone is refused because the state is busy, and nothing is written into the
    // parent folder.
    f.prompts.whileCloneAsked = [&] { opening.emplace(f.state->openRepository(remote.repo->path())); };
    f.prompts.clones = {CloneRequest {remote.bare.path(), parent.path()}};
    await(f.state->showCloneDialog());

    EXPECT_EQ(f.state->statusMessage(), QStringLiteral("waitForTheCurrentOperationToFinish"));
    EXPECT_TRUE(QDir(parent.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    ASSERT_TRUE(opening);
    await(std::move(*opening));
    // The command started during the dialog still completes and opens its own repository.
    EXPECT_EQ(f.state->repository()->path, canonical(remote.repo->path()));
    EXPECT_FALSE(f.state->busy());
}

TEST(ProjectSearchFlow, AChosenProjectPrefillsTheCloneDialogAndIsCloned)
{
    RepoWithOrigin remote; // the bare remote and a clone holding its head
    QTemporaryDir parent;
    FlowFixture f;
    const QString url = QUrl::fromLocalFile(remote.bare.path()).toString();
    // The search returns this address, and it becomes the clone dialog's initial address, as
    // `cloneInitialUrls` shows.
    f.prompts.projectsToClone = {url};
    f.prompts.clones = {CloneRequest {url, parent.path()}};
    await(f.state->showProjectSearchDialog());

    EXPECT_EQ(f.prompts.asked, (QStringList {"askForProjectToClone", "askForClone"}));
    // The search dialog is given the state's own hosting search service.
    EXPECT_EQ(f.prompts.searchServices, QList<HostingSearchService *> {f.state->searchService()});
    EXPECT_EQ(f.prompts.cloneInitialUrls, QStringList {url});
    expectOpenedAndRemembered(f, GitService::cloneTargetPath(url, parent.path()));

    // Closing the search without a choice asks nothing more.
    f.prompts.asked.clear();
    await(f.state->showProjectSearchDialog());
    EXPECT_EQ(f.prompts.asked, QStringList {"askForProjectToClone"});
}

TEST(CreateFlow, ANewNestedFolderGetsStarterFilesAndAnInitialCommitAndIsOpened)
{
    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("projects/new-app"));
    FlowFixture f;
    // A nested folder whose parent does not exist yet, a chosen branch name, starter files built
    // by `RepositoryTemplates::files`, and an initial commit.
    const ScriptedPrompts::CreationChoice choice {.folder = folder,
        .initialBranch = QStringLiteral("trunk"),
        .files = RepositoryTemplates::files(
            QStringLiteral("Jane Doe"), QStringLiteral("Python"), QStringLiteral("MIT"), folder, true),
        .initialCommit = true};
    f.prompts.creations = {choice};
    await(f.state->showInitDialog());

    EXPECT_TRUE(f.prompts.creationErrors.isEmpty()) << f.prompts.creationErrors.join(", ").toStdString();
    expectOpenedAndRemembered(f, folder);
    EXPECT_TRUE(f.state->statusMessage().isEmpty());
    EXPECT_FALSE(f.state->statusIsError());
    EXPECT_EQ(f.state->repository()->currentBranch, QStringLiteral("trunk"));

    QFile readme(folder + QStringLiteral("/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    // The README title is taken from the folder name `new-app`.
    EXPECT_EQ(readme.readAll(), "# new-app\n");
    QFile license(folder + QStringLiteral("/LICENSE"));
    ASSERT_TRUE(license.open(QIODevice::ReadOnly));
    const QByteArray licenseText = license.readAll();
    EXPECT_TRUE(licenseText.startsWith("MIT License"));
    EXPECT_TRUE(licenseText.contains("Jane Doe"));
    // The license template's holder placeholder has been replaced.
    EXPECT_FALSE(licenseText.contains("<copyright holders>"));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/.gitignore")));

    // The result is one commit holding exactly the three starter files, with a clean working tree.
    EXPECT_EQ(runGit(folder, {"log", "--format=%s"}).out, "Initial commit\n");
    EXPECT_EQ(runGit(folder, {"ls-tree", "--name-only", "HEAD"}).out, ".gitignore\nLICENSE\nREADME.md\n");
    EXPECT_EQ(runGit(folder, {"status", "--porcelain"}).out, "");
}

TEST(CreateFlow, ARefusedTryStaysOnTheFormAndTheNextOneSucceeds)
{
    TempRepo existing;
    existing.write("a.txt", "a\n").commit("first");
    QTemporaryDir root;
    FlowFixture f;
    // The first try targets a folder inside an existing repository. The form shows the refusal and
    // asks again, and the scripted second choice succeeds.
    const ScriptedPrompts::CreationChoice inside {.folder = existing.file(QStringLiteral("nested"))};
    const ScriptedPrompts::CreationChoice fresh {.folder = root.filePath(QStringLiteral("fresh"))};
    f.prompts.creations = {inside, fresh};
    await(f.state->showInitDialog());

    EXPECT_EQ(f.prompts.creationErrors, QStringList {sourceText(QStringLiteral("repositoryAlreadyExists"))});
    // The refused try creates no folder, and only the successful creation is remembered.
    EXPECT_FALSE(QFileInfo::exists(inside.folder));
    expectOpenedAndRemembered(f, fresh.folder);
    EXPECT_EQ(f.state->recentRepositories().size(), 1);
}

TEST(CreateFlow, APartialCreationOpensTheRepositoryAndShowsWhatFailedAsAnError)
{
    // A commit hook that refuses every commit stops the initial commit
    // after the repository and its files exist.
    QTemporaryDir hooks;
    QFile hook(hooks.filePath(QStringLiteral("pre-commit")));
    ASSERT_TRUE(hook.open(QIODevice::WriteOnly));
    // The hook prints a message to stderr and exits with status 1, so git stops the commit.
    hook.write("#!/bin/sh\necho 'commits are closed' >&2\nexit 1\n");
    hook.close();
    // Git runs only an executable hook.
    hook.setPermissions(hook.permissions() | QFileDevice::ExeOwner);

    QTemporaryDir root;
    const QString folder = root.filePath(QStringLiteral("partial"));
    FlowFixture f;
    QMap<QString, QString> environment = pinnedEnvironment();
    // `GIT_CONFIG_COUNT` with `GIT_CONFIG_KEY_0` and `GIT_CONFIG_VALUE_0` sets `core.hooksPath`
    // for every git command the state runs, without writing any config file.
    environment.insert(QStringLiteral("GIT_CONFIG_COUNT"), QStringLiteral("1"));
    environment.insert(QStringLiteral("GIT_CONFIG_KEY_0"), QStringLiteral("core.hooksPath"));
    environment.insert(QStringLiteral("GIT_CONFIG_VALUE_0"), hooks.path());
    f.state->git()->setEnvironment(environment);
    const ScriptedPrompts::CreationChoice choice {.folder = folder,
        .files = RepositoryTemplates::files(std::nullopt, std::nullopt, std::nullopt, folder, true),
        .initialCommit = true};
    f.prompts.creations = {choice};
    await(f.state->showInitDialog());

    // A partial creation is not reported on the form. The repository opens, and the failure goes
    // to the status line as an error that carries the hook's stderr.
    EXPECT_TRUE(f.prompts.creationErrors.isEmpty()) << f.prompts.creationErrors.join(", ").toStdString();
    expectOpenedAndRemembered(f, folder);
    EXPECT_TRUE(f.state->statusIsError());
    EXPECT_TRUE(f.state->statusMessage().startsWith(QStringLiteral("repositoryCreatedPartially")));
    EXPECT_TRUE(f.state->statusMessage().contains(QStringLiteral("commits are closed")));
    EXPECT_TRUE(QFile::exists(folder + QStringLiteral("/README.md")));
}

TEST(CreateFlow, TheCreateActionRefusesWhileACommandRuns)
{
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    QTemporaryDir root;
    FlowFixture f;
    const ScriptedPrompts::CreationChoice choice {.folder = root.filePath(QStringLiteral("late"))};
    // The form is open when the other command starts.
    std::optional<QCoro::Task<void>> opening;
    f.prompts.creations = {choice};
    // The hook starts an open while the form is still open. The creation is then refused on the
    // form with the wait message, and its folder is never made.
    f.prompts.whileCreating = [&] { opening.emplace(f.state->openRepository(repo.path())); };
    await(f.state->showInitDialog());

    EXPECT_EQ(f.prompts.creationErrors, QStringList {QStringLiteral("waitForTheCurrentOperationToFinish")});
    EXPECT_FALSE(QFileInfo::exists(choice.folder));
    ASSERT_TRUE(opening);
    await(std::move(*opening));
    // The command that ran keeps its own busy flag and clears it itself.
    EXPECT_FALSE(f.state->busy());
    EXPECT_EQ(f.state->repository()->path, canonical(repo.path()));
}
