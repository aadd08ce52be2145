#pragma once

// Line and field splitting shared by the parsers of captured git output.
// Listings can hold hundreds of thousands of lines, so nothing here builds a
// list per line.

#include "core/git/records.h"

#include <QList>
#include <QStringTokenizer>
#include <QStringView>

#include <array>

namespace corvane::detail {

// Calls `visit` for every line of `text` ("\n" or "\r\n" separated),
// without building a list of them first: listings can be large.
template <typename Visit> void forEachLine(QStringView text, Visit visit)
{
    for (QStringView line : qTokenize(text, u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        visit(line);
    }
}

// An upper bound of the number of lines, to size result lists once.
inline qsizetype lineCountBound(QStringView text)
{
    return text.count(u'\n') + 1;
}

// The first N NUL-separated fields of a line and how many fields it has in
// all. Parsers run this for every line, so it fills a fixed array rather
// than allocating a list per line.
template <qsizetype N> struct Fields {
    std::array<QStringView, N> field;
    qsizetype count = 0;

    QStringView at(qsizetype i) const { return field.at(static_cast<std::size_t>(i)); }
};

template <qsizetype N> Fields<N> splitFields(QStringView line)
{
    Fields<N> fields;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = line.indexOf(QChar(0), start);
        if (fields.count < N)
            fields.field[static_cast<std::size_t>(fields.count)]
                = line.sliced(start, (end < 0 ? line.size() : end) - start);
        ++fields.count;
        if (end < 0)
            return fields;
        start = end + 1;
    }
}

// One commit per line of hash, subject, author and ISO date fields (the log
// format both the dashboard and the history ask for); the hash is cut to
// `hashLength` characters when one is given.
inline QList<GitCommit> parseCommitLines(const QString &output, qsizetype hashLength = -1)
{
    QList<GitCommit> commits;
    commits.reserve(lineCountBound(output));
    forEachLine(output, [&](QStringView line) {
        const Fields<4> fields = splitFields<4>(line);
        if (fields.count < 4 || fields.at(0).isEmpty())
            return;
        const QStringView hash = hashLength < 0 ? fields.at(0) : fields.at(0).left(hashLength);
        commits.append(
            GitCommit {hash.toString(), fields.at(1).toString(), fields.at(2).toString(), parseIsoDate(fields.at(3))});
    });
    return commits;
}

} // namespace corvane::detail
