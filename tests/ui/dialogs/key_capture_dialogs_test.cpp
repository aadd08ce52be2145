/*
 * Tests the two key-capture dialogs by sending them key press and release pairs that carry X11
 * keycodes, then checking which binding or tool key each dialog settled on, whether it closed, and
 * which message it shows. The shortcut dialog is given the signatures of chords already in use.
 * The tool-key dialog is also given the physical key usages other tools hold. Every table row
 * builds its own dialog, so nothing typed in one row reaches the next.
 */
#include "ui/dialogs/key_capture_dialogs.h"

#include "support/qt_printers.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

using namespace corvane;
namespace logical = corvane::keys::logical;
namespace physical = corvane::keys::physical;

namespace {

// A key as the X11 platform reports it: Qt key, modifiers held, XKB keycode.
struct Key {
    int qtKey;
    Qt::KeyboardModifiers modifiers;
    // The physical key goes out as the event's native scan code; the cyrillic-layout row shows the
    // tool-key dialog picks the letter from it rather than from qtKey.
    std::uint32_t scanCode;
};

// XKB keycodes of a PC keyboard.
constexpr std::uint32_t kShiftLeft = 50, kControlRight = 105, kAltRight = 108, kLetterA = 38, kLetterD = 40,
                        kLetterM = 58, kDigit3 = 12, kLetterC = 54, kLetterO = 32, kArrowLeft = 113, kF5 = 71, kF6 = 72,
                        kNumpad1 = 87;

// Sends one key down and up to whatever has the focus in `dialog`, as the
// platform would.
void press(QDialog &dialog, Key key)
{
    // Keys go to the focused widget only when it belongs to this dialog; otherwise the dialog
    // itself gets them, so focus left in some other top-level window cannot swallow them.
    QWidget *target = QApplication::focusWidget();
    if (!target || target->window() != &dialog)
        target = &dialog;
    // Native virtual key and native modifiers are zero: only the scan code carries platform data
    // here.
    QKeyEvent down(QEvent::KeyPress, key.qtKey, key.modifiers, key.scanCode, 0, 0);
    // sendEvent delivers at once, so callers can check the dialog right after press returns
    // without spinning the event loop.
    QApplication::sendEvent(target, &down);
    // Every press is followed by its release; the rows with a modifier alone expect neither event
    // to settle anything.
    QKeyEvent up(QEvent::KeyRelease, key.qtKey, key.modifiers, key.scanCode, 0, 0);
    QApplication::sendEvent(target, &up);
}

// A template because it serves both dialog types. A failed ASSERT here returns only from this
// helper, not from the calling test.
template <typename Dialog> void showAndWait(Dialog &dialog)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
}

// The four flags are alt, control, shift and a last one always left false; shift defaults to off,
// so chord(key, true, false) is Alt plus the key.
TilingBinding chord(keys::LogicalKey key, bool alt, bool control, bool shift = false)
{
    return TilingBinding {key, alt, control, shift, false};
}

} // namespace

TEST(ShortcutCapture, TakesTheFirstUsableFreeChordAndIgnoresModifiersAlone)
{
    // Alt+Left counts as already used in every shortcut dialog below; the "a chord another row
    // uses" row and the first key of the last row hit it.
    const QString altLeft = chord(logical::ArrowLeft, true, false).signature();
    const struct {
        const char *name;
        std::vector<Key> keys;
        std::optional<TilingBinding> result; // nothing: still waiting
        // Only checked for rows that end without a result: the last row is refused first, but once
        // it is accepted its message is not compared.
        bool refusedMessage;
    } rows[] = {
        {"left shift alone", {{Qt::Key_Shift, Qt::NoModifier, kShiftLeft}}, std::nullopt, false},
        {"right control alone", {{Qt::Key_Control, Qt::NoModifier, kControlRight}}, std::nullopt, false},
        {"shift then shift+a needs alt, ctrl or meta",
            {{Qt::Key_Shift, Qt::NoModifier, kShiftLeft}, {Qt::Key_A, Qt::ShiftModifier, kLetterA}}, std::nullopt,
            true},
        {"ctrl+o belongs to the application", {{Qt::Key_O, Qt::ControlModifier, kLetterO}}, std::nullopt, true},
        {"a chord another row uses", {{Qt::Key_Left, Qt::AltModifier, kArrowLeft}}, std::nullopt, true},
        {"ctrl+alt+left",
            {{Qt::Key_Control, Qt::NoModifier, 37}, {Qt::Key_Left, Qt::ControlModifier | Qt::AltModifier, kArrowLeft}},
            chord(logical::ArrowLeft, true, true), false},
        {"refused first, then a free chord",
            {{Qt::Key_Left, Qt::AltModifier, kArrowLeft},
                {Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, kLetterD}},
            chord(logical::letter('d'), false, true, true), true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A fresh dialog per row, each told that only Alt+Left is taken.
        ShortcutCaptureDialog dialog({altLeft}, Language::English);
        showAndWait(dialog);
        // The prompt is read before any key so the rows that stay silent can check it was left
        // unchanged.
        const QString prompt = dialog.message();
        EXPECT_EQ(prompt, QStringLiteral("For example: Ctrl + Alt + ←. Esc cancels."));
        for (const Key &key : row.keys)
            press(dialog, key);
        EXPECT_EQ(dialog.binding(), row.result);
        // The dialog closes exactly when it settled on a binding; a row still waiting must leave
        // it open.
        EXPECT_EQ(dialog.isVisible(), !row.result);
        if (row.result)
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        else if (row.refusedMessage)
            EXPECT_EQ(dialog.message(),
                QStringLiteral("This shortcut is reserved or already used. Use Alt, Ctrl or Meta with a key."));
        else
            EXPECT_EQ(dialog.message(), prompt);
    }
}

TEST(ShortcutCapture, EscapeCancelsAndEnterIsAKeyLikeAnyOther)
{
    // The language is given to the constructor, so no process-wide language state is involved.
    ShortcutCaptureDialog dialog({}, Language::Russian);
    showAndWait(dialog);
    EXPECT_EQ(dialog.message(), QStringLiteral("Например: Ctrl + Alt + ←. Esc — отмена."));
    // Enter does not press "Cancel": it is captured (and refused, it needs a modifier).
    press(dialog, {Qt::Key_Return, Qt::NoModifier, 36});
    EXPECT_TRUE(dialog.isVisible());
    // With Alt held, the same Enter key is a usable chord and the dialog takes it.
    press(dialog, {Qt::Key_Return, Qt::AltModifier, 36});
    EXPECT_EQ(dialog.binding(), chord(logical::Enter, true, false));

    ShortcutCaptureDialog cancelled({}, Language::English);
    showAndWait(cancelled);
    // Escape rejects and closes, leaving no binding at all.
    press(cancelled, {Qt::Key_Escape, Qt::NoModifier, 9});
    EXPECT_FALSE(cancelled.isVisible());
    EXPECT_EQ(cancelled.result(), QDialog::Rejected);
    EXPECT_FALSE(cancelled.binding());
}

TEST(ToolKeyCapture, LettersChordsFunctionAndNumpadKeys)
{
    // The physical D and W keys belong to other tools; plain D therefore counts as taken, while
    // Ctrl+D is a chord and is not.
    const QList<std::uint32_t> taken {keys::usage(physical::letter('d')), keys::usage(physical::letter('w'))};
    // F6 with no modifiers is passed as a refused shortcut signature, which the "a refused key"
    // row presses.
    const QString refusedF6 = TilingBinding {logical::function(6), false, false, false, false}.signature();
    const struct {
        const char *name;
        std::vector<Key> keys;
        std::optional<ToolKey> result; // nothing: still waiting
        // Expected value of dialog.taken(); it also selects which of the two messages the row must
        // end with.
        bool taken;
    } rows[] = {
        {"a letter another tool uses", {{Qt::Key_D, Qt::NoModifier, kLetterD}}, std::nullopt, true},
        {"the same letter with ctrl is a chord", {{Qt::Key_D, Qt::ControlModifier, kLetterD}},
            ToolKey(chord(logical::letter('d'), false, true)), false},
        {"a free letter", {{Qt::Key_M, Qt::NoModifier, kLetterM}}, ToolKey(physical::letter('m')), false},
        {"a digit of the digit row", {{Qt::Key_3, Qt::NoModifier, kDigit3}}, ToolKey(physical::digit(3)), false},
        {"a free letter under a cyrillic layout", {{0x0421, Qt::NoModifier, kLetterC}}, ToolKey(physical::letter('c')),
            false},
        {"numpad 1 with num lock off reports End", {{Qt::Key_End, Qt::KeypadModifier, kNumpad1}},
            ToolKey(TilingBinding {logical::numpadDigit(1), false, false, false, false}), false},
        {"numpad 1 with num lock on", {{Qt::Key_1, Qt::KeypadModifier, kNumpad1}},
            ToolKey(TilingBinding {logical::numpadDigit(1), false, false, false, false}), false},
        {"altgr alone is ignored", {{Qt::Key_AltGr, Qt::NoModifier, kAltRight}}, std::nullopt, false},
        {"right alt alone is ignored", {{Qt::Key_Alt, Qt::NoModifier, kAltRight}}, std::nullopt, false},
        {"f5 alone", {{Qt::Key_F5, Qt::NoModifier, kF5}},
            ToolKey(TilingBinding {logical::function(5), false, false, false, false}), false},
        {"shift+f5 is no toolbar key", {{Qt::Key_F5, Qt::ShiftModifier, kF5}}, std::nullopt, true},
        {"a refused key", {{Qt::Key_F6, Qt::NoModifier, kF6}}, std::nullopt, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row gets its own dialog with the same taken keys and refused shortcut.
        ToolKeyCaptureDialog dialog(taken, {refusedF6}, Language::English);
        showAndWait(dialog);
        for (const Key &key : row.keys)
            press(dialog, key);
        EXPECT_EQ(dialog.toolKey(), row.result);
        // As in the shortcut test, the dialog stays open exactly while no tool key was chosen.
        EXPECT_EQ(dialog.isVisible(), !row.result);
        EXPECT_EQ(dialog.taken(), row.taken);
        // The message depends only on whether a key was refused, not on whether one was accepted
        // afterwards.
        EXPECT_EQ(dialog.message(),
            row.taken
                ? QStringLiteral("This key is reserved or already used. Choose another key or shortcut.")
                : QStringLiteral("A–Z, 0–9 use the shared toolbar prefix. Or press a shortcut, F1–F24, Print Screen "
                                 "or NumPad. Esc cancels."));
    }
}
