/*
 * Starts the application through a UiDriver from prepared settings and checks what the window
 * shows first: the consent and identity dialogs on a first start, the welcome screen once consent
 * is recorded, and the dashboard of a reopened last repository. The other cases feed it a settings
 * file that cannot be read in full, a missing git, a vanished folder and an unreachable SSH
 * remote, and check how each failure is reported, through the status message, the recorded errors
 * or the setup dialog.
 */
#include "ui_helpers.h"

#include "core/app/legal_documents.h"
#include "core/app/onboarding_store.h"
#include "core/localization/localization.h"

#include <QCheckBox>
#include <QDir>
#include <QTcpServer>

using namespace corvane;
using namespace corvane::test;

TEST(Startup, FirstStartAsksConsentThenIdentityThenShowsWelcome)
{
    UiDriver ui(UiDriver::Options {.consentRecorded = false});
    ui.start();
    QDialog *consent = ui.waitForDialog(QStringLiteral("consent-dialog"));
    ASSERT_NE(consent, nullptr);
    // The accept button stays disabled until the consent checkbox is ticked, so the two clicks
    // below must come in that order.
    EXPECT_FALSE(ui.find<QAbstractButton>(QStringLiteral("accept-documents"))->isEnabled());

    // Escape does not dismiss it.
    QTest::keyClick(consent, Qt::Key_Escape);
    EXPECT_TRUE(consent->isVisible());

    ui.click(QStringLiteral("consent-checkbox"));
    ui.click(QStringLiteral("accept-documents"));
    ASSERT_NE(ui.waitForDialog(QStringLiteral("git-identity-dialog")), nullptr);
    // While the identity dialog is open startup is not ready yet; it only becomes ready after the
    // skip, as checked further down.
    EXPECT_FALSE(ui.state().startupReady());
    // The skip button is waited for until enabled, because a click on a disabled button would be
    // ignored.
    ASSERT_TRUE(ui.waitFor([&] {
        const auto *skip = ui.find<QAbstractButton>(QStringLiteral("skip-git-identity"));
        return skip && skip->isEnabled();
    }));
    ui.click(QStringLiteral("skip-git-identity"));
    ui.waitIdle();

    EXPECT_TRUE(ui.state().startupReady());
    EXPECT_NE(ui.find(QStringLiteral("welcome")), nullptr);
    // A fresh OnboardingStore reads back the accepted revision, showing that the acceptance was
    // stored and not only held in memory.
    EXPECT_TRUE(OnboardingStore().isAccepted(QString::fromLatin1(LegalDocuments::currentRevision)));
}

TEST(Startup, RecordedConsentOpensStraightToTheWelcomeScreen)
{
    UiDriver ui;
    ui.start();
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().startupReady(); }));
    ui.waitIdle();
    EXPECT_EQ(ui.dialog(), nullptr);
    EXPECT_NE(ui.find(QStringLiteral("welcome")), nullptr);
    EXPECT_TRUE(ui.state().recentErrors().isEmpty());
}

TEST(Startup, ASettingsFileNotReadInFullIsKeptAsACopyAndLoggedOnce)
{
    // Valid JSON that, by the expected message, cannot be read in full; its recent list must
    // therefore not be applied.
    const QByteArray damaged = R"({"languagePreference":5,"recentRepositories":["/work/a"],"deletedBranches":[]})";
    UiDriver ui(UiDriver::Options {.settingsJson = damaged});
    const QString copy = ui.settingsFolder() + QStringLiteral("/settings.json.bad");
    ui.start();
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().startupReady(); }));
    ui.waitIdle();

    EXPECT_TRUE(ui.state().recentRepositories().isEmpty()) << "the file is applied whole or not at all";
    // Checking both the list and the counter shows the failure was logged exactly once.
    ASSERT_EQ(ui.state().recentErrors().size(), 1);
    EXPECT_EQ(ui.state().errorCount(), 1);
    EXPECT_EQ(AppLanguage::localize(ui.state().recentErrors().first().message, Language::English),
        QStringLiteral("Settings could not be read in full; some were reset. The previous file is kept as a copy:\n")
            + copy);
    // The copy is waited for separately from startup, and its bytes must equal the damaged input.
    ASSERT_TRUE(ui.waitFor([&] { return QFile::exists(copy); }));
    EXPECT_EQ(readFile(copy), damaged);
}

TEST(Startup, MissingGitReportsOnceShowsTheGuideAndReopensNothing)
{
    TempRepo repo;
    repo.write("a.txt", "a").commit("first");
    UiDriver ui(UiDriver::Options {.lastPath = repo.path()});
    auto env = pinnedEnvironment();
    // PATH points at a folder that does not exist and the fallback at a missing binary, so neither
    // way finds git.
    env.insert(QStringLiteral("PATH"), repo.file(QStringLiteral("no-such-dir")));
    ui.state().git()->setEnvironment(env);
    ui.state().git()->runner().fallbackGitPath = repo.file(QStringLiteral("missing/git"));
    ui.start();

    ASSERT_NE(ui.waitForDialog(QStringLiteral("startup-setup-dialog")), nullptr);
    // Startup still finishes, but the last repository is left closed.
    EXPECT_TRUE(ui.state().startupReady());
    EXPECT_FALSE(ui.state().repository());
    ASSERT_EQ(ui.state().recentErrors().size(), 1);
    EXPECT_EQ(ui.state().recentErrors().first().message, QStringLiteral("gitIsNotInstalledOrWasNotFound"));
}

TEST(Startup, ReopensTheLastRepositoryWithoutAddingItToRecent)
{
    TempRepo repo;
    repo.write("a.txt", "a").commit("first");
    // An explicit empty list: without the key, the last path would migrate
    // into the recent list.
    UiDriver ui(UiDriver::Options {
        .settingsJson = "{\"lastPath\":\"" + repo.path().toUtf8() + "\",\"recentRepositories\":[]}"});
    ui.start();
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().repository() != nullptr; }));
    ui.waitIdle();
    // Compared with the canonical path, since the opened repository's path is checked in resolved
    // form.
    EXPECT_EQ(ui.state().repository()->path, QDir(repo.path()).canonicalPath());
    EXPECT_TRUE(ui.state().recentRepositories().isEmpty());
    EXPECT_NE(ui.find(QStringLiteral("dashboard")), nullptr);
}

TEST(Startup, AVanishedLastRepositoryShowsTheFailureOnTheWelcomeScreen)
{
    UiDriver ui(UiDriver::Options {.lastPath = QStringLiteral("/nonexistent/corvane-repo")});
    ui.start();
    // The vanished folder is reported through an error status rather than a dialog.
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().statusIsError(); }));
    ui.waitIdle();
    EXPECT_FALSE(ui.state().repository());
    // The expected message is the on-screen Russian text with the missing path appended.
    EXPECT_EQ(ui.state().statusMessage(), QStringLiteral("Папка не найдена: /nonexistent/corvane-repo"));
    EXPECT_EQ(ui.dialog(), nullptr); // no SSH guide
    EXPECT_NE(ui.find(QStringLiteral("welcome")), nullptr);
}

TEST(Startup, AnUnreachableSshRemoteIsReportedWithTheGuide)
{
    // A port nobody listens on: bind one, then let it go.
    quint16 port = 0;
    {
        QTcpServer server;
        ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
        // The server is destroyed at the closing brace, freeing the port so that a connection to
        // it is refused.
        port = server.serverPort();
    }
    TempRepo repo;
    repo.write("a.txt", "a").commit("first");
    repo.addRemote(QStringLiteral("origin"), QStringLiteral("ssh://git@127.0.0.1:%1/x.git").arg(port));
    UiDriver ui(UiDriver::Options {
        .settingsJson = "{\"lastPath\":\"" + repo.path().toUtf8() + "\",\"recentRepositories\":[]}"});
    ui.start();
    ASSERT_NE(ui.waitForDialog(QStringLiteral("startup-setup-dialog")), nullptr);
    // The repository still opens; only the status and the setup dialog report the failed SSH
    // check.
    EXPECT_TRUE(ui.state().repository());
    EXPECT_TRUE(ui.state().statusIsError());
    EXPECT_EQ(ui.state().statusMessage(), QStringLiteral("Не удалось проверить SSH-доступ к 127.0.0.1."));
}
