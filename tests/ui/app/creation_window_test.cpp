/*
 * Drives the running app through its widgets to test cloning, creating a repository and project
 * search, from opening each dialog to checking the repository, status text, recent list and
 * settings file afterwards. The helpers in the anonymous namespaces wait for a dialog to hold the
 * keyboard, answer the folder chooser, fill the clone dialog, gather every visible text and serve
 * a bare repository's files over HTTP. Each test calls startWithoutRepository before its first
 * click so the welcome screen is ready. The project search test starts two local HTTP servers, one
 * refusing every request as rate-limited and one listing a project and serving its repository, and
 * points the search service at them before startup.
 */
#include "ui_helpers.h"

#include "core/search/hosting_search_service.h"
#include "support/scoped_env.h"
#include "support/test_http_server.h"
#include "ui/creation/creation_test_support.h"
#include "ui/creation/project_search_dialog.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QUrl>

#include <nlohmann/json.hpp>

using namespace corvane;
using namespace corvane::test;

namespace {

void startWithoutRepository(UiDriver &ui)
{
    ui.start();
    // The startup flag is awaited before pending work, so a test's first click meets a settled
    // welcome screen.
    ASSERT_TRUE(ui.waitFor([&] { return ui.state().startupReady(); }));
    ui.waitIdle();
}

// Waits for the dialog and until it has the keyboard, as it has once a
// user sees it: keys typed before would reach the window behind it.
QDialog *activeDialog(UiDriver &ui, const QString &objectName)
{
    QDialog *dialog = ui.waitForDialog(objectName);
    if (dialog) {
        // A failure is recorded with the dialog's name, but the dialog is still returned, so
        // callers only test for null.
        EXPECT_TRUE(ui.waitFor([dialog] { return dialog->isActiveWindow(); }, 30000)) << objectName.toStdString();
    }
    return dialog;
}

// Answers the open folder chooser with `folder`, as pressing "Choose" does.
void chooseInChooser(UiDriver &ui, const QString &folder)
{
    // qobject_cast yields null when the found dialog is not a QFileDialog, which the next
    // assertion reports.
    auto *chooser = qobject_cast<QFileDialog *>(ui.waitForDialog(QStringLiteral("folder-chooser")));
    ASSERT_NE(chooser, nullptr);
    // Setting the directory and then selecting the same path makes the folder itself the chooser's
    // selection when it accepts.
    chooser->setDirectory(folder);
    chooser->selectFile(folder);
    // A direct connection runs accept before this call returns, so the chooser has already given
    // its result when the wait below starts.
    QMetaObject::invokeMethod(chooser, "accept", Qt::DirectConnection);
    // Waiting until the chooser is gone keeps later lookups from finding it instead of the clone
    // dialog.
    ASSERT_TRUE(ui.waitFor([&] { return ui.find(QStringLiteral("folder-chooser")) == nullptr; }));
}

// Fills the open clone dialog: the address typed (unless it is already
// there), the parent folder through the chooser button.
void fillCloneDialog(UiDriver &ui, const QString &url, const QString &parentFolder)
{
    ASSERT_NE(activeDialog(ui, QStringLiteral("clone-repository-dialog")), nullptr);
    auto *field = ui.find<QLineEdit>(QStringLiteral("clone-url"));
    ASSERT_NE(field, nullptr);
    // The address field must have focus as soon as the dialog opens, so keys typed at once land
    // there.
    EXPECT_TRUE(field->hasFocus());
    // When the address is already filled in, as after the project search's Clone, it is not typed
    // again.
    if (field->text() != url)
        ui.type(QStringLiteral("clone-url"), url);
    ui.click(QStringLiteral("clone-choose-folder"));
    chooseInChooser(ui, parentFolder);
    // After the chooser closes, the clone dialog must hold the keyboard again before its folder
    // field is checked.
    ASSERT_NE(activeDialog(ui, QStringLiteral("clone-repository-dialog")), nullptr);
    EXPECT_EQ(ui.find<QLineEdit>(QStringLiteral("clone-parent-folder"))->text(), parentFolder);
}

// Every text a visible window shows or announces.
QString everythingShown()
{
    QStringList texts;
    // Only visible top-level windows are searched; a hidden one contributes nothing.
    for (QWidget *top : QApplication::topLevelWidgets()) {
        if (!top->isVisible())
            continue;
        QList<QWidget *> widgets = top->findChildren<QWidget *>();
        widgets.prepend(top);
        for (QWidget *widget : widgets) {
            // A closed dialog waiting for deletion is still a child.
            if (!widget->isVisible())
                continue;
            // Titles, tooltips and accessibility texts are taken from every visible widget,
            // whatever its type.
            texts << widget->windowTitle() << widget->toolTip() << widget->accessibleName()
                  << widget->accessibleDescription();
            // Only the first matching type adds its own text, so each widget contributes at most
            // one content string besides the four above.
            if (auto *label = qobject_cast<QLabel *>(widget))
                texts << label->text();
            else if (auto *edit = qobject_cast<QLineEdit *>(widget))
                texts << edit->text();
            else if (auto *plain = qobject_cast<QPlainTextEdit *>(widget))
                texts << plain->toPlainText();
            else if (auto *rich = qobject_cast<QTextEdit *>(widget))
                texts << rich->toPlainText();
            else if (auto *button = qobject_cast<QAbstractButton *>(widget))
                texts << button->text();
        }
    }
    // Joining with newlines keeps a search for a text without newlines from matching across two
    // widgets' texts.
    return texts.join(QLatin1Char('\n'));
}

} // namespace

// Each case clones the same bare remote through a different entry control, each case with a fresh
// driver, repository and parent folder.
TEST(CloneWindow, EveryCloneControlClonesALocalRemoteAndOpensIt)
{
    RepoWithOrigin remote; // the bare remote and a clone holding its head
    // A case pairs the control to click with how the address is written and whether Enter or the
    // button submits.
    const struct {
        const char *label;
        bool repositoryOpen; // the dashboard instead of the welcome screen
        const char *control;
        bool fileUrl;
        bool submitWithEnter;
    } cases[] = {
        {"welcome screen, by path, Clone clicked", false, "clone-from-url", false, false},
        {"sidebar, by file URL, Enter pressed", false, "nav-clone", true, true},
        {"dashboard header, by path, Enter pressed", true, "clone", false, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.label);
        TempRepo current;
        current.write("a.txt", "a\n").commit("first");
        QTemporaryDir parent;
        UiDriver ui;
        startWithoutRepository(ui);
        // With a repository open, the dashboard is shown, so its header control is clicked instead
        // of a welcome-screen control.
        if (c.repositoryOpen)
            ui.openThroughChooser(current.path());

        ui.click(QLatin1String(c.control));
        const QString url = c.fileUrl ? QUrl::fromLocalFile(remote.bare.path()).toString() : remote.bare.path();
        fillCloneDialog(ui, url, parent.path());
        if (c.submitWithEnter) {
            auto *field = ui.find<QLineEdit>(QStringLiteral("clone-url"));
            // Focus is moved back to the address field so Return reaches it rather than the folder
            // button last clicked.
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return);
        } else {
            ui.click(QStringLiteral("clone-submit"));
        }
        ui.waitIdle();

        // The expected folder is the canonical parent plus the remote folder's name, for example
        // parent /tmp/p and remote /tmp/r/x.git give /tmp/p/x.git; canonicalPath resolves symlinks
        // so the stored path can match.
        const QString target
            = QDir(parent.path()).canonicalPath() + QStringLiteral("/") + QFileInfo(remote.bare.path()).fileName();
        ASSERT_TRUE(ui.state().repository()) << ui.state().statusMessage().toStdString();
        EXPECT_EQ(ui.state().repository()->path, target);
        // The clone's HEAD must be the commit the working clone of the remote holds.
        EXPECT_EQ(runGit(target, {"rev-parse", "HEAD"}).out.trimmed(), remote.repo->head());
        EXPECT_EQ(ui.find(QStringLiteral("clone-repository-dialog")), nullptr);
        EXPECT_EQ(labelText(ui, QStringLiteral("status-text")), QStringLiteral("Repository cloned"));
        // The new clone must be first in the recent list, both in the state and as the first
        // recent button's tooltip.
        EXPECT_EQ(ui.state().recentRepositories().value(0), target);
        EXPECT_EQ(ui.find<QAbstractButton>(QStringLiteral("recent-0"))->toolTip(), target);
    }
}

TEST(CloneWindow, AnAddressWithCredentialsIsRefusedAndTheSecretIsShownNowhere)
{
    // A distinctive token lets the checks below search every shown text and the settings file for
    // it.
    const QString secret = QStringLiteral("hunter2-token");
    QTemporaryDir parent;
    UiDriver ui;
    startWithoutRepository(ui);
    ui.click(QStringLiteral("clone-from-url"));
    // The address puts a user name and the token before the host, which the dialog must refuse.
    fillCloneDialog(
        ui, QStringLiteral("https://alice:") + secret + QStringLiteral("@127.0.0.1/team/app.git"), parent.path());
    ui.click(QStringLiteral("clone-submit"));
    ui.waitIdle();

    EXPECT_FALSE(ui.state().repository());
    EXPECT_TRUE(ui.state().statusIsError());
    EXPECT_EQ(labelText(ui, QStringLiteral("welcome-status")),
        QStringLiteral("Do not put a password or token in the repository URL. Configure a Git credential helper "
                       "or use an SSH key."));
    // The parent folder must stay empty, hidden entries included, so no clone was started.
    EXPECT_TRUE(QDir(parent.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
    EXPECT_FALSE(everythingShown().contains(secret));

    // The error log dialog must show the refusal text while still never showing the token.
    ui.click(QStringLiteral("open-error-log"));
    ASSERT_NE(ui.waitForDialog(QStringLiteral("recent-error-dialog")), nullptr);
    const QString shown = everythingShown();
    EXPECT_TRUE(shown.contains(QStringLiteral("Do not put a password or token"))) << shown.toStdString();
    EXPECT_FALSE(shown.contains(secret)) << shown.toStdString();
    // The token must not have been written to the settings file either.
    EXPECT_FALSE(readFile(ui.settingsFolder() + QStringLiteral("/settings.json")).contains(secret.toUtf8()));
}

TEST(CreateWindow, ANewNestedFolderGetsReadmeLicenceIgnoreFileAndAnInitialCommit)
{
    QTemporaryDir root;
    // None of work, tools or new-app exists yet, so creating must make the whole chain.
    const QString folder = QDir(root.path()).canonicalPath() + QStringLiteral("/work/tools/new-app");
    UiDriver ui;
    startWithoutRepository(ui);

    ui.click(QStringLiteral("nav-create-repository"));
    ASSERT_NE(activeDialog(ui, QStringLiteral("init-repository-dialog")), nullptr);
    EXPECT_TRUE(ui.find<QLineEdit>(QStringLiteral("init-folder"))->hasFocus());
    ui.type(QStringLiteral("init-folder"), folder);
    // One click on each of these options must leave it on, as the files and commit checked below
    // require.
    corvane::test::click(ui.find<QAbstractButton>(QStringLiteral("init-readme")));
    chooseWithKeys(ui.find<QComboBox>(QStringLiteral("init-license")), QStringLiteral("MIT"));
    ui.type(QStringLiteral("init-holder"), QStringLiteral("Jane Doe"));
    chooseWithKeys(ui.find<QComboBox>(QStringLiteral("init-gitignore")), QStringLiteral("C / C++"));
    corvane::test::click(ui.find<QAbstractButton>(QStringLiteral("init-initial-commit")));
    ui.click(QStringLiteral("init-create"));
    ASSERT_TRUE(ui.waitFor([&] { return ui.find(QStringLiteral("init-repository-dialog")) == nullptr; }));
    ui.waitIdle();

    ASSERT_TRUE(ui.state().repository()) << ui.state().statusMessage().toStdString();
    EXPECT_EQ(ui.state().repository()->path, folder);
    EXPECT_EQ(ui.state().recentRepositories().value(0), folder);
    EXPECT_TRUE(readFile(ui.settingsFolder() + QStringLiteral("/settings.json")).contains(folder.toUtf8()));
    EXPECT_NE(ui.find(QStringLiteral("dashboard")), nullptr);
    EXPECT_FALSE(ui.state().statusIsError());

    // The README heading is the last folder segment, new-app.
    EXPECT_EQ(readFile(folder + QStringLiteral("/README.md")), "# new-app\n");
    const QByteArray license = readFile(folder + QStringLiteral("/LICENSE"));
    EXPECT_TRUE(license.startsWith("MIT License\n"));
    EXPECT_TRUE(license.contains("Copyright (c) " + QByteArray::number(QDate::currentDate().year()) + " Jane Doe"));
    EXPECT_TRUE(readFile(folder + QStringLiteral("/.gitignore")).startsWith("# C / C++\n"));
    EXPECT_EQ(runGit(folder, {"log", "--format=%s"}).out, QStringLiteral("Initial commit\n"));
    // Only the three generated files are in the first commit, listed by git in byte order.
    EXPECT_EQ(
        runGit(folder, {"ls-tree", "--name-only", "HEAD"}).out, QStringLiteral(".gitignore\nLICENSE\nREADME.md\n"));
}

TEST(CreateWindow, AFolderInsideARepositoryIsRefusedOnTheFormAndEscapeThenCloses)
{
    TempRepo existing;
    existing.write("a.txt", "a\n").commit("first");
    UiDriver ui;
    startWithoutRepository(ui);
    ui.click(QStringLiteral("create-repository"));
    ASSERT_NE(activeDialog(ui, QStringLiteral("init-repository-dialog")), nullptr);
    // The folder inner does not exist, but its parent is a repository, so the form must refuse it.
    ui.type(QStringLiteral("init-folder"), existing.file(QStringLiteral("inner")));
    // Enter in the branch field creates, as the button does.
    auto *branch = ui.find<QLineEdit>(QStringLiteral("init-branch"));
    branch->setFocus();
    QTest::keyClick(branch, Qt::Key_Return);
    // The dialog stays open on refusal, so the wait is for the inline error text rather than for
    // the dialog to close.
    ASSERT_TRUE(ui.waitFor([&] { return !labelText(ui, QStringLiteral("init-error")).isEmpty(); }));
    ui.waitIdle();

    EXPECT_EQ(labelText(ui, QStringLiteral("init-error")),
        QStringLiteral("This folder is already inside a repository. Open it instead of creating another."));
    EXPECT_FALSE(ui.state().repository());
    // The refusal comes before anything is made on disk: inner is still missing.
    EXPECT_FALSE(QFileInfo::exists(existing.file(QStringLiteral("inner"))));
    // After a refusal the create button remains enabled, so another folder can be tried.
    EXPECT_TRUE(ui.find<QPushButton>(QStringLiteral("init-create"))->isEnabled());
    ui.press(Qt::Key_Escape);
    EXPECT_TRUE(ui.waitFor([&] { return ui.find(QStringLiteral("init-repository-dialog")) == nullptr; }));
}

namespace {

// Serves `bare` over git's plain HTTP protocol under `prefix`: the files
// as they are, after `update-server-info` listed refs and packs.
HttpResponse serveRepositoryFile(const TempRepo &bare, const QByteArray &prefix, const HttpRequest &request)
{
    // The request path after the prefix names a file under the bare repository, for example
    // /demo/zentro.git/info/refs reads <bare>/info/refs.
    QFile file(bare.path() + QLatin1Char('/') + QString::fromUtf8(request.path().mid(prefix.size())));
    if (!file.open(QIODevice::ReadOnly))
        return HttpResponse::json("{}", 404);
    HttpResponse response;
    // Files are sent as raw bytes, as read.
    response.headers.append(std::pair<QByteArray, QByteArray>("Content-Type", "application/octet-stream"));
    response.body = file.readAll();
    return response;
}

} // namespace

TEST(ProjectSearchWindow, ARateLimitedServiceStillListsTheOtherAndAResultIsCloned)
{
    using nlohmann::json;
    RepoWithOrigin remote; // the bare remote and a clone holding its head
    // update-server-info writes the ref and pack lists that git's plain HTTP transport reads
    // before it fetches objects.
    remote.bare.git({"update-server-info"});
    QTemporaryDir home;
    ScopedEnv env;
    // A fresh home folder keeps any earlier cached search result from answering the query.
    env.set("HOME", QFile::encodeName(home.path())); // the search cache
    TestHttpServer github;
    // Every request to the first server gets 403 with Retry-After 30, which the dialog must report
    // as 30 seconds.
    HttpResponse limited = HttpResponse::json("{}", 403);
    limited.headers.append(std::pair<QByteArray, QByteArray>("Retry-After", "30"));
    github.answerAll(limited);
    TestHttpServer gitlab;
    const QByteArray prefix = "/demo/zentro.git/";
    const QString cloneUrl = gitlab.url().toString() + QStringLiteral("/demo/zentro.git");
    const json project {{"id", 9}, {"name", "zentro"}, {"path_with_namespace", "demo/zentro"},
        {"web_url", gitlab.url().toString().toStdString() + "/demo/zentro"},
        {"http_url_to_repo", cloneUrl.toStdString()}, {"star_count", 12}};
    // Paths under the repository prefix get repository files; any other request gets the
    // one-project list, whose clone URL points back at this server.
    gitlab.setHandler([&](const HttpRequest &request) {
        if (request.path().startsWith(prefix))
            return serveRepositoryFile(remote.bare, prefix, request);
        return HttpResponse::json(QByteArray::fromStdString(json::array({project}).dump()));
    });
    QTemporaryDir parent;
    UiDriver ui;
    // The service addresses are set before startup, so no search can reach the real services.
    ui.state().searchService()->setServiceUrls(github.url(), gitlab.url());
    startWithoutRepository(ui);

    ui.click(QStringLiteral("nav-project-search"));
    QPointer<ProjectSearchDialog> dialog
        = qobject_cast<ProjectSearchDialog *>(activeDialog(ui, QStringLiteral("project-search-dialog")));
    ASSERT_NE(dialog, nullptr);
    ui.type(QStringLiteral("project-search-query"), QStringLiteral("zentro"));
    QTest::keyClick(ui.find<QLineEdit>(QStringLiteral("project-search-query")), Qt::Key_Return);
    // QPointer becomes null if the dialog is deleted, so the wait then fails instead of touching a
    // destroyed dialog.
    ASSERT_TRUE(
        ui.waitFor([&] { return dialog && !dialog->isSearching() && !dialog->results().projects().isEmpty(); }));
    EXPECT_EQ(dialog->results().project(0).fullName, QStringLiteral("demo/zentro"));
    // Only the rate-limited service has an error; the other still lists its project.
    EXPECT_EQ(dialog->errors().keys(), QList<HostingProvider> {HostingProvider::github});
    QStringList errorLines;
    // Each error is its own label sharing one object name, so all of them are collected.
    for (QLabel *line : dialog->findChildren<QLabel *>(QStringLiteral("project-search-error")))
        errorLines << line->text();
    EXPECT_EQ(errorLines, QStringList {QStringLiteral("GitHub: Search rate limit reached. Try again in 30 seconds.")});

    // "Clone" on the card.
    auto *list = ui.find<ProjectList>(QStringLiteral("project-search-results"));
    ASSERT_NE(list, nullptr);
    auto *delegate = qobject_cast<HostedProjectDelegate *>(list->itemDelegate());
    ASSERT_NE(delegate, nullptr);
    // The clone button is located through the delegate from the first card's rectangle, and the
    // click goes to its centre on the list viewport.
    const QRect card = list->visualRect(dialog->results().index(0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, delegate->cloneButtonRect(card).center());

    // The clone dialog opens with the project's address already in place.
    ASSERT_NE(ui.waitForDialog(QStringLiteral("clone-repository-dialog")), nullptr);
    // Opening the clone dialog closes the search dialog.
    EXPECT_EQ(ui.find(QStringLiteral("project-search-dialog")), nullptr);
    EXPECT_EQ(ui.find<QLineEdit>(QStringLiteral("clone-url"))->text(), cloneUrl);
    // The address is already in place, so fillCloneDialog only chooses the parent folder.
    fillCloneDialog(ui, cloneUrl, parent.path());
    ui.click(QStringLiteral("clone-submit"));
    ui.waitIdle();

    // The target folder is the last URL segment without .git, zentro.
    const QString target = QDir(parent.path()).canonicalPath() + QStringLiteral("/zentro");
    ASSERT_TRUE(ui.state().repository()) << ui.state().statusMessage().toStdString();
    EXPECT_EQ(ui.state().repository()->path, target);
    EXPECT_EQ(runGit(target, {"rev-parse", "HEAD"}).out.trimmed(), remote.repo->head());
    EXPECT_EQ(labelText(ui, QStringLiteral("status-text")), QStringLiteral("Repository cloned"));
}
