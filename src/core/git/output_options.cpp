#include "core/git/output_options.h"

namespace corvane::gitoptions {

namespace {

// Settings with no command-line option of their own (or none that every
// subcommand accepts), given git's default value. Colour settings are
// listed one by one because each of them overrides color.ui.
const char *const kPinnedSettings[] = {
    "color.ui=false",
    "color.advice=false",
    "color.branch=false",
    "color.diff=false",
    "color.grep=false",
    "color.interactive=false",
    "color.push=false",
    "color.remote=false",
    "color.showBranch=false",
    "color.status=false",
    "color.transport=false",
    "column.ui=never",
    "core.abbrev=auto",
    // Paths verbatim in every text git prints, diff headers included.
    "core.quotePath=false",
    "diff.suppressBlankEmpty=false",
    // Corvane hands git UTF-8 messages and reads UTF-8 back.
    "i18n.commitEncoding=UTF-8",
    "i18n.logOutputEncoding=UTF-8",
    "log.showSignature=false",
};

} // namespace

QStringList stableOutput()
{
    QStringList options {QStringLiteral("--no-pager")};
    for (const char *setting : kPinnedSettings)
        options << QStringLiteral("-c") << QString::fromLatin1(setting);
    return options;
}

QStringList comparison()
{
    return {QStringLiteral("--no-ext-diff"), QStringLiteral("--no-textconv"), QStringLiteral("--no-color"),
        QStringLiteral("--no-relative"), QStringLiteral("-O/dev/null"), QStringLiteral("--submodule=short")};
}

QStringList patch()
{
    return comparison()
        + QStringList {QStringLiteral("--find-renames"), QStringLiteral("--src-prefix=a/"),
            QStringLiteral("--dst-prefix=b/"), QStringLiteral("--unified=3"), QStringLiteral("--inter-hunk-context=0"),
            QStringLiteral("--diff-algorithm=myers"), QStringLiteral("--indent-heuristic")};
}

QStringList status(const QString &untrackedFiles)
{
    return {QStringLiteral("--untracked-files=") + untrackedFiles, QStringLiteral("--find-renames")};
}

} // namespace corvane::gitoptions
