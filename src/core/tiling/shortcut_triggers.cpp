/*
 * Turns the user's tiling shortcut settings into a table of key triggers paired with workspace
 * commands, and matches reduced key events (KeyEventFacts) against it. A KeyTrigger is built by
 * one of four factories that fix its kind, and accepts dispatches on that kind. Chords compare
 * logical meaning and modifier flags, tool letters compare physical place and held modifier keys,
 * toolbar bindings match numpad keys by place, and canvas pans are chords that stay silent in text
 * fields. workspaceShortcuts decides which bindings enter the table and in what order. commandsFor
 * then returns every command whose trigger accepts an event, so one event can yield several
 * commands.
 */
#include "core/tiling/shortcut_triggers.h"

#include <array>

namespace corvane {

namespace {

using keys::LogicalKey;
using keys::PhysicalKey;
namespace physical = keys::physical;

// All eight physical modifiers, walked by toolLetterAccepts to reject any extra one held.
constexpr std::array<PhysicalKey, 8> kModifierKeys {physical::AltLeft, physical::AltRight, physical::ControlLeft,
    physical::ControlRight, physical::ShiftLeft, physical::ShiftRight, physical::MetaLeft, physical::MetaRight};

bool sameModifiers(const TilingBinding &binding, const KeyEventFacts &event)
{
    // Exact match on the four flags: an extra modifier rejects the event, and left and right are
    // not told apart.
    return event.alt == binding.alt && event.control == binding.control && event.shift == binding.shift
        && event.meta == binding.meta;
}

// Tool modifiers with which a held letter is being typed or edited: Right
// Alt is AltGr on many layouts, Control and Meta edit text.
bool typesWhileHeld(PhysicalKey modifier)
{
    return modifier == physical::AltRight || modifier == physical::ControlLeft || modifier == physical::ControlRight
        || modifier == physical::MetaLeft || modifier == physical::MetaRight;
}

std::optional<PhysicalKey> numpadPlace(LogicalKey key)
{
    // Non-numpad keys give none, which sends toolbarBindingAccepts down the ordinary chord path.
    for (const auto &[place, meaning] : keys::numpadTable()) {
        if (meaning == key)
            return place;
    }
    return std::nullopt;
}

// Ctrl and an arrow without other modifiers.
TilingBinding panChord(LogicalKey arrow)
{
    return TilingBinding {arrow, false, true, false, false};
}

} // namespace

KeyTrigger TilingBinding::activator() const
{
    return KeyTrigger::chord(*this);
}

KeyTrigger TilingShortcuts::toolActivator(const QString &name) const
{
    // A per-tool override replaces the modifier-plus-letter trigger entirely.
    const auto override = toolOverrides.constFind(name);
    if (override != toolOverrides.constEnd())
        return KeyTrigger::toolbarBinding(*override);
    return KeyTrigger::toolLetter(tools.value(name), toolModifier);
}

KeyTrigger KeyTrigger::chord(const TilingBinding &binding, bool repeats)
{
    KeyTrigger trigger;
    trigger.m_kind = Kind::Chord;
    trigger.m_binding = binding;
    trigger.m_repeats = repeats;
    return trigger;
}

KeyTrigger KeyTrigger::toolLetter(PhysicalKey letter, PhysicalKey modifier)
{
    KeyTrigger trigger;
    trigger.m_kind = Kind::ToolLetter;
    trigger.m_letter = letter;
    trigger.m_modifier = modifier;
    return trigger;
}

KeyTrigger KeyTrigger::toolbarBinding(const TilingBinding &binding)
{
    KeyTrigger trigger;
    trigger.m_kind = Kind::ToolbarBinding;
    trigger.m_binding = binding;
    return trigger;
}

KeyTrigger KeyTrigger::canvasPan(LogicalKey arrow)
{
    KeyTrigger trigger;
    trigger.m_kind = Kind::CanvasPan;
    trigger.m_binding = panChord(arrow);
    // Holding Ctrl and the arrow keeps panning through auto-repeat events.
    trigger.m_repeats = true;
    return trigger;
}

bool KeyTrigger::accepts(const KeyEventFacts &event) const
{
    switch (m_kind) {
    case Kind::Chord:
        return chordAccepts(event);
    case Kind::ToolLetter:
        return toolLetterAccepts(event);
    case Kind::ToolbarBinding:
        return toolbarBindingAccepts(event);
    case Kind::CanvasPan:
        // Inside a text field Ctrl and an arrow move the caret by words.
        return !event.editingText && chordAccepts(event);
    }
    // Only reached for a kind value outside the enum.
    return false;
}

bool KeyTrigger::chordAccepts(const KeyEventFacts &event) const
{
    // Key-down always counts, auto-repeat only when the trigger was built to repeat, and any other
    // event kind never does.
    const bool pressed
        = event.kind == KeyEventFacts::Kind::Down || (m_repeats && event.kind == KeyEventFacts::Kind::Repeat);
    return pressed && event.logical == m_binding.key && sameModifiers(m_binding, event);
}

bool KeyTrigger::toolLetterAccepts(const KeyEventFacts &event) const
{
    // Matches the physical place, so the letter works under any layout. The tool's modifier must
    // be held, and repeats do not retrigger. E.g. with Left Alt and D, Left Alt+D fires but Left
    // Alt+Shift+D does not.
    if (event.kind != KeyEventFacts::Kind::Down || event.physical != m_letter || !event.isHeld(m_modifier))
        return false;
    if (event.editingText && typesWhileHeld(m_modifier))
        return false;
    for (const PhysicalKey key : kModifierKeys) {
        if (key == m_modifier || !event.isHeld(key))
            continue;
        // Some systems report AltGr as Right Alt together with Left Control.
        if (m_modifier == physical::AltRight && key == physical::ControlLeft)
            continue;
        return false;
    }
    return true;
}

bool KeyTrigger::toolbarBindingAccepts(const KeyEventFacts &event) const
{
    // With AltGr held in a text field the user is typing a character.
    if (event.editingText && m_binding.alt && event.isHeld(physical::AltRight))
        return false;
    // Numpad keys change meaning with Num Lock; their place does not.
    if (const std::optional<PhysicalKey> place = numpadPlace(m_binding.key)) {
        // Numpad bindings fire only on key-down, with the same exact modifier flags as a chord.
        return event.kind == KeyEventFacts::Kind::Down && event.physical == place && sameModifiers(m_binding, event);
    }
    return chordAccepts(event);
}

QList<WorkspaceShortcut> workspaceShortcuts(const TilingShortcuts &shortcuts)
{
    using Command = WorkspaceCommand;
    QList<WorkspaceShortcut> table;

    // Signatures are what clashes between families are compared by.
    QStringList taken; // every chord of the move, navigation, window-action and override families
    for (const auto *family :
        {&shortcuts.move, &shortcuts.navigation, &shortcuts.windowActions, &shortcuts.toolOverrides}) {
        for (const TilingBinding &binding : *family)
            taken.append(binding.signature());
    }
    const std::pair<LogicalKey, int> pans[] = {{keys::logical::ArrowLeft, -1}, {keys::logical::ArrowRight, 1}};
    for (const auto &[arrow, step] : pans) {
        // Panning is added only where no configured binding already uses Ctrl+Left or Ctrl+Right;
        // steps are -1 and +1.
        if (!taken.contains(panChord(arrow).signature()))
            table.append({KeyTrigger::canvasPan(arrow), Command {Command::Kind::PanCanvas, step, {}}});
    }

    const TilingBinding controlM {keys::logical::letter('m'), false, true, false, false};
    const TilingBinding metaM {keys::logical::letter('m'), false, false, false, true};
    // Both Control+M and Meta+M focus the draft, with repeat on.
    for (const TilingBinding &binding : {controlM, metaM})
        table.append({KeyTrigger::chord(binding, true), Command {Command::Kind::FocusDraft, 0, {}}});

    QStringList moves;
    for (const TilingBinding &binding : shortcuts.move)
        moves.append(binding.signature());
    QStringList navigation;
    for (const QString &name : TilingShortcuts::navigationNames()) {
        const auto binding = shortcuts.navigation.constFind(name);
        if (binding == shortcuts.navigation.constEnd())
            continue;
        navigation.append(binding->signature());
        // A navigation chord equal to a move chord is left out so the move wins; the step is +1
        // for "next" and -1 for every other name.
        if (moves.contains(binding->signature()))
            continue;
        const int step = name == QLatin1String("next") ? 1 : -1;
        table.append({binding->activator(), Command {Command::Kind::FocusSequential, step, {}}});
    }
    for (const QString &name : TilingShortcuts::windowActionNames()) {
        const auto binding = shortcuts.windowActions.constFind(name);
        // Window actions give way to both moves and navigation.
        if (binding == shortcuts.windowActions.constEnd() || moves.contains(binding->signature())
            || navigation.contains(binding->signature()))
            continue;
        table.append({binding->activator(), Command {Command::Kind::WindowAction, 0, name}});
    }
    // Tool commands are added for every name without any clash check.
    for (const QString &name : TilingShortcuts::commandNames())
        table.append({shortcuts.toolActivator(name), Command {Command::Kind::Toolbar, 0, name}});
    // Moves come last, in moveDirections order; directions missing from the settings are skipped.
    for (const QString &direction : TilingShortcuts::moveDirections()) {
        const auto binding = shortcuts.move.constFind(direction);
        if (binding != shortcuts.move.constEnd())
            table.append({binding->activator(), Command {Command::Kind::Move, 0, direction}});
    }
    return table;
}

QList<WorkspaceCommand> commandsFor(const QList<WorkspaceShortcut> &table, const KeyEventFacts &event)
{
    QList<WorkspaceCommand> commands;
    // Checks in table order and returns every hit, so the list is empty when no trigger accepts.
    for (const WorkspaceShortcut &entry : table) {
        if (entry.trigger.accepts(event))
            commands.append(entry.command);
    }
    return commands;
}

} // namespace corvane
