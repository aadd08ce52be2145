// The real program, started as a user would, quits without leaving git
// behind; and its command line.

#include "ui_helpers.h"

#include "core/app/legal_documents.h"
#include "core/app/onboarding_store.h"
#include "ui/app/command_line.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// Processes other than this one whose environment holds `marker`, each as
// its command line. A process that has ended (a zombie) has no environment.
QStringList processesMarkedWith(const QByteArray &marker)
{
    QStringList found;
    const QString self = QString::number(::getpid());
    // Each numeric /proc entry is a process. Entries like "self" fail the number check, and this
    // test's own pid is skipped.
    QDirIterator it(QStringLiteral("/proc"), QDir::Dirs | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QString pid = it.fileName();
        bool numeric = false;
        pid.toLongLong(&numeric);
        if (!numeric || pid == self)
            continue;
        const QByteArray environment = readFile(it.filePath() + QStringLiteral("/environ"));
        // environ holds NUL-separated NAME=value entries, so the marker must equal one whole
        // entry. A prefix or substring does not match.
        if (!environment.split('\0').contains(marker))
            continue;
        QByteArray commandLine = readFile(it.filePath() + QStringLiteral("/cmdline"));
        commandLine.replace('\0', ' ');
        // Each result is "pid command line", with the command line's NUL separators turned into
        // spaces.
        found << pid + QLatin1Char(' ') + QString::fromLocal8Bit(commandLine).trimmed();
    }
    return found;
}

void killMarked(const QByteArray &marker)
{
    for (const QString &entry : processesMarkedWith(marker))
        ::kill(static_cast<pid_t>(entry.section(QLatin1Char(' '), 0, 0).toLongLong()), SIGKILL);
}

QProcessEnvironment programEnvironment(const QString &settingsFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Pinned values override the inherited environment. The offscreen platform needs no display,
    // and the settings directory points the program at the test's own folder.
    const auto pinned = pinnedEnvironment();
    for (auto it = pinned.cbegin(); it != pinned.cend(); ++it)
        env.insert(it.key(), it.value());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("CORVANE_SETTINGS_DIR"), settingsFolder);
    return env;
}

} // namespace

TEST(Quit, ATerminatedProgramLeavesNoGitBehind)
{
    // git status asks the file-system monitor hook, which here waits on a
    // FIFO nobody writes: opening the repository blocks in git.
    TempRepo repo;
    repo.write("a.txt", "a\n").commit("first");
    QTemporaryDir tools;
    const QString gate = tools.filePath(QStringLiteral("gate"));
    // Opening a FIFO for reading blocks until a writer opens it. Nothing ever writes, so the hook
    // hangs and git waits on it.
    ASSERT_EQ(::mkfifo(QFile::encodeName(gate).constData(), 0600), 0);
    const QString hook = tools.filePath(QStringLiteral("slow-monitor"));
    {
        QFile file(hook);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\nread line < '" + QFile::encodeName(gate) + "'\n");
        file.close();
        // The script needs the owner execute bit for git to run it as the fsmonitor hook.
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    }
    repo.git({"config", "core.fsmonitor", hook});

    QTemporaryDir settings;
    {
        QFile record(settings.filePath(QStringLiteral("consent.json")));
        ASSERT_TRUE(record.open(QIODevice::WriteOnly));
        // A consent record for the current legal revision goes into the settings folder the
        // program will read.
        record.write(OnboardingStore::encodeRecord(
            QString::fromLatin1(LegalDocuments::currentRevision), QDateTime::currentDateTimeUtc()));
    }
    // A fresh UUID makes the marker unique to this run. The program's children inherit the
    // environment, so git and the hook carry it too.
    const QByteArray marker = "CORVANE_QUIT_TEST=" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
    QProcessEnvironment env = programEnvironment(settings.path());
    // The UUID holds no '=', so the first and last halves of the split are the variable's name and
    // value.
    env.insert(QString::fromLatin1(marker.split('=').first()), QString::fromLatin1(marker.split('=').last()));

    QProcess corvane;
    corvane.setProcessEnvironment(env);
    corvane.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    corvane.start(QStringLiteral(CORVANE_BINARY), {repo.path()});
    ASSERT_TRUE(corvane.waitForStarted(30000));

    // A marked process whose command line holds the hook path means git has reached the hook and
    // is blocked there.
    const bool blocked = QTest::qWaitFor(
        [&] {
            for (const QString &entry : processesMarkedWith(marker))
                if (entry.contains(hook))
                    return true;
            return false;
        },
        60000);
    ASSERT_TRUE(blocked) << "git never reached the hook";
    ASSERT_EQ(corvane.state(), QProcess::Running);

    // What the desktop sends at log-out.
    corvane.terminate();
    EXPECT_TRUE(QTest::qWaitFor([&] { return corvane.state() == QProcess::NotRunning; }, 30000));
    EXPECT_EQ(corvane.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(corvane.exitCode(), 0);

    // Every marked process, git and the hook included, must be gone. Failing that, the survivors
    // are listed.
    const bool allGone = QTest::qWaitFor([&] { return processesMarkedWith(marker).isEmpty(); }, 30000);
    EXPECT_TRUE(allGone) << processesMarkedWith(marker).join(QStringLiteral("\n")).toStdString();
    // Leftovers are killed whatever the result, so a failed run does not leave blocked processes
    // behind.
    killMarked(marker);
    if (corvane.state() != QProcess::NotRunning) {
        corvane.kill();
        corvane.waitForFinished(30000);
    }
}

TEST(CommandLine, HelpListsTheOptionsWithoutADisplay)
{
    QProcess corvane;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With no display variables and no platform set, --help must still answer. The locale is fixed
    // so the text can be matched.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("en_US.UTF-8"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("en_US.UTF-8"));
    corvane.setProcessEnvironment(env);
    corvane.start(QStringLiteral(CORVANE_BINARY), {QStringLiteral("--help")});
    ASSERT_TRUE(corvane.waitForFinished(30000));
    EXPECT_EQ(corvane.exitCode(), 0);
    const QString help = QString::fromLocal8Bit(corvane.readAllStandardOutput());
    for (const char *option : {"--help", "--version", "FOLDER", "CORVANE_SETTINGS_DIR", "CORVANE_TEXT_SCALE"})
        EXPECT_TRUE(help.contains(QLatin1String(option))) << option << "\n" << help.toStdString();
}

TEST(CommandLine, OptionsAndFolders)
{
    const QString here = QStringLiteral("/home/user/work");
    struct Case {
        QStringList arguments;
        CommandLine::Action action;
        std::optional<QString> folder;
    };
    // Relative folders resolve against `here` and are cleaned. "--" makes the next argument a
    // folder even if it starts with a dash. A help flag anywhere wins, and --version wins over an
    // unknown option. An unknown option, a dash argument or two folders is an error.
    const Case cases[] = {
        {{}, CommandLine::Action::Run, std::nullopt},
        {{"project"}, CommandLine::Action::Run, QStringLiteral("/home/user/work/project")},
        {{"../other/./repo/"}, CommandLine::Action::Run, QStringLiteral("/home/user/other/repo")},
        {{"/srv/git/x"}, CommandLine::Action::Run, QStringLiteral("/srv/git/x")},
        {{"--", "-dash"}, CommandLine::Action::Run, QStringLiteral("/home/user/work/-dash")},
        {{"--help"}, CommandLine::Action::Help, std::nullopt},
        {{"a", "b", "-h"}, CommandLine::Action::Help, std::nullopt},
        {{"--bogus", "--version"}, CommandLine::Action::Version, std::nullopt},
        {{"--bogus"}, CommandLine::Action::Error, std::nullopt},
        {{"-dash"}, CommandLine::Action::Error, std::nullopt},
        {{"a", "b"}, CommandLine::Action::Error, std::nullopt},
        {{"--", "--help"}, CommandLine::Action::Run, QStringLiteral("/home/user/work/--help")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.arguments.join(QLatin1Char(' ')).toStdString());
        const CommandLine parsed = parseCommandLine(c.arguments, here);
        EXPECT_EQ(parsed.action, c.action);
        EXPECT_EQ(parsed.folder, c.folder);
        // An error message is set exactly when the action is Error.
        EXPECT_EQ(parsed.error.isEmpty(), c.action != CommandLine::Action::Error);
    }

    // A dropped file stands for the folder it lies in.
    TempRepo repo;
    repo.write("docs/readme.md", "r\n");
    const CommandLine file = parseCommandLine({repo.file(QStringLiteral("docs/readme.md"))}, here);
    // A file argument resolves to the cleaned path of its folder, here "docs".
    EXPECT_EQ(file.folder, QDir::cleanPath(repo.file(QStringLiteral("docs"))));
}
