/*
 * Routes interface text through AppLanguage and turns git's stash descriptions into localized
 * titles.
 */
#include "ui/common/ui_text.h"

#include "core/localization/localization.h"

#include <QRegularExpression>

namespace corvane {

QString uiText(const QString &keyOrSource)
{
    return AppLanguage::localize(keyOrSource);
}

Language uiLanguage()
{
    return AppLanguage::fromFlags(AppLanguage::englishFlag(), AppLanguage::ukrainianFlag());
}

QString stashTitle(const QString &description)
{
    // A branch name never holds a colon, so the first ": " ends it.
    static const QRegularExpression work(
        QStringLiteral("^WIP on ([^:]+): [0-9a-f]+ (.*)$"), QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression named(
        QStringLiteral("^On ([^:]+): (.*)$"), QRegularExpression::DotMatchesEverythingOption);
    // Both formats get the message as %1 and the branch as %2. "WIP on main: 1a2b3c4 subject"
    // gives "subject" and "main", and the hash is dropped. DotMatchesEverything lets a multi-line
    // message match.
    if (const QRegularExpressionMatch m = work.match(description); m.hasMatch())
        return uiText(QStringLiteral("stashTitleWork")).arg(m.captured(2), m.captured(1));
    if (const QRegularExpressionMatch m = named.match(description); m.hasMatch())
        return uiText(QStringLiteral("stashTitleNamed")).arg(m.captured(2), m.captured(1));
    return description;
}

} // namespace corvane
