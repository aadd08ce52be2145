#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

namespace corvane {

// What the status line can offer to make a slow repository load faster.
enum class PerformanceOffer {
    CommitGraph, // write a commit-graph beside the objects
    ManyFiles, // switch on git's feature.manyFiles for a huge work tree
};

// The repositories for which the user answered "don't offer again" to a
// performance offer, per kind of offer, kept in performance-offers.json in
// the settings folder. A file of its own, so settings.json keeps exactly its
// keys. Each kind has its own list under its own key; keys this version does
// not know are kept when the file is rewritten.
//
// Paths are stored canonical (symbolic links resolved), so the same
// repository reached another way is still recognised.
class PerformanceOffers {
public:
    explicit PerformanceOffers(QString folder);

    QString filePath() const;

    // Read from the file each time; a missing or broken file declines
    // nothing, so the worst it does is offer once more.
    QStringList declinedRepositories(PerformanceOffer offer) const;
    bool declined(const QString &repositoryPath, PerformanceOffer offer) const;

    // Adds the repository to the offer's list, merged with what the file
    // holds at the moment of writing (a second Corvane may have added its
    // own), and replaces the file atomically off the GUI thread. False when
    // it could not be written; the old file is then untouched.
    QCoro::Task<bool> decline(QString repositoryPath, PerformanceOffer offer) const;

    // The file format, separate from the file for tests. `encode` replaces
    // the offer's list in `previous` and keeps everything else in it.
    static QStringList decode(const QByteArray &bytes, PerformanceOffer offer);
    static QByteArray encode(const QByteArray &previous, PerformanceOffer offer, const QStringList &repositories);
    static QString canonicalRepository(const QString &path);

    static constexpr const char *fileName = "performance-offers.json";

private:
    QString m_folder;
};

} // namespace corvane
