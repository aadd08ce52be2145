#pragma once

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

#include <nlohmann/json_fwd.hpp>

#include <array>
#include <optional>

namespace corvane {

// The value names ("github", "gitlab") are stored in cache keys and in the
// cache file; keep the order, it is also the order results are merged in.
enum class HostingProvider { github, gitlab };

inline constexpr std::array<HostingProvider, 2> kHostingProviders {HostingProvider::github, HostingProvider::gitlab};

inline size_t qHash(HostingProvider provider, size_t seed = 0) noexcept
{
    return ::qHash(static_cast<int>(provider), seed);
}

// "github" / "gitlab"
QString providerValueName(HostingProvider provider);
// "GitHub" / "GitLab", as messages name the services.
QString providerDisplayName(HostingProvider provider);
std::optional<HostingProvider> providerFromValueName(const std::string &name);

// One public project found on a hosting service.
struct HostedProject {
    HostingProvider provider = HostingProvider::github;
    QString id; // the service's numeric id as text, else the full name
    QString name; // short name, "" when missing
    QString fullName; // owner/name or the namespaced path
    QString description;
    QString webUrl;
    QString cloneUrl; // always http(s): it is handed to `git clone`
    QStringList topics;
    qint64 stars = 0;
    std::optional<QString> language;

    // Cache form: exactly the keys "provider", "id", "name", "fullName",
    // "description", "webUrl", "cloneUrl", "topics", "stars", "language".
    nlohmann::ordered_json toJson() const;
    // Nothing when a required key is missing or of the wrong type.
    static std::optional<HostedProject> fromJson(const nlohmann::ordered_json &value);

    bool operator==(const HostedProject &) const = default;
};

// The answer to one search.
struct HostedSearchResult {
    QList<HostedProject> projects; // highest stars first
    QSet<HostingProvider> cachedProviders; // answered from the cache
    QMap<HostingProvider, QString> errors; // failed services, message to show
};

namespace detail {

// True for http:// and https:// URLs. A clone URL is passed to git, which
// would also accept transports such as "ext::" that run commands; results
// that do not point at a web host are never offered.
bool isWebUrl(const QString &url);

// Trimmed, every run of white space replaced by one blank.
QString normalizeQuery(const QString &query);
// The query as a topic label: lower case, blanks replaced by "-".
QString topicOf(const QString &normalizedQuery);

// Keeps a candidate whose name or full name contains every term of the
// query, or one of whose topics contains the hyphenated query.
bool containsAllTerms(const HostedProject &project, const QString &normalizedQuery);

// Projects from one answer of the GitHub repository search (an object with
// "items") or the GitLab project list (an array). Items without a web or
// clone URL are skipped; no relevance filtering here.
QList<HostedProject> projectsFromGitHub(const nlohmann::json &answer);
QList<HostedProject> projectsFromGitLab(const nlohmann::json &answer);

// Both answers of one service (name search, then topic search), filtered
// for relevance and merged by id: a later duplicate replaces the earlier one
// in its place.
QList<HostedProject> mergeCandidates(
    const QList<HostedProject> &nameMatches, const QList<HostedProject> &topicMatches, const QString &normalizedQuery);

} // namespace detail

} // namespace corvane
