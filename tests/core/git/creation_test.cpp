#include "core/git/creation.h"
#include "core/git/git_service.h"
#include "core/git/repository_templates.h"
#include "core/localization/localization.h"
#include "support/await.h"
#include "support/temp_repo.h"

#include <QDate>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

using namespace corvane;
using namespace corvane::test;

namespace {

QString text(const char *key)
{
    return sourceText(QString::fromLatin1(key));
}

// Every entry below `root` (hidden ones and dangling links too).
QStringList folderTree(const QString &root)
{
    QStringList entries;
    QDirIterator it(
        root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << it.next();
    entries.sort();
    return entries;
}

// A service whose git knows no identity: an empty HOME, no system file,
// and no guessing from the host name.
std::unique_ptr<GitService> serviceWithHome(const QString &home, QMap<QString, QString> extra = {})
{
    auto service = makeService();
    QMap<QString, QString> environment = pinnedEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    environment.insert(QStringLiteral("GIT_CONFIG_COUNT"), QStringLiteral("1"));
    environment.insert(QStringLiteral("GIT_CONFIG_KEY_0"), QStringLiteral("user.useConfigOnly"));
    environment.insert(QStringLiteral("GIT_CONFIG_VALUE_0"), QStringLiteral("true"));
    environment.insert(QStringLiteral("EMAIL"), QString());
    environment.insert(extra);
    service->setEnvironment(environment);
    return service;
}

GitResult plainResult(const InitRepositoryOutcome &outcome)
{
    EXPECT_TRUE(std::holds_alternative<GitResult>(outcome)) << "a refusal must not count as a creation";
    return std::visit([](const auto &result) { return GitResult(result); }, outcome);
}

const GitInitResult &created(const InitRepositoryOutcome &outcome)
{
    EXPECT_TRUE(std::holds_alternative<GitInitResult>(outcome));
    static const GitInitResult none {GitResult::refusal(QStringLiteral("not a creation"))};
    const GitInitResult *result = std::get_if<GitInitResult>(&outcome);
    return result ? *result : none;
}

StarterFiles readmeOnly()
{
    return {{QStringLiteral("README.md"), QStringLiteral("# x\n")}};
}

} // namespace

TEST(InitRepository, RefusesBeforeCreatingAnything)
{
    struct Case {
        const char *name;
        // Prepares `base` and returns the target path.
        std::function<QString(const QString &base)> setUp;
        QString branch;
        StarterFiles files;
        bool initialCommit;
        bool identity;
        std::function<bool(const QString &message)> expected;
    };
    const auto is = [](QString wanted) { return [wanted](const QString &message) { return message == wanted; }; };
    const auto invalidBranch = is(text("invalidBranchName"));
    const auto newFolder = [](const QString &base) { return base + QStringLiteral("/new/project"); };
    const auto insideRepository = [](const QString &base) {
        runGit(base, {QStringLiteral("init"), QStringLiteral("-q")});
        QDir(base).mkpath(QStringLiteral("src"));
        return base + QStringLiteral("/src/not/yet");
    };
    const Case cases[] = {
        {"blank path", [](const QString &) { return QStringLiteral("  "); }, "main", {}, false, true,
            is(text("chooseRepositoryPath"))},
        {"inside a repository", insideRepository, "main", {}, false, true, is(text("repositoryAlreadyExists"))},
        {"two dots in the branch", newFolder, "a..b", {}, false, true, invalidBranch},
        {"blank in the branch", newFolder, "a b", {}, false, true, invalidBranch},
        {"branch like an option", newFolder, "-f", {}, false, true, invalidBranch},
        {"branch like a long option", newFolder, "--help", {}, false, true, invalidBranch},
        {"unknown starter file", newFolder, "main", {{QStringLiteral("notes.txt"), QStringLiteral("x")}}, false, true,
            is(text("invalidStarterFile"))},
        {"starter file in a subfolder", newFolder, "main", {{QStringLiteral("../README.md"), QStringLiteral("x")}},
            false, true, is(text("invalidStarterFile"))},
        {"existing .git entry",
            [](const QString &base) {
                QDir(base).mkpath(QStringLiteral("p/.git"));
                return base + QStringLiteral("/p");
            },
            "main", {}, false, true, is(text("repositoryAlreadyExists"))},
        {"dangling .git link",
            [](const QString &base) {
                QDir(base).mkpath(QStringLiteral("p"));
                QFile::link(base + QStringLiteral("/missing"), base + QStringLiteral("/p/.git"));
                return base + QStringLiteral("/p");
            },
            "main", {}, false, true, is(text("repositoryAlreadyExists"))},
        {"existing README.md",
            [](const QString &base) {
                QDir(base).mkpath(QStringLiteral("p"));
                QFile file(base + QStringLiteral("/p/README.md"));
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                file.write("mine");
                return base + QStringLiteral("/p");
            },
            "main", readmeOnly(), true, true, is(QStringLiteral("starterFileExists: README.md"))},
        {"initial commit without identity", newFolder, "main", readmeOnly(), true, false,
            is(text("configureAuthorBeforeInit"))},
        // A file where a folder must go: even root cannot make it.
        {"a file in the way",
            [](const QString &base) {
                QFile file(base + QStringLiteral("/blocker"));
                EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                return base + QStringLiteral("/blocker/p");
            },
            "main", {}, false, true,
            [](const QString &message) {
                return message.startsWith(QStringLiteral("Не удалось создать папку: "))
                    && message.endsWith(QStringLiteral("/blocker/p"));
            }},
    };
    for (const Case &c : cases) {
        QTemporaryDir base;
        QTemporaryDir emptyHome;
        const QString target = c.setUp(base.path());
        const QStringList before = folderTree(base.path());
        auto service = c.identity ? makeService() : serviceWithHome(emptyHome.path());

        const GitResult result
            = plainResult(await(service->initRepository(target, c.branch, c.files, c.initialCommit)));
        EXPECT_NE(result.exitCode, 0) << c.name;
        EXPECT_TRUE(c.expected(result.message())) << c.name << ": " << result.message().toStdString();
        EXPECT_EQ(folderTree(base.path()), before) << c.name;
        EXPECT_TRUE(folderTree(emptyHome.path()).isEmpty()) << c.name;
    }
}

TEST(InitRepository, CreatesMissingFoldersWithoutACommit)
{
    QTemporaryDir base;
    const QString target = base.path() + QStringLiteral("/a/b/c/");
    auto service = makeService();

    const GitInitResult result = created(await(service->initRepository(target, QStringLiteral("trunk"), {}, false)));
    ASSERT_EQ(result.exitCode, 0) << result.message().toStdString();
    EXPECT_TRUE(result.stdErr.isEmpty());
    EXPECT_TRUE(result.stdOut.contains(QStringLiteral("Initialized empty Git repository")));
    EXPECT_EQ(runGit(target, {QStringLiteral("symbolic-ref"), QStringLiteral("HEAD")}).out.trimmed(),
        QStringLiteral("refs/heads/trunk"));
    EXPECT_NE(
        runGit(target, {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("HEAD")}).exitCode, 0);
}

TEST(InitRepository, InitialCommitWithoutStarterFilesIsEmpty)
{
    QTemporaryDir base;
    auto service = makeService();
    const GitInitResult result = created(await(service->initRepository(base.path(), QStringLiteral("main"), {}, true)));
    ASSERT_EQ(result.exitCode, 0) << result.message().toStdString();
    EXPECT_EQ(runGit(base.path(), {QStringLiteral("log"), QStringLiteral("--format=%s")}).out,
        QStringLiteral("Initial commit\n"));
    EXPECT_TRUE(runGit(base.path(), {QStringLiteral("ls-tree"), QStringLiteral("HEAD")}).out.isEmpty());
}

TEST(InitRepository, CommitsStarterFilesEvenWhenIgnored)
{
    QTemporaryDir base;
    const StarterFiles files {{QStringLiteral("README.md"), QStringLiteral("# Project\n")},
        {QStringLiteral("LICENSE"), QStringLiteral("licence text\n")},
        {QStringLiteral(".gitignore"), QStringLiteral("*.md\nLICENSE\n")}};
    auto service = makeService();
    const GitInitResult result
        = created(await(service->initRepository(base.path(), QStringLiteral("main"), files, true)));
    ASSERT_EQ(result.exitCode, 0) << result.message().toStdString();

    EXPECT_EQ(
        runGit(base.path(), {QStringLiteral("ls-tree"), QStringLiteral("--name-only"), QStringLiteral("HEAD")}).out,
        QStringLiteral(".gitignore\nLICENSE\nREADME.md\n"));
    EXPECT_EQ(runGit(base.path(), {QStringLiteral("status"), QStringLiteral("--porcelain")}).out, QString());
    QFile readme(base.filePath(QStringLiteral("README.md")));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    EXPECT_EQ(readme.readAll(), "# Project\n");
}

TEST(InitRepository, FailureAfterInitIsAPartialCreation)
{
    // A hook that rejects every commit makes the last step fail.
    QTemporaryDir home;
    QTemporaryDir hooks;
    QTemporaryDir base;
    QFile hook(hooks.filePath(QStringLiteral("pre-commit")));
    ASSERT_TRUE(hook.open(QIODevice::WriteOnly));
    hook.write("#!/bin/sh\necho rejected by hook >&2\nexit 1\n");
    hook.close();
    hook.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile config(home.filePath(QStringLiteral(".gitconfig")));
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[user]\n\tname = Someone\n\temail = someone@example.com\n[core]\n\thooksPath = "
        + hooks.path().toUtf8() + "\n");
    config.close();
    auto service = serviceWithHome(home.path());

    const GitInitResult result
        = created(await(service->initRepository(base.path(), QStringLiteral("main"), readmeOnly(), true)));
    EXPECT_NE(result.exitCode, 0);
    EXPECT_TRUE(result.stdErr.startsWith(QStringLiteral("repositoryCreatedPartially\n")))
        << result.stdErr.toStdString();
    EXPECT_TRUE(result.stdErr.contains(QStringLiteral("rejected by hook")));
    EXPECT_TRUE(result.stdOut.contains(QStringLiteral("Initialized empty Git repository")));
    // What was made stays.
    EXPECT_TRUE(QFile::exists(base.filePath(QStringLiteral("README.md"))));
    EXPECT_EQ(runGit(base.path(), {QStringLiteral("status"), QStringLiteral("--porcelain")}).out,
        QStringLiteral("A  README.md\n"));
}

TEST(Clone, RefusesUrlsWithPasswordsOrTokens)
{
    QTemporaryDir parent;
    QMap<QString, QString> failingSsh {{QStringLiteral("GIT_SSH_COMMAND"), QStringLiteral("false")}};
    QMap<QString, QString> environment = pinnedEnvironment();
    environment.insert(failingSsh);
    auto service = makeService();
    service->setEnvironment(environment);

    struct Case {
        const char *url;
        bool refused;
    };
    const Case cases[] = {
        {"https://user@example.invalid/repo.git", true},
        {"https://user:secret@example.invalid/repo.git", true},
        {"  HTTP://token@example.invalid/repo.git", true},
        {"https://a@b:c@example.invalid/repo.git", true},
        {"ssh://user:secret@example.invalid/repo.git", true},
        {"git+ssh://user:secret@example.invalid/repo.git", true},
        {"ssh://git@example.invalid/repo.git", false},
        {"https://127.0.0.1:1/path@with-at/repo.git", false},
    };
    for (const Case &c : cases) {
        const GitResult result = await(service->clone(QString::fromUtf8(c.url), parent.path()));
        if (c.refused) {
            EXPECT_EQ(result.exitCode, 2) << c.url;
            EXPECT_EQ(result.stdErr,
                QStringLiteral("Не добавляйте пароль или токен в URL репозитория. Настройте "
                               "credential helper Git или используйте SSH-ключ."));
        } else {
            EXPECT_NE(result.exitCode, 2) << c.url;
            EXPECT_NE(result.exitCode, 0) << c.url;
            EXPECT_FALSE(result.message().contains(QStringLiteral("secret")));
        }
    }
    EXPECT_TRUE(folderTree(parent.path()).isEmpty());
}

TEST(Clone, ClonesALocalBareRepository)
{
    TempRepo bare(TempRepo::Kind::Bare);
    auto work = cloneOf(bare);
    work->write("a.txt", "hello").commit("first");
    work->git({QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"), QStringLiteral("main")});
    QTemporaryDir parent;
    auto service = makeService();

    const QString url = bare.path() + QStringLiteral("/");
    const GitResult result = await(service->clone(url, parent.path()));
    ASSERT_EQ(result.exitCode, 0) << result.message().toStdString();
    const QString target = GitService::cloneTargetPath(url, parent.path());
    QFile file(target + QStringLiteral("/a.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << target.toStdString();
    EXPECT_EQ(file.readAll(), "hello");
}

TEST(Clone, UrlIsNeverReadAsAnOption)
{
    QTemporaryDir parent;
    const QString marker = parent.filePath(QStringLiteral("marker"));
    const GitResult result = await(
        makeService()->clone(QStringLiteral("--upload-pack=touch ") + marker + QStringLiteral(" x"), parent.path()));
    EXPECT_NE(result.exitCode, 0);
    EXPECT_FALSE(QFile::exists(marker));
}

TEST(CloneTargetPath, NamesTheFolderAfterTheLastSegment)
{
    struct Case {
        const char *url;
        const char *parent;
        const char *target;
    };
    const Case cases[] = {
        {"https://example.com/team/name.git/", "/work", "/work/name"},
        {"git@example.com:name", "/work", "/work/name"},
        {"git@example.com:team/name.git", "/work/", "/work/name"},
        {"https://example.com/.git", "/work", "/work/repository"},
        {"  C:\\src\\tool.git\\\\ ", "/work//", "/work/tool"},
        {"https://example.com/", "/work", "/work/example.com"},
        {"https://example.com/a/..", "/work", "/work/repository"},
        {"", "/", "/repository"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(GitService::cloneTargetPath(QString::fromUtf8(c.url), QString::fromUtf8(c.parent)),
            QString::fromUtf8(c.target))
            << c.url;
}

TEST(GlobalIdentity, EmptyWhenNothingIsConfiguredThenSet)
{
    QTemporaryDir home;
    auto service = serviceWithHome(home.path());

    const GitIdentity none = await(service->globalIdentity());
    EXPECT_TRUE(none.name.isEmpty());
    EXPECT_TRUE(none.email.isEmpty());

    const GitResult set
        = await(service->configureGlobalIdentity(QStringLiteral("  -Ann Lee  "), QStringLiteral(" ann@example.com ")));
    ASSERT_EQ(set.exitCode, 0) << set.message().toStdString();
    const GitIdentity identity = await(service->globalIdentity());
    EXPECT_EQ(identity.name, QStringLiteral("-Ann Lee"));
    EXPECT_EQ(identity.email, QStringLiteral("ann@example.com"));
}

TEST(GlobalIdentity, RefusesValuesThatWouldBreakTheIdentityLine)
{
    QTemporaryDir home;
    auto service = serviceWithHome(home.path());
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("Ann <x>"), QStringLiteral("ann@example.com")},
        {QStringLiteral("Ann"), QStringLiteral("<ann@example.com>")},
        {QStringLiteral("Ann\nLee"), QStringLiteral("ann@example.com")},
        {QStringLiteral("Ann"), QStringLiteral("ann@exa\tmple.com")},
        {QStringLiteral("Ann") + QChar(0x7f), QStringLiteral("ann@example.com")},
        {QStringLiteral("   "), QStringLiteral("ann@example.com")},
        {QStringLiteral("Ann"), QString()},
    };
    for (const auto &[name, email] : cases) {
        const GitResult result = await(service->configureGlobalIdentity(name, email));
        EXPECT_EQ(result.exitCode, 1) << name.toStdString() << " " << email.toStdString();
        EXPECT_EQ(result.stdErr, QStringLiteral("Invalid Git author name or email."));
    }
    EXPECT_TRUE(folderTree(home.path()).isEmpty());
}

TEST(RepositoryTemplates, LicencesGetYearAndHolder)
{
    const QString year = QString::number(QDate::currentDate().year());
    for (const QString &license : RepositoryTemplates::licenses()) {
        const StarterFiles files
            = RepositoryTemplates::files(QStringLiteral("  Ann <owner> Lee  "), std::nullopt, license, {}, false);
        ASSERT_EQ(files.size(), 1) << license.toStdString();
        EXPECT_EQ(files[0].first, QStringLiteral("LICENSE"));
        const QString &body = files[0].second;
        EXPECT_GT(body.size(), 500) << license.toStdString();
        EXPECT_TRUE(body.contains(year)) << license.toStdString();
        // The holder is inserted once, as given (trimmed), even when it
        // looks like a placeholder itself.
        EXPECT_TRUE(body.contains(QStringLiteral("Ann <owner> Lee"))) << license.toStdString();
        for (const char *placeholder : {"<year>", "[yyyy]", "<copyright holders>", "[name of copyright owner]"})
            EXPECT_FALSE(body.contains(QString::fromLatin1(placeholder))) << license.toStdString();
    }
    const QString mit
        = RepositoryTemplates::files(QStringLiteral("Ann Lee"), std::nullopt, QStringLiteral("MIT"), {}, false)[0]
              .second;
    EXPECT_TRUE(mit.startsWith(QStringLiteral("MIT License\n\nCopyright (c) ") + year + QStringLiteral(" Ann Lee\n")))
        << mit.toStdString();
}

TEST(RepositoryTemplates, RejectsValuesTheDialogNeverOffers)
{
    const std::function<void()> cases[] = {
        [] { RepositoryTemplates::files(QStringLiteral("Ann\nLee"), {}, QStringLiteral("MIT"), {}, false); },
        [] { RepositoryTemplates::files(QStringLiteral("   "), {}, QStringLiteral("MIT"), {}, false); },
        [] { RepositoryTemplates::files(std::nullopt, {}, QStringLiteral("MIT"), {}, false); },
        [] { RepositoryTemplates::files(QStringLiteral("Ann"), {}, QStringLiteral("GPL-3.0"), {}, false); },
        [] { RepositoryTemplates::files({}, QStringLiteral("Haskell"), {}, {}, false); },
    };
    for (const auto &call : cases)
        EXPECT_THROW(call(), GitArgumentError);
    try {
        RepositoryTemplates::files(QStringLiteral("Ann\r\nLee"), {}, QStringLiteral("MIT"), {}, false);
    } catch (const GitArgumentError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("A single-line copyright holder is required."));
    }
}

TEST(RepositoryTemplates, ReadmeAndIgnoreFile)
{
    const std::pair<const char *, const char *> titles[] = {
        {"/home/ann/project/", "# project\n"},
        {"/", "# Repository\n"},
        {"", "# Repository\n"},
        {"C:\\work\\tool\\", "# tool\n"},
        {"/home/ann/odd\nname", "# odd name\n"},
    };
    for (const auto &[path, readme] : titles) {
        const StarterFiles files = RepositoryTemplates::files({}, {}, {}, QString::fromUtf8(path), true);
        EXPECT_EQ(files, (StarterFiles {{QStringLiteral("README.md"), QString::fromUtf8(readme)}})) << path;
    }

    const QStringList names = RepositoryTemplates::gitignoreNames();
    EXPECT_EQ(names, (QStringList {"Flutter", "Node.js", "Python", "Go", "Rust", "Java / Gradle", "C / C++"}));
    const StarterFiles all = RepositoryTemplates::files(
        QStringLiteral("Ann"), QStringLiteral("Flutter"), QStringLiteral("MIT"), QStringLiteral("/p"), true);
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[0].first, QStringLiteral("README.md"));
    EXPECT_EQ(all[1].first, QStringLiteral("LICENSE"));
    EXPECT_EQ(all[2],
        (std::pair {QStringLiteral(".gitignore"),
            QStringLiteral("# Flutter\n.dart_tool/\n.packages\n.pub-cache/\n.pub/\nbuild/\n"
                           ".flutter-plugins\n.flutter-plugins-dependencies\n\n# OS files\n"
                           ".DS_Store\nThumbs.db\n")}));
    EXPECT_EQ(RepositoryTemplates::files({}, QStringLiteral("Rust"), {}, {}, false)[0].second,
        QStringLiteral("# Rust\n/target/\n**/*.rs.bk\n\n# OS files\n.DS_Store\nThumbs.db\n"));
}
