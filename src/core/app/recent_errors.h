#pragma once

#include <QDateTime>
#include <QList>
#include <QString>

namespace corvane {

// One failure the user was told about.
struct RecentError {
    QDateTime time; // local time it was added
    QString message; // credentials removed; a key, Russian source text or git's own text
};

inline constexpr int kMaxRecentErrors = 5;

// Adds `message` at the front (credentials removed), keeps the newest five
// and raises the unseen counter, which never exceeds five.
void appendRecentError(QList<RecentError> &errors, int &unseen, const QString &message,
    const QDateTime &now = QDateTime::currentDateTime());

} // namespace corvane
