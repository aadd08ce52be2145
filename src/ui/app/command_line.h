#pragma once

// What `corvane` was asked on its command line:
//
//   corvane [FOLDER]     open the repository that contains FOLDER
//   corvane --help       list the options
//   corvane --version    print the version
//
// A file manager passes a dropped folder the same way.

#include <QString>
#include <QStringList>

#include <optional>

namespace corvane {

struct CommandLine {
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    // The folder to open, absolute and cleaned; a file stands for its folder.
    std::optional<QString> folder;
    // For Error: what was wrong, in the user's language.
    QString error;
};

// `arguments` without the program name. Relative folders are taken against
// `workingDirectory`. "--help" wins over everything, then "--version"; after
// "--" every argument is a folder.
CommandLine parseCommandLine(const QStringList &arguments, const QString &workingDirectory);

// The text `corvane --help` prints, in the platform's language.
QString commandLineHelp();

} // namespace corvane
