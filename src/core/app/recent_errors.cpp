/*
 * Keeps a newest-first list of at most kMaxRecentErrors redacted error messages and counts how
 * many the user has not seen yet.
 */
#include "core/app/recent_errors.h"

#include "core/git/git_result.h"

#include <algorithm>

namespace corvane {

void appendRecentError(QList<RecentError> &errors, int &unseen, const QString &message, const QDateTime &now)
{
    errors.prepend(RecentError {now, redactCredentials(message)});
    while (errors.size() > kMaxRecentErrors)
        errors.removeLast();
    unseen = std::min(unseen + 1, kMaxRecentErrors);
}

} // namespace corvane
