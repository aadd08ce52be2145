/*
 * Stores, per kind of offer, the repositories for which the user declined a performance offer, as
 * JSON arrays of canonical paths in one file. Reads go straight to the file through decode.
 * decline queues a read-merge-write job with files::runInOrder. The job rereads the file inside
 * itself, so entries written in the meantime are kept, then writes with encode, which replaces
 * only the offer's key. Paths pass through canonicalRepository first, so different spellings of
 * one folder compare equal.
 */
#include "core/app/performance_offers.h"

#include "core/app/recent_repositories.h"
#include "core/files/file_jobs.h"

#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>
#include <qcorofuture.h>

namespace corvane {

namespace {

const char *declinedKey(PerformanceOffer offer)
{
    switch (offer) {
    case PerformanceOffer::CommitGraph:
        return "declinedCommitGraph";
    case PerformanceOffer::ManyFiles:
        return "declinedManyFiles";
    }
    // Reached only for a value outside the enum, which then shares the commit-graph list.
    return "declinedCommitGraph";
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    // A missing or unreadable file reads as empty bytes, which decode and encode treat as no
    // previous content.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QCoro::Task<bool> awaitWrite(QFuture<bool> write)
{
    co_return co_await write;
}

} // namespace

PerformanceOffers::PerformanceOffers(QString folder)
    : m_folder(std::move(folder))
{
}

QString PerformanceOffers::filePath() const
{
    return m_folder + u'/' + QLatin1String(fileName);
}

QString PerformanceOffers::canonicalRepository(const QString &path)
{
    const QString resolved = QFileInfo(path).canonicalFilePath();
    // canonicalFilePath is empty when the path does not exist, so a repository that has vanished
    // falls back to RecentRepositories::normalize.
    return resolved.isEmpty() ? RecentRepositories::normalize(path) : resolved;
}

QStringList PerformanceOffers::decode(const QByteArray &bytes, PerformanceOffer offer)
{
    const auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object())
        return {};
    const auto declined = json.find(declinedKey(offer));
    if (declined == json.end() || !declined->is_array())
        return {};
    QStringList repositories;
    for (const auto &entry : *declined) {
        if (!entry.is_string())
            continue;
        const QString path = QString::fromStdString(entry.get_ref<const std::string &>());
        // Empty and non-string entries are skipped and duplicates dropped, with first-seen order
        // kept. For example, ["/a", 3, "", "/a", "/b"] decodes to /a, /b.
        if (!path.isEmpty() && !repositories.contains(path))
            repositories.append(path);
    }
    return repositories;
}

QByteArray PerformanceOffers::encode(
    const QByteArray &previous, PerformanceOffer offer, const QStringList &repositories)
{
    nlohmann::ordered_json json
        = nlohmann::ordered_json::parse(previous.begin(), previous.end(), nullptr, /*allow_exceptions=*/false);
    // Whatever is not an object cannot be kept.
    if (!json.is_object())
        json = nlohmann::ordered_json::object();
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const QString &path : repositories)
        list.push_back(path.toStdString());
    // Only this offer's key is replaced; ordered_json keeps the other keys in their existing
    // order.
    json[declinedKey(offer)] = std::move(list);
    return QByteArray::fromStdString(json.dump());
}

QStringList PerformanceOffers::declinedRepositories(PerformanceOffer offer) const
{
    return decode(readFile(filePath()), offer);
}

bool PerformanceOffers::declined(const QString &repositoryPath, PerformanceOffer offer) const
{
    return declinedRepositories(offer).contains(canonicalRepository(repositoryPath));
}

QCoro::Task<bool> PerformanceOffers::decline(QString repositoryPath, PerformanceOffer offer) const
{
    const QString repository = canonicalRepository(repositoryPath);
    return awaitWrite(files::runInOrder([folder = m_folder, path = filePath(), repository, offer] {
        const QByteArray previous = readFile(path);
        QStringList repositories = decode(previous, offer);
        // When the repository is already listed, nothing is written and the task reports success.
        if (repositories.contains(repository))
            return true;
        repositories.append(repository);
        return files::ensureFolder(folder) && files::writeAtomically(path, encode(previous, offer, repositories));
    }));
}

} // namespace corvane
