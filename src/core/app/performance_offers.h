#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

namespace corvane {

// The repositories for which the user answered "don't offer again" to
// writing a commit-graph, kept in performance-offers.json in the settings
// folder. A file of its own, so settings.json keeps exactly its keys.
//
// Paths are stored canonical (symbolic links resolved), so the same
// repository reached another way is still recognised.
class PerformanceOffers {
public:
    explicit PerformanceOffers(QString folder);

    QString filePath() const;

    // Read from the file each time; a missing or broken file declines
    // nothing, so the worst it does is offer once more.
    QStringList declinedRepositories() const;
    bool declined(const QString &repositoryPath) const;

    // Adds the repository to the file, merged with what the file holds at
    // the moment of writing (a second Corvane may have added its own), and
    // replaces the file atomically off the GUI thread. False when it could
    // not be written; the old file is then untouched.
    QCoro::Task<bool> decline(QString repositoryPath) const;

    // The file format, separate from the file for tests.
    static QStringList decode(const QByteArray &bytes);
    static QByteArray encode(const QStringList &repositories);
    static QString canonicalRepository(const QString &path);

    static constexpr const char *fileName = "performance-offers.json";

private:
    QString m_folder;
};

} // namespace corvane
