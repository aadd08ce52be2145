#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <qcorotask.h>

#include <stdexcept>

namespace corvane {

// Raised when the consent record cannot be written.
class ConsentError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Which revision of the legal documents the user accepted, kept only on this
// computer in consent.json in the settings folder.
class OnboardingStore {
public:
    // The settings folder as it is now (see settingsFolder()).
    OnboardingStore();
    explicit OnboardingStore(QString folder);

    const QString &folder() const { return m_folder; }
    QString recordPath() const;

    // True only for a readable record of exactly `revision` with a valid
    // acceptance time; anything missing or malformed means "not accepted".
    bool isAccepted(const QString &revision) const;

    // Records `revision` as accepted now. The record is replaced atomically
    // off the GUI thread; throws ConsentError when it cannot be written.
    QCoro::Task<void> accept(QString revision) const;

    // The record format, separate from the file for tests and fuzzing.
    static bool recordAccepts(const QByteArray &record, const QString &revision);
    static QByteArray encodeRecord(const QString &revision, const QDateTime &acceptedAt);

    static constexpr const char *fileName = "consent.json";

private:
    QString m_folder;
};

} // namespace corvane
