/*
 * Starts the application: it answers --version without a display, then creates the Qt application,
 * the state object and the main window. It keeps Qt's own translations in step with the interface
 * language, quits on the state's request, and starts the asynchronous startup before running the
 * event loop.
 */
#include "app/app_state.h"
#include "app/main_window.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Qt's own texts (standard dialogs, context menus) in the interface language.
class QtTranslations {
public:
    // Called on every state change, so an unchanged code returns at once.
    void follow(const QString &code)
    {
        if (code == m_code)
            return;
        m_code = code;
        // The old translator is removed before the code check, so switching to English leaves no
        // Qt translation installed.
        if (m_translator) {
            QCoreApplication::removeTranslator(m_translator.get());
            m_translator.reset();
        }
        if (code == QLatin1String("en"))
            return;
        auto translator = std::make_unique<QTranslator>();
        // If the qtbase file for the code cannot be loaded, no translator is installed and Qt
        // texts stay untranslated.
        if (translator->load(QStringLiteral("qtbase_") + code, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
            QCoreApplication::installTranslator(translator.get());
            m_translator = std::move(translator);
        }
    }

private:
    QString m_code;
    std::unique_ptr<QTranslator> m_translator;
};

}  // namespace

int main(int argc, char *argv[])
{
    // Answer --version before any platform plug-in is loaded, so it works
    // without a display.
    for (int i = 1; i < argc; ++i) {
        // Checked before QApplication is constructed, so no platform plug-in is loaded.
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
    // The language is re-evaluated on every change; follow's equality check makes repeated calls
    // cheap.
    QObject::connect(&state, &corvane::AppState::changed, &state,
                     [&] { translations.follow(state.localeCode()); });
    // Queued, so the quit takes effect from the event loop after initialize has suspended, rather
    // than before exec starts.
    QObject::connect(&state, &corvane::AppState::quitRequested, &app, &QApplication::quit, Qt::QueuedConnection);

    corvane::MainWindow window(&state);
    window.show();
    // The coroutine runs until its first suspension here; the rest is driven by the event loop
    // started below.
    state.initialize();
    return QApplication::exec();
}
