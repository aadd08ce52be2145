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

bool isConflictCode(QStringView status)
{
    static const QStringList codes {QStringLiteral("DD"), QStringLiteral("AU"), QStringLiteral("UD"),
        QStringLiteral("UA"), QStringLiteral("DU"), QStringLiteral("AA"), QStringLiteral("UU")};
    return status.size() == 2 && codes.contains(status);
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
