#include "core/git/askpass_helper.h"
#include "core/git/process_run.h"
#include "ui/app/app_state.h"
#include "ui/app/command_line.h"
#include "ui/app/main_window.h"
#include "ui/tiling/desktop_motion.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QSocketNotifier>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <optional>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using corvane::CommandLine;

// Qt's own texts (standard dialogs, context menus) in the interface language.
class QtTranslations {
public:
    void follow(const QString &code)
    {
        if (code == m_code)
            return;
        m_code = code;
        if (m_translator) {
            QCoreApplication::removeTranslator(m_translator.get());
            m_translator.reset();
        }
        if (code == QLatin1String("en"))
            return;
        auto translator = std::make_unique<QTranslator>();
        if (translator->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator.get());
            m_translator = std::move(translator);
        }
    }

private:
    QString m_code;
    std::unique_ptr<QTranslator> m_translator;
};

// With CORVANE_STARTUP_PROBE set, Corvane reports on standard error when
// the first frame is painted, when the reopened repository's changes are on
// screen and when all of it is, history included (with the resident memory
// then), and quits: the start-up benchmark reads
// these lines.
class StartupProbe : public QObject {
    Q_OBJECT

public:
    StartupProbe(QWidget *window, corvane::AppState *state)
        : QObject(window)
        , m_window(window)
        , m_state(state)
    {
        window->installEventFilter(this);
        // A fast timer notices how long the event loop was kept from running.
        m_tick.start();
        m_heartbeat.setInterval(2);
        connect(&m_heartbeat, &QTimer::timeout, this,
            [this] { m_longestStallMs = std::max(m_longestStallMs, m_tick.restart()); });
        m_heartbeat.start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_window || event->type() != QEvent::Paint)
            return false;
        if (!m_firstFrame) {
            m_firstFrame = true;
            std::fprintf(stderr, "corvane-probe first-frame\n");
        }
        const bool ready = m_state->repository() && !m_state->busy();
        if (!m_changesShown && ready) {
            m_changesShown = true;
            std::fprintf(stderr, "corvane-probe changes-shown rss-kb=%ld longest-stall-ms=%lld\n", residentKilobytes(),
                static_cast<long long>(m_longestStallMs));
        }
        if (!m_shown && ready && m_state->repository()->historyLoaded) {
            m_shown = true;
            std::fprintf(stderr,
                "corvane-probe repository-shown rss-kb=%ld longest-stall-ms=%lld git-peak-rss-kb=%ld\n",
                residentKilobytes(), static_cast<long long>(m_longestStallMs), largestChildKilobytes());
            // A value ending in ".png" also keeps a picture of the window.
            const QString picture = qEnvironmentVariable("CORVANE_STARTUP_PROBE");
            QTimer::singleShot(0, qApp, [picture, w = m_window] {
                if (picture.endsWith(QLatin1String(".png")))
                    w->grab().save(picture);
                QCoreApplication::quit();
            });
        } else if (!m_shown) {
            // Keep painting until the whole repository is there.
            QTimer::singleShot(5, m_window, [w = m_window] { w->update(); });
        }
        return false;
    }

private:
    static long residentKilobytes()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray &line : status.readAll().split('\n'))
            if (line.startsWith("VmRSS:"))
                return line.mid(6).trimmed().split(' ').first().toLong();
        return -1;
    }

    // The peak resident memory of the largest git child that has ended.
    static long largestChildKilobytes()
    {
        rusage usage {};
        return ::getrusage(RUSAGE_CHILDREN, &usage) == 0 ? usage.ru_maxrss : -1;
    }

    QWidget *m_window;
    corvane::AppState *m_state;
    QElapsedTimer m_tick;
    QTimer m_heartbeat;
    qint64 m_longestStallMs = 0;
    bool m_firstFrame = false;
    bool m_changesShown = false;
    bool m_shown = false;
};

// A request to end the session (SIGTERM, SIGHUP) or Ctrl+C in the terminal
// quits like closing the window, so the git processes still running are
// ended too. The handler only writes a byte; the event loop does the rest.
class QuitOnSignals {
public:
    QuitOnSignals()
    {
        if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_pipe) != 0)
            return;
        // A signal handler must never block; git never inherits the pair.
        ::fcntl(s_pipe[0], F_SETFL, ::fcntl(s_pipe[0], F_GETFL) | O_NONBLOCK);
        m_notifier = std::make_unique<QSocketNotifier>(s_pipe[1], QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, qApp, [] {
            char byte = 0;
            if (::read(s_pipe[1], &byte, 1) == 1)
                QCoreApplication::quit();
        });
        struct sigaction action = {};
        action.sa_handler = [](int) {
            const char byte = 1;
            // Nothing to do when the pipe is full: a quit is already on its way.
            [[maybe_unused]] const ssize_t written = ::write(s_pipe[0], &byte, 1);
        };
        ::sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int number : {SIGTERM, SIGINT, SIGHUP})
            ::sigaction(number, &action, nullptr);
    }

private:
    static inline int s_pipe[2] = {-1, -1};
    std::unique_ptr<QSocketNotifier> m_notifier;
};

QStringList argumentsOf(int argc, char *argv[])
{
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    return arguments;
}

} // namespace

int main(int argc, char *argv[])
{
    // Started by git or ssh to ask the user something: answer and leave,
    // before anything graphical exists.
    if (const std::optional<int> helperExit = corvane::askpass::runHelperIfAsked(argc, argv))
        return *helperExit;

    // Answer --help and --version before any platform plug-in is loaded, so
    // they work without a display.
    const CommandLine early = corvane::parseCommandLine(argumentsOf(argc, argv), QDir::currentPath());
    if (early.action == CommandLine::Action::Help) {
        std::fputs(corvane::commandLineHelp().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (early.action == CommandLine::Action::Version) {
        std::printf("Corvane %s\n", CORVANE_VERSION);
        return 0;
    }

    QApplication app(argc, argv);
    // Qt has taken its own options (-platform, -style, …) out by now.
    const CommandLine commandLine
        = corvane::parseCommandLine(QCoreApplication::arguments().mid(1), QDir::currentPath());
    if (commandLine.action == CommandLine::Action::Error) {
        std::fprintf(stderr, "corvane: %s\n%s\n", commandLine.error.toLocal8Bit().constData(),
            corvane::commandLineHelp().toLocal8Bit().constData());
        return 2;
    }
    QuitOnSignals quitOnSignals;
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("corvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/logo.png")));

    corvane::AppState state;
    QtTranslations translations;
    translations.follow(state.localeCode());
    QObject::connect(&state, &corvane::AppState::changed, &state, [&] { translations.follow(state.localeCode()); });
    QObject::connect(&state, &corvane::AppState::quitRequested, &app, &QApplication::quit, Qt::QueuedConnection);

    // The desktop may ask for an interface without motion.
    corvane::tiling::followDesktopMotion(QDBusConnection::sessionBus(), &app);

    corvane::MainWindow window(&state);
    if (qEnvironmentVariableIsSet("CORVANE_STARTUP_PROBE"))
        new StartupProbe(&window, &state);
    window.show();
    state.initialize(commandLine.folder);
    const int code = QApplication::exec();
    // Nothing git started may outlive the window (a long fetch, say).
    corvane::terminateLiveProcesses();
    return code;
}

#include "main.moc"
