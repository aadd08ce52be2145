/*
 * Runs a project search against the chosen hosting services, with a local per-service rate limit
 * and a cache on disk. search normalizes the query, loads the cache once, starts searchProvider
 * for each chosen service, awaits them in provider order, saves the cache off the GUI thread, then
 * merges the results by provider and id and sorts them by stars. searchProvider answers from a
 * recent cache entry, refuses when the rate window is full, or runs fetchProjects. fetchProjects
 * issues the name and topic requests through getJson, and a ReplyDeadline watches each reply. The
 * shared m_alive flag lets coroutines that resume after the service is destroyed return early
 * instead of touching its members.
 */
#include "core/search/hosting_search_service.h"

#include "core/files/file_jobs.h"
#include "core/git/git_result.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <qcorofuture.h>
#include <qcoronetworkreply.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <vector>

namespace corvane {

namespace {

using namespace std::chrono_literals;

const QString kUnreachableMessage
    = QStringLiteral("Не удалось связаться с сервисом. Проверьте подключение к интернету.");
const QString kServiceRateLimitedMessage = QStringLiteral("Сервис ограничил частоту поиска. Попробуйте позже.");

// The seconds arrive from takeRateSlot already clamped to 1–60.
QString localRateLimitMessage(qint64 seconds)
{
    return QStringLiteral("Слишком частый поиск. Повторите через %1 сек.").arg(seconds);
}

// The value is only passed in after it matched one to nine digits.
QString serviceRetryAfterMessage(const QString &value)
{
    return QStringLiteral("Сервис ограничил поиск. Повторите через ") + value + QStringLiteral(" сек.");
}

// A failure the service words itself; everything else thrown while
// searching (time-out, lost connection, a body that is not UTF-8 or not
// JSON) is reported as the service being unreachable.
struct SearchFailure {
    QString message;
};

// deleteLater hands deletion to the event loop. A coroutine that owns a reply resumes while that
// reply may still be emitting finished, and the same deleter is used for the network manager.
struct DeleteLater {
    void operator()(QObject *object) const
    {
        if (object)
            object->deleteLater();
    }
};
using ReplyPtr = std::unique_ptr<QNetworkReply, DeleteLater>;

// Watches one reply through its phases and aborts it when a phase runs
// over its limit. Opening (connecting and sending) is bounded by both the
// connection and the opening limit; the head and the body each get their own.
class ReplyDeadline : public QObject {
    Q_OBJECT

public:
    // Parented to the reply, so it is destroyed with it. The timer starts with the smaller of the
    // connect and open limits, so connect 5 s and open 10 s bound the opening to 5 s. requestSent
    // restarts it with the head limit, each metaDataChanged restarts it with the body limit, and
    // finished stops it.
    ReplyDeadline(QNetworkReply *reply, const HostingSearchService::TimeLimits &limits)
        : QObject(reply)
    {
        m_timer.setSingleShot(true);
        connect(&m_timer, &QTimer::timeout, this, [this, reply] {
            // The flag is set before abort because abort can resume the awaiting coroutine at
            // once, and getJson reads expired() there.
            m_expired = true;
            reply->abort();
        });
        connect(reply, &QNetworkReply::requestSent, this, [this, limits] { m_timer.start(limits.head); });
        connect(reply, &QNetworkReply::metaDataChanged, this, [this, limits] { m_timer.start(limits.body); });
        connect(reply, &QNetworkReply::finished, this, [this] { m_timer.stop(); });
        m_timer.start(std::min(limits.connect, limits.open));
    }

    bool expired() const { return m_expired; }

private:
    QTimer m_timer;
    bool m_expired = false;
};

using QueryItems = QList<std::pair<QString, QString>>;

// Query parameters in the given order, every reserved character escaped
// (a "+" in a query must not reach the service as a blank).
QUrl endpoint(const QUrl &base, const QString &path, const QueryItems &parameters)
{
    QUrl url = base;
    QString basePath = base.path();
    while (basePath.endsWith(QLatin1Char('/')))
        basePath.chop(1);
    url.setPath(basePath + path);
    QByteArray query;
    for (const auto &[key, value] : parameters) {
        if (!query.isEmpty())
            query += '&';
        // toPercentEncoding escapes everything outside the unreserved set, so "+" becomes "%2B"
        // and a blank becomes "%20". StrictMode then keeps that encoded form, and the ASCII-only
        // result makes fromLatin1 lossless.
        query += QUrl::toPercentEncoding(key) + '=' + QUrl::toPercentEncoding(value);
    }
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

// The name search and the topic search of one service.
std::pair<QUrl, QUrl> searchUrls(HostingProvider provider, const QUrl &base, const QString &query)
{
    // For "rust cli", GitHub gets q="rust cli in:name is:public" and q="topic:rust-cli is:public",
    // both sorted by stars with 30 per page. GitLab gets /api/v4/projects with search="rust cli"
    // or topic="rust-cli", also by stars, public only and 30 per page.
    const QString topic = detail::topicOf(query);
    if (provider == HostingProvider::github) {
        const auto search = [&base](const QString &q) {
            return endpoint(base, QStringLiteral("/search/repositories"),
                {{QStringLiteral("q"), q}, {QStringLiteral("sort"), QStringLiteral("stars")},
                    {QStringLiteral("order"), QStringLiteral("desc")},
                    {QStringLiteral("per_page"), QStringLiteral("30")}});
        };
        return {search(query + QStringLiteral(" in:name is:public")),
            search(QStringLiteral("topic:") + topic + QStringLiteral(" is:public"))};
    }
    const auto search = [&base](const QString &key, const QString &value) {
        return endpoint(base, QStringLiteral("/api/v4/projects"),
            {{QStringLiteral("simple"), QStringLiteral("true")}, {QStringLiteral("per_page"), QStringLiteral("30")},
                {QStringLiteral("order_by"), QStringLiteral("star_count")},
                {QStringLiteral("sort"), QStringLiteral("desc")},
                {QStringLiteral("visibility"), QStringLiteral("public")}, {key, value}});
    };
    return {search(QStringLiteral("search"), query), search(QStringLiteral("topic"), topic)};
}

// Prefers the service's own "message" string; otherwise it gives, for example, "HTTP 404".
QString failureDetail(const nlohmann::json &body, int status)
{
    if (body.is_object()) {
        const auto message = body.find("message");
        if (message != body.end() && message->is_string())
            return QString::fromStdString(message->get_ref<const std::string &>());
    }
    return QStringLiteral("HTTP %1").arg(status);
}

// One GET; the decoded JSON of a 2xx answer. Throws SearchFailure for the
// service's refusals and std::runtime_error when it cannot be reached or
// answers garbage.
QCoro::Task<nlohmann::json> getJson(std::shared_ptr<QNetworkAccessManager> network, QUrl url, HostingProvider provider,
    HostingSearchService::TimeLimits limits)
{
    // The parameters are taken by value so the coroutine frame owns them across suspension. The
    // network pointer is null once dispose has run, and that runtime_error later becomes the
    // unreachable message.
    if (!network)
        throw std::runtime_error("the search service was disposed");
    QNetworkRequest request(url);
    request.setRawHeader("accept", "application/json");
    request.setRawHeader("user-agent", "Corvane/" CORVANE_VERSION);
    if (provider == HostingProvider::github)
        request.setRawHeader("X-GitHub-Api-Version", "2022-11-28");

    // ReplyPtr schedules deletion of the reply on every exit, throws included. The deadline,
    // parented to the reply, stays valid until then.
    ReplyPtr reply(network->get(request));
    const auto *deadline = new ReplyDeadline(reply.get(), limits);
    co_await reply.get();

    // A missing status attribute means no HTTP answer arrived at all.
    const QVariant statusAttribute = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // Errors below 200 are transport failures (connection, proxy, abort);
    // the rest only mirror the HTTP status, which is judged below.
    const bool transportFailed = reply->error() != QNetworkReply::NoError && reply->error() < 200;
    if (deadline->expired() || transportFailed || !statusAttribute.isValid())
        throw std::runtime_error("no answer from the search service");

    // Parsing with exceptions off gives a discarded value instead of throwing, so an error status
    // with a non-JSON body still produces an HTTP status message below.
    const QByteArray bytes = reply->readAll();
    if (!decodeUtf8Strictly(bytes))
        throw std::runtime_error("the answer is not UTF-8");
    nlohmann::json body = nlohmann::json::parse(bytes.cbegin(), bytes.cend(), nullptr, false);

    // A 2xx answer must be JSON. 403 and 429 become rate-limit messages, and any other status
    // gives, for example, "GitLab: HTTP 500" or "GitHub: " followed by the service's message.
    const int status = statusAttribute.toInt();
    if (status >= 200 && status <= 299) {
        if (body.is_discarded())
            throw std::runtime_error("the answer is not JSON");
        co_return body;
    }
    if (status == 403 || status == 429) {
        // The header may also carry a date; only a number of seconds fits the
        // sentence, anything else is left out rather than shown raw.
        const QString retryAfter = QString::fromLatin1(reply->rawHeader("retry-after")).trimmed();
        // Compiled once. \A and \z anchor the whole string, so "120" passes, while "1.5" or a date
        // falls back to the message without a delay.
        static const QRegularExpression seconds(QStringLiteral("\\A[0-9]{1,9}\\z"));
        if (seconds.match(retryAfter).hasMatch())
            throw SearchFailure {serviceRetryAfterMessage(retryAfter)};
        throw SearchFailure {kServiceRateLimitedMessage};
    }
    throw SearchFailure {providerDisplayName(provider) + QStringLiteral(": ") + failureDetail(body, status)};
}

// Everything fetchProjects needs, copied into its frame so it reads no service member after
// suspending.
struct ServiceRequest {
    std::shared_ptr<QNetworkAccessManager> network;
    QUrl base;
    HostingSearchService::TimeLimits limits;
};

// The name search and the topic search run at the same time; both are
// awaited before a failure is passed on, so no request outlives the search.
QCoro::Task<QList<HostedProject>> fetchProjects(ServiceRequest target, HostingProvider provider, QString query)
{
    const auto [nameUrl, topicUrl] = searchUrls(provider, target.base, query);
    // Both requests are started before the first co_await.
    auto nameSearch = getJson(target.network, nameUrl, provider, target.limits);
    auto topicSearch = getJson(target.network, topicUrl, provider, target.limits);
    // The first failure wins, and the name search's takes precedence. If the name search is
    // refused with 429 and the topic search times out, the rate-limit message is passed on.
    std::exception_ptr failure;
    nlohmann::json nameAnswer;
    nlohmann::json topicAnswer;
    try {
        nameAnswer = co_await std::move(nameSearch);
    } catch (...) {
        failure = std::current_exception();
    }
    try {
        topicAnswer = co_await std::move(topicSearch);
    } catch (...) {
        if (!failure)
            failure = std::current_exception();
    }
    if (failure)
        std::rethrow_exception(failure);

    // Both parsers share one signature, so a single pointer serves both answers.
    const auto parse = provider == HostingProvider::github ? detail::projectsFromGitHub : detail::projectsFromGitLab;
    co_return detail::mergeCandidates(parse(nameAnswer), parse(topicAnswer), query);
}

} // namespace

HostingSearchService::HostingSearchService(QObject *parent)
    : HostingSearchService(defaultGitHubUrl(), defaultGitLabUrl(), parent)
{
}

// The manager is held by a shared_ptr with DeleteLater, so requests in flight that hold a copy
// keep it alive after dispose.
HostingSearchService::HostingSearchService(QUrl gitHubUrl, QUrl gitLabUrl, QObject *parent)
    : QObject(parent)
    , m_gitHubUrl(std::move(gitHubUrl))
    , m_gitLabUrl(std::move(gitLabUrl))
    , m_network(new QNetworkAccessManager, DeleteLater {})
{
}

// The flag is cleared before aborting because each abort can resume a search coroutine right here,
// and it must see the service as gone.
HostingSearchService::~HostingSearchService()
{
    *m_alive = false;
    abortRequests();
}

// New searches then copy a null manager, and getJson turns that into the unreachable message.
// Requests already running keep their own reference.
void HostingSearchService::dispose()
{
    abortRequests();
    m_network.reset();
}

void HostingSearchService::abortRequests()
{
    if (!m_network)
        return;
    // Aborting resumes the waiting searches right here; guard the list.
    QList<QPointer<QNetworkReply>> replies;
    // Only direct children of the manager are replies it created. QPointer skips any reply
    // destroyed while an earlier one was being aborted.
    for (QNetworkReply *reply : m_network->findChildren<QNetworkReply *>(Qt::FindDirectChildrenOnly))
        replies.append(reply);
    for (const QPointer<QNetworkReply> &reply : replies)
        if (reply)
            reply->abort();
}

QCoro::Task<HostedSearchResult> HostingSearchService::search(QString query, QSet<HostingProvider> providers)
{
    const QString normalized = detail::normalizeQuery(query);
    // An empty or blank query returns an empty result without loading the cache or contacting any
    // service.
    if (normalized.isEmpty())
        co_return HostedSearchResult {};
    loadCache();

    // Copied because this coroutine can outlive the service. *alive is checked after each await.
    const std::shared_ptr<bool> alive = m_alive;
    // Started together, awaited in provider order.
    std::vector<std::pair<HostingProvider, QCoro::Task<ProviderOutcome>>> running;
    // Iterating kHostingProviders fixes the order no matter how the QSet orders its members.
    for (HostingProvider provider : kHostingProviders)
        if (providers.contains(provider))
            running.emplace_back(provider, searchProvider(provider, normalized));
    std::vector<std::pair<HostingProvider, ProviderOutcome>> outcomes;
    for (auto &[provider, task] : running)
        outcomes.emplace_back(provider, co_await std::move(task));
    if (!*alive)
        co_return HostedSearchResult {};
    // Written off the GUI thread; the search ends once the file is in place,
    // so a search started afterwards (even in a new process) finds it.
    const QFuture<void> saved = saveCache();
    co_await saved;
    if (!*alive)
        co_return HostedSearchResult {};

    HostedSearchResult result;
    QList<HostedProject> merged;
    QHash<QString, qsizetype> positionByKey;
    // A service with an error, cached or not, contributes no projects. The key "github:123" keeps
    // equal ids from different services apart.
    for (const auto &[provider, outcome] : outcomes) {
        if (outcome.error) {
            result.errors.insert(provider, *outcome.error);
            continue;
        }
        if (outcome.fromCache)
            result.cachedProviders.insert(provider);
        for (const HostedProject &project : outcome.projects) {
            const QString key = providerValueName(provider) + QLatin1Char(':') + project.id;
            const auto known = positionByKey.constFind(key);
            if (known != positionByKey.cend()) {
                merged[*known] = project;
            } else {
                positionByKey.insert(key, merged.size());
                merged.append(project);
            }
        }
    }
    // The stable sort keeps provider order and each service's order among equal star counts, so a
    // GitHub project with 10 stars stays ahead of a GitLab one with 10.
    std::stable_sort(
        merged.begin(), merged.end(), [](const HostedProject &a, const HostedProject &b) { return a.stars > b.stars; });
    result.projects = std::move(merged);
    co_return result;
}

// Expects m_cache to be loaded, which search does first. Entries older than the window are
// dropped, and a slot is recorded only when granted.
std::optional<QString> HostingSearchService::takeRateSlot(HostingProvider provider, const QDateTime &now)
{
    QList<QDateTime> &times = m_cache->recentSearches[provider];
    times.removeIf([&now](const QDateTime &time) { return !detail::isRecent(time, now, detail::kRateWindowMs); });
    if (times.size() < detail::kSearchesPerMinute) {
        times.append(now);
        return std::nullopt;
    }
    const QDateTime oldest = *std::min_element(times.cbegin(), times.cend());
    // The wait is rounded up to whole seconds and clamped to 1–60. For example, 14 500 ms left
    // gives (14 500 + 999) / 1000 = 15 s, and a zero or negative wait gives 1 s.
    const qint64 waitMs = detail::kRateWindowMs - oldest.msecsTo(now);
    const qint64 seconds = std::clamp<qint64>((waitMs + 999) / 1000, 1, 60);
    return localRateLimitMessage(seconds);
}

QCoro::Task<HostingSearchService::ProviderOutcome> HostingSearchService::searchProvider(
    HostingProvider provider, QString query)
{
    const QString key = detail::cacheKey(provider, query);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // A recent cache hit is checked first, so it uses no rate slot. It may also carry a stored
    // error, which is returned as cached.
    if (const detail::CacheEntry *entry = m_cache->find(key);
        entry && detail::isRecent(entry->fetchedAt, now, detail::kCacheLifetimeMs)) {
        ProviderOutcome cached;
        cached.projects = entry->projects;
        cached.fromCache = true;
        cached.error = entry->error;
        co_return cached;
    }
    if (std::optional<QString> refusal = takeRateSlot(provider, now)) {
        ProviderOutcome refused;
        refused.error = std::move(refusal);
        co_return refused;
    }

    const std::shared_ptr<bool> alive = m_alive;
    ServiceRequest target {m_network, provider == HostingProvider::github ? m_gitHubUrl : m_gitLabUrl, m_limits};
    ProviderOutcome outcome;
    try {
        outcome.projects = co_await fetchProjects(std::move(target), provider, query);
    } catch (const SearchFailure &failure) {
        outcome.error = failure.message;
    } catch (...) {
        outcome.error = kUnreachableMessage;
    }
    // Failures are not written to the cache, so the next search asks again. Nothing is written
    // once the service is gone.
    if (!*alive || outcome.error)
        co_return outcome;

    const QDateTime fetchedAt = QDateTime::currentDateTimeUtc();
    // fetchedAt is taken after the fetch, so the entry ages from the answer, not from the request.
    m_cache->put(key, detail::CacheEntry {fetchedAt, outcome.projects, std::nullopt});
    m_cache->prune(fetchedAt);
    co_return outcome;
}

void HostingSearchService::loadCache()
{
    // Loads at most once per service. The cache is emplaced before the file is read, so a missing
    // or unreadable file leaves an empty cache and is not read again.
    if (m_cache)
        return;
    m_cache.emplace();
    QFile file(detail::searchCacheFilePath());
    if (!file.open(QIODevice::ReadOnly))
        return;
    *m_cache = detail::parseSearchCache(file.readAll(), QDateTime::currentDateTimeUtc());
}

QFuture<void> HostingSearchService::saveCache() const
{
    if (!m_cache)
        return QtFuture::makeReadyFuture();
    // Failures are silent: the old cache stays, and a lost cache only costs a
    // repeated request.
    return files::runInOrder([path = detail::searchCacheFilePath(), bytes = detail::serializeSearchCache(*m_cache)] {
        detail::writeSearchCacheFile(path, bytes);
    });
}

} // namespace corvane

#include "hosting_search_service.moc"
