#pragma once

#include "core/search/hosted_project.h"
#include "core/search/search_cache.h"

#include <QFuture>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>

#include <qcorotask.h>

#include <chrono>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace corvane {

// Searches public projects on GitHub and GitLab anonymously, merges the
// answers by stars, limits its own request rate per service and keeps
// answers for an hour in "~/.corvane/project_search_cache.json".
//
// Lives on the GUI thread. A search in flight when the service is destroyed
// or disposed is abandoned: its requests are aborted and it never touches
// the service again.
class HostingSearchService : public QObject {
    Q_OBJECT

public:
    struct TimeLimits {
        std::chrono::milliseconds connect {std::chrono::seconds(12)}; // the client's connection limit
        std::chrono::milliseconds open {std::chrono::seconds(15)}; // until the request is sent
        std::chrono::milliseconds head {std::chrono::seconds(20)}; // until the response head
        std::chrono::milliseconds body {std::chrono::seconds(20)}; // until the whole body
    };

    static QUrl defaultGitHubUrl() { return QUrl(QStringLiteral("https://api.github.com")); }
    static QUrl defaultGitLabUrl() { return QUrl(QStringLiteral("https://gitlab.com")); }

    explicit HostingSearchService(QObject *parent = nullptr);
    HostingSearchService(QUrl gitHubUrl, QUrl gitLabUrl, QObject *parent = nullptr);
    ~HostingSearchService() override;

    void setTimeLimits(TimeLimits limits) { m_limits = limits; }
    TimeLimits timeLimits() const { return m_limits; }
    // Where the two services are asked; the application's own service is
    // pointed at a local server this way in tests.
    void setServiceUrls(QUrl gitHubUrl, QUrl gitLabUrl)
    {
        m_gitHubUrl = std::move(gitHubUrl);
        m_gitLabUrl = std::move(gitLabUrl);
    }
    QUrl gitHubUrl() const { return m_gitHubUrl; }
    QUrl gitLabUrl() const { return m_gitLabUrl; }

    // Never throws for network or service failures: each failed service gets
    // its message in `errors`, and never hides the other's results. A blank
    // query returns an empty result without touching cache or network.
    QCoro::Task<HostedSearchResult> search(QString query, QSet<HostingProvider> providers);

    // Aborts every request in flight; later searches fail for the services
    // that are not answered from the cache.
    void dispose();

private:
    struct ProviderOutcome {
        QList<HostedProject> projects;
        bool fromCache = false;
        std::optional<QString> error;
    };

    QCoro::Task<ProviderOutcome> searchProvider(HostingProvider provider, QString query);
    std::optional<QString> takeRateSlot(HostingProvider provider, const QDateTime &now);
    void loadCache();
    QFuture<void> saveCache() const;
    void abortRequests();

    QUrl m_gitHubUrl;
    QUrl m_gitLabUrl;
    TimeLimits m_limits;
    // Shared with every request in flight, so that the manager outlives its
    // replies even when the service goes first; empty once disposed.
    std::shared_ptr<QNetworkAccessManager> m_network;
    std::optional<detail::SearchCache> m_cache; // loaded at the first search
    // Cleared first thing in the destructor: coroutines resumed by the
    // aborted requests check it before touching the service.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace corvane
