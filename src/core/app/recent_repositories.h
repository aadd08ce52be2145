#pragma once

#include <QString>
#include <QStringList>

namespace corvane {

// The folders shown in the recent list: normalised, without duplicates, most
// recent first.
class RecentRepositories {
public:
    static constexpr qsizetype maxEntries = 8;

    // An absolute path with "." and ".." resolved, repeated separators
    // collapsed and no trailing "/" (except for the root itself). Relative
    // paths are taken against the current working folder.
    static QString normalize(const QString &path);

    // Normalises every non-blank entry, keeps the first occurrence of each
    // folder and at most `maxEntries` of them.
    static QStringList unique(const QStringList &paths);

    // The list after (re)opening `path`: it moves to the front.
    static QStringList remember(const QString &path, const QStringList &current);
};

} // namespace corvane
