/*
 * Tests how workspaceShortcuts turns a TilingShortcuts settings object into a table, and how
 * commandsFor picks the commands a key event fires. Local helpers build KeyEventFacts by hand.
 * press sets the physical key, its logical meaning, the held list and the four modifier flags,
 * while repeated and typing mark auto-repeat and focus in a text field. The cases cover the tool
 * modifier with a letter, the move, pan and draft chords, clashes between groups, toolbar
 * overrides, and the order of several matches.
 */
#include "core/tiling/shortcut_triggers.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace corvane;
namespace logical = corvane::keys::logical;
namespace physical = corvane::keys::physical;

namespace corvane {
// Readable failures: the kind, the step and the name.
inline void PrintTo(const WorkspaceCommand &command, std::ostream *out)
{
    *out << "{" << int(command.kind) << ", " << command.step << ", " << command.name.toStdString() << "}";
}
} // namespace corvane

namespace {

using Kind = WorkspaceCommand::Kind;

// A key-down of `key` (where it sits and what it means) with `held` also down.
KeyEventFacts press(keys::PhysicalKey key, QList<keys::PhysicalKey> held = {})
{
    KeyEventFacts event;
    event.physical = key;
    // The logical key comes from the place; cases that model Num Lock off overwrite it afterwards.
    event.logical = keys::logicalKeyOfPhysical(key);
    held.append(key);
    event.held = held;
    // The four modifier flags come from the held keys of either side. Caps Lock sets none of them.
    for (const keys::PhysicalKey k : held) {
        event.alt |= k == physical::AltLeft || k == physical::AltRight;
        event.control |= k == physical::ControlLeft || k == physical::ControlRight;
        event.shift |= k == physical::ShiftLeft || k == physical::ShiftRight;
        event.meta |= k == physical::MetaLeft || k == physical::MetaRight;
    }
    return event;
}

KeyEventFacts repeated(KeyEventFacts event)
{
    event.kind = KeyEventFacts::Kind::Repeat;
    return event;
}

KeyEventFacts typing(KeyEventFacts event)
{
    event.editingText = true;
    return event;
}

QList<WorkspaceCommand> fired(const TilingShortcuts &shortcuts, const KeyEventFacts &event)
{
    return commandsFor(workspaceShortcuts(shortcuts), event);
}

WorkspaceCommand toolbar(const char *name)
{
    return {Kind::Toolbar, 0, QString::fromLatin1(name)};
}

TilingShortcuts withModifier(keys::PhysicalKey modifier)
{
    TilingShortcuts shortcuts;
    shortcuts.toolModifier = modifier;
    return shortcuts;
}

const keys::PhysicalKey D = physical::letter('d');

} // namespace

// The modifier-and-letter scheme: which held keys and which focus let the
// letter through.
TEST(ShortcutTriggers, ToolLetterRules)
{
    struct Case {
        const char *what;
        TilingShortcuts shortcuts;
        KeyEventFacts event;
        QList<WorkspaceCommand> expected;
    };
    // A TilingShortcuts built with no arguments holds the defaults these cases rely on: Right Alt
    // as the tool modifier, and D for diff.
    const TilingShortcuts defaults;
    const QList<WorkspaceCommand> diff {toolbar("diff")};
    // D fires diff only with the tool modifier and no other modifier. The one exception is the
    // Left Control that AltGr reports alongside Right Alt; Right Control does not count as that.
    // While a text field has focus, Right Alt and Left Control are refused as tool modifiers, but
    // Left Alt and Caps Lock still fire. Auto-repeat never fires.
    const Case cases[] = {
        {"Right Alt + D", defaults, press(D, {physical::AltRight}), diff},
        {"Right Alt + Shift + D", defaults, press(D, {physical::AltRight, physical::ShiftLeft}), {}},
        {"D alone", defaults, press(D), {}},
        {"Right Alt + D typed in a text field (AltGr)", defaults, typing(press(D, {physical::AltRight})), {}},
        {"AltGr reported as Left Control + Right Alt", defaults, press(D, {physical::ControlLeft, physical::AltRight}),
            diff},
        {"Right Control + Right Alt is not AltGr", defaults, press(D, {physical::ControlRight, physical::AltRight}),
            {}},
        {"Left Alt is not the tool modifier", defaults, press(D, {physical::AltLeft}), {}},
        {"Left Alt as tool modifier while typing", withModifier(physical::AltLeft),
            typing(press(D, {physical::AltLeft})), diff},
        {"Left Control as tool modifier while typing", withModifier(physical::ControlLeft),
            typing(press(D, {physical::ControlLeft})), {}},
        {"Caps Lock as tool modifier while typing", withModifier(physical::CapsLock),
            typing(press(D, {physical::CapsLock})), diff},
        {"Left Alt modifier ignores no Left Control", withModifier(physical::AltLeft),
            press(D, {physical::ControlLeft, physical::AltLeft}), {}},
        {"auto-repeat of the letter", defaults, repeated(press(D, {physical::AltRight})), {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(fired(c.shortcuts, c.event), c.expected) << c.what;
}

TEST(ShortcutTriggers, ChordsFireOnceButPanAndDraftRepeat)
{
    const TilingShortcuts defaults;
    const KeyEventFacts altLeft = press(physical::ArrowLeft, {physical::AltLeft});
    const QList<WorkspaceCommand> moveLeft {{Kind::Move, 0, QStringLiteral("left")}};
    EXPECT_EQ(fired(defaults, altLeft), moveLeft);
    // Holding the move chord does not keep moving: the repeat fires nothing.
    EXPECT_TRUE(fired(defaults, repeated(altLeft)).isEmpty());
    // Moving works from inside a text field too.
    EXPECT_EQ(fired(defaults, typing(altLeft)), moveLeft);

    // Ctrl+Right pans by step 1 and keeps panning on repeat, but not from a text field or with
    // Shift added.
    const KeyEventFacts controlRight = press(physical::ArrowRight, {physical::ControlLeft});
    const QList<WorkspaceCommand> pan {{Kind::PanCanvas, 1, {}}};
    EXPECT_EQ(fired(defaults, controlRight), pan);
    EXPECT_EQ(fired(defaults, repeated(controlRight)), pan);
    EXPECT_TRUE(fired(defaults, typing(controlRight)).isEmpty());
    EXPECT_TRUE(fired(defaults, press(physical::ArrowRight, {physical::ControlLeft, physical::ShiftLeft})).isEmpty());

    // The draft focus fires from Right Control or Left Meta with M, and it repeats while held.
    const KeyEventFacts controlM = press(physical::letter('m'), {physical::ControlRight});
    const QList<WorkspaceCommand> draft {{Kind::FocusDraft, 0, {}}};
    EXPECT_EQ(fired(defaults, controlM), draft);
    EXPECT_EQ(fired(defaults, repeated(controlM)), draft);
    EXPECT_EQ(fired(defaults, press(physical::letter('m'), {physical::MetaLeft})), draft);

    // Left Control, Right Shift and D give the duplicate window action; without the tool modifier,
    // D is not the diff tool.
    EXPECT_EQ(fired(defaults, press(D, {physical::ControlLeft, physical::ShiftRight})),
        (QList<WorkspaceCommand> {{Kind::WindowAction, 0, QStringLiteral("duplicate")}}));
}

TEST(ShortcutTriggers, ChordOnCtrlArrowReplacesThePan)
{
    TilingShortcuts shortcuts;
    // Once previous sits on Ctrl+Left, the table holds a single pan entry. Ctrl+Left runs previous
    // with step -1, while Ctrl+Right still pans by +1.
    shortcuts.navigation.insert(
        QStringLiteral("previous"), TilingBinding {logical::ArrowLeft, false, true, false, false});
    const QList<WorkspaceShortcut> table = workspaceShortcuts(shortcuts);
    int pans = 0;
    for (const WorkspaceShortcut &entry : table)
        pans += entry.command.kind == Kind::PanCanvas;
    EXPECT_EQ(pans, 1);
    EXPECT_EQ(commandsFor(table, press(physical::ArrowLeft, {physical::ControlLeft})),
        (QList<WorkspaceCommand> {{Kind::FocusSequential, -1, {}}}));
    EXPECT_EQ(commandsFor(table, press(physical::ArrowRight, {physical::ControlLeft})),
        (QList<WorkspaceCommand> {{Kind::PanCanvas, 1, {}}}));
}

TEST(ShortcutTriggers, NavigationOrActionsClashingWithAMoveAreLeftOut)
{
    TilingShortcuts shortcuts;
    // next gets the move-left chord, and maximize gets the chord of previous. Each clashing entry
    // is left out, so move wins over navigation and navigation wins over window actions.
    shortcuts.navigation.insert(QStringLiteral("next"), shortcuts.move.value(QStringLiteral("left")));
    shortcuts.windowActions.insert(QStringLiteral("maximize"), shortcuts.navigation.value(QStringLiteral("previous")));
    EXPECT_EQ(fired(shortcuts, press(physical::ArrowLeft, {physical::AltLeft})),
        (QList<WorkspaceCommand> {{Kind::Move, 0, QStringLiteral("left")}}));
    EXPECT_EQ(fired(shortcuts, press(keys::PhysicalKey {0x7004b} /* Page Up */, {physical::ControlLeft})),
        (QList<WorkspaceCommand> {{Kind::FocusSequential, -1, {}}}));
}

TEST(ShortcutTriggers, ToolbarOverrides)
{
    TilingShortcuts shortcuts;
    shortcuts.toolOverrides.insert(
        QStringLiteral("push"), TilingBinding {logical::numpadDigit(5), false, false, false, false});
    shortcuts.toolOverrides.insert(
        QStringLiteral("pull"), TilingBinding {logical::function(5), false, false, false, false});
    shortcuts.toolOverrides.insert(
        QStringLiteral("fetch"), TilingBinding {logical::digit(5), true, true, false, false});

    // push still fires after the logical key changes to Clear, so the numpad override is matched
    // by place. It fires once per press.
    KeyEventFacts numpadFive = press(physical::numpadDigit(5));
    EXPECT_EQ(fired(shortcuts, numpadFive), QList<WorkspaceCommand> {toolbar("push")});
    numpadFive.logical = logical::Clear; // Num Lock off
    EXPECT_EQ(fired(shortcuts, numpadFive), QList<WorkspaceCommand> {toolbar("push")});
    EXPECT_TRUE(fired(shortcuts, repeated(numpadFive)).isEmpty());
    // The digit 5 of the main row is another key.
    EXPECT_TRUE(fired(shortcuts, press(physical::digit(5))).isEmpty());

    // Overrides need their exact modifiers: F5 with Shift fires nothing.
    EXPECT_EQ(fired(shortcuts, press(physical::function(5))), QList<WorkspaceCommand> {toolbar("pull")});
    EXPECT_TRUE(fired(shortcuts, press(physical::function(5), {physical::ShiftLeft})).isEmpty());

    // fetch needs Control and Alt, which Left Control plus Right Alt gives, just as AltGr does.
    const KeyEventFacts ctrlAltFive = press(physical::digit(5), {physical::ControlLeft, physical::AltRight});
    EXPECT_EQ(fired(shortcuts, ctrlAltFive), QList<WorkspaceCommand> {toolbar("fetch")});
    // Typing with AltGr in a field does not fetch; Left Alt still does.
    EXPECT_TRUE(fired(shortcuts, typing(ctrlAltFive)).isEmpty());
    EXPECT_EQ(fired(shortcuts, typing(press(physical::digit(5), {physical::ControlLeft, physical::AltLeft}))),
        QList<WorkspaceCommand> {toolbar("fetch")});
    // The letter of an overridden name no longer answers to the tool modifier.
    EXPECT_TRUE(fired(shortcuts, press(physical::letter('f'), {physical::AltRight})).isEmpty());
}

TEST(ShortcutTriggers, TableOrderRunsEveryMatch)
{
    // Two names on one chord both run, in table order.
    TilingShortcuts shortcuts;
    // The expected order, settings before refresh, is the table's order and not the order in which
    // the overrides were inserted.
    const TilingBinding chord {logical::function(9), false, false, false, false};
    shortcuts.toolOverrides.insert(QStringLiteral("refresh"), chord);
    shortcuts.toolOverrides.insert(QStringLiteral("settings"), chord);
    EXPECT_EQ(fired(shortcuts, press(physical::function(9))),
        (QList<WorkspaceCommand> {toolbar("settings"), toolbar("refresh")}));
}
