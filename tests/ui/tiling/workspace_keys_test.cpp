// The workspace's keyboard: real key events with the platform's scan codes
// reaching the workspace, a text field inside a window, and the
// application's own shortcuts around it.

#include "workspace_fixture.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QShortcut>

using namespace corvane;
using namespace corvane::test;
namespace physical = corvane::keys::physical;

namespace {

// Opens notes, waits for its frame and focuses the notes-text field; returns null when the frame
// or field is missing, and the focus wait's result goes unchecked.
QPlainTextEdit *notesField(WorkspaceFixture &f)
{
    f.state()->open(QStringLiteral("notes"));
    TilingWindowFrame *frame = f.waitFrame(QStringLiteral("notes"));
    auto *field = frame ? frame->findChild<QPlainTextEdit *>(QStringLiteral("notes-text")) : nullptr;
    if (field) {
        field->setFocus();
        (void)QTest::qWaitFor([field] { return field->hasFocus(); }, kWaitMs);
    }
    return field;
}

} // namespace

TEST(WorkspaceKeys, RightAltAndALetterOpensTheTool)
{
    WorkspaceFixture f;
    f.rightAlt('d');
    EXPECT_TRUE(f.layout.contains(QStringLiteral("diff")));
    const QStringList opened = f.layout.slots();

    // With Shift held as well nothing opens.
    f.holding(Qt::Key_Shift, Qt::ShiftModifier, physical::ShiftLeft, [&] { f.rightAlt('h'); });
    EXPECT_FALSE(f.layout.contains(QStringLiteral("history")));

    // The letter alone, or under Left Alt, is not the tool scheme.
    f.tapLetter('h');
    f.holding(Qt::Key_Alt, Qt::AltModifier, physical::AltLeft, [&] { f.tapLetter('h'); });
    EXPECT_FALSE(f.layout.contains(QStringLiteral("history")));

    // Systems that report AltGr as Left Control and Right Alt.
    f.holding(Qt::Key_Control, Qt::ControlModifier, physical::ControlLeft, [&] { f.rightAlt('h'); });
    EXPECT_TRUE(f.layout.contains(QStringLiteral("history")));

    // When the control holding the keyboard goes away the keys land on the
    // window itself, and the workspace still answers them.
    f.host.setFocus();
    // Focus is on the host window itself, so key() sends the following events there instead of to
    // the workspace.
    ASSERT_EQ(QApplication::focusWidget(), &f.host);
    f.rightAlt('g');
    EXPECT_TRUE(f.layout.contains(QStringLiteral("graph")));
}

TEST(WorkspaceKeys, AltGrTypesInATextFieldWhileLeftAltPrefixStillWorks)
{
    WorkspaceFixture f;
    QPlainTextEdit *field = notesField(f);
    ASSERT_NE(field, nullptr);
    // In a focused text field the Right Alt chord's event text is typed into the field and diff
    // stays closed.
    f.rightAlt('d', QStringLiteral("đ"));
    EXPECT_EQ(field->toPlainText(), QStringLiteral("đ"));
    EXPECT_FALSE(f.layout.contains(QStringLiteral("diff")));

    // With Left Alt as the tool modifier the letter opens the tool even
    // while typing, and types nothing.
    f.shortcuts.toolModifier = physical::AltLeft;
    // push hands the changed modifier to the workspace; the field is focused again before the
    // chord.
    f.push();
    field->setFocus();
    f.holding(Qt::Key_Alt, Qt::AltModifier, physical::AltLeft, [&] { f.tapLetter('d', QStringLiteral("d")); });
    EXPECT_TRUE(f.layout.contains(QStringLiteral("diff")));
    // The field still holds only the earlier character, since this chord went to the tool key.
    EXPECT_EQ(field->toPlainText(), QStringLiteral("đ"));
}

TEST(WorkspaceKeys, AltArrowMovesOnceDespiteAutoRepeat)
{
    // Slots 0 to 5 hold diff at 0, history at 2 and graph at 4, with empty slots between.
    WorkspaceFixture f(layoutOf({"diff", "", "history", "", "graph", ""}));
    f.state()->focusSequential(1);
    f.state()->focusSequential(1);
    ASSERT_EQ(f.state()->activeWindow(), QStringLiteral("graph"));
    f.holding(Qt::Key_Alt, Qt::AltModifier, physical::AltLeft, [&] {
        // One real press followed by four presses flagged as auto-repeat.
        f.press(Qt::Key_Left, Qt::AltModifier, physical::ArrowLeft);
        for (int i = 0; i < 4; ++i)
            f.press(Qt::Key_Left, Qt::AltModifier, physical::ArrowLeft, {}, true);
        f.release(Qt::Key_Left, Qt::AltModifier, physical::ArrowLeft);
    });
    // Only the first press moves graph: one place left, from slot 4 to slot 2, trading places with
    // history, and it stays active.
    EXPECT_EQ(f.layout.slots(), (QStringList {"diff", "", "graph", "", "history", ""}));
    EXPECT_EQ(f.state()->activeWindow(), QStringLiteral("graph"));
}

TEST(WorkspaceKeys, CtrlArrowPansRepeatedlyButMovesTheCaretInAField)
{
    WorkspaceFixture f;
    f.openAll({"diff", "history", "graph", "branches", "tags"});
    f.waitScrollIdle();
    // Start from the left end.
    f.state()->cancelReveals();
    // Pending reveals are cancelled first so none scrolls the canvas away from offset 0 again.
    f.canvas()->scrollChain(0, false, {});
    f.settle();
    // One group's width, the distance of one Ctrl+Arrow pan; it must be positive for the targets
    // below to mean anything.
    const double extent = f.state()->groupExtent();
    ASSERT_GT(extent, 0);
    f.workspace()->setFocus();
    f.holding(Qt::Key_Control, Qt::ControlModifier, physical::ControlLeft, [&] {
        f.press(Qt::Key_Right, Qt::ControlModifier, physical::ArrowRight);
        // The second press is an auto-repeat, sent before the first pan's scroll has ended.
        f.press(Qt::Key_Right, Qt::ControlModifier, physical::ArrowRight, {}, true);
        f.release(Qt::Key_Right, Qt::ControlModifier, physical::ArrowRight);
    });
    // Two presses add up to two groups even while the first still runs.
    ASSERT_TRUE(f.state()->panTarget());
    // Targets add up: with an extent of 600 the target is 1200, not 600.
    EXPECT_DOUBLE_EQ(*f.state()->panTarget(), 2 * extent);
    f.waitScrollIdle();
    EXPECT_NEAR(f.canvas()->offset(), 2 * extent, 1);
    EXPECT_FALSE(f.state()->panTarget());

    // In a text field Ctrl+Left moves the caret by a word.
    QPlainTextEdit *field = notesField(f);
    ASSERT_NE(field, nullptr);
    field->setPlainText(QStringLiteral("one two"));
    QTextCursor end = field->textCursor();
    end.movePosition(QTextCursor::End);
    field->setTextCursor(end);
    // Opening notes may scroll the canvas to reveal it, so the offset is read only after scrolling
    // stops.
    f.waitScrollIdle();
    const double before = f.canvas()->offset();
    f.holding(Qt::Key_Control, Qt::ControlModifier, physical::ControlLeft, [&] {
        f.press(Qt::Key_Left, Qt::ControlModifier, physical::ArrowLeft);
        f.release(Qt::Key_Left, Qt::ControlModifier, physical::ArrowLeft);
    });
    f.settle();
    // The canvas does not scroll, and the caret goes from 7 to 4, the start of "two".
    EXPECT_FALSE(f.canvas()->scrollRunning());
    EXPECT_EQ(f.canvas()->offset(), before);
    EXPECT_EQ(field->textCursor().position(), 4);
}

TEST(WorkspaceKeys, BusyBlocksCommandsButNotToolsOrWindowActions)
{
    WorkspaceFixture f;
    f.state()->open(QStringLiteral("diff"));
    // busy is read by inputs(), so push is needed before the workspace sees it.
    f.busy = true;
    f.push();
    // Right Alt+P, which logs "push" once busy is cleared, is swallowed here along with Right
    // Alt+W.
    f.rightAlt('p');
    f.rightAlt('w'); // close the active window
    EXPECT_TRUE(f.log.isEmpty());
    EXPECT_TRUE(f.layout.contains(QStringLiteral("diff")));
    f.rightAlt('h');
    EXPECT_TRUE(f.layout.contains(QStringLiteral("history")));
    // Ctrl+Shift+F maximizes the slot of history, the window opened last.
    f.holding(Qt::Key_Control, Qt::ControlModifier, physical::ControlLeft,
        [&] { f.holding(Qt::Key_Shift, Qt::ShiftModifier, physical::ShiftLeft, [&] { f.tapLetter('f'); }); });
    EXPECT_EQ(f.state()->maximizedSlot(), *f.layout.slotOf(QStringLiteral("history")));
    // Stopping the running command is what a busy workspace must still do.
    f.rightAlt('m');
    EXPECT_EQ(f.log, QStringList {QStringLiteral("cancel")});
    // Cleared so the final check sees only the push.
    f.log.clear();

    // The controls follow the same rule.
    f.settle();
    for (const char *command :
        {"settings", "open", "init", "clone", "search", "newBranch", "refresh", "pull", "push", "fetch"})
        EXPECT_FALSE(f.workspace()->toolbarButton(QString::fromLatin1(command))->isEnabled()) << command;
    for (const char *command : {"reset", "orientation", "errorLog", "windowMenu"})
        EXPECT_TRUE(f.workspace()->toolbarButton(QString::fromLatin1(command))->isEnabled()) << command;
    // A frame's close button is disabled like Right Alt+W, while maximize stays enabled like
    // Ctrl+Shift+F.
    EXPECT_FALSE(
        f.frame(QStringLiteral("history"))->findChild<QAbstractButton *>(QStringLiteral("window-close"))->isEnabled());
    EXPECT_TRUE(f.frame(QStringLiteral("history"))
                    ->findChild<QAbstractButton *>(QStringLiteral("window-maximize"))
                    ->isEnabled());

    f.busy = false;
    f.push();
    f.rightAlt('p');
    EXPECT_EQ(f.log, QStringList {QStringLiteral("push")});
}

TEST(WorkspaceKeys, CtrlMFocusesTheDraftInsteadOfTheApplicationShortcut)
{
    WorkspaceFixture f;
    int applicationShortcut = 0;
    // A window-context Ctrl+M shortcut on the host, counting its activations; it must not fire
    // while the workspace takes the keys.
    auto *shortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_M), &f.host);
    shortcut->setContext(Qt::WindowShortcut);
    QObject::connect(shortcut, &QShortcut::activated, [&] { ++applicationShortcut; });
    f.workspace()->setFocus();
    // A change is staged so the commit field is on screen.
    f.repo.add("a.txt");
    f.reload();
    // Ctrl+M opens changes and moves focus to its commit-message field, which the test waits for.
    f.holding(Qt::Key_Control, Qt::ControlModifier, physical::ControlLeft, [&] { f.tapLetter('m'); });
    EXPECT_TRUE(f.layout.contains(QStringLiteral("changes")));
    ASSERT_TRUE(QTest::qWaitFor(
        [] {
            QWidget *focus = QApplication::focusWidget();
            return focus && focus->objectName() == QLatin1String("commit-message");
        },
        kWaitMs));
    EXPECT_EQ(applicationShortcut, 0);

    // Outside the workspace the application's shortcut still works.
    f.workspace()->hide();
    f.host.setFocus();
    // With the workspace hidden and the host focused, the same keys reach the shortcut, which
    // fires once.
    QTest::keyClick(&f.host, Qt::Key_M, Qt::ControlModifier);
    EXPECT_EQ(applicationShortcut, 1);
}

TEST(WorkspaceKeys, WindowActionsAndTheActionMenuShortcut)
{
    EnglishTexts english;
    WorkspaceFixture f;
    f.state()->open(QStringLiteral("diff"));
    // Space is pressed directly because tapLetter builds only letter and digit keys.
    const auto chord = [&](char letter, bool withSpace = false) {
        f.holding(Qt::Key_Control, Qt::ControlModifier, physical::ControlLeft, [&] {
            f.holding(Qt::Key_Shift, Qt::ShiftModifier, physical::ShiftLeft, [&] {
                if (withSpace) {
                    f.press(Qt::Key_Space, f.heldFlags, physical::Space, QStringLiteral(" "));
                    f.release(Qt::Key_Space, f.heldFlags, physical::Space);
                } else {
                    f.tapLetter(letter);
                }
            });
        });
    };
    chord('d');
    // Ctrl+Shift+D opens a second diff window, named diff#1, and makes it active.
    EXPECT_TRUE(f.layout.contains(QStringLiteral("diff#1")));
    EXPECT_EQ(f.state()->activeWindow(), QStringLiteral("diff#1"));
    chord('n');
    EXPECT_EQ(f.layout.slots().size(), 4);
    chord(' ', true);
    // Ctrl+Shift+Space shows the action menu of the active diff#1 frame.
    TilingWindowFrame *frame = f.waitFrame(QStringLiteral("diff#1"));
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([frame] { return frame->actionMenu()->isVisible(); }, kWaitMs));
    QStringList entries;
    for (QAction *action : frame->actionMenu()->actions())
        entries << action->text();
    EXPECT_EQ(entries, (QStringList {"Open another window", "Move to new column", "Join column"}));
    // Closed so it does not stay open when the fixture goes away.
    frame->actionMenu()->close();
}
