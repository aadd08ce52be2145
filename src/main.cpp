#include "core/git/process_run.h"
#include "ui/app/app_state.h"
#include "ui/app/main_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLibraryInfo>
#include <QTimer>
#include <QTranslator>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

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
// the first frame is painted and when the reopened repository is on screen
// (with the resident memory then), and quits: the start-up benchmark reads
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
        if (!m_shown && m_state->repository() && !m_state->busy()) {
            m_shown = true;
            std::fprintf(stderr, "corvane-probe repository-shown rss-kb=%ld longest-stall-ms=%lld\n",
                residentKilobytes(), static_cast<long long>(m_longestStallMs));
            // A value ending in ".png" also keeps a picture of the window.
            const QString picture = qEnvironmentVariable("CORVANE_STARTUP_PROBE");
            QTimer::singleShot(0, qApp, [picture, w = m_window] {
                if (picture.endsWith(QLatin1String(".png")))
                    w->grab().save(picture);
                QCoreApplication::quit();
            });
        } else if (!m_shown) {
            // Keep painting until the repository is there.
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

    QWidget *m_window;
    corvane::AppState *m_state;
    QElapsedTimer m_tick;
    QTimer m_heartbeat;
    qint64 m_longestStallMs = 0;
    bool m_firstFrame = false;
    bool m_shown = false;
};

} // namespace

int main(int argc, char *argv[])
{
    // Answer --version before any platform plug-in is loaded, so it works
    // without a display.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("Corvane %s\n", CORVANE_VERSION);
            return 0;
        }
    }

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Corvane"));
    QApplication::setApplicationVersion(QStringLiteral(CORVANE_VERSION));
    QApplication::setDesktopFileName(QStringLiteral("corvane"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/assets/logo.png")));

    corvane::AppState state;
    QtTranslations translations;
    translations.follow(state.localeCode());
    QObject::connect(&state, &corvane::AppState::changed, &state, [&] { translations.follow(state.localeCode()); });
    QObject::connect(&state, &corvane::AppState::quitRequested, &app, &QApplication::quit, Qt::QueuedConnection);

    corvane::MainWindow window(&state);
    if (qEnvironmentVariableIsSet("CORVANE_STARTUP_PROBE"))
        new StartupProbe(&window, &state);
    window.show();
    state.initialize();
    const int code = QApplication::exec();
    // Nothing git started may outlive the window (a long fetch, say).
    corvane::terminateLiveProcesses();
    return code;
}

#include "main.moc"
