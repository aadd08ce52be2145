/*
 * Tests InitRepositoryDialog, built directly with a create action and a scripted folder chooser.
 * openWithGit gives it an action that runs the real GitService, so results on disk can be checked
 * with git commands. openRecording gives it an action that only appends each call to calls and
 * stays pending until the gate QAction is triggered, so tests can inspect the running state. open
 * must run before a test uses the cached control pointers. TearDown deletes the dialog and gate
 * through QPointers, which are null when they were already deleted.
 */
#include "creation_test_support.h"

#include "support/qt_printers.h"
#include "support/temp_repo.h"
#include "ui/creation/repository_dialogs.h"
#include "ui/views/view_test_support.h"

#include <QAction>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <qcorosignal.h>

#include <gtest/gtest.h>

#include <variant>

using namespace corvane;
using namespace corvane::test;

namespace {

// The root state's creation callback in miniature: creates with the real
// git and fails with git's message when nothing was created.
QCoro::Task<void> createWithGit(
    std::shared_ptr<GitService> git, QString folder, QString branch, StarterFiles files, bool initialCommit)
{
    // The outcome is a variant; only a GitResult alternative that is not ok counts as a refusal,
    // and any other alternative means a repository was created.
    const InitRepositoryOutcome outcome = co_await git->initRepository(folder, branch, files, initialCommit);
    // get_if yields null for any other alternative, so the throw happens only for a refused
    // GitResult.
    if (const auto *refused = std::get_if<GitResult>(&outcome); refused && !refused->ok())
        throw GitError(refused->message());
}

// What the create action was handed.
struct CreateCall {
    // Copies of the action's arguments, read by tests after the dialog has called it.
    QString folder;
    QString branch;
    StarterFiles files;
    bool initialCommit = false;
};

// Records the call, then waits for the gate (when there is one) before it
// completes, so a test can act while the creation runs.
QCoro::Task<void> recordCall(std::shared_ptr<QList<CreateCall>> calls, QPointer<QAction> gate, QString folder,
    QString branch, StarterFiles files, bool initialCommit)
{
    // Recorded before waiting on the gate, so a test sees the call at once while the task is still
    // pending.
    calls->append({folder, branch, files, initialCommit});
    if (gate)
        co_await qCoro(gate.data(), &QAction::triggered);
}

class InitRepositoryDialogTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        // Deleting through a null QPointer deletes nullptr and does nothing, so dialogs already
        // deleted by a test are fine.
        delete dialog.data();
        delete gate.data();
    }

    void open(CreateRepositoryAction action)
    {
        // The dialog has no parent, so the fixture owns it and TearDown deletes it.
        dialog = new InitRepositoryDialog(std::move(action), scriptedChooser(chooser));
        dialog->show();
        ASSERT_TRUE(becameActive(dialog));
        // Each control is looked up by object name; child records a failure and returns null when
        // one is missing.
        folder = child<QLineEdit>(dialog, "init-folder");
        branch = child<QLineEdit>(dialog, "init-branch");
        readme = child<QCheckBox>(dialog, "init-readme");
        license = child<QComboBox>(dialog, "init-license");
        holder = child<QLineEdit>(dialog, "init-holder");
        gitignore = child<QComboBox>(dialog, "init-gitignore");
        preview = child<QPushButton>(dialog, "init-preview");
        initialCommit = child<QCheckBox>(dialog, "init-initial-commit");
        create = child<QPushButton>(dialog, "init-create");
        error = child<QLabel>(dialog, "init-error");
    }

    void openWithGit()
    {
        // The shared_ptr is captured by value, so the action keeps the service alive independently
        // of the fixture.
        const std::shared_ptr<GitService> service = git;
        open([service](QString folder, QString branch, StarterFiles files, bool initialCommit) {
            return createWithGit(service, std::move(folder), std::move(branch), std::move(files), initialCommit);
        });
    }

    void openRecording()
    {
        // Each call makes a new gate, and the lambda captures copies rather than the fixture
        // members.
        gate = new QAction;
        const auto recorded = calls;
        const QPointer<QAction> waitFor = gate;
        open([recorded, waitFor](QString folder, QString branch, StarterFiles files, bool initialCommit) {
            return recordCall(recorded, waitFor, std::move(folder), std::move(branch), std::move(files), initialCommit);
        });
    }

    static void typeInto(QLineEdit *field, const QString &text)
    {
        field->setFocus();
        // Select all, then Backspace, clears the old text with real keys; with an empty text
        // nothing is typed, so the field ends empty.
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
    }

    // A holder pasted from the clipboard, line break and all.
    void pasteHolder(const QString &text)
    {
        QApplication::clipboard()->setText(text);
        holder->setFocus();
        holder->selectAll();
        // Ctrl+V pastes the clipboard into the field; the table test checks the field then holds
        // the pasted text unchanged.
        QTest::keyClick(holder, Qt::Key_V, Qt::ControlModifier);
    }

    bool settled()
    {
        // A deleted dialog also counts as settled.
        return QTest::qWaitFor([this] { return !dialog || !dialog->isRunning(); }, kWaitMs);
    }

    EnglishTexts english;
    std::shared_ptr<GitService> git {makeService()};
    std::shared_ptr<ChooserScript> chooser = std::make_shared<ChooserScript>();
    std::shared_ptr<QList<CreateCall>> calls = std::make_shared<QList<CreateCall>>();
    QPointer<QAction> gate;
    QPointer<InitRepositoryDialog> dialog;
    QLineEdit *folder = nullptr;
    QLineEdit *branch = nullptr;
    QCheckBox *readme = nullptr;
    QComboBox *license = nullptr;
    QLineEdit *holder = nullptr;
    QComboBox *gitignore = nullptr;
    QPushButton *preview = nullptr;
    QCheckBox *initialCommit = nullptr;
    QPushButton *create = nullptr;
    QLabel *error = nullptr;
};

} // namespace

TEST_F(InitRepositoryDialogTest, CreatesANewNestedFolderWithStarterFilesAndAnInitialCommit)
{
    TempRepo base(TempRepo::Kind::Empty);
    // The chooser answers with the temporary base folder, and the test types the nested folders
    // after it.
    chooser->answer = base.path();
    openWithGit();
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Create repository"));
    EXPECT_TRUE(folder->hasFocus());

    // The chooser gives the parent; the user types the new folders below it.
    click(child<QToolButton>(dialog, "init-choose-folder"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return !folder->text().isEmpty(); }, kWaitMs));
    EXPECT_EQ(chooser->title, QStringLiteral("chooseFolder"));
    EXPECT_EQ(chooser->parent.data(), dialog.data());
    folder->setFocus();
    // End puts the cursor after the chosen path, so the typed folders are appended to it.
    QTest::keyClick(folder, Qt::Key_End);
    QTest::keyClicks(folder, QStringLiteral("/work/new-app"));

    click(readme);
    chooseWithKeys(license, QStringLiteral("MIT"));
    // The holder field appears only once a licence is chosen.
    ASSERT_TRUE(holder->isVisible());
    typeInto(holder, QStringLiteral("Jane Doe"));
    chooseWithKeys(gitignore, QStringLiteral("C / C++"));
    click(initialCommit);
    // Enter in the branch field creates.
    typeInto(branch, QStringLiteral("trunk"));
    QTest::keyClick(branch, Qt::Key_Return);

    // If the dialog stays open, the failure message includes the error label's text.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog || !dialog->isVisible(); }, kWaitMs))
        << error->text().toStdString();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);

    const QString created = base.path() + QStringLiteral("/work/new-app");
    QFile readmeFile(created + QStringLiteral("/README.md"));
    ASSERT_TRUE(readmeFile.open(QIODevice::ReadOnly));
    // The README heading uses the last folder name of the created path.
    EXPECT_EQ(readmeFile.readAll(), "# new-app\n");
    QFile licenseFile(created + QStringLiteral("/LICENSE"));
    ASSERT_TRUE(licenseFile.open(QIODevice::ReadOnly));
    const QString licenseText = QString::fromUtf8(licenseFile.readAll());
    // The MIT licence carries the current year and the typed holder.
    EXPECT_TRUE(licenseText.startsWith(
        QStringLiteral("MIT License\n\nCopyright (c) %1 Jane Doe\n").arg(QDate::currentDate().year())))
        << licenseText.left(80).toStdString();
    QFile ignoreFile(created + QStringLiteral("/.gitignore"));
    ASSERT_TRUE(ignoreFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(ignoreFile.readAll().startsWith("# C / C++\nbuild/\n"));

    // One commit with that subject, on the typed branch, containing exactly the three starter
    // files, with a clean worktree.
    EXPECT_EQ(runGit(created, {"log", "--format=%s"}).out, QStringLiteral("Initial commit\n"));
    EXPECT_EQ(runGit(created, {"branch", "--show-current"}).out, QStringLiteral("trunk\n"));
    EXPECT_EQ(
        runGit(created, {"ls-tree", "--name-only", "HEAD"}).out, QStringLiteral(".gitignore\nLICENSE\nREADME.md\n"));
    EXPECT_EQ(runGit(created, {"status", "--porcelain"}).out, QString());
}

TEST_F(InitRepositoryDialogTest, MissingValuesBlockCreateAndPreviewWithoutCallingAnything)
{
    // One row per invalid form, each with the error Create must show.
    struct Case {
        const char *name;
        QString folder;
        QString branch;
        QString license; // "" for none
        QString pastedHolder;
        QString expected;
    };
    const QString chooseFolder = QStringLiteral("Choose a repository folder.");
    const QString oneLine = QStringLiteral("Enter the copyright holder on one line.");
    // The blank-branch row expects the same folder message as the blank-folder row.
    const QList<Case> cases {
        {"blank branch", QStringLiteral("/tmp/somewhere"), QStringLiteral("   "), {}, {}, chooseFolder},
        {"blank folder", QStringLiteral("  "), QStringLiteral("main"), {}, {}, chooseFolder},
        {"licence without holder", QStringLiteral("/tmp/x"), QStringLiteral("main"), QStringLiteral("MIT"),
            QStringLiteral("  "), oneLine},
        {"holder on two lines", QStringLiteral("/tmp/x"), QStringLiteral("main"), QStringLiteral("Apache-2.0"),
            QStringLiteral("Jane\nDoe"), oneLine},
    };
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // A fresh dialog for each row, deleted at the end of the loop so rows do not share state.
        openRecording();
        typeInto(folder, row.folder);
        typeInto(branch, row.branch);
        if (!row.license.isEmpty()) {
            chooseWithKeys(license, row.license);
            pasteHolder(row.pastedHolder);
            EXPECT_EQ(holder->text(), row.pastedHolder);
        }
        click(create);
        EXPECT_EQ(shownText(error), row.expected);
        // A folder may still be empty for a preview; the holder still counts.
        if (!row.license.isEmpty()) {
            click(preview);
            EXPECT_EQ(shownText(error), row.expected);
            // A blocked preview must not open the preview dialog.
            EXPECT_EQ(visibleDialog(QStringLiteral("starter-files-preview")), nullptr);
        }
        EXPECT_TRUE(dialog->isVisible());
        // No invalid row reaches the create action.
        EXPECT_TRUE(calls->isEmpty());
        delete dialog.data();
    }
}

TEST_F(InitRepositoryDialogTest, GoingBackToNoLicenceHidesTheHolderAndLiftsItsCheck)
{
    openRecording();
    typeInto(folder, QStringLiteral("/tmp/new-one"));
    // "Preview files" only appears once there is something to preview.
    EXPECT_FALSE(preview->isVisible());
    EXPECT_FALSE(holder->isVisible());
    chooseWithKeys(license, QStringLiteral("BSD-3-Clause"));
    EXPECT_TRUE(holder->isVisible());
    EXPECT_TRUE(preview->isVisible());
    // The holder is still empty, so Create is blocked.
    click(create);
    EXPECT_EQ(shownText(error), QStringLiteral("Enter the copyright holder on one line."));

    chooseWithKeys(license, QStringLiteral("Do not add a license"));
    EXPECT_FALSE(holder->isVisible());
    EXPECT_FALSE(preview->isVisible());
    // With no licence the holder check no longer applies, so Create calls the action once, with no
    // starter files.
    click(create);
    ASSERT_EQ(calls->size(), 1);
    EXPECT_TRUE(calls->first().files.isEmpty());
    // Triggering the gate completes the pending creation, and the dialog then closes.
    gate->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog->isVisible(); }, kWaitMs));
}

TEST_F(InitRepositoryDialogTest, PreviewShowsTheFilesInWritingOrderWhileTheFormWaits)
{
    openRecording();
    click(readme);
    chooseWithKeys(gitignore, QStringLiteral("Python"));
    chooseWithKeys(license, QStringLiteral("Apache-2.0"));
    typeInto(holder, QStringLiteral("Acme Corp"));
    // The folder may still be empty: the heading falls back to "Repository".
    click(preview);

    auto *shown = waitForDialog<KeyboardDialog>(QStringLiteral("starter-files-preview"));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->windowTitle(), QStringLiteral("Preview files"));
    QStringList names;
    QStringList texts;
    // File names are bold labels without an object name; file contents are labels named
    // preview-file-text.
    for (QLabel *label : shown->findChildren<QLabel *>()) {
        if (label->objectName() == QLatin1String("preview-file-text"))
            texts << label->text();
        else if (label->font().bold() && label->objectName().isEmpty())
            names << label->text();
    }
    // The order is README, LICENSE, .gitignore, although the .gitignore was chosen before the
    // licence.
    EXPECT_EQ(
        names, (QStringList {QStringLiteral("README.md"), QStringLiteral("LICENSE"), QStringLiteral(".gitignore")}));
    ASSERT_EQ(texts.size(), 3);
    EXPECT_TRUE(texts.at(0).contains(QStringLiteral("# Repository")));
    // The Apache licence text carries the current year and the holder.
    EXPECT_TRUE(texts.at(1).contains(QStringLiteral("Copyright %1 Acme Corp").arg(QDate::currentDate().year())));
    EXPECT_TRUE(texts.at(2).contains(QStringLiteral("# Python")));

    // The form is held while the preview is open.
    EXPECT_TRUE(dialog->isRunning());
    EXPECT_FALSE(create->isEnabled());
    QTest::keyClick(shown, Qt::Key_Escape);
    // Closing the preview with Escape ends the running state and re-enables Create.
    ASSERT_TRUE(settled());
    EXPECT_TRUE(create->isEnabled());
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_TRUE(calls->isEmpty());
}

TEST_F(InitRepositoryDialogTest, NothingChosenWithACommitAndEscapeWaitsForTheRunningCreation)
{
    openRecording();
    // The folder is padded with spaces; the action receives it trimmed.
    typeInto(folder, QStringLiteral("  /tmp/empty-commit  "));
    click(initialCommit);
    // Enter with no button focused presses the last action, "Create".
    initialCommit->clearFocus();
    dialog->setFocus();
    QTest::keyClick(dialog, Qt::Key_Return);
    ASSERT_EQ(calls->size(), 1);
    EXPECT_EQ(calls->first().folder, QStringLiteral("/tmp/empty-commit"));
    // With nothing typed, the branch defaults to "main".
    EXPECT_EQ(calls->first().branch, QStringLiteral("main"));
    EXPECT_TRUE(calls->first().files.isEmpty());
    EXPECT_TRUE(calls->first().initialCommit);

    EXPECT_TRUE(dialog->isRunning());
    EXPECT_EQ(create->text(), QStringLiteral("Running operation…"));
    // While creating, every input, both buttons and the folder chooser button are disabled.
    for (QWidget *control : std::initializer_list<QWidget *> {folder, branch, readme, license, gitignore, initialCommit,
             create, child<QPushButton>(dialog, "init-cancel"), child<QToolButton>(dialog, "init-choose-folder")})
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
    // Neither Escape nor close ends the dialog while the creation runs.
    QTest::keyClick(dialog, Qt::Key_Escape);
    dialog->close();
    EXPECT_TRUE(dialog->isVisible());

    gate->trigger();
    ASSERT_TRUE(QTest::qWaitFor([this] { return !dialog->isVisible(); }, kWaitMs));
    // Once the gate lets the creation finish, the dialog closes as accepted.
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(InitRepositoryDialogTest, AFailureStaysOnTheFormInTheUsersLanguageAndEscapeThenCloses)
{
    TempRepo target(TempRepo::Kind::Empty);
    // An existing README makes the creation refuse, because the README starter file is also
    // requested.
    target.write("README.md", "mine\n");
    openWithGit();
    typeInto(folder, target.path());
    click(readme);
    click(create);
    ASSERT_TRUE(settled());

    // The refusal names the clashing file, and the check below confirms the existing file is
    // untouched.
    EXPECT_EQ(shownText(error),
        QStringLiteral("File already exists. Disable its creation or choose another folder: README.md"));
    EXPECT_EQ(target.read("README.md"), "mine\n");
    // No repository was initialised either.
    EXPECT_FALSE(target.exists(".git"));
    EXPECT_TRUE(dialog->isVisible());
    // After the failure, the form is usable again.
    EXPECT_TRUE(create->isEnabled());

    // When nothing is running, Escape closes at once and rejects.
    QTest::keyClick(dialog, Qt::Key_Escape);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
}

TEST_F(InitRepositoryDialogTest, AChooserThatFailsShowsWhyAndACancelledOneKeepsTheField)
{
    openRecording();
    typeInto(folder, QStringLiteral("/typed/path"));
    auto *chooseButton = child<QToolButton>(dialog, "init-choose-folder");
    EXPECT_EQ(chooseButton->accessibleName(), QStringLiteral("Choose folder"));

    // The script has no answer set, so the chooser reports a cancel.
    click(chooseButton); // cancelled
    ASSERT_TRUE(QTest::qWaitFor([this] { return chooser->calls == 1; }, kWaitMs));
    EXPECT_EQ(folder->text(), QStringLiteral("/typed/path"));
    // A folder that does not exist is no place to start browsing.
    EXPECT_EQ(chooser->startFolder, QString());

    // The dialog shows the failure text without its leading "Exception: ".
    chooser->failure = QStringLiteral("Exception: the portal is not running");
    click(chooseButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !shownText(error).isEmpty(); }, kWaitMs));
    EXPECT_EQ(shownText(error), QStringLiteral("the portal is not running"));
    // A failed choice keeps the typed folder too.
    EXPECT_EQ(folder->text(), QStringLiteral("/typed/path"));
}
