#include "ui/app/command_line.h"

#include "core/localization/localization.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace corvane {

namespace {

// The terminal speaks the platform's language: no settings are read yet.
QString say(const QString &russian, const QString &ukrainian, const QString &english)
{
    return setupText(QLocale::system(), russian, ukrainian, english);
}

QString folderFor(const QString &argument, const QString &workingDirectory)
{
    const QFileInfo info(QDir(workingDirectory).absoluteFilePath(argument));
    // A dropped file opens the repository it lies in.
    const QString path = info.exists() && !info.isDir() ? info.absolutePath() : info.absoluteFilePath();
    return QDir::cleanPath(path);
}

} // namespace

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
        out.error = say(QStringLiteral("неизвестный параметр «%1»"), QStringLiteral("невідомий параметр «%1»"),
            QStringLiteral("unknown option \u201c%1\u201d"))
                        .arg(*unknown);
    } else if (folders.size() > 1) {
        out.action = CommandLine::Action::Error;
        out.error = say(QStringLiteral("можно открыть только одну папку"),
            QStringLiteral("можна відкрити лише одну теку"), QStringLiteral("only one folder can be opened"));
    } else if (!folders.isEmpty()) {
        out.folder = folderFor(folders.first(), workingDirectory);
    }
    return out;
}

QString commandLineHelp()
{
    return say(QStringLiteral("Использование: corvane [ПАПКА]\n"
                              "Клиент Git. С ПАПКОЙ открывает репозиторий, в котором она лежит, и запоминает его\n"
                              "в списке недавних.\n"
                              "\n"
                              "  -h, --help     показать эту справку и выйти\n"
                              "      --version  показать версию и выйти\n"
                              "      --         всё, что дальше, — папка, даже если начинается с «-»\n"
                              "\n"
                              "Переменные окружения:\n"
                              "  CORVANE_SETTINGS_DIR  папка настроек вместо обычной\n"
                              "  CORVANE_TEXT_SCALE    масштаб текста вместо следующего за шрифтом системы\n"),
        QStringLiteral("Використання: corvane [ТЕКА]\n"
                       "Клієнт Git. З ТЕКОЮ відкриває репозиторій, у якому вона лежить, і запам’ятовує його\n"
                       "у списку нещодавніх.\n"
                       "\n"
                       "  -h, --help     показати цю довідку й вийти\n"
                       "      --version  показати версію й вийти\n"
                       "      --         усе, що далі, — тека, навіть якщо починається з «-»\n"
                       "\n"
                       "Змінні середовища:\n"
                       "  CORVANE_SETTINGS_DIR  тека налаштувань замість звичайної\n"
                       "  CORVANE_TEXT_SCALE    масштаб тексту замість того, що слідує за шрифтом системи\n"),
        QStringLiteral("Usage: corvane [FOLDER]\n"
                       "A Git client. With FOLDER it opens the repository that folder lies in and remembers it\n"
                       "among the recent ones.\n"
                       "\n"
                       "  -h, --help     show this help and exit\n"
                       "      --version  show the version and exit\n"
                       "      --         everything after it is a folder, even when it begins with \"-\"\n"
                       "\n"
                       "Environment:\n"
                       "  CORVANE_SETTINGS_DIR  the settings folder to use instead of the usual one\n"
                       "  CORVANE_TEXT_SCALE    the text scale, instead of following the system's font\n"));
}

} // namespace corvane
