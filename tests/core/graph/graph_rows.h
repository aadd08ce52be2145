#pragma once

// Graph rows written compactly for tests: "M:A,B B:A A" is M with parents A
// and B, then B with parent A, then the root A, in display order. Each row
// gets the subject "subject of <hash>" and the author "Ann".

#include "core/git/records.h"

#include <QList>
#include <QString>

namespace corvane::test {

inline QList<GitGraphRow> graphRows(const char *compact)
{
    QList<GitGraphRow> rows;
    for (const QString &token : QString::fromLatin1(compact).split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        GitGraphRow row;
        row.hash = token.section(QLatin1Char(':'), 0, 0);
        row.parents = token.section(QLatin1Char(':'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
        row.subject = QStringLiteral("subject of ") + row.hash;
        row.author = QStringLiteral("Ann");
        rows.append(row);
    }
    return rows;
}

} // namespace corvane::test
