/*
 * Turns search answers from the two hosting services into HostedProject values, and converts those
 * values to and from the cache's JSON form. Each service's field names sit in an ItemKeys table,
 * so projectFromItem and projectsFromItems read both services with the same code. The readers
 * textAt, textEntries, integerAt and idAt treat a missing or wrongly typed field as absent instead
 * of throwing. The detail helpers normalize a query, keep only candidates relevant to it, and
 * merge a service's name and topic answers by id. Every project built here, whether from a service
 * or from the cache, has an http(s) clone URL.
 */
#include "core/search/hosted_project.h"

#include <QHash>
#include <QUrl>

#include <nlohmann/json.hpp>

#include <limits>

namespace corvane {

QString providerValueName(HostingProvider provider)
{
    // Only github is tested, so with the two-member enum every other value gives "gitlab".
    return provider == HostingProvider::github ? QStringLiteral("github") : QStringLiteral("gitlab");
}

QString providerDisplayName(HostingProvider provider)
{
    return provider == HostingProvider::github ? QStringLiteral("GitHub") : QStringLiteral("GitLab");
}

std::optional<HostingProvider> providerFromValueName(const std::string &name)
{
    // Compares against the stored value names, so the match is exact and case sensitive: "GitHub"
    // or "gitLab" yields nothing.
    for (HostingProvider provider : kHostingProviders)
        if (providerValueName(provider).toStdString() == name)
            return provider;
    return std::nullopt;
}

namespace {

QString toQString(const std::string &text)
{
    return QString::fromStdString(text);
}

std::string toStd(const QString &text)
{
    return text.toStdString();
}

// A missing key and a value of the wrong type (null, number, object) both give nothing. It is a
// template so it serves both json and the ordered_json that fromJson reads.
template <typename Json> std::optional<QString> textAt(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return toQString(it->template get_ref<const std::string &>());
}

// Non-string entries are dropped one by one instead of rejecting the list, so ["a", 3, "b"] gives
// a and b. A missing key or a non-array gives an empty list.
template <typename Json> QStringList textEntries(const Json &object, const char *key)
{
    QStringList texts;
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array())
        return texts;
    for (const auto &entry : *it)
        if (entry.is_string())
            texts.append(toQString(entry.template get_ref<const std::string &>()));
    return texts;
}

// Integers only: 5.0 or "5" count as missing.
template <typename Json> std::optional<qint64> integerAt(const Json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    // An unsigned value above the qint64 range, such as 2^63, counts as missing, so a star count
    // becomes 0 through the caller's value_or.
    if (it->is_number_unsigned()) {
        const auto value = it->template get<std::uint64_t>();
        if (value > std::uint64_t(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(value);
    }
    if (it->is_number_integer())
        return it->template get<std::int64_t>();
    return std::nullopt;
}

// A service id as text. Only scalars are accepted: printing a nested value
// from a server would walk it recursively.
std::optional<QString> idAt(const nlohmann::json &object, const char *key)
{
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    if (it->is_string())
        return toQString(it->get_ref<const std::string &>());
    // dump prints a scalar as JSON, so 42 gives "42" and true gives "true". Strings are taken
    // through get_ref instead, because dump would add quotes.
    if (it->is_number() || it->is_boolean())
        return toQString(it->dump());
    return std::nullopt;
}

// Where each service keeps a project's fields.
struct ItemKeys {
    const char *name;
    const char *fullName;
    const char *topics;
    const char *id;
    const char *webUrl;
    const char *cloneUrl;
    const char *description;
    const char *stars;
    const char *language;
};

// Initialized by position, so each list must follow the field order of ItemKeys.
constexpr ItemKeys kGitHubKeys {
    "name", "full_name", "topics", "id", "html_url", "clone_url", "description", "stargazers_count", "language"};
constexpr ItemKeys kGitLabKeys {"name", "path_with_namespace", "topics", "id", "web_url", "http_url_to_repo",
    "description", "star_count", "programming_language"};

std::optional<HostedProject> projectFromItem(const nlohmann::json &item, HostingProvider provider, const ItemKeys &keys)
{
    // Non-object items in an answer array are skipped, not reported.
    if (!item.is_object())
        return std::nullopt;
    const std::optional<QString> webUrl = textAt(item, keys.webUrl);
    const std::optional<QString> cloneUrl = textAt(item, keys.cloneUrl);
    // The web URL only has to be a string; the clone URL must also pass isWebUrl because it is
    // handed to git.
    if (!webUrl || !cloneUrl || !detail::isWebUrl(*cloneUrl))
        return std::nullopt;
    HostedProject project;
    project.provider = provider;
    project.name = textAt(item, keys.name).value_or(QString());
    // The fallbacks chain: a missing full name takes the name, and a missing id (next line) takes
    // the full name. Two items that lack all three therefore share the empty id, and
    // mergeCandidates keeps only the later one.
    project.fullName = textAt(item, keys.fullName).value_or(project.name);
    project.topics = textEntries(item, keys.topics);
    project.id = idAt(item, keys.id).value_or(project.fullName);
    project.webUrl = *webUrl;
    project.cloneUrl = *cloneUrl;
    project.description = textAt(item, keys.description).value_or(QString());
    // A missing, fractional or quoted star count becomes 0.
    project.stars = integerAt(item, keys.stars).value_or(0);
    project.language = textAt(item, keys.language);
    return project;
}

QList<HostedProject> projectsFromItems(const nlohmann::json &items, HostingProvider provider, const ItemKeys &keys)
{
    QList<HostedProject> projects;
    if (!items.is_array())
        return projects;
    for (const nlohmann::json &item : items)
        if (std::optional<HostedProject> project = projectFromItem(item, provider, keys))
            projects.append(std::move(*project));
    return projects;
}

} // namespace

// ordered_json keeps the keys in the order they are assigned here. A missing language is written
// as null, which textAt in fromJson reads back as nothing, so the round trip preserves it.
nlohmann::ordered_json HostedProject::toJson() const
{
    nlohmann::ordered_json topicArray = nlohmann::ordered_json::array();
    for (const QString &topic : topics)
        topicArray.push_back(toStd(topic));
    nlohmann::ordered_json object = nlohmann::ordered_json::object();
    object["provider"] = toStd(providerValueName(provider));
    object["id"] = toStd(id);
    object["name"] = toStd(name);
    object["fullName"] = toStd(fullName);
    object["description"] = toStd(description);
    object["webUrl"] = toStd(webUrl);
    object["cloneUrl"] = toStd(cloneUrl);
    object["topics"] = std::move(topicArray);
    object["stars"] = stars;
    object["language"] = language ? nlohmann::ordered_json(toStd(*language)) : nlohmann::ordered_json(nullptr);
    return object;
}

// provider, id, name, fullName, webUrl and cloneUrl are required, and the name may be an empty
// string. description, topics, stars and language fall back to empty, none, 0 and nothing. An
// unknown provider name rejects the whole entry.
std::optional<HostedProject> HostedProject::fromJson(const nlohmann::ordered_json &value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto providerName = value.find("provider");
    if (providerName == value.end() || !providerName->is_string())
        return std::nullopt;
    const std::optional<HostingProvider> provider = providerFromValueName(providerName->get_ref<const std::string &>());
    const std::optional<QString> id = textAt(value, "id");
    const std::optional<QString> name = textAt(value, "name");
    const std::optional<QString> fullName = textAt(value, "fullName");
    const std::optional<QString> webUrl = textAt(value, "webUrl");
    const std::optional<QString> cloneUrl = textAt(value, "cloneUrl");
    if (!provider || !id || !name || !fullName || !webUrl || !cloneUrl || !detail::isWebUrl(*cloneUrl))
        return std::nullopt;
    HostedProject project;
    project.provider = *provider;
    project.id = *id;
    project.name = *name;
    project.fullName = *fullName;
    project.description = textAt(value, "description").value_or(QString());
    project.webUrl = *webUrl;
    project.cloneUrl = *cloneUrl;
    project.topics = textEntries(value, "topics");
    project.stars = integerAt(value, "stars").value_or(0);
    project.language = textAt(value, "language");
    return project;
}

namespace detail {

bool isWebUrl(const QString &url)
{
    const QUrl parsed(url, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.host().isEmpty())
        return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

QString normalizeQuery(const QString &query)
{
    // Trims both ends and collapses every run of white space, including tabs and line breaks: "
    // foo \t bar " becomes "foo bar".
    return query.simplified();
}

QString topicOf(const QString &normalizedQuery)
{
    // Expects a normalized query with single blanks: "Foo Bar" becomes "foo-bar".
    QString topic = normalizedQuery.toLower();
    topic.replace(QLatin1Char(' '), QLatin1Char('-'));
    return topic;
}

bool containsAllTerms(const HostedProject &project, const QString &normalizedQuery)
{
    // Terms are compared in lower case as substrings, so "vim" matches "neovim". An empty query
    // has no terms, and then every project is kept.
    const QStringList terms = normalizedQuery.toLower().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    auto containsEvery = [&terms](const QString &text) {
        const QString lower = text.toLower();
        for (const QString &term : terms)
            if (!lower.contains(term))
                return false;
        return true;
    };
    // Either field must contain all the terms by itself. For "foo bar", a name "foo" with the full
    // name "x/bar" does not qualify through the names.
    if (containsEvery(project.name) || containsEvery(project.fullName))
        return true;
    const QString topic = topicOf(normalizedQuery);
    // The whole hyphenated query is matched as a substring of a label, so "machine learning"
    // matches the topic "machine-learning-tools".
    for (const QString &label : project.topics)
        if (label.toLower().contains(topic))
            return true;
    return false;
}

QList<HostedProject> projectsFromGitHub(const nlohmann::json &answer)
{
    // A non-object answer or one without "items" gives an empty list, not an error.
    if (!answer.is_object())
        return {};
    const auto items = answer.find("items");
    if (items == answer.end())
        return {};
    return projectsFromItems(*items, HostingProvider::github, kGitHubKeys);
}

QList<HostedProject> projectsFromGitLab(const nlohmann::json &answer)
{
    // The GitLab answer is the array itself, with no wrapping object.
    return projectsFromItems(answer, HostingProvider::gitlab, kGitLabKeys);
}

QList<HostedProject> mergeCandidates(
    const QList<HostedProject> &nameMatches, const QList<HostedProject> &topicMatches, const QString &normalizedQuery)
{
    QList<HostedProject> merged;
    QHash<QString, qsizetype> positionById;
    // Name matches come first. A project found by both searches keeps its name-search position but
    // carries the topic-search data.
    for (const QList<HostedProject> *answer : {&nameMatches, &topicMatches}) {
        for (const HostedProject &project : *answer) {
            // The relevance filter runs before the id lookup, so a dropped item never replaces a
            // kept one.
            if (!containsAllTerms(project, normalizedQuery))
                continue;
            const auto known = positionById.constFind(project.id);
            if (known != positionById.cend()) {
                merged[*known] = project;
            } else {
                positionById.insert(project.id, merged.size());
                merged.append(project);
            }
        }
    }
    return merged;
}

} // namespace detail

} // namespace corvane
