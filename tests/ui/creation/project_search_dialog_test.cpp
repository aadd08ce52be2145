/*
 * Drives the project search dialog by keyboard and mouse against two local test HTTP servers, one
 * answering in GitHub's search format and one in GitLab's project-list format. The fixture points
 * HOME at a temporary folder and opens the dialog with askForProjectToClone over a shown parent.
 * It then finds the query field, search button and result list by object name. Each test types a
 * query and waits until isSearching() turns false. It then checks the result order, the
 * per-service error labels, the cached badge and how many requests each server saw. TearDown
 * rejects any dialog still open and waits for the answer to be marked done.
 */
#include "creation_test_support.h"

#include "core/search/hosting_search_service.h"
#include "support/qt_printers.h"
#include "support/scoped_env.h"
#include "support/test_http_server.h"
#include "ui/creation/project_search_dialog.h"
#include "ui/views/view_test_support.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace corvane;
using namespace corvane::test;
using nlohmann::json;

namespace {

// Builds one item in GitHub's repository-search shape; the name is the part after the first slash,
// so "acme/zentro" gives "zentro", and a path with no slash keeps the whole string because npos +
// 1 wraps to 0.
json githubItem(int id, const std::string &fullName, int stars, json topics = json::array())
{
    const std::string name = fullName.substr(fullName.find('/') + 1);
    return json {{"id", id}, {"name", name}, {"full_name", fullName},
        {"html_url", "https://github.example/" + fullName},
        {"clone_url", "https://github.example/" + fullName + ".git"}, {"stargazers_count", stars},
        {"description", "A project about " + name}, {"topics", std::move(topics)}, {"language", "C++"}};
}

// Unlike githubItem, this carries no description, topics or language, which is what makes GitLab
// cards shorter in CardsGrowWithTheirContent.
json gitlabItem(int id, const std::string &path, int stars)
{
    const std::string name = path.substr(path.find('/') + 1);
    return json {{"id", id}, {"name", name}, {"path_with_namespace", path},
        {"web_url", "https://gitlab.example/" + path}, {"http_url_to_repo", "https://gitlab.example/" + path + ".git"},
        {"star_count", stars}};
}

// Serializes the JSON compactly and sends it with HttpResponse::json's default status.
HttpResponse jsonResponse(const json &body)
{
    return HttpResponse::json(QByteArray::fromStdString(body.dump()));
}

using SearchAnswer = Answer<std::optional<QString>>;

// Members are built in declaration order, and service needs both servers' URLs, so github and
// gitlab must stay declared above it.
class ProjectSearchDialogTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The search cache lives under HOME.
        ASSERT_TRUE(home.isValid());
        // Each test gets an empty HOME, so its first search is never served from a cache left by
        // another test.
        env.set("HOME", QFile::encodeName(home.path()));
        // Defaults are one GitHub hit with 5 stars, wrapped in an "items" object, and one GitLab
        // hit with 7 stars as a bare array; tests replace them with answerAll before they search.
        github.answerAll(jsonResponse(json {{"items", json::array({githubItem(1, "acme/zentro", 5)})}}));
        gitlab.answerAll(jsonResponse(json::array({gitlabItem(9, "group/zentro", 7)})));
        parent.show();
        // Active before a dialog opens over it, so that its activation
        // never arrives after the dialog's.
        ASSERT_TRUE(becameActive(&parent));
    }

    void TearDown() override
    {
        // Rejecting the dialog ends the pending askForProjectToClone flow, so answer->done can
        // become true even in tests that never clone.
        for (QWidget *top : QApplication::topLevelWidgets())
            if (auto *dialog = dynamic_cast<ProjectSearchDialog *>(top))
                dialog->reject();
        EXPECT_TRUE(QTest::qWaitFor([this] { return answer->done; }, kWaitMs));
    }

    ProjectSearchDialog *open()
    {
        // collect() runs the flow and fills answer; the dialog itself is then located among the
        // windows by its object name.
        collect(askForProjectToClone(QPointer<QWidget>(&parent), QPointer<HostingSearchService>(&service)), answer);
        dialog = waitForDialog<ProjectSearchDialog>(QStringLiteral("project-search-dialog"));
        EXPECT_NE(dialog, nullptr);
        // If the dialog is not found, query, searchButton and list stay null, so callers ASSERT on
        // the returned pointer before using them.
        if (dialog) {
            EXPECT_TRUE(becameActive(dialog));
            query = child<QLineEdit>(dialog, "project-search-query");
            searchButton = child<QPushButton>(dialog, "project-search-run");
            list = child<ProjectList>(dialog, "project-search-results");
        }
        return dialog;
    }

    // Types the query into the field and presses Enter, then waits for the
    // answer.
    void searchFor(const QString &text)
    {
        query->setFocus();
        // Selecting first makes the typed text replace the previous query, so one dialog can run
        // several searches in a row.
        query->selectAll();
        QTest::keyClicks(query, text);
        QTest::keyClick(query, Qt::Key_Return);
        // When Enter starts no search, as with a blank query or no chosen service, the condition
        // already holds and this returns at once.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog->isSearching(); }, kWaitMs));
    }

    // Returns entries such as "gitlab:group/zentro" in model order, and returns nothing while the
    // list is hidden.
    QStringList shownNames() const
    {
        QStringList names;
        for (const HostedProject &project : dialog->results().projects())
            names << providerValueName(project.provider) + QLatin1Char(':') + project.fullName;
        return list->isVisible() ? names : QStringList();
    }

    QStringList errorLines() const
    {
        QStringList lines;
        // There is one label per failing service, so a fully successful search yields an empty
        // list.
        for (QLabel *label : dialog->findChildren<QLabel *>(QStringLiteral("project-search-error")))
            lines << label->text();
        return lines;
    }

    QString message() const { return shownText(child<QLabel>(dialog, "project-search-message")); }
    bool showsCached() const { return child<QWidget>(dialog, "project-search-cached")->isVisible(); }

    bool finished()
    {
        // Returns false if the flow has not finished within kWaitMs.
        return QTest::qWaitFor([this] { return answer->done; }, kWaitMs);
    }

    EnglishTexts english;
    QTemporaryDir home;
    ScopedEnv env;
    TestHttpServer github;
    TestHttpServer gitlab;
    // Searches go to the two local servers instead of the public services.
    HostingSearchService service {github.url(), gitlab.url()};
    QWidget parent;
    // Replaced by a fresh answer for each iteration of the clone test, because the previous one is
    // already done.
    std::shared_ptr<SearchAnswer> answer = std::make_shared<SearchAnswer>();
    ProjectSearchDialog *dialog = nullptr;
    QLineEdit *query = nullptr;
    QPushButton *searchButton = nullptr;
    ProjectList *list = nullptr;
};

} // namespace

TEST_F(ProjectSearchDialogTest, ARateLimitedServiceShowsItsErrorBesideTheOthersCards)
{
    // The 403 status plus Retry-After turns into the rate-limit text, with the header's 30 quoted
    // as seconds.
    HttpResponse limited = HttpResponse::json("{}", 403);
    limited.headers.append(std::pair<QByteArray, QByteArray>("Retry-After", "30"));
    github.answerAll(limited);
    gitlab.answerAll(
        jsonResponse(json::array({gitlabItem(9, "group/zentro", 7), gitlabItem(10, "group/zentro-cli", 70)})));
    ASSERT_NE(open(), nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Search public projects"));
    EXPECT_TRUE(query->hasFocus());
    EXPECT_EQ(message(), QStringLiteral("Enter a keyword and select Search."));

    searchFor(QStringLiteral("zentro"));
    // Cards are ordered by star count, highest first, so zentro-cli with 70 stars comes before
    // zentro with 7.
    EXPECT_EQ(shownNames(), (QStringList {"gitlab:group/zentro-cli", "gitlab:group/zentro"}));
    EXPECT_EQ(
        errorLines(), QStringList {QStringLiteral("GitHub: Search rate limit reached. Try again in 30 seconds.")});
    EXPECT_FALSE(showsCached());
    // A failure of one service does not lock the dialog, so the user can search again.
    EXPECT_TRUE(searchButton->isEnabled());
}

TEST_F(ProjectSearchDialogTest, ARepeatedSearchIsShownAsCachedUnlessAServiceFails)
{
    ASSERT_NE(open(), nullptr);
    searchFor(QStringLiteral("zentro"));
    // The order is by stars across both services, so the GitLab project with 7 stars is shown
    // ahead of the GitHub one with 5.
    EXPECT_EQ(shownNames(), (QStringList {"gitlab:group/zentro", "github:acme/zentro"}));
    EXPECT_FALSE(showsCached());
    // This sum is the baseline that shows the repeated query below reaches neither server.
    const qsizetype requests = github.requests().size() + gitlab.requests().size();

    // Letter case and blanks do not make another query.
    searchFor(QStringLiteral("  ZENTRO "));
    EXPECT_TRUE(showsCached());
    EXPECT_EQ(github.requests().size() + gitlab.requests().size(), requests);

    // A new query where one service cannot be reached is not all cached.
    github.answerAll(HttpResponse::json("{\"items\": [", 200));
    searchFor(QStringLiteral("engine"));
    EXPECT_FALSE(showsCached());
    EXPECT_EQ(errorLines(),
        QStringList {QStringLiteral("GitHub: Could not reach the service. Check your internet connection.")});
    EXPECT_EQ(message(), QStringLiteral("Could not load results."));
}

TEST_F(ProjectSearchDialogTest, BlankQueriesAndNoChosenServiceSearchNothing)
{
    ASSERT_NE(open(), nullptr);
    searchFor(QStringLiteral("zentro"));
    const QStringList before = shownNames();
    // The default answers give one card from each service.
    ASSERT_EQ(before.size(), 2);

    // A query of only blanks keeps the previous cards instead of clearing them.
    searchFor(QStringLiteral("   "));
    EXPECT_EQ(shownNames(), before);

    auto *githubChip = child<QPushButton>(dialog, "project-search-github");
    auto *gitlabChip = child<QPushButton>(dialog, "project-search-gitlab");
    auto *hint = child<QLabel>(dialog, "project-search-no-provider");
    EXPECT_FALSE(hint->isVisible());
    // Both chips start checked; these two clicks turn both services off.
    click(githubChip);
    click(gitlabChip);
    EXPECT_FALSE(githubChip->isChecked());
    EXPECT_FALSE(searchButton->isEnabled());
    EXPECT_EQ(shownText(hint), QStringLiteral("Choose GitHub and/or GitLab to search."));
    // The previous results stay.
    EXPECT_EQ(shownNames(), before);
    const qsizetype requests = github.requests().size() + gitlab.requests().size();
    // No search starts with no service chosen, so neither server receives a request.
    searchFor(QStringLiteral("other"));
    EXPECT_EQ(github.requests().size() + gitlab.requests().size(), requests);

    // With GitLab alone, only GitLab is asked.
    click(gitlabChip);
    const qsizetype githubRequests = github.requests().size();
    const qsizetype gitlabRequests = gitlab.requests().size();
    searchFor(QStringLiteral("solo"));
    EXPECT_EQ(github.requests().size(), githubRequests);
    // One search sends two requests to GitLab.
    EXPECT_EQ(gitlab.requests().size(), gitlabRequests + 2);
    EXPECT_EQ(message(), QStringLiteral("No results found."));
    EXPECT_TRUE(errorLines().isEmpty());
}

TEST_F(ProjectSearchDialogTest, CloneOnACardReturnsItsCloneUrlByMouseOrKeyboard)
{
    struct Case {
        const char *name;
        bool keyboard;
    };
    // The same flow runs twice, once choosing by mouse and once by keyboard, each with its own
    // dialog and answer.
    for (const Case &row : {Case {"mouse", false}, Case {"keyboard", true}}) {
        SCOPED_TRACE(row.name);
        answer = std::make_shared<SearchAnswer>();
        github.answerAll(jsonResponse(
            json {{"items", json::array({githubItem(1, "acme/zentro", 500), githubItem(2, "acme/zentro-lib", 40)})}}));
        ASSERT_NE(open(), nullptr);
        searchFor(QStringLiteral("zentro"));
        // Three cards are expected: the two GitHub items plus the default GitLab item.
        ASSERT_EQ(dialog->results().projects().size(), 3);
        // The second card, in the order the search returned.
        const QModelIndex second = dialog->results().index(1);
        EXPECT_EQ(dialog->results().project(1).fullName, QStringLiteral("acme/zentro-lib"));
        if (row.keyboard) {
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Down);
            // A second Down is needed when the first one only moved the current index from none to
            // row 0.
            if (list->currentIndex().row() != 1)
                QTest::keyClick(list, Qt::Key_Down);
            ASSERT_EQ(list->currentIndex().row(), 1);
            QTest::keyClick(list, Qt::Key_Return);
        } else {
            list->scrollTo(second);
            const QRect card = list->visualRect(second);
            auto *delegate = qobject_cast<HostedProjectDelegate *>(list->itemDelegate());
            ASSERT_NE(delegate, nullptr);
            // The delegate reports where it paints the clone button inside a card's rectangle, so
            // the click can land on it exactly.
            const QPoint onButton = delegate->cloneButtonRect(card).center();
            // A click elsewhere on the card only selects it.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, card.topLeft() + QPoint(30, 20));
            EXPECT_FALSE(answer->done);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, onButton);
        }
        ASSERT_TRUE(finished());
        // The answer is the clone_url that githubItem built for acme/zentro-lib.
        EXPECT_EQ(answer->value, QStringLiteral("https://github.example/acme/zentro-lib.git"));
    }
}

TEST_F(ProjectSearchDialogTest, CardsGrowWithTheirContent)
{
    json many = json::array();
    // Twelve topics, "topic-0" to "topic-11", make the first card's topic area long.
    for (int i = 0; i < 12; ++i)
        many.push_back("topic-" + std::to_string(i));
    github.answerAll(jsonResponse(json {{"items", json::array({githubItem(1, "acme/zentro", 500, many)})}}));
    gitlab.answerAll(jsonResponse(json::array({gitlabItem(9, "group/zentro", 7)})));
    ASSERT_NE(open(), nullptr);
    searchFor(QStringLiteral("zentro"));
    ASSERT_EQ(dialog->results().projects().size(), 2);
    // Description, topics and language make the first card taller than the
    // second, which has none of them.
    EXPECT_GT(list->visualRect(dialog->results().index(0)).height(),
        list->visualRect(dialog->results().index(1)).height() + 30);
    // Screen readers read a card as its full name.
    EXPECT_EQ(dialog->results().index(0).data(Qt::AccessibleTextRole).toString(), QStringLiteral("acme/zentro"));
}
