/*
 * Exercises the hosting search service end to end against two local TestHttpServer instances whose
 * URLs are handed to the service in place of the real APIs. The fixture points HOME at a temporary
 * directory so the service's cache file lands there, and restores or unsets HOME afterwards. Each
 * test builds a service through makeService, runs a search through await, then checks three
 * things: the requests each server received, the result's projects, errors and cachedProviders,
 * and the JSON cache file. Cases cover request shape, merging and sorting, error messages,
 * timeouts, caching across restarts, the local rate limit, and shutdown while requests are in
 * flight.
 */
#include "core/search/hosting_search_service.h"
#include "search_printers.h"
#include "support/await.h"
#include "support/test_http_server.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <functional>
#include <string>
#include <vector>

using namespace corvane;
using namespace corvane::test;
using namespace std::chrono_literals;
using nlohmann::json;

namespace {

// Message the tests expect whenever a service gives no usable answer: no listener, a timeout, a
// body that is not valid JSON or not UTF-8, or a disposed service.
const QString kUnreachable = QStringLiteral("Не удалось связаться с сервисом. Проверьте подключение к интернету.");
const QSet<HostingProvider> kBoth {HostingProvider::github, HostingProvider::gitlab};
const QSet<HostingProvider> kGitHubOnly {HostingProvider::github};

// Builds one GitHub search item; both URLs derive from fullName, e.g. "acme/zentro" gives
// ".../acme/zentro" and ".../acme/zentro.git".
json githubItem(int id, const char *name, const char *fullName, int stars, json topics = json::array())
{
    return json {{"id", id}, {"name", name}, {"full_name", fullName},
        {"html_url", std::string("https://github.example/") + fullName},
        {"clone_url", std::string("https://github.example/") + fullName + ".git"}, {"stargazers_count", stars},
        {"topics", std::move(topics)}};
}

// Same shape in GitLab's field names; the language is always "Go" so a test can check that it is
// carried into the result.
json gitlabItem(int id, const char *name, const char *path, int stars)
{
    return json {{"id", id}, {"name", name}, {"path_with_namespace", path},
        {"web_url", std::string("https://gitlab.example/") + path},
        {"http_url_to_repo", std::string("https://gitlab.example/") + path + ".git"}, {"star_count", stars},
        {"programming_language", "Go"}};
}

HttpResponse jsonResponse(const json &body)
{
    return HttpResponse::json(QByteArray::fromStdString(body.dump()));
}

// Spins the event loop until `condition` holds; gives up after ten seconds.
[[nodiscard]] bool waitUntil(const std::function<bool()> &condition)
{
    // processEvents lets the servers' sockets and the service's timers make progress; the final
    // condition() re-check counts a condition that turned true on the last pass.
    QDeadlineTimer deadline(10s);
    while (!condition() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

class HostingSearch : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary directory must exist before HOME is pointed at it, or the cache would be
        // written into the real home.
        ASSERT_TRUE(m_home.isValid());
        // Whether HOME was set is recorded so that TearDown can unset it rather than leave it set
        // to an empty value.
        m_hadHome = qEnvironmentVariableIsSet("HOME");
        m_savedHome = qgetenv("HOME");
        qputenv("HOME", QFile::encodeName(m_home.path()));
        // Every test starts with both servers answering every request with one matching project.
        answerNormally();
    }

    // One relevant project per service.
    void answerNormally()
    {
        // GitHub wraps its items in an "items" object, while GitLab answers with a bare array.
        github.answerAll(jsonResponse(json {{"items", json::array({githubItem(1, "zentro", "acme/zentro", 5)})}}));
        gitlab.answerAll(jsonResponse(json::array({gitlabItem(9, "zentro", "group/zentro", 7)})));
    }

    void TearDown() override
    {
        if (m_hadHome)
            qputenv("HOME", m_savedHome);
        else
            qunsetenv("HOME");
    }

    // Default TimeLimits unless a test passes shorter ones; a test that needs a different URL
    // builds the service itself.
    std::unique_ptr<HostingSearchService> makeService(HostingSearchService::TimeLimits limits = {})
    {
        auto service = std::make_unique<HostingSearchService>(github.url(), gitlab.url());
        service->setTimeLimits(limits);
        return service;
    }

    static HostedSearchResult search(
        HostingSearchService &service, const QString &query, const QSet<HostingProvider> &providers = kBoth)
    {
        return await(service.search(query, providers));
    }

    QString cacheFile() const { return m_home.path() + QStringLiteral("/.corvane/project_search_cache.json"); }

    // Returns null when the file cannot be opened and a discarded value when it is not valid JSON
    // (parse without exceptions), so contains() and is_object() just report false; ordered_json
    // keeps key order so tests can check what comes last.
    nlohmann::ordered_json cacheJson() const
    {
        QFile file(cacheFile());
        if (!file.open(QIODevice::ReadOnly))
            return nullptr;
        const QByteArray bytes = file.readAll();
        return nlohmann::ordered_json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);
    }

    void writeCacheFile(const QByteArray &bytes) const
    {
        // ASSERT inside a void helper only returns from the helper, so the calling test carries on
        // after a failure here.
        ASSERT_TRUE(QDir().mkpath(m_home.path() + QStringLiteral("/.corvane")));
        QFile file(cacheFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    TestHttpServer github;
    TestHttpServer gitlab;

private:
    QTemporaryDir m_home;
    bool m_hadHome = false;
    QByteArray m_savedHome;
};

// "provider:fullName" per project, in result order (std strings print readably).
std::vector<std::string> fullNames(const HostedSearchResult &result)
{
    std::vector<std::string> names;
    for (const HostedProject &project : result.projects)
        names.push_back((providerValueName(project.provider) + QLatin1Char(':') + project.fullName).toStdString());
    return names;
}

using Names = std::vector<std::string>;

} // namespace

// One query leads to two requests per service, a name search and a topic search. The expected
// targets show the query trimmed and its inner whitespace collapsed, "+" encoded as %2B, and the
// topic form lowercased with a hyphen between words ("zentro-cli+"). Targets are sorted because
// the order of the two requests is not fixed.
TEST_F(HostingSearch, AsksBothServicesTwiceWithTheirExactRequests)
{
    auto service = makeService();
    search(*service, QStringLiteral("  Zentro \t CLI+ "));

    QStringList githubTargets;
    for (const HttpRequest &request : github.requests()) {
        githubTargets.append(QString::fromLatin1(request.target));
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.headerValues("accept"), QList<QByteArray> {"application/json"});
        EXPECT_EQ(request.headerValues("user-agent"), QList<QByteArray> {"Corvane/0.6.0"});
        EXPECT_EQ(request.headerValues("x-github-api-version"), QList<QByteArray> {"2022-11-28"});
    }
    githubTargets.sort();
    EXPECT_EQ(githubTargets,
        (QStringList {"/search/repositories?q=Zentro%20CLI%2B%20in%3Aname%20is%3Apublic&sort=stars&order=desc"
                      "&per_page=30",
            "/search/repositories?q=topic%3Azentro-cli%2B%20is%3Apublic&sort=stars&order=desc"
            "&per_page=30"}));

    QStringList gitlabTargets;
    for (const HttpRequest &request : gitlab.requests()) {
        gitlabTargets.append(QString::fromLatin1(request.target));
        EXPECT_EQ(request.headerValues("accept"), QList<QByteArray> {"application/json"});
        EXPECT_EQ(request.headerValues("user-agent"), QList<QByteArray> {"Corvane/0.6.0"});
        // The API version header goes to GitHub only.
        EXPECT_TRUE(request.headerValues("x-github-api-version").isEmpty());
    }
    gitlabTargets.sort();
    EXPECT_EQ(gitlabTargets,
        (QStringList {"/api/v4/projects?simple=true&per_page=30&order_by=star_count&sort=desc&visibility=public"
                      "&search=Zentro%20CLI%2B",
            "/api/v4/projects?simple=true&per_page=30&order_by=star_count&sort=desc&visibility=public"
            "&topic=zentro-cli%2B"}));
}

TEST_F(HostingSearch, FiltersMergesAndSortsByStarsAcrossServices)
{
    // The topic request is told apart by the "topic:" prefix of q; GitLab's by a non-empty topic
    // parameter.
    github.setHandler([](const HttpRequest &request) {
        if (request.query(QStringLiteral("q")).startsWith(QLatin1String("topic:")))
            return jsonResponse(json {{"items",
                {githubItem(5, "engine", "acme/engine", 10, {"zentro-cli"}),
                    githubItem(1, "zentro-cli", "acme/zentro-cli", 51)}}});
        // An item with no html_url, plus a bare string in the same list, must both be dropped
        // without failing the whole answer.
        json missingUrl = githubItem(4, "zentro-cli-x", "acme/zentro-cli-x", 80);
        missingUrl.erase("html_url");
        return jsonResponse(json {{"items",
            {githubItem(1, "zentro-cli", "acme/zentro-cli", 50), githubItem(2, "cli", "cli/zentro", 500),
                githubItem(3, "zen", "other/zen", 900), missingUrl, "not an item"}}});
    });
    gitlab.setHandler([](const HttpRequest &request) {
        if (!request.query(QStringLiteral("topic")).isEmpty())
            return jsonResponse(json::array());
        return jsonResponse(json::array({gitlabItem(1, "zentro-cli", "group/zentro-cli", 70)}));
    });

    auto service = makeService();
    const HostedSearchResult result = search(*service, QStringLiteral("Zentro CLI"));
    EXPECT_TRUE(result.errors.isEmpty());
    EXPECT_TRUE(result.cachedProviders.isEmpty());
    // other/zen is absent despite its 900 stars, as are the item without a URL and the string
    // item. Project id 1, which both GitHub answers return, appears once. The rest are ordered by
    // stars across services: 500, 70, 51, 10.
    EXPECT_EQ(fullNames(result),
        (Names {"github:cli/zentro", "gitlab:group/zentro-cli", "github:acme/zentro-cli", "github:acme/engine"}));
    // The topic answer's copy of project 1 replaced the name answer's.
    EXPECT_EQ(result.projects[2].stars, 51);
    // GitLab's http_url_to_repo and programming_language map to cloneUrl and language.
    EXPECT_EQ(result.projects[1].cloneUrl, QStringLiteral("https://gitlab.example/group/zentro-cli.git"));
    EXPECT_EQ(result.projects[1].language, QStringLiteral("Go"));
}

// Table of failing answers. In each case only one server fails and the other answers normally, so
// the error must be keyed to the failing provider alone and the other's project still returned.
TEST_F(HostingSearch, ReportsEachFailureForItsServiceOnly)
{
    struct Case {
        const char *label;
        HostingProvider failing;
        HttpResponse response;
        QString expected;
    };
    // A numeric Retry-After ends up in the message as seconds; the lowercase header name in the
    // 429 case is recognised too, while an HTTP-date value falls back to the generic rate-limit
    // message.
    HttpResponse retryAfter = HttpResponse::json("{}", 403);
    retryAfter.headers.append(std::pair<QByteArray, QByteArray>("Retry-After", "30"));
    HttpResponse tooManyRetry = HttpResponse::json(R"({"message":"slow down"})", 429);
    tooManyRetry.headers.append(std::pair<QByteArray, QByteArray>("retry-after", "7"));
    HttpResponse retryAtDate = HttpResponse::json("{}", 429);
    retryAtDate.headers.append(std::pair<QByteArray, QByteArray>("Retry-After", "Wed, 21 Oct 2026 07:28:00 GMT"));
    const Case cases[] = {
        {"403 with retry-after", HostingProvider::github, retryAfter,
            QStringLiteral("Сервис ограничил поиск. Повторите через 30 сек.")},
        {"403 without retry-after", HostingProvider::github,
            HttpResponse::json(R"({"message":"API rate limit exceeded"})", 403),
            QStringLiteral("Сервис ограничил частоту поиска. Попробуйте позже.")},
        {"429 with retry-after", HostingProvider::gitlab, tooManyRetry,
            QStringLiteral("Сервис ограничил поиск. Повторите через 7 сек.")},
        {"429 with a date in retry-after", HostingProvider::github, retryAtDate,
            QStringLiteral("Сервис ограничил частоту поиска. Попробуйте позже.")},
        {"429 without retry-after", HostingProvider::gitlab, HttpResponse::json("", 429),
            QStringLiteral("Сервис ограничил частоту поиска. Попробуйте позже.")},
        {"422 with a message", HostingProvider::github, HttpResponse::json(R"({"message":"Validation Failed"})", 422),
            QStringLiteral("GitHub: Validation Failed")},
        {"message that is not text", HostingProvider::gitlab, HttpResponse::json(R"({"message":{"q":["bad"]}})", 400),
            QStringLiteral("GitLab: HTTP 400")},
        {"500 with a plain body", HostingProvider::gitlab, HttpResponse::json("oops", 500),
            QStringLiteral("GitLab: HTTP 500")},
        {"invalid JSON", HostingProvider::github, HttpResponse::json(R"({"items": [)"), kUnreachable},
        {"body not UTF-8", HostingProvider::gitlab, HttpResponse::json("[{\"name\": \"\xff\xfe\"}]"), kUnreachable},
        {"error body not UTF-8", HostingProvider::github, HttpResponse::json("{\"message\": \"\xc3\"}", 422),
            kUnreachable},
    };
    // Each case gets a fresh service. The cache file is deleted and the normal answers restored at
    // the end of the loop body, so the next case asks both servers again.
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        TestHttpServer &failing = c.failing == HostingProvider::github ? github : gitlab;
        failing.answerAll(c.response);
        auto service = makeService();
        const HostedSearchResult result = search(*service, QStringLiteral("zentro"));

        EXPECT_EQ(result.errors, (QMap<HostingProvider, QString> {{c.failing, c.expected}}));
        const HostingProvider other
            = c.failing == HostingProvider::github ? HostingProvider::gitlab : HostingProvider::github;
        // ASSERT rather than EXPECT so first() is never called on an empty list.
        ASSERT_EQ(result.projects.size(), 1);
        EXPECT_EQ(result.projects.first().provider, other);
        // Only answers are remembered: the failed service is asked again next time.
        const nlohmann::ordered_json cache = cacheJson();
        EXPECT_TRUE(cache.contains(corvane::detail::cacheKey(other, QStringLiteral("zentro")).toStdString()));
        EXPECT_FALSE(cache.contains(corvane::detail::cacheKey(c.failing, QStringLiteral("zentro")).toStdString()));
        ASSERT_TRUE(QFile::remove(cacheFile()));
        answerNormally();
    }
}

// Both stall modes must end as unreachable. Head and body limits are cut to 300 ms to keep the
// test short, and the stalled body is truncated JSON, so it could not succeed even if read in
// full.
TEST_F(HostingSearch, AServiceThatDoesNotAnswerInTimeIsUnreachable)
{
    struct Case {
        const char *label;
        HttpResponse::Stall stall;
    };
    const Case cases[] = {
        {"no response head", HttpResponse::Stall::BeforeHead},
        {"body never completes", HttpResponse::Stall::InBody},
    };
    HostingSearchService::TimeLimits shortLimits;
    shortLimits.head = 300ms;
    shortLimits.body = 300ms;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        HttpResponse stalled = HttpResponse::json(R"({"items": [)");
        stalled.stall = c.stall;
        github.answerAll(stalled);
        auto service = makeService(shortLimits);
        const HostedSearchResult result = search(*service, QStringLiteral("zentro"));
        EXPECT_EQ(result.errors, (QMap<HostingProvider, QString> {{HostingProvider::github, kUnreachable}}));
        EXPECT_EQ(fullNames(result), Names {"gitlab:group/zentro"});
        // The GitLab answer was cached; removing the file makes the next case start from an empty
        // cache.
        ASSERT_TRUE(QFile::remove(cacheFile()));
    }
}

TEST_F(HostingSearch, NoServerListeningIsUnreachable)
{
    // closedPort() gives a local port with no listener; this service keeps the default time
    // limits.
    QUrl nowhere(QStringLiteral("http://127.0.0.1"));
    nowhere.setPort(closedPort());
    HostingSearchService service(nowhere, gitlab.url());
    const HostedSearchResult result = await(service.search(QStringLiteral("zentro"), kBoth));
    EXPECT_EQ(result.errors, (QMap<HostingProvider, QString> {{HostingProvider::github, kUnreachable}}));
    EXPECT_EQ(fullNames(result), Names {"gitlab:group/zentro"});
}

// A query of only whitespace counts as blank: no request, no error, and not even an empty cache
// file is written.
TEST_F(HostingSearch, BlankQueryTouchesNeitherNetworkNorCache)
{
    auto service = makeService();
    const HostedSearchResult result = search(*service, QStringLiteral(" \t \n "));
    EXPECT_TRUE(result.projects.isEmpty());
    EXPECT_TRUE(result.errors.isEmpty());
    EXPECT_TRUE(github.requests().isEmpty());
    EXPECT_TRUE(gitlab.requests().isEmpty());
    EXPECT_FALSE(QFile::exists(cacheFile()));
}

TEST_F(HostingSearch, RepeatedQueryIsAnsweredFromTheCacheFileEvenAfterARestart)
{
    auto service = makeService();
    const HostedSearchResult first = search(*service, QStringLiteral("Zentro"));
    EXPECT_TRUE(first.cachedProviders.isEmpty());
    ASSERT_EQ(first.projects.size(), 2);

    // Different case and surrounding spaces still hit the cache, so the key is built from the
    // normalised query; request counts stay at two per service.
    const HostedSearchResult again = search(*service, QStringLiteral("  ZENTRO "));
    EXPECT_EQ(again.cachedProviders, kBoth);
    EXPECT_TRUE(again.errors.isEmpty());
    EXPECT_EQ(again.projects, first.projects);
    EXPECT_EQ(github.requests().size(), 2);
    EXPECT_EQ(gitlab.requests().size(), 2);

    const nlohmann::ordered_json file = cacheJson();
    ASSERT_TRUE(file.is_object());
    // Three keys: the two entries, then the request log last. Each entry has exactly fetchedAt and
    // projects, with no error key when there was none.
    ASSERT_EQ(file.size(), 3u);
    EXPECT_EQ(std::prev(file.end()).key(), "__recentSearches");
    for (const char *key : {"github:zentro", "gitlab:zentro"}) {
        SCOPED_TRACE(key);
        const nlohmann::ordered_json &entry = file.at(key);
        ASSERT_EQ(entry.size(), 2u);
        const std::optional<QDateTime> fetchedAt
            = corvane::detail::parseCacheTime(QString::fromStdString(entry.at("fetchedAt").get<std::string>()));
        ASSERT_TRUE(fetchedAt);
        EXPECT_LE(*fetchedAt, QDateTime::currentDateTimeUtc());
        EXPECT_EQ(entry.at("projects").size(), 1u);
    }
    // Two GitHub requests were made but one time is logged, so times are counted per search rather
    // than per request.
    EXPECT_EQ(file.at("__recentSearches").at("github").size(), 1u);

    // A new service (the next start) reads the file instead of asking again.
    service.reset();
    auto restarted = makeService();
    // The restarted service reads the file and answers without any new GitHub request.
    const HostedSearchResult afterRestart = search(*restarted, QStringLiteral("zentro"), kGitHubOnly);
    EXPECT_EQ(afterRestart.cachedProviders, kGitHubOnly);
    EXPECT_EQ(fullNames(afterRestart), Names {"github:acme/zentro"});
    EXPECT_EQ(github.requests().size(), 2);
}

TEST_F(HostingSearch, FifthSearchOfAServiceWithinAMinuteIsRefusedLocally)
{
    auto service = makeService();
    // Four GitHub-only searches with distinct queries, two requests each, fill the allowance.
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(search(*service, QStringLiteral("zentro %1").arg(i), kGitHubOnly).errors.isEmpty());
    ASSERT_EQ(github.requests().size(), 8);

    // The fifth search asks both services. GitHub is refused locally with a wait of 1 to 60
    // seconds and no request, while GitLab, which has its own allowance, still answers.
    const HostedSearchResult fifth = search(*service, QStringLiteral("zentro"));
    ASSERT_TRUE(fifth.errors.contains(HostingProvider::github));
    const QRegularExpressionMatch match
        = QRegularExpression(QStringLiteral("^Слишком частый поиск. Повторите через (\\d+) сек.$"))
              .match(fifth.errors.value(HostingProvider::github));
    ASSERT_TRUE(match.hasMatch()) << fifth.errors.value(HostingProvider::github).toStdString();
    EXPECT_GE(match.captured(1).toInt(), 1);
    EXPECT_LE(match.captured(1).toInt(), 60);
    EXPECT_FALSE(fifth.errors.contains(HostingProvider::gitlab));
    EXPECT_EQ(fullNames(fifth), Names {"gitlab:group/zentro"});
    EXPECT_EQ(github.requests().size(), 8);

    // Answers already cached are still given.
    const HostedSearchResult cached = search(*service, QStringLiteral("zentro 2"), kGitHubOnly);
    EXPECT_TRUE(cached.errors.isEmpty());
    EXPECT_EQ(cached.cachedProviders, kGitHubOnly);

    // The request times are saved: a restart does not lift the limit.
    service.reset();
    auto restarted = makeService();
    const HostedSearchResult afterRestart = search(*restarted, QStringLiteral("zentro 9"), kGitHubOnly);
    EXPECT_TRUE(afterRestart.errors.value(HostingProvider::github).startsWith(QStringLiteral("Слишком частый поиск")));
    EXPECT_EQ(github.requests().size(), 8);
}

TEST_F(HostingSearch, GarbageCacheFileIsIgnoredAndReplaced)
{
    // Invalid cache contents: not JSON, a non-object, non-UTF-8 bytes, an unparsable time, and
    // projects or the request log of the wrong type.
    const QByteArray garbage[] = {
        "not json {",
        "[1, 2]",
        QByteArray("\x00\xff\xfe", 3),
        R"({"github:zentro": {"fetchedAt": "yesterday", "projects": []}})",
        R"({"github:zentro": {"fetchedAt": "2024-01-01T00:00:00Z", "projects": "none"}, "__recentSearches": 5})",
    };
    for (const QByteArray &bytes : garbage) {
        SCOPED_TRACE(bytes.toStdString());
        // Each case overwrites the whole file, including the request times saved by the previous
        // case.
        writeCacheFile(bytes);
        // The server's request list keeps growing across cases, so the count is checked relative
        // to this snapshot.
        const qsizetype before = github.requests().size();
        auto service = makeService();
        const HostedSearchResult result = search(*service, QStringLiteral("zentro"), kGitHubOnly);
        EXPECT_TRUE(result.errors.isEmpty());
        EXPECT_TRUE(result.cachedProviders.isEmpty());
        // The bad content is ignored and both GitHub requests are made; the file is then rewritten
        // as an object holding the new entry.
        EXPECT_EQ(github.requests().size(), before + 2);
        const nlohmann::ordered_json file = cacheJson();
        ASSERT_TRUE(file.is_object());
        EXPECT_TRUE(file.contains("github:zentro"));
        // Hidden is included so that a leftover dot-file next to the cache file would also be
        // caught.
        EXPECT_EQ(QFileInfo(cacheFile()).dir().entryList(QDir::Files | QDir::Hidden),
            QStringList {QFileInfo(cacheFile()).fileName()})
            << "no temporary file is left behind";
    }
}

// Four entries aged 2 h, 3601 s, 600 s and 60 s are checked against the one-hour lifetime, once on
// load and once when the file is saved again.
TEST_F(HostingSearch, EntriesAnHourOldAreDroppedOnLoadAndOnSave)
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Times are written with the same formatter the cache uses, so only their age matters.
    const auto at = [](const QDateTime &time) { return corvane::detail::cacheTimeText(time).toUtf8(); };
    const QByteArray project = R"({"provider":"github","id":"77","name":"zentro","fullName":"cached/zentro",)"
                               R"("webUrl":"https://github.example/cached/zentro",)"
                               R"("cloneUrl":"https://github.example/cached/zentro.git"})";
    writeCacheFile("{"
                   R"("github:ancient":{"fetchedAt":")"
        + at(now.addSecs(-2 * 3600))
        + R"(","projects":[]},)"
          R"("github:zentro":{"fetchedAt":")"
        + at(now.addSecs(-3601)) + R"(","projects":[)" + project
        + "]},"
          R"("github:fresh zentro":{"fetchedAt":")"
        + at(now.addSecs(-600)) + R"(","projects":[)" + project
        + "]},"
          R"("github:refused":{"fetchedAt":")"
        + at(now.addSecs(-60))
        + R"(","projects":[],)"
          R"("error":"GitHub: Validation Failed"}})");
    auto service = makeService();

    // "Fresh  Zentro" with a double space matches the key "github:fresh zentro".
    const HostedSearchResult fresh = search(*service, QStringLiteral("Fresh  Zentro"), kGitHubOnly);
    EXPECT_EQ(fresh.cachedProviders, kGitHubOnly);
    EXPECT_EQ(fullNames(fresh), Names {"github:cached/zentro"});

    // A cached entry that carries an error is replayed as that error, without asking again.
    const HostedSearchResult refused = search(*service, QStringLiteral("refused"), kGitHubOnly);
    EXPECT_EQ(
        refused.errors, (QMap<HostingProvider, QString> {{HostingProvider::github, "GitHub: Validation Failed"}}));
    // Both searches so far were served from the file.
    EXPECT_TRUE(github.requests().isEmpty());

    // The 3601 s entry is past the lifetime, so it is fetched again and its key replaced with the
    // new answer.
    const HostedSearchResult expired = search(*service, QStringLiteral("zentro"), kGitHubOnly);
    EXPECT_TRUE(expired.cachedProviders.isEmpty());
    EXPECT_EQ(fullNames(expired), Names {"github:acme/zentro"});
    EXPECT_EQ(github.requests().size(), 2);

    const nlohmann::ordered_json file = cacheJson();
    // The two-hour entry is gone from the saved file even though no search asked for it.
    EXPECT_FALSE(file.contains("github:ancient"));
    EXPECT_TRUE(file.contains("github:fresh zentro"));
    EXPECT_TRUE(file.contains("github:refused"));
    ASSERT_TRUE(file.contains("github:zentro"));
    EXPECT_EQ(file.at("github:zentro").at("projects").at(0).at("fullName"), "acme/zentro");
}

TEST_F(HostingSearch, DisposeAbandonsRequestsInFlight)
{
    auto service = makeService();
    const QSet<HostingProvider> gitlabOnly {HostingProvider::gitlab};
    // This search primes the cache with GitLab's answer before GitHub is made to stall.
    ASSERT_TRUE(search(*service, QStringLiteral("zentro"), gitlabOnly).errors.isEmpty());
    HttpResponse silent;
    silent.stall = HttpResponse::Stall::BeforeHead;
    github.answerAll(silent);

    auto pending = service->search(QStringLiteral("zentro"), kGitHubOnly);
    // Waiting for both GitHub requests to arrive makes sure dispose() happens while they are in
    // flight.
    ASSERT_TRUE(waitUntil([&] { return github.requests().size() == 2; }));
    EXPECT_FALSE(pending.isReady());
    service->dispose();
    // The pending search still resolves, reporting GitHub as unreachable rather than hanging.
    const HostedSearchResult result = await(std::move(pending));
    EXPECT_EQ(result.errors, (QMap<HostingProvider, QString> {{HostingProvider::github, kUnreachable}}));

    // Afterwards nothing reaches the network; the cache still answers.
    const HostedSearchResult later = search(*service, QStringLiteral("zentro"));
    EXPECT_EQ(later.errors, (QMap<HostingProvider, QString> {{HostingProvider::github, kUnreachable}}));
    EXPECT_EQ(later.cachedProviders, gitlabOnly);
    EXPECT_EQ(fullNames(later), Names {"gitlab:group/zentro"});
    EXPECT_EQ(github.requests().size(), 2);
    EXPECT_EQ(gitlab.requests().size(), 2);
}

TEST_F(HostingSearch, DestroyingTheServiceEndsASearchInFlightQuietly)
{
    // Only GitHub stalls; the wait below holds until all four requests have reached the servers.
    HttpResponse silent;
    silent.stall = HttpResponse::Stall::BeforeHead;
    github.answerAll(silent);
    auto service = makeService();

    auto pending = service->search(QStringLiteral("zentro"), kBoth);
    ASSERT_TRUE(waitUntil([&] { return github.requests().size() == 2 && gitlab.requests().size() == 2; }));
    service.reset();
    const HostedSearchResult result = await(std::move(pending));
    // Destroying the service still resolves the pending future, but with no projects and no
    // errors.
    EXPECT_TRUE(result.projects.isEmpty());
    EXPECT_TRUE(result.errors.isEmpty());
}
