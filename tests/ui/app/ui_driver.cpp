#include "ui_driver.h"

#include "core/app/legal_documents.h"
#include "core/app/onboarding_store.h"
#include "core/git/process_run.h"

#include <QFile>
#include <QFileDialog>
#include <QLineEdit>

namespace corvane::test {

UiDriver::UiDriver()
    : UiDriver(Options {})
{
}

UiDriver::UiDriver(Options options)
    : m_options(std::move(options))
{
    m_oldSettingsDir = qgetenv("CORVANE_SETTINGS_DIR");
    qputenv("CORVANE_SETTINGS_DIR", QFile::encodeName(m_settings.path()));
    if (m_options.consentRecorded) {
        QFile record(m_settings.filePath(QStringLiteral("consent.json")));
        EXPECT_TRUE(record.open(QIODevice::WriteOnly));
        record.write(OnboardingStore::encodeRecord(
            QString::fromLatin1(LegalDocuments::currentRevision), QDateTime::currentDateTimeUtc()));
    }
    QByteArray settings = m_options.settingsJson;
    if (settings.isEmpty() && m_options.lastPath)
        settings = QByteArray("{\"lastPath\":\"") + m_options.lastPath->toUtf8() + "\"}";
    if (!settings.isEmpty()) {
        QFile file(m_settings.filePath(QStringLiteral("settings.json")));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(settings);
    }
    m_state = std::make_unique<AppState>();
    m_state->git()->setEnvironment(pinnedEnvironment());
    m_state->setLanguagePreference(QStringLiteral("en"));
    m_window = std::make_unique<MainWindow>(m_state.get());
    // The offscreen screen is small; the tests see the window a desktop shows.
    m_window->resize(MainWindow::kPreferredSize);
}

UiDriver::~UiDriver()
{
    // Let running git finish so no process outlives the test.
    EXPECT_TRUE(waitFor([] { return liveProcessCount() == 0; }, 30000)) << "git still runs as the test ends";
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(top); d && d->isVisible())
            d->done(QDialog::Rejected);
    m_window.reset();
    m_state.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (m_oldSettingsDir.isEmpty())
        qunsetenv("CORVANE_SETTINGS_DIR");
    else
        qputenv("CORVANE_SETTINGS_DIR", m_oldSettingsDir);
}

void UiDriver::start(std::optional<QString> folder)
{
    m_window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->activateWindow();
    m_state->initialize(std::move(folder));
}

bool UiDriver::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    return QTest::qWaitFor(condition, timeoutMs);
}

void UiDriver::waitIdle(int timeoutMs)
{
    // Idle twice in a row: a finished process may still have its result
    // queued for the coroutine that awaits it.
    const bool idle = waitFor(
        [this] {
            if (liveProcessCount() != 0 || m_state->busy() || m_state->historyLoading())
                return false;
            QCoreApplication::processEvents();
            return liveProcessCount() == 0 && !m_state->busy() && !m_state->historyLoading();
        },
        timeoutMs);
    EXPECT_TRUE(idle) << "the application did not become idle";
    QCoreApplication::processEvents();
}

QDialog *UiDriver::dialog() const
{
    if (auto *modal = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
        return modal;
    for (QWidget *top : QApplication::topLevelWidgets())
        if (auto *d = qobject_cast<QDialog *>(top); d && d->isVisible())
            return d;
    return nullptr;
}

QDialog *UiDriver::waitForDialog(const QString &objectName, int timeoutMs)
{
    QDialog *found = nullptr;
    const bool shown = waitFor(
        [&] {
            found = find<QDialog>(objectName);
            return found != nullptr;
        },
        timeoutMs);
    return shown ? found : nullptr;
}

void UiDriver::click(const QString &objectName)
{
    auto *button = find<QAbstractButton>(objectName);
    ASSERT_NE(button, nullptr) << "no visible button " << objectName.toStdString();
    ASSERT_TRUE(button->isEnabled()) << objectName.toStdString() << " is disabled";
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

void UiDriver::press(QKeyCombination keys)
{
    // Keys go to the active window, as on a desktop: a modal dialog when one
    // is open, else the main window. Closing a dialog does not always hand
    // activation back on the offscreen platform, so restore it here.
    QWidget *window = QApplication::activeModalWidget() ? QApplication::activeModalWidget() : m_window.get();
    if (QApplication::activeWindow() != window) {
        window->activateWindow();
        // Not asserted: a window that stays inactive still gets the key
        // through the fallback below.
        (void)QTest::qWaitForWindowActive(window, 1000);
    }
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != window)
        target = window;
    QTest::keyClick(target, keys.key(), keys.keyboardModifiers());
}

void UiDriver::type(const QString &objectName, const QString &text)
{
    auto *edit = find<QLineEdit>(objectName);
    ASSERT_NE(edit, nullptr) << "no visible field " << objectName.toStdString();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

void UiDriver::openThroughChooser(const QString &folder)
{
    press(Qt::CTRL | Qt::Key_O);
    auto *chooser = qobject_cast<QFileDialog *>(waitForDialog(QStringLiteral("folder-chooser")));
    ASSERT_NE(chooser, nullptr);
    chooser->setDirectory(folder);
    chooser->selectFile(folder);
    // What pressing "Choose" does.
    QMetaObject::invokeMethod(chooser, "accept", Qt::DirectConnection);
    waitIdle();
}

} // namespace corvane::test
