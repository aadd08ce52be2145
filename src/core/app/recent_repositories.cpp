#include "core/app/recent_repositories.h"

#include <QDir>
#include <QSet>

namespace corvane {

QString RecentRepositories::normalize(const QString &path)
{
    // cleanPath resolves "." and "..", collapses "//" and drops a trailing
    // "/" everywhere but at the root, so the same folder typed three ways
    // ends up as one entry.
    QString normalized = QDir::cleanPath(QDir::current().absoluteFilePath(path));
    // It keeps ".." that climbs above the root; there is nothing above "/".
    while (normalized.startsWith(QLatin1String("/../")))
        normalized.remove(0, 3);
    if (normalized == QLatin1String("/.."))
        normalized = QStringLiteral("/");
    return normalized;
}

QStringList RecentRepositories::unique(const QStringList &paths)
{
    QStringList result;
    QSet<QString> seen;
    for (const QString &path : paths) {
        if (path.trimmed().isEmpty())
            continue;
        const QString normalized = normalize(path);
        if (seen.contains(normalized))
            continue;
        seen.insert(normalized);
        result.append(normalized);
        if (result.size() == maxEntries)
            break;
    }
    return result;
}

QStringList RecentRepositories::remember(const QString &path, const QStringList &current)
{
    return unique(QStringList {path} + current);
}

} // namespace corvane
