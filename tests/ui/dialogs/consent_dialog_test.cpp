/*
 * Tests the consent dialog shown before first use. SettingsFolder points CORVANE_SETTINGS_DIR at a
 * temporary folder and restores the earlier value when destroyed, so each test reads and writes
 * its own consent.json. OpenConsent starts showConsentDialog over a shown window and finds the
 * checkbox and the accept button. Tests await the task for Accepted, Existing or nullopt and
 * inspect the record that was written. The cases cover Escape and close() being ignored, the
 * record checks that decide whether to ask again, and a save that fails and is then retried.
 */
#include "ui/dialogs/consent_dialog.h"

#include "support/await.h"
#include "ui/views/view_test_support.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace corvane;
using namespace corvane::test;

namespace {

// A settings folder of its own for each test, through CORVANE_SETTINGS_DIR.
struct SettingsFolder {
    QTemporaryDir dir;
    // Read as a default member initializer, which runs before the constructor body replaces the
    // variable.
    QByteArray previous = qgetenv("CORVANE_SETTINGS_DIR");

    SettingsFolder() { qputenv("CORVANE_SETTINGS_DIR", dir.path().toUtf8()); }
    ~SettingsFolder()
    {
        // qgetenv returns a null array when the variable is unset, so this tells "unset" apart
        // from "set to empty".
        if (previous.isNull())
            qunsetenv("CORVANE_SETTINGS_DIR");
        else
            qputenv("CORVANE_SETTINGS_DIR", previous);
    }

    QString record() const { return dir.filePath(QStringLiteral("consent.json")); }
    void writeRecord(const QByteArray &bytes) const
    {
        QFile file(record());
        // ASSERT_TRUE only returns from this helper; the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
};

const QString kRevision = QString::fromLatin1(LegalDocuments::currentRevision);

// window is declared before task, so it already exists when the initializer passes its address to
// showConsentDialog.
struct OpenConsent {
    QWidget window;
    QCoro::Task<std::optional<ConsentResult>> task;
    ConsentDialog *dialog = nullptr;
    QCheckBox *check = nullptr;
    QPushButton *accept = nullptr;

    OpenConsent()
        : task(showConsentDialog(&window))
    {
        window.show();
        dialog = window.findChild<ConsentDialog *>();
        EXPECT_NE(dialog, nullptr);
        // On failure check and accept stay null; callers ASSERT on dialog first.
        if (!dialog)
            return;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        check = dialog->findChild<QCheckBox *>(QStringLiteral("consent-checkbox"));
        accept = dialog->findChild<QPushButton *>(QStringLiteral("accept-documents"));
        EXPECT_TRUE(check && accept);
    }
};

} // namespace

TEST(ConsentDialog, EscapeDoesNotCloseAndAcceptWaitsForTheCheckBox)
{
    EnglishTexts english;
    SettingsFolder settings;
    OpenConsent open;
    ASSERT_NE(open.dialog, nullptr);
    EXPECT_EQ(open.dialog->windowTitle(), QStringLiteral("Welcome to Corvane"));
    EXPECT_FALSE(open.dialog->isLoading());
    EXPECT_EQ(open.accept->text(), QStringLiteral("Accept and continue"));

    QTest::keyClick(open.dialog, Qt::Key_Escape);
    // Neither Escape nor an explicit close() hides the dialog, so the user has to accept or exit.
    open.dialog->close();
    EXPECT_TRUE(open.dialog->isVisible());

    EXPECT_FALSE(open.accept->isEnabled());
    QTest::keyClick(open.check, Qt::Key_Space);
    EXPECT_TRUE(open.check->isChecked());
    EXPECT_TRUE(open.accept->isEnabled());
    open.check->setChecked(false);
    EXPECT_FALSE(open.accept->isEnabled());
    // Toggling the checkbox alone writes nothing.
    EXPECT_FALSE(QFile::exists(settings.record()));

    open.check->setChecked(true);
    QTest::mouseClick(open.accept, Qt::LeftButton);
    EXPECT_EQ(await(std::move(open.task)), std::optional<ConsentResult>(ConsentResult::Accepted));

    QFile record(settings.record());
    ASSERT_TRUE(record.open(QIODevice::ReadOnly));
    const QJsonObject json = QJsonDocument::fromJson(record.readAll()).object();
    // The record stores the accepted revision and an ISO-8601 timestamp with milliseconds.
    EXPECT_EQ(json.value(QStringLiteral("revision")).toString(), kRevision);
    EXPECT_TRUE(
        QDateTime::fromString(json.value(QStringLiteral("acceptedAt")).toString(), Qt::ISODateWithMs).isValid());
    // A fresh OnboardingStore reads the same folder through the environment variable and sees the
    // acceptance.
    EXPECT_TRUE(OnboardingStore().isAccepted(kRevision));
}

TEST(ConsentDialog, AsksAgainUnlessTheCurrentRevisionWasAccepted)
{
    struct Case {
        const char *name;
        QByteArray record; // empty: no file
        bool asks;
    };
    const QByteArray current = OnboardingStore::encodeRecord(kRevision, QDateTime::currentDateTimeUtc());
    const QByteArray older
        = OnboardingStore::encodeRecord(QString(64, QLatin1Char('a')), QDateTime::currentDateTimeUtc());
    const QList<Case> cases {
        {"no record", {}, true},
        {"corrupt record", "{\"revision\": \"" + kRevision.toLatin1() + "\", \"accepted", true},
        {"no time", "{\"revision\": \"" + kRevision.toLatin1() + "\"}", true},
        {"older revision", older, true},
        {"current revision", current, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SettingsFolder settings;
        // An empty record stands for "no file", so nothing is written.
        if (!c.record.isEmpty())
            settings.writeRecord(c.record);
        QWidget window;
        auto task = showConsentDialog(&window);
        auto *dialog = window.findChild<ConsentDialog *>();
        // Every case except a valid record for the current revision shows the dialog; Exit then
        // resolves the task to nullopt.
        if (c.asks) {
            ASSERT_NE(dialog, nullptr);
            dialog->findChild<QPushButton *>(QStringLiteral("consent-exit"))->click();
            EXPECT_EQ(await(std::move(task)), std::nullopt) << "Exit leaves the decision to the caller";
        } else {
            // With a current record no dialog is created and the task resolves to Existing right
            // away.
            EXPECT_EQ(dialog, nullptr);
            EXPECT_EQ(await(std::move(task)), std::optional<ConsentResult>(ConsentResult::Existing));
        }
    }
}

TEST(ConsentDialog, AFailedWriteShowsTheFailureAndCanBeRetried)
{
    EnglishTexts english;
    SettingsFolder settings;
    // The settings folder cannot be created below a file.
    QFile blocker(settings.dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // A folder cannot be created under a regular file, so saving into this path fails.
    const QString unusable = blocker.fileName() + QStringLiteral("/settings");
    // The SettingsFolder destructor still restores the earlier value at the end of the test.
    qputenv("CORVANE_SETTINGS_DIR", unusable.toUtf8());

    OpenConsent open;
    ASSERT_NE(open.dialog, nullptr);
    auto *failure = open.dialog->findChild<QLabel *>(QStringLiteral("consent-failure"));
    auto *retry = open.dialog->findChild<QPushButton *>(QStringLiteral("consent-retry"));
    EXPECT_FALSE(failure->isVisible());
    open.check->setChecked(true);
    QTest::mouseClick(open.accept, Qt::LeftButton);
    spinUntil([&] { return !open.dialog->isLoading(); });
    EXPECT_TRUE(open.dialog->isVisible());
    EXPECT_TRUE(failure->isVisible());
    EXPECT_EQ(failure->text(),
        QStringLiteral("Could not read the documents or save acceptance. Check access to the "
                       "local settings folder and try again."));
    // The documents are loaded, so only accepting again is offered.
    EXPECT_FALSE(retry->isVisible());
    EXPECT_TRUE(open.accept->isEnabled());

    // With the blocking file gone, the folder can be created, so a second Accept succeeds.
    QFile::remove(blocker.fileName());
    QTest::mouseClick(open.accept, Qt::LeftButton);
    EXPECT_EQ(await(std::move(open.task)), std::optional<ConsentResult>(ConsentResult::Accepted));
    EXPECT_TRUE(QFile::exists(unusable + QStringLiteral("/consent.json")));
}
