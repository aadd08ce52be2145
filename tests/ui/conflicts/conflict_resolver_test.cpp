// The conflict resolver on real conflicted repositories, driven with clicks
// and keys: what it shows for each kind of conflict, what a save writes and
// stages, and how it guards unsaved work and changes made outside.
#include "ui/conflicts/conflict_resolver.h"

#include "core/git/conflict_fixture.h"
#include "ui/common/theme.h"
#include "ui/views/view_test_support.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextCursor>
#include <QToolButton>

#include <gtest/gtest.h>

#include <algorithm>

using namespace corvane;
using namespace corvane::test;

namespace {

// The upper bound for every wait here: git work, windows appearing or going, and the resolver
// finishing.
constexpr int kWaitMs = 30000;

// Started and not awaited by the test, so the test keeps driving the UI while the resolver runs.
// The slot stays empty until the resolver returns; the tests expect true after a save and false
// after closing without one. The shared_ptr keeps the slot alive for the coroutine.
QCoro::Task<void> runResolver(
    QPointer<QWidget> parent, ConflictResolverOptions options, std::shared_ptr<std::optional<bool>> result)
{
    *result = co_await showConflictResolver(parent, std::move(options));
}

// A visible top-level dialog with this object name.
QWidget *visibleWindow(const QString &objectName)
{
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible() && window->objectName() == objectName)
            return window;
    return nullptr;
}

// Returns null if no such window shows within kWaitMs; every caller checks the result.
[[nodiscard]] QWidget *waitForWindow(const QString &objectName)
{
    QWidget *found = nullptr;
    (void)QTest::qWaitFor([&] { return (found = visibleWindow(objectName)) != nullptr; }, kWaitMs);
    return found;
}

// Presses a key where the keyboard focus is, as a user would.
void pressKey(QWidget *fallback, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Falls back to the given widget when no widget has the keyboard focus.
    QWidget *target = QApplication::focusWidget();
    QTest::keyClick(target ? target : fallback, key, modifiers);
}

// The unmerged index entries, of every path or of one.
QString unmerged(TempRepo &repo, const QString &path = {})
{
    // With an empty path every unmerged entry is listed; empty output means the index holds no
    // conflict.
    QStringList args {QStringLiteral("ls-files"), QStringLiteral("--unmerged")};
    if (!path.isEmpty())
        args << QStringLiteral("--") << path;
    return repo.git(args);
}

// "<mode> <object> <stage>\t<path>" of the index entry of `path`.
QString indexEntry(TempRepo &repo, const QString &path)
{
    // Trimmed so that tests can check the mode prefix, for example "100644 ".
    return repo.git({QStringLiteral("ls-files"), QStringLiteral("--stage"), QStringLiteral("--"), path}).trimmed();
}

// Each side must end with a newline, because it is placed directly before a marker line. For
// example, ("a1\n", "b1\n") gives "<<<<<<< HEAD\na1\n=======\nb1\n>>>>>>> theirs\n".
QString conflictText(const char *ours, const char *theirs)
{
    return QStringLiteral("<<<<<<< HEAD\n%1=======\n%2>>>>>>> theirs\n")
        .arg(QString::fromUtf8(ours), QString::fromUtf8(theirs));
}

class ConflictResolverTest : public ::testing::Test {
protected:
    // A 1400x1000 host is wide and not compact for the resolver, as the first text-conflict test
    // asserts. Tests that need the narrow or compact layout resize the host before opening.
    void SetUp() override
    {
        Theme::apply(false);
        host.setObjectName(QStringLiteral("host-window"));
        host.resize(1400, 1000);
        host.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
    }

    void TearDown() override
    {
        // Any question still open goes with the resolver. A question is
        // deleted with the resolver it belongs to, so each one is checked
        // for still being there before it is deleted itself.
        QList<QPointer<QWidget>> open;
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window != &host && qobject_cast<QDialog *>(window))
                open.append(window);
        for (const QPointer<QWidget> &window : std::as_const(open))
            delete window.data();
    }

    // Only the service, repository and conflicted path are set; the embedded tests add the draft,
    // runner and callbacks.
    ConflictResolverOptions options(const QString &path)
    {
        ConflictResolverOptions options;
        options.git = git;
        options.repositoryPath = repo.path();
        options.path = path;
        return options;
    }

    // Opens the modal resolver for `path` and waits until it has read the
    // versions.
    ConflictResolverView *open(const QString &path) { return open(options(path)); }
    // Starts the resolver on the host and stores its dialog in a QPointer, which becomes null once
    // the resolver closes. It returns null when no dialog appears, so callers stop with ASSERT_NE.
    ConflictResolverView *open(ConflictResolverOptions withOptions)
    {
        runResolver(&host, std::move(withOptions), result);
        dialog = static_cast<ConflictResolverDialog *>(waitForWindow(QStringLiteral("conflict-resolver-dialog")));
        EXPECT_NE(dialog, nullptr);
        if (!dialog)
            return nullptr;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
        EXPECT_TRUE(waitIdle());
        return dialog->view();
    }

    // Also false when the dialog is gone, because the QPointer is then null.
    [[nodiscard]] bool waitIdle()
    {
        return QTest::qWaitFor([this] { return dialog && !dialog->view()->draft()->busy; }, kWaitMs);
    }

    // True only once runResolver has written the resolver's outcome.
    [[nodiscard]] bool waitClosed()
    {
        return QTest::qWaitFor([this] { return result->has_value(); }, kWaitMs);
    }

    template <typename T = QWidget> T *child(const char *name) const
    {
        return dialog ? dialog->findChild<T *>(QLatin1String(name)) : nullptr;
    }
    QPushButton *button(const char *name) const { return child<QPushButton>(name); }
    QPlainTextEdit *editor() const { return child<QPlainTextEdit>("conflict-result"); }
    // Missing and hidden labels both give an empty string, so tests compare a label that should
    // not show with QString().
    QString shown(const char *labelName) const
    {
        const auto *label = child<QLabel>(labelName);
        return label && label->isVisible() ? label->text() : QString();
    }
    QString error() const { return shown("conflict-error"); }

    // Checks visibility and enabled state first, so that clicking a disabled or hidden button
    // fails the test instead of silently doing nothing.
    void click(const char *name)
    {
        QPushButton *target = button(name);
        ASSERT_NE(target, nullptr) << name;
        ASSERT_TRUE(target->isVisible()) << name;
        ASSERT_TRUE(target->isEnabled()) << name;
        QTest::mouseClick(target, Qt::LeftButton);
    }

    // Answers a question dialog: presses Enter on the confirming button or
    // clicks the other one.
    void answer(const QString &objectName, bool confirm)
    {
        // A window of that name that is not a KeyboardDialog gives null and fails the test.
        auto *question = dynamic_cast<KeyboardDialog *>(waitForWindow(objectName));
        ASSERT_NE(question, nullptr) << objectName.toStdString();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(question));
        if (confirm) {
            QPushButton *yes = question->findChild<QPushButton *>(QStringLiteral("confirm-action"));
            yes->setFocus();
            QTest::keyClick(yes, Qt::Key_Return);
        } else {
            QTest::mouseClick(question->findChild<QPushButton *>(QStringLiteral("keep-as-is")), Qt::LeftButton);
        }
        // Waits for the question to go, so that the next step sees the resolver's state after the
        // answer.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !visibleWindow(objectName); }, kWaitMs));
    }

    // A save must close the resolver with true and leave no unmerged entry for any path.
    void saveAndExpectResolved()
    {
        click("save-conflict");
        ASSERT_TRUE(waitClosed());
        EXPECT_EQ(*result, std::optional<bool>(true));
        EXPECT_EQ(unmerged(repo), QString());
    }

    EnglishTexts english;
    TempRepo repo;
    std::shared_ptr<GitService> git {makeService()};
    QWidget host;
    // Shared with runResolver. Tests that open the resolver a second time reset it to nullopt
    // first, so waitClosed waits for the new run.
    std::shared_ptr<std::optional<bool>> result = std::make_shared<std::optional<bool>>();
    QPointer<ConflictResolverDialog> dialog;
};

TEST_F(ConflictResolverTest, TextConflictShowsBothSidesAndSavesTheChosenBlock)
{
    textConflict(repo);
    ConflictResolverView *view = open(QStringLiteral("a.txt"));
    ASSERT_NE(view, nullptr);

    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Resolve conflict"));
    EXPECT_EQ(child<QLabel>("conflict-path")->text(), QStringLiteral("a.txt"));
    EXPECT_EQ(child<QPlainTextEdit>("conflict-current-text")->toPlainText(), QStringLiteral("one\nours\nthree\n"));
    EXPECT_EQ(child<QPlainTextEdit>("conflict-incoming-text")->toPlainText(), QStringLiteral("one\ntheirs\nthree\n"));
    EXPECT_TRUE(view->isWide());
    EXPECT_FALSE(view->isCompact());
    EXPECT_FALSE(shown("conflict-help").isEmpty());
    EXPECT_EQ(shown("conflict-block-label"), QStringLiteral("First unresolved block:"));
    // The working file with its markers is the starting result.
    EXPECT_EQ(editor()->toPlainText(), QString::fromUtf8(repo.read("a.txt")));
    EXPECT_TRUE(editor()->hasFocus());
    EXPECT_FALSE(button("save-conflict")->isEnabled());

    click("accept-incoming-block");
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("one\ntheirs\nthree\n"));
    // The cursor is left at the start of the replaced block: "one\n" is 4 characters.
    EXPECT_EQ(editor()->textCursor().position(), 4);
    EXPECT_FALSE(button("accept-current-block")->isVisible());
    EXPECT_TRUE(view->draft()->dirty);

    saveAndExpectResolved();
    EXPECT_EQ(repo.read("a.txt"), "one\ntheirs\nthree\n");
    EXPECT_TRUE(indexEntry(repo, QStringLiteral("a.txt")).startsWith(QStringLiteral("100644 ")));
}

TEST_F(ConflictResolverTest, EachBlockButtonResolvesOnlyTheFirstBlockUntilNoneRemain)
{
    // Three blocks, the last two next to each other with no line between them.
    const QString blocks = QStringLiteral("top\n") + conflictText("a1\n", "b1\n") + QStringLiteral("mid\n")
        + conflictText("a2\n", "b2\n") + conflictText("a3\n", "b3\n") + QStringLiteral("end\n");
    textConflict(repo);
    repo.write(QStringLiteral("a.txt"), blocks.toUtf8());
    ConflictResolverView *view = open(QStringLiteral("a.txt"));
    ASSERT_NE(view, nullptr);

    // Each button acts on the first block that is still unresolved. Here current takes block 1,
    // both takes block 2 (a2 then b2) and incoming takes block 3 (b3). Save is enabled only after
    // the last one.
    click("accept-current-block");
    EXPECT_EQ(editor()->toPlainText(),
        QStringLiteral("top\na1\nmid\n") + conflictText("a2\n", "b2\n") + conflictText("a3\n", "b3\n")
            + QStringLiteral("end\n"));
    EXPECT_FALSE(button("save-conflict")->isEnabled());
    click("accept-both-block");
    EXPECT_FALSE(button("save-conflict")->isEnabled());
    ASSERT_TRUE(button("accept-incoming-block")->isVisible());
    click("accept-incoming-block");
    EXPECT_FALSE(button("accept-incoming-block")->isVisible());
    EXPECT_TRUE(button("save-conflict")->isEnabled());

    // Typing a marker line blocks saving again.
    editor()->setFocus();
    QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
    // Seven pipes make a diff3 marker line at the end. Eight backspaces remove the seven pipes and
    // the newline before them, so the saved file ends with "end" and no newline.
    QTest::keyClicks(editor(), QStringLiteral("|||||||"));
    EXPECT_FALSE(button("save-conflict")->isEnabled());
    for (int i = 0; i < 8; ++i)
        QTest::keyClick(editor(), Qt::Key_Backspace);
    EXPECT_TRUE(button("save-conflict")->isEnabled());

    saveAndExpectResolved();
    EXPECT_EQ(repo.read("a.txt"), "top\na1\nmid\na2\nb2\nb3\nend");
}

TEST_F(ConflictResolverTest, WindowsLineEndsSurviveEditingAndBlockChoices)
{
    textConflict(repo);
    // Every line ends in CRLF. The later Return keypress is written as CRLF too, as the expected
    // file shows.
    const QByteArray windows = "keep\r\n<<<<<<< HEAD\r\nours\r\n=======\r\ntheirs\r\n>>>>>>> theirs\r\nlast\r\n";
    repo.write(QStringLiteral("a.txt"), windows);
    ConflictResolverView *view = open(QStringLiteral("a.txt"));
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(button("accept-current-block")->isVisible());

    click("accept-current-block");
    editor()->setFocus();
    QTest::keyClick(editor(), Qt::Key_End);
    QTest::keyClicks(editor(), QStringLiteral(" edited"));
    QTest::keyClick(editor(), Qt::Key_Return);
    QTest::keyClicks(editor(), QStringLiteral("added"));
    saveAndExpectResolved();
    EXPECT_EQ(repo.read("a.txt"), "keep\r\nours edited\r\nadded\r\nlast\r\n");
}

TEST_F(ConflictResolverTest, EditorGivesBackExactlyWhatItWasGiven)
{
    struct Case {
        const char *name;
        QString text;
        bool holds;
    };
    // The cases that hold come back unchanged. Text with U+2029, or with mixed line ends plus a
    // U+240D sign, is refused: setEditorText returns false and editorText is empty. Loading never
    // marks the draft dirty.
    const Case cases[] = {
        {"unix", QStringLiteral("a\nb\n"), true},
        {"windows", QStringLiteral("a\r\nb\r\n"), true},
        {"windows with a return sign", QStringLiteral("a\r\n\u240D\r\n"), true},
        {"mixed", QStringLiteral("a\r\nb\nc\rd"), true},
        {"no-break space and line separator", QStringLiteral("a\u00A0b\u2028c"), true},
        {"paragraph separator", QStringLiteral("a\u2029b"), false},
        {"mixed with a return sign", QStringLiteral("a\r\nb\n\u240D"), false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ConflictDraft draft;
        EXPECT_EQ(draft.setEditorText(c.text), c.holds);
        EXPECT_EQ(draft.editorText(), c.holds ? c.text : QString());
        EXPECT_FALSE(draft.dirty);
    }
}

TEST_F(ConflictResolverTest, MixedLineEndsAreShownAndKeptAsTheFileHasThem)
{
    textConflict(repo);
    // Mixed ends: the lone CR after HEAD is shown as U+240D in the editor. Once the block is
    // resolved, the kept lines are written with CRLF.
    repo.write(QStringLiteral("a.txt"), "x\r\n<<<<<<< HEAD\rours\n=======\r\ntheirs\r\n>>>>>>> theirs\n");
    ConflictResolverView *view = open(QStringLiteral("a.txt"));
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(editor()->toPlainText().contains(QStringLiteral("HEAD\u240Dours")));
    click("accept-incoming-block");
    saveAndExpectResolved();
    EXPECT_EQ(repo.read("a.txt"), "x\r\ntheirs\r\n");
}

TEST_F(ConflictResolverTest, TypingAfterChoosingAVersionSavesTheEditorTextWithTheModeOnDisk)
{
    // Ours has mode 0755. After the merge the working file is set to 0644, so the save shows which
    // mode wins.
    mergeWithConflicts(
        repo, [](TempRepo &r) { r.write("a.txt", "base\n"); },
        [](TempRepo &r) {
            r.write("a.txt", "ours\n");
            setPermissions(r, QStringLiteral("a.txt"), 0755);
        },
        [](TempRepo &r) { r.write("a.txt", "theirs\n"); });
    setPermissions(repo, QStringLiteral("a.txt"), 0644);
    ConflictResolverView *view = open(QStringLiteral("a.txt"));
    ASSERT_NE(view, nullptr);

    click("choose-current");
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("ours\n"));
    EXPECT_EQ(view->draft()->mode, std::optional<QString>(QStringLiteral("100755")));
    editor()->setFocus();
    QTest::keyClick(editor(), Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(editor(), QStringLiteral("typed"));
    QTest::keyClick(editor(), Qt::Key_Return);
    // Typing drops the chosen version's bytes and mode, so the save writes the editor text with
    // the mode on disk (0644 here).
    EXPECT_EQ(view->draft()->chosenBytes, std::nullopt);
    EXPECT_EQ(view->draft()->mode, std::nullopt);

    saveAndExpectResolved();
    EXPECT_EQ(repo.read("a.txt"), "ours\ntyped\n");
    EXPECT_EQ(permissionsOf(repo, QStringLiteral("a.txt")), mode_t(0644));
    EXPECT_TRUE(indexEntry(repo, QStringLiteral("a.txt")).startsWith(QStringLiteral("100644 ")));
}

TEST_F(ConflictResolverTest, BothAddedTakesTheWholeIncomingVersionWithItsMode)
{
    mergeWithConflicts(
        repo, [](TempRepo &r) { r.write("keep.txt", "k\n"); }, [](TempRepo &r) { r.write("new.sh", "echo ours\n"); },
        [](TempRepo &r) {
            r.write("new.sh", "echo theirs\n");
            setPermissions(r, QStringLiteral("new.sh"), 0755);
        });
    // AA: both sides added the file, so there is no base version.
    ASSERT_EQ(porcelainCodes(repo).value(QStringLiteral("new.sh")), QStringLiteral("AA"));
    ConflictResolverView *view = open(QStringLiteral("new.sh"));
    ASSERT_NE(view, nullptr);

    click("choose-incoming");
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("echo theirs\n"));
    saveAndExpectResolved();
    EXPECT_EQ(repo.read("new.sh"), "echo theirs\n");
    // Only the owner execute bit is checked.
    EXPECT_EQ(permissionsOf(repo, QStringLiteral("new.sh")) & 0100, mode_t(0100));
    EXPECT_TRUE(indexEntry(repo, QStringLiteral("new.sh")).startsWith(QStringLiteral("100755 ")));
}

TEST_F(ConflictResolverTest, ASideThatDeletedTheFileOffersDeletionAfterConfirmation)
{
    struct Case {
        const char *path;
        const char *deletingSide; // the button that chooses the absent version
        const char *absentNote;
        const char *statusAfter; // ours had it in HEAD: a staged deletion
    };
    // In ud.txt theirs deleted the file, so choosing incoming deletes it. HEAD had the file, so
    // the status becomes a staged deletion "D ". In du.txt ours deleted it, so after resolving the
    // path disappears from the status.
    const Case cases[] = {
        {"ud.txt", "choose-incoming", "conflict-incoming-note", "D "},
        {"du.txt", "choose-current", "conflict-current-note", ""},
    };
    const QMap<QString, QString> codes = everyConflictCode(repo);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromLatin1(c.path);
        *result = std::nullopt;
        // Each case opens a new resolver on the same repository.
        ConflictResolverView *view = open(path);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(shown(c.absentNote), QStringLiteral("The file is absent on this side."));

        click(c.deletingSide);
        EXPECT_EQ(shown("conflict-result-note"), QStringLiteral("Result: delete the file."));
        EXPECT_FALSE(editor()->isVisible());
        EXPECT_TRUE(button("save-conflict")->isEnabled());

        // Cancel leaves everything as it was.
        click("save-conflict");
        // keep-as-is cancels: the file and its conflict stay, and the resolver stays open with no
        // result.
        answer(QStringLiteral("delete-conflict-file"), false);
        EXPECT_TRUE(repo.exists(path));
        EXPECT_NE(unmerged(repo, path), QString());
        EXPECT_FALSE(result->has_value());

        click("save-conflict");
        auto *question = dynamic_cast<KeyboardDialog *>(waitForWindow(QStringLiteral("delete-conflict-file")));
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->windowTitle(), QStringLiteral("Delete the file and mark the conflict resolved?"));
        const QList<QLabel *> labels = question->findChildren<QLabel *>();
        EXPECT_TRUE(std::any_of(labels.begin(), labels.end(), [&](QLabel *label) { return label->text() == path; }));
        answer(QStringLiteral("delete-conflict-file"), true);
        ASSERT_TRUE(waitClosed());
        EXPECT_EQ(*result, std::optional<bool>(true));
        EXPECT_FALSE(repo.exists(path));
        EXPECT_EQ(repo.git({"ls-files", "--stage", "--", path}), QString());
        EXPECT_EQ(porcelainCodes(repo).value(path), QString::fromLatin1(c.statusAfter));
    }
}

TEST_F(ConflictResolverTest, BinaryConflictIsResolvedByTakingAWholeVersion)
{
    // Explicit lengths are given because the data holds NUL bytes, where a length-less constructor
    // would stop.
    const QByteArray ours("\x00\x01ours", 6);
    const QByteArray theirs("\x00\x02theirs\xff", 9);
    mergeWithConflicts(
        repo, [](TempRepo &r) { r.write("blob.bin", QByteArray("\0base", 5)); },
        [&](TempRepo &r) { r.write("blob.bin", ours); }, [&](TempRepo &r) { r.write("blob.bin", theirs); });
    ConflictResolverView *view = open(QStringLiteral("blob.bin"));
    ASSERT_NE(view, nullptr);

    const QString binary = QStringLiteral("Binary data or non-UTF-8 text. You can choose the entire version.");
    EXPECT_EQ(shown("conflict-current-note"), binary);
    EXPECT_EQ(shown("conflict-incoming-note"), binary);
    EXPECT_EQ(shown("conflict-result-note"), QStringLiteral("Choose one of the complete versions."));
    // Saving stays disabled until a whole version is chosen, because no text can be merged.
    EXPECT_FALSE(button("save-conflict")->isEnabled());

    click("choose-incoming");
    EXPECT_EQ(shown("conflict-result-note"), QStringLiteral("The complete file version is selected."));
    saveAndExpectResolved();
    EXPECT_EQ(repo.read("blob.bin"), theirs);
}

TEST_F(ConflictResolverTest, DeletedWorkingFileStartsAsDeletionAndAsksFirst)
{
    textConflict(repo);
    // A missing working file makes deletion the starting result, still behind a confirmation.
    repo.remove(QStringLiteral("a.txt"));
    ConflictResolverView *view = open(QStringLiteral("a.txt"));
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(shown("conflict-result-note"), QStringLiteral("Result: delete the file."));
    click("save-conflict");
    answer(QStringLiteral("delete-conflict-file"), true);
    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(*result, std::optional<bool>(true));
    EXPECT_FALSE(repo.exists(QStringLiteral("a.txt")));
    EXPECT_EQ(unmerged(repo), QString());
}

TEST_F(ConflictResolverTest, AnEditMadeOutsideBlocksSavingUntilTheVersionsAreReloaded)
{
    textConflict(repo);
    ConflictResolverView *view = open(QStringLiteral("a.txt"));
    ASSERT_NE(view, nullptr);
    click("accept-current-block");
    const QByteArray outside = "edited elsewhere\n";
    // The file changes on disk after the user's choice and before the save, which the save must
    // detect.
    repo.write(QStringLiteral("a.txt"), outside);

    click("save-conflict");
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(error(), QStringLiteral("The file or conflict changed outside this window. Reload the versions."));
    EXPECT_FALSE(button("save-conflict")->isEnabled());
    EXPECT_EQ(repo.read("a.txt"), outside);
    EXPECT_FALSE(result->has_value());
    // The user's result is still there.
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("one\nours\nthree\n"));

    // Reloading would drop that result: "Keep editing" keeps it.
    click("reload-conflict");
    // Reloading would drop the user's result, so it asks first. Answering no keeps the editor as
    // it was.
    answer(QStringLiteral("discard-conflict-result"), false);
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("one\nours\nthree\n"));
    click("reload-conflict");
    answer(QStringLiteral("discard-conflict-result"), true);
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(error(), QString());
    // After the reload the editor starts from the changed working file, which has no markers, so
    // saving is allowed again.
    EXPECT_EQ(editor()->toPlainText(), QString::fromUtf8(outside));
    EXPECT_TRUE(button("save-conflict")->isEnabled());
    saveAndExpectResolved();
    EXPECT_EQ(repo.read("a.txt"), outside);
}

TEST_F(ConflictResolverTest, LongVersionsArePreviewedShortAndSavedWhole)
{
    QByteArray longText;
    // Each line is 11 bytes ("line ", five digits, "\n"). Truncating to 30000 bytes cuts the last
    // line short.
    for (int i = 0; longText.size() < 30000; ++i)
        longText += "line " + QByteArray::number(i).rightJustified(5, '0') + "\n";
    longText.truncate(30000);
    mergeWithConflicts(
        repo, [](TempRepo &r) { r.write("a.txt", "base\n"); }, [](TempRepo &r) { r.write("a.txt", "short\n"); },
        [&](TempRepo &r) { r.write("a.txt", longText); });
    ConflictResolverView *view = open(QStringLiteral("a.txt"));
    ASSERT_NE(view, nullptr);

    const QString preview = child<QPlainTextEdit>("conflict-incoming-text")->toPlainText();
    // The preview is the first 24000 bytes followed by "\n…". The save still writes all 30000
    // bytes.
    EXPECT_EQ(preview, QString::fromUtf8(longText.first(24000)) + QStringLiteral("\n…"));
    EXPECT_EQ(
        shown("conflict-incoming-shortened"), QStringLiteral("Preview shortened; choosing uses the complete file."));
    EXPECT_EQ(shown("conflict-current-shortened"), QString());
    click("choose-incoming");
    saveAndExpectResolved();
    EXPECT_EQ(repo.read("a.txt"), longText);
}

TEST_F(ConflictResolverTest, ClosingAsksOnlyWhenWorkIsUnsaved)
{
    textConflict(repo);
    ConflictResolverView *view = open(QStringLiteral("a.txt"));
    ASSERT_NE(view, nullptr);
    // With nothing changed, Escape closes at once with false.
    pressKey(dialog, Qt::Key_Escape);
    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(*result, std::optional<bool>(false));

    *result = std::nullopt;
    view = open(QStringLiteral("a.txt"));
    ASSERT_NE(view, nullptr);
    // One typed character makes the draft unsaved, so Escape and Close now ask first.
    QTest::keyClicks(editor(), QStringLiteral("x"));
    pressKey(dialog, Qt::Key_Escape);
    answer(QStringLiteral("discard-conflict-result"), false);
    EXPECT_TRUE(dialog && dialog->isVisible());
    click("close-conflict");
    answer(QStringLiteral("discard-conflict-result"), true);
    ASSERT_TRUE(waitClosed());
    EXPECT_EQ(*result, std::optional<bool>(false));
    // Closing without a save leaves the conflict in the index.
    EXPECT_NE(unmerged(repo), QString());
}

TEST_F(ConflictResolverTest, NarrowWindowsShowTabsAndLowWindowsTheCompactLayout)
{
    textConflict(repo);
    // 850x760 makes the view narrow, so it shows tabs, and low, so it uses the compact layout.
    host.resize(850, 760);
    ConflictResolverView *view = open(QStringLiteral("a.txt"));
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->isWide());
    auto *tabs = child<QTabWidget>("conflict-tabs");
    ASSERT_TRUE(tabs->isVisible());
    EXPECT_EQ(tabs->tabText(tabs->currentIndex()), QStringLiteral("Result"));
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_TRUE(view->isCompact());
    EXPECT_TRUE(child<QToolButton>("conflict-help-button")->isVisible());
    EXPECT_EQ(shown("conflict-help"), QString());
    EXPECT_EQ(shown("conflict-block-label"), QString());
    EXPECT_EQ(button("reload-conflict")->text(), QString());
    EXPECT_EQ(button("reload-conflict")->accessibleName(), QStringLiteral("Reload versions"));

    // The first tab shows the current version with its choose button.
    QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(0).center());
    EXPECT_TRUE(button("choose-current")->isVisible());
    click("choose-current");

    // A larger window brings the three panels back, with the work kept.
    host.resize(1400, 1000);
    // The layout changes after the resize is handled, so the test waits for it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->isWide(); }, kWaitMs));
    EXPECT_FALSE(view->isCompact());
    EXPECT_TRUE(editor()->isVisible());
    EXPECT_TRUE(button("choose-incoming")->isVisible());
    EXPECT_EQ(editor()->toPlainText(), QStringLiteral("one\nours\nthree\n"));
}

// Tab types a tab in the result, as code needs; Ctrl+Tab and
// Ctrl+Shift+Tab lead the keyboard out of the editor and back.
TEST_F(ConflictResolverTest, CtrlTabLeadsTheKeyboardOutOfTheResultWhereTabIsTyped)
{
    textConflict(repo);
    ASSERT_NE(open(QStringLiteral("a.txt")), nullptr);
    // The dialog must be the active window for the key clicks to reach the focused editor.
    dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    QPlainTextEdit *result = editor();
    result->setFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return result->hasFocus(); }, kWaitMs));
    result->moveCursor(QTextCursor::Start);
    const QString before = result->toPlainText();

    QTest::keyClick(result, Qt::Key_Tab);
    // The cursor is at the start, so the tab character goes in front of the text.
    EXPECT_EQ(result->toPlainText(), QLatin1Char('\t') + before);
    EXPECT_TRUE(result->hasFocus());

    QTest::keyClick(result, Qt::Key_Tab, Qt::ControlModifier);
    QWidget *next = QApplication::focusWidget();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, result);
    EXPECT_TRUE(dialog->isAncestorOf(next));
    EXPECT_EQ(result->toPlainText(), QLatin1Char('\t') + before);

    // Shift+Tab comes back in; Ctrl+Shift+Tab leaves the other way.
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), result);
    QTest::keyClick(result, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    QWidget *previous = QApplication::focusWidget();
    ASSERT_NE(previous, nullptr);
    EXPECT_NE(previous, result);
    EXPECT_NE(previous, next);
    EXPECT_TRUE(dialog->isAncestorOf(previous));
    EXPECT_EQ(result->toPlainText(), QLatin1Char('\t') + before);
}

// The tiling workspace's form: a draft it keeps, a runner it owns, and
// "Conflict resolved." in place of the form after saving.
class EmbeddedResolverTest : public ConflictResolverTest {
protected:
    // Builds the view directly rather than through showConflictResolver, sized to 1200x700. It
    // counts onResolved and onClose calls, and waits until the draft is idle and has loaded its
    // file.
    std::unique_ptr<ConflictResolverView> embed(std::shared_ptr<ConflictDraft> draft, ConflictSaveRunner runner = {})
    {
        ConflictResolverOptions embedded = options(QStringLiteral("a.txt"));
        embedded.embedded = true;
        embedded.draft = std::move(draft);
        embedded.runner = std::move(runner);
        embedded.onResolved = [this] { ++resolvedCalls; };
        embedded.onClose = [this] { ++closeCalls; };
        auto view = std::make_unique<ConflictResolverView>(std::move(embedded), &host);
        view->resize(1200, 700);
        view->show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !view->draft()->busy && view->draft()->file(); }, kWaitMs));
        return view;
    }

    int resolvedCalls = 0;
    int closeCalls = 0;
};

// Refuses without calling the save, so nothing is written and the view shows an error.
QCoro::Task<GitResult> answerBusy(ConflictSave)
{
    co_return GitResult::refusal(QStringLiteral("busy"));
}

// Counts the call, then runs the save it was given.
QCoro::Task<GitResult> runAndCount(ConflictSave save, std::shared_ptr<int> runs)
{
    ++*runs;
    co_return co_await save();
}

TEST_F(EmbeddedResolverTest, UnsavedWorkOutlivesTheViewAndSavesThroughTheHostsRunner)
{
    textConflict(repo);
    const auto draft = std::make_shared<ConflictDraft>();
    {
        // Typing "kept" at the end and then taking the current block gives the editor text
        // "one\nours\nthree\nkept".
        auto view = embed(draft, answerBusy);
        EXPECT_TRUE(view->isCompact());
        auto *result = view->findChild<QPlainTextEdit *>(QStringLiteral("conflict-result"));
        result->moveCursor(QTextCursor::End);
        QTest::keyClicks(result, QStringLiteral("kept"));
        // A runner that is busy with something else.
        QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("accept-current-block")), Qt::LeftButton);
        auto *save = view->findChild<QPushButton *>(QStringLiteral("save-conflict"));
        ASSERT_TRUE(save->isEnabled());
        QTest::mouseClick(save, Qt::LeftButton);
        // The refusal leaves an error on the draft; the view shows a general message and not the
        // runner's text.
        ASSERT_TRUE(QTest::qWaitFor([&] { return draft->error.has_value(); }, kWaitMs));
        EXPECT_EQ(view->findChild<QLabel *>(QStringLiteral("conflict-error"))->text(),
            QStringLiteral("Could not read or save the conflict. Check repository access."));
        QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("close-conflict")), Qt::LeftButton);
        // Close calls onClose once and leaves the draft to the host.
        EXPECT_EQ(closeCalls, 1);
    }
    // The draft outlives the destroyed view, with its unsaved text intact.
    EXPECT_FALSE(draft->isDisposed());
    EXPECT_EQ(draft->editorText(), QStringLiteral("one\nours\nthree\nkept"));

    // A new view on the same draft shows the work as it was, unloaded.
    const auto runs = std::make_shared<int>(0);
    // The second view takes its text from the draft instead of reading the files again.
    auto view = embed(draft, [runs](ConflictSave save) { return runAndCount(std::move(save), runs); });
    auto *result = view->findChild<QPlainTextEdit *>(QStringLiteral("conflict-result"));
    EXPECT_EQ(result->toPlainText(), QStringLiteral("one\nours\nthree\nkept"));
    QTest::mouseClick(view->findChild<QPushButton *>(QStringLiteral("save-conflict")), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return draft->resolved; }, kWaitMs));
    // The save went through this view's runner exactly once, and onResolved was called once.
    EXPECT_EQ(*runs, 1);
    EXPECT_EQ(resolvedCalls, 1);
    EXPECT_EQ(repo.read("a.txt"), "one\nours\nthree\nkept");
    EXPECT_EQ(unmerged(repo), QString());
    // After resolving, the embedded view shows this label in place of the form.
    auto *done = view->findChild<QLabel *>(QStringLiteral("conflict-resolved"));
    EXPECT_TRUE(done->isVisible());
    EXPECT_EQ(done->text(), QStringLiteral("Conflict resolved."));
}

} // namespace
