#pragma once

#include "core/git/records.h"

#include <QList>
#include <QStringList>

namespace corvane::test {

// The subjects of `commits`, in their order.
inline QStringList subjects(const QList<GitCommit> &commits)
{
    QStringList result;
    for (const GitCommit &commit : commits)
        result << commit.subject;
    return result;
}

} // namespace corvane::test
