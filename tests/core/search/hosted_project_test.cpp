/*
 * Tests the conversion of GitHub and GitLab search answers into HostedProject values, the
 * relevance filter and merge of candidate lists, and HostedProject's JSON round trip. parseOne
 * wraps a single item in each service's answer shape and passes it through
 * detail::projectsFromGitHub or projectsFromGitLab. project builds a candidate whose id is its
 * full name and whose URLs are derived from it, for the relevance and merge tests. The cases pin
 * down which fields map, which fall back, which wrong types count as missing, and which items are
 * dropped.
 */
#include "core/search/hosted_project.h"
#include "search_printers.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

using namespace corvane;
using nlohmann::json;

namespace {

// Returns nullopt when the parser drops the item. Otherwise it expects exactly one project, since
// exactly one item went in.
std::optional<HostedProject> parseOne(HostingProvider provider, const char *item)
{
    const json parsed = json::parse(item);
    // GitHub answers are an object with an "items" array, while GitLab answers are a bare array,
    // so the item is wrapped to match the chosen parser.
    const QList<HostedProject> projects = provider == HostingProvider::github
        ? detail::projectsFromGitHub(json {{"items", json::array({parsed})}})
        : detail::projectsFromGitLab(json::array({parsed}));
    if (projects.isEmpty())
        return std::nullopt;
    EXPECT_EQ(projects.size(), 1);
    return projects.first();
}

HostedProject project(QString name, QString fullName, QStringList topics = {})
{
    HostedProject p;
    p.id = fullName;
    p.name = std::move(name);
    p.fullName = std::move(fullName);
    p.topics = std::move(topics);
    p.webUrl = QStringLiteral("https://example.com/") + p.fullName;
    p.cloneUrl = p.webUrl + QStringLiteral(".git");
    return p;
}

} // namespace

// Expected values are in field order: provider, id, name, full name, description, web URL, clone
// URL, topics, stars, language. A numeric id becomes text ("42"), and non-text topics are dropped.
// GitLab reads path_with_namespace, star_count and programming_language. A missing id falls back
// to the full name, and a missing full name falls back to the name. Wrong types count as missing:
// 5.5 stars and the text "9" both give 0, and a numeric language gives nullopt. A text id such as
// "abc" is kept.
TEST(HostedProjectItems, MapsEachServicesFieldsWithTheirFallbacks)
{
    struct Case {
        const char *label;
        HostingProvider provider;
        const char *item;
        HostedProject expected;
    };
    const QString web = QStringLiteral("https://example.com/acme/zentro");
    const QString clone = QStringLiteral("https://example.com/acme/zentro.git");
    const Case cases[] = {
        {"github, every field", HostingProvider::github,
            R"({"id": 42, "name": "zentro", "full_name": "acme/zentro", "topics": ["cli", 5, "game-engine"],
             "html_url": "https://example.com/acme/zentro", "clone_url": "https://example.com/acme/zentro.git",
             "description": "Fast", "stargazers_count": 120, "language": "C++", "ssh_url": "git@x:y"})",
            {HostingProvider::github, "42", "zentro", "acme/zentro", "Fast", web, clone, {"cli", "game-engine"}, 120,
                QStringLiteral("C++")}},
        {"gitlab, every field", HostingProvider::gitlab,
            R"({"id": 7, "name": "zentro", "path_with_namespace": "acme/tools/zentro", "topics": ["cli"],
             "web_url": "https://example.com/acme/zentro", "http_url_to_repo": "https://example.com/acme/zentro.git",
             "description": "Fast", "star_count": 3, "programming_language": "Rust"})",
            {HostingProvider::gitlab, "7", "zentro", "acme/tools/zentro", "Fast", web, clone, {"cli"}, 3,
                QStringLiteral("Rust")}},
        {"github, only the urls", HostingProvider::github,
            R"({"html_url": "https://example.com/acme/zentro", "clone_url": "https://example.com/acme/zentro.git"})",
            {HostingProvider::github, "", "", "", "", web, clone, {}, 0, std::nullopt}},
        {"gitlab, name only: full name and id fall back to it", HostingProvider::gitlab,
            R"({"name": "zentro", "web_url": "https://example.com/acme/zentro",
             "http_url_to_repo": "https://example.com/acme/zentro.git"})",
            {HostingProvider::gitlab, "zentro", "zentro", "zentro", "", web, clone, {}, 0, std::nullopt}},
        {"github, wrong types count as missing", HostingProvider::github,
            R"({"id": null, "name": 5, "full_name": "acme/zentro", "topics": "cli", "description": null,
             "stargazers_count": 5.5, "language": 7, "html_url": "https://example.com/acme/zentro",
             "clone_url": "https://example.com/acme/zentro.git"})",
            {HostingProvider::github, "acme/zentro", "", "acme/zentro", "", web, clone, {}, 0, std::nullopt}},
        {"gitlab, star count as text and an id given as text", HostingProvider::gitlab,
            R"({"id": "abc", "name": "zentro", "star_count": "9", "web_url": "https://example.com/acme/zentro",
             "http_url_to_repo": "https://example.com/acme/zentro.git"})",
            {HostingProvider::gitlab, "abc", "zentro", "zentro", "", web, clone, {}, 0, std::nullopt}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        const std::optional<HostedProject> parsed = parseOne(c.provider, c.item);
        ASSERT_TRUE(parsed);
        // Compares whole projects, so a field the parser fills unexpectedly also fails the case.
        EXPECT_EQ(*parsed, c.expected);
    }
}

// Each item lacks a usable web URL or clone URL, or is not an object, and must produce no project
// at all rather than a partly filled one.
TEST(HostedProjectItems, SkipsItemsThatCannotBeOpenedOrCloned)
{
    struct Case {
        const char *label;
        HostingProvider provider;
        const char *item;
    };
    const Case cases[] = {
        {"github without html_url", HostingProvider::github,
            R"({"name": "a", "clone_url": "https://example.com/a.git"})"},
        {"github without clone_url", HostingProvider::github, R"({"name": "a", "html_url": "https://example.com/a"})"},
        {"github clone_url not text", HostingProvider::github,
            R"({"name": "a", "html_url": "https://example.com/a", "clone_url": 5})"},
        {"gitlab without web_url", HostingProvider::gitlab,
            R"({"name": "a", "http_url_to_repo": "https://example.com/a.git"})"},
        {"gitlab without http_url_to_repo", HostingProvider::gitlab,
            R"({"name": "a", "web_url": "https://example.com/a"})"},
        // git would run the command of an "ext::" URL; only web URLs are cloned.
        {"clone url runs a command", HostingProvider::github,
            R"({"name": "a", "html_url": "https://example.com/a", "clone_url": "ext::sh -c touch% /tmp/pwned"})"},
        {"clone url is a local path", HostingProvider::gitlab,
            R"({"name": "a", "web_url": "https://example.com/a", "http_url_to_repo": "file:///etc"})"},
        {"clone url looks like an option", HostingProvider::github,
            R"({"name": "a", "html_url": "https://example.com/a", "clone_url": "--upload-pack=touch /tmp/x"})"},
        {"item is not an object", HostingProvider::github, R"("https://example.com/a.git")"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        // parseOne returns nullopt when the parser returned an empty list, which is the expected
        // outcome for each of these items.
        EXPECT_FALSE(parseOne(c.provider, c.item));
    }
}

// An answer of the wrong shape gives an empty list: a GitHub array, GitHub "items" not being an
// array, a GitHub answer without "items", a GitLab object and a GitLab string.
TEST(HostedProjectItems, AnswersOfTheWrongShapeGiveNoProjects)
{
    EXPECT_TRUE(detail::projectsFromGitHub(json::array()).isEmpty());
    EXPECT_TRUE(detail::projectsFromGitHub(json {{"items", json::object()}}).isEmpty());
    EXPECT_TRUE(detail::projectsFromGitHub(json {{"total_count", 0}}).isEmpty());
    EXPECT_TRUE(detail::projectsFromGitLab(json {{"items", json::array()}}).isEmpty());
    EXPECT_TRUE(detail::projectsFromGitLab(json("text")).isEmpty());
}

// All terms of the normalized query must occur, ignoring case and in any order, within a single
// field: the name, the full name or one topic. Terms match as substrings, so "game engine" matches
// the topic "game-engine", while "zentro" does not match "zen".
TEST(HostedProjectRelevance, NameFullNameOrTopicMustMatchTheWholeQuery)
{
    struct Case {
        const char *query;
        HostedProject candidate;
        bool kept;
    };
    const Case cases[] = {
        {"zentro cli", project("cli-for-zentro", "acme/cli-for-zentro"), true}, // any order
        {"Zentro CLI", project("ZENTRO-cli", "x/ZENTRO-cli"), true}, // any case
        {"zentro cli", project("zentro", "acme-cli/zentro"), true}, // full name holds both
        {"zentro cli", project("zentro", "acme/zentro", {"Zentro-CLI-tools"}), true},
        {"game engine", project("godot", "godotengine/godot", {"game-engine"}), true},
        {"zentro cli", project("zentro", "acme/zentro", {"zentro", "cli"}), false}, // topics one by one
        {"zentro cli", project("zentro", "cli/other"), false}, // terms split over name and full name
        {"zentro", project("zen", "acme/zen"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.query + std::string(" / ") + c.candidate.fullName.toStdString());
        // The query goes through normalizeQuery first, so the case and splitting of terms are
        // decided there, not by containsAllTerms.
        EXPECT_EQ(detail::containsAllTerms(c.candidate, detail::normalizeQuery(QString::fromUtf8(c.query))), c.kept);
    }
}

TEST(HostedProjectRelevance, MergeDropsIrrelevantAndLetsTheLaterDuplicateReplaceInPlace)
{
    // first and updated share an id, because updated is a copy of first with different details.
    HostedProject first = project("zentro", "acme/zentro");
    HostedProject other = project("zentro-cli", "acme/zentro-cli");
    HostedProject noise = project("zen", "acme/zen");
    HostedProject updated = first;
    updated.description = QStringLiteral("from the topic search");
    updated.stars = 9;
    HostedProject byTopic = project("engine", "acme/engine", {"zentro"});

    // The irrelevant "zen" is dropped. updated replaces first at first's position instead of being
    // appended. byTopic is kept through its topic and comes after the first list's survivors,
    // giving updated, other, byTopic.
    const QList<HostedProject> merged
        = detail::mergeCandidates({first, noise, other}, {byTopic, updated}, QStringLiteral("zentro"));
    EXPECT_EQ(merged, (QList<HostedProject> {updated, other, byTopic}));
}

// toJson produces ordered_json, so the key order of the dump is fixed and can be compared as text;
// a missing language is written as null. fromJson round-trips a full project.
TEST(HostedProjectJson, RoundTripsAndReadsTolerantly)
{
    HostedProject full {HostingProvider::gitlab, "7", "zentro", "acme/zentro", "Fast", "https://example.com/a",
        "https://example.com/a.git", {"cli", "tui"}, 12, QStringLiteral("Go")};
    EXPECT_EQ(HostedProject::fromJson(full.toJson()), full);
    HostedProject bare = full;
    bare.language.reset();
    const nlohmann::ordered_json bareJson = bare.toJson();
    EXPECT_EQ(bareJson.dump(),
        R"({"provider":"gitlab","id":"7","name":"zentro","fullName":"acme/zentro","description":"Fast",)"
        R"("webUrl":"https://example.com/a","cloneUrl":"https://example.com/a.git","topics":["cli","tui"],)"
        R"("stars":12,"language":null})");

    const auto read = [](const char *text) { return HostedProject::fromJson(nlohmann::ordered_json::parse(text)); };
    // Optional fields of the wrong type fall back to defaults instead of rejecting the whole
    // object: description 5 gives "", non-text topics are dropped, 2.5 stars gives 0, and a
    // boolean language gives none.
    const std::optional<HostedProject> defaults
        = read(R"({"provider":"github","id":"1","name":"a","fullName":"o/a","webUrl":"https://example.com/a",
                   "cloneUrl":"https://example.com/a.git","description":5,"topics":["x",1,null],"stars":2.5,
                   "language":false})");
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->description, "");
    EXPECT_EQ(defaults->topics, QStringList {"x"});
    EXPECT_EQ(defaults->stars, 0);
    EXPECT_FALSE(defaults->language);

    // These are rejected outright: an unknown provider, an id that is not text, a missing name, a
    // missing web URL, a clone URL that is not a web URL, and a top level that is not an object.
    const char *rejected[] = {
        R"({"provider":"bitbucket","id":"1","name":"a","fullName":"o/a","webUrl":"https://e/a","cloneUrl":"https://e/a"})",
        R"({"provider":"github","id":1,"name":"a","fullName":"o/a","webUrl":"https://e/a","cloneUrl":"https://e/a"})",
        R"({"provider":"github","id":"1","fullName":"o/a","webUrl":"https://e/a","cloneUrl":"https://e/a"})",
        R"({"provider":"github","id":"1","name":"a","fullName":"o/a","cloneUrl":"https://e/a"})",
        R"({"provider":"github","id":"1","name":"a","fullName":"o/a","webUrl":"https://e/a","cloneUrl":"ext::sh"})",
        R"(["github"])",
    };
    for (const char *text : rejected) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(read(text));
    }
}
