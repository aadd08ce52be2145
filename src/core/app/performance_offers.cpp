#include "core/app/performance_offers.h"

#include "core/app/file_jobs.h"
#include "core/app/recent_repositories.h"

#include <QFile>
#include <QFileInfo>

#include <nlohmann/json.hpp>
#include <qcorofuture.h>

namespace corvane {

namespace {

constexpr const char *kDeclinedKey = "declinedCommitGraph";

QByteArray readFile(const QString &path)
{
    QFile file(path);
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
    return resolved.isEmpty() ? RecentRepositories::normalize(path) : resolved;
}

QStringList PerformanceOffers::decode(const QByteArray &bytes)
{
    const auto json = nlohmann::json::parse(bytes.begin(), bytes.end(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object())
        return {};
    const auto declined = json.find(kDeclinedKey);
    if (declined == json.end() || !declined->is_array())
        return {};
    QStringList repositories;
    for (const auto &entry : *declined) {
        if (!entry.is_string())
            continue;
        const QString path = QString::fromStdString(entry.get_ref<const std::string &>());
        if (!path.isEmpty() && !repositories.contains(path))
            repositories.append(path);
    }
    return repositories;
}

QByteArray PerformanceOffers::encode(const QStringList &repositories)
{
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const QString &path : repositories)
        list.push_back(path.toStdString());
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json[kDeclinedKey] = std::move(list);
    return QByteArray::fromStdString(json.dump());
}

QStringList PerformanceOffers::declinedRepositories() const
{
    return decode(readFile(filePath()));
}

bool PerformanceOffers::declined(const QString &repositoryPath) const
{
    return declinedRepositories().contains(canonicalRepository(repositoryPath));
}

QCoro::Task<bool> PerformanceOffers::decline(QString repositoryPath) const
{
    const QString repository = canonicalRepository(repositoryPath);
    return awaitWrite(files::runInOrder([folder = m_folder, path = filePath(), repository] {
        QStringList repositories = decode(readFile(path));
        if (repositories.contains(repository))
            return true;
        repositories.append(repository);
        return files::ensureFolder(folder) && files::writeAtomically(path, encode(repositories));
    }));
}

} // namespace corvane
