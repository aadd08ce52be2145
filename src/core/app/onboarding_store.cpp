/*
 * Keeps the user's acceptance of the legal documents as a small JSON record with "revision" and
 * "acceptedAt" in a file in the settings folder. isAccepted reads the file on the calling thread
 * and passes the bytes to recordAccepts. accept encodes a record with the current UTC time and
 * queues folder creation plus an atomic replace through files::runInOrder. A false result becomes
 * ConsentError when the returned task is awaited.
 */
#include "core/app/onboarding_store.h"

#include "core/app/settings_file.h"
#include "core/files/file_jobs.h"

#include <QFile>

#include <nlohmann/json.hpp>
#include <qcorofuture.h>

namespace corvane {

namespace {

QCoro::Task<void> awaitAcceptance(QFuture<bool> write)
{
    // Running as a coroutine makes a failed write surface as an exception in whoever awaits
    // accept, rather than as a bool.
    const bool written = co_await write;
    if (!written)
        throw ConsentError("The consent record could not be written");
}

} // namespace

OnboardingStore::OnboardingStore()
    : OnboardingStore(settingsFolder())
{
}

OnboardingStore::OnboardingStore(QString folder)
    : m_folder(std::move(folder))
{
}

QString OnboardingStore::recordPath() const
{
    return m_folder + u'/' + QLatin1String(fileName);
}

bool OnboardingStore::recordAccepts(const QByteArray &record, const QString &revision)
{
    const auto json = nlohmann::json::parse(record.begin(), record.end(), nullptr, /*allow_exceptions=*/false);
    if (!json.is_object())
        return false;
    const auto accepted = json.find("revision");
    const auto at = json.find("acceptedAt");
    if (accepted == json.end() || !accepted->is_string() || at == json.end() || !at->is_string())
        return false;
    if (QString::fromStdString(accepted->get_ref<const std::string &>()) != revision)
        return false;
    // The time must parse as ISO 8601 with milliseconds, the form encodeRecord writes; a record
    // whose time does not parse counts as not accepted.
    return QDateTime::fromString(QString::fromStdString(at->get_ref<const std::string &>()), Qt::ISODateWithMs)
        .isValid();
}

QByteArray OnboardingStore::encodeRecord(const QString &revision, const QDateTime &acceptedAt)
{
    // ordered_json keeps "revision" before "acceptedAt", in insertion order.
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["revision"] = revision.toStdString();
    json["acceptedAt"] = acceptedAt.toUTC().toString(Qt::ISODateWithMs).toStdString();
    return QByteArray::fromStdString(json.dump());
}

bool OnboardingStore::isAccepted(const QString &revision) const
{
    QFile file(recordPath());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray record = file.readAll();
    // A read error after a successful open also counts as not accepted.
    return file.error() == QFileDevice::NoError && recordAccepts(record, revision);
}

QCoro::Task<void> OnboardingStore::accept(QString revision) const
{
    const QByteArray record = encodeRecord(revision, QDateTime::currentDateTimeUtc());
    // The job captures the folder, path and record by value, so it does not refer to this store
    // while it waits in the queue.
    return awaitAcceptance(files::runInOrder([folder = m_folder, path = recordPath(), record] {
        return files::ensureFolder(folder) && files::writeAtomically(path, record);
    }));
}

} // namespace corvane
