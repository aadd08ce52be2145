/*
 * Turns the program's arguments into a CommandLine in two steps: one pass sorts each argument into
 * help, version, an unknown option or a folder, then a fixed precedence picks the single action.
 * Only a run with exactly one folder resolves it through folderFor. Messages come from the
 * localization table for the system locale.
 */
#include "ui/app/command_line.h"

#include "core/localization/localization.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace corvane {

namespace {

// An existing file gives its directory, while a directory or a path that does not exist is kept as
// it is. In /work, "repo/main.cpp" becomes /work/repo when that file exists, and "repo/../other/"
// becomes /work/other.
QString folderFor(const QString &argument, const QString &workingDirectory)
{
    const QFileInfo info(QDir(workingDirectory).absoluteFilePath(argument));
    // A dropped file opens the repository it lies in.
    const QString path = info.exists() && !info.isDir() ? info.absolutePath() : info.absoluteFilePath();
    return QDir::cleanPath(path);
}

} // namespace

// The terminal speaks the platform's language: no settings are read yet.
CommandLine parseCommandLine(const QStringList &arguments, const QString &workingDirectory)
{
    CommandLine out;
    QStringList folders;
    std::optional<QString> unknown;
    bool help = false;
    bool version = false;
    bool optionsEnded = false;
    for (const QString &argument : arguments) {
        if (!optionsEnded && argument == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded && (argument == QLatin1String("--help") || argument == QLatin1String("-h"))) {
            help = true;
        } else if (!optionsEnded && argument == QLatin1String("--version")) {
            version = true;
        } else if (!optionsEnded && argument.startsWith(QLatin1Char('-')) && argument.size() > 1) {
            if (!unknown)
                unknown = argument;
        } else if (!argument.isEmpty()) {
            folders.append(argument);
        }
    }
    if (help) {
        out.action = CommandLine::Action::Help;
    } else if (version) {
        out.action = CommandLine::Action::Version;
    } else if (unknown) {
        out.action = CommandLine::Action::Error;
        out.error = AppLanguage::localize(QStringLiteral("commandLineUnknownOption"), QLocale::system()).arg(*unknown);
    } else if (folders.size() > 1) {
        out.action = CommandLine::Action::Error;
        out.error = AppLanguage::localize(QStringLiteral("commandLineOneFolder"), QLocale::system());
    } else if (!folders.isEmpty()) {
        out.folder = folderFor(folders.first(), workingDirectory);
    }
    return out;
}

QString commandLineHelp()
{
    return AppLanguage::localize(QStringLiteral("commandLineHelp"), QLocale::system());
}

} // namespace corvane
