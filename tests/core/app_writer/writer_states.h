#pragma once

// The contents the writer helper saves. They are large (a long deleted-branch
// log, a long revision, a full search cache) so that a kill or a second
// writer often meets a write half-way.

#include "core/app/settings_file.h"
#include "core/search/search_cache.h"

namespace corvane::test {

inline StoredSettings writerState(int which)
{
    StoredSettings settings;
    settings.darkPreference = which % 2 == 0;
    settings.lastPath = QStringLiteral("/work/state-%1").arg(which);
    settings.recentRepositories = {*settings.lastPath};
    for (int i = 0; i < 3000; ++i) {
        const QString hash = QStringLiteral("%1").arg(i * 4 + which, 40, 16, QLatin1Char('0'));
        settings.deletedBranches.append({QStringLiteral("/work/repository-%1").arg(i % 17),
            QStringLiteral("branch-%1-%2").arg(which).arg(i), hash, QStringLiteral("2024-03-01T10:20:30.123")});
    }
    return settings;
}

// The accepted revision a consent writer records.
inline QString writerRevision(int which)
{
    return QStringLiteral("revision-%1-").arg(which) + QString(200000, QLatin1Char('a' + which % 26));
}

inline detail::SearchCache writerSearchCache(int which)
{
    detail::SearchCache cache;
    const QDateTime fetchedAt = QDateTime(QDate(2024, 5, 1), QTime(12, 0), Qt::UTC).addSecs(which);
    for (int i = 0; i < detail::kMaxCacheEntries; ++i) {
        QList<HostedProject> projects;
        for (int p = 0; p < 10; ++p) {
            const QString name = QStringLiteral("project-%1-%2-%3").arg(which).arg(i).arg(p);
            projects.append({HostingProvider::github, QString::number(i * 10 + p), name, QStringLiteral("acme/") + name,
                QStringLiteral("A project used by the writer test"), QStringLiteral("https://example.com/acme/") + name,
                QStringLiteral("https://example.com/acme/%1.git").arg(name), {QStringLiteral("test")}, i + p,
                QStringLiteral("C++")});
        }
        cache.put(QStringLiteral("github:query %1 %2").arg(which).arg(i), {fetchedAt, projects, std::nullopt});
    }
    cache.recentSearches.insert(HostingProvider::github, {fetchedAt});
    return cache;
}

} // namespace corvane::test
