#include "core/git/records.h"

namespace corvane {

bool isFullHash(QStringView text)
{
    if (text.size() != 40)
        return false;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f')))
            return false;
    }
    return true;
}

// The unmerged pairs DD, AU, UD, UA, DU, AA and UU. Asked for every change
// on every window update, so it compares characters rather than strings.
std::optional<QString> GitChange::pathAtHead() const
{
    if (untracked() || status.startsWith(u'A'))
        return std::nullopt;
    return originalPath.value_or(path);
}

bool isConflictCode(QStringView status)
{
    if (status.size() != 2)
        return false;
    const char16_t y = status.at(1).unicode();
    switch (status.at(0).unicode()) {
    case u'D':
        return y == u'D' || y == u'U';
    case u'A':
        return y == u'A' || y == u'U';
    case u'U':
        return y == u'D' || y == u'A' || y == u'U';
    default:
        return false;
    }
}

bool GitChange::conflicted() const
{
    return isConflictCode(status);
}

bool GitChange::staged() const
{
    if (conflicted() || status.isEmpty())
        return false;
    const QChar x = status.at(0);
    return x != QLatin1Char(' ') && x != QLatin1Char('?');
}

bool RepositorySnapshot::hasConflicts() const
{
    for (const GitChange &change : changes)
        if (change.conflicted())
            return true;
    return false;
}

bool RepositorySnapshot::hasHeadCommit() const
{
    // An unborn branch is missing from git's branch listing; a detached
    // HEAD has its own entry there.
    for (const GitBranch &branch : branches)
        if (branch.isCurrent)
            return true;
    return false;
}

std::optional<QDateTime> parseIsoDate(QStringView text)
{
    const QString trimmed = text.trimmed().toString();
    if (trimmed.isEmpty())
        return std::nullopt;
    QDateTime value = QDateTime::fromString(trimmed, Qt::ISODate);
    if (!value.isValid())
        return std::nullopt;
    return value;
}

QString repositoryDisplayName(const QString &path)
{
    QString normalized = path;
    normalized.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (normalized.endsWith(QLatin1Char('/')))
        normalized.chop(1);
    const QString last = normalized.section(QLatin1Char('/'), -1);
    return last.isEmpty() ? path : last;
}

} // namespace corvane
