#pragma once

// How key presses fire the workspace keyboard map: the triggers a binding or
// a tool letter becomes, and the table of triggers the workspace builds from
// its `TilingShortcuts`. Everything here works on facts about one key event
// (what the key means, where it sits, which keys are held), so the rules can
// be checked without a window system.

#include "core/tiling/key_scheme.h"
#include "core/tiling/tiling_shortcuts.h"

#include <QList>
#include <QString>

#include <optional>

namespace corvane {

// One key event as the triggers see it.
struct KeyEventFacts {
    enum class Kind { Down, Repeat, Up };
    Kind kind = Kind::Down;
    std::optional<keys::LogicalKey> logical; // what the key means
    std::optional<keys::PhysicalKey> physical; // where it sits
    // Pressed state of each modifier family, either side.
    bool alt = false;
    bool control = false;
    bool shift = false;
    bool meta = false;
    // Every physical key held down, the event's own key included on a press.
    QList<keys::PhysicalKey> held;
    // The keyboard focus is in an editable text field.
    bool editingText = false;

    bool isHeld(keys::PhysicalKey key) const { return held.contains(key); }
};

// A condition on a key event that fires a workspace command.
class KeyTrigger {
public:
    enum class Kind {
        // A binding's logical key with exactly its modifiers.
        Chord,
        // Holding the physical tool modifier and pressing a physical letter.
        ToolLetter,
        // A toolbar override: a chord, or a numpad key matched by place.
        ToolbarBinding,
        // Ctrl and an arrow, again on key repeat, never while typing.
        CanvasPan,
    };

    // Fires on a key-down only, or also on its auto-repeat.
    static KeyTrigger chord(const TilingBinding &binding, bool repeats = false);
    static KeyTrigger toolLetter(keys::PhysicalKey letter, keys::PhysicalKey modifier);
    static KeyTrigger toolbarBinding(const TilingBinding &binding);
    static KeyTrigger canvasPan(keys::LogicalKey arrow);

    Kind kind() const { return m_kind; }
    const TilingBinding &binding() const { return m_binding; }
    keys::PhysicalKey letter() const { return m_letter; }
    keys::PhysicalKey modifier() const { return m_modifier; }

    bool accepts(const KeyEventFacts &event) const;

private:
    bool chordAccepts(const KeyEventFacts &event) const;
    bool toolLetterAccepts(const KeyEventFacts &event) const;
    bool toolbarBindingAccepts(const KeyEventFacts &event) const;

    Kind m_kind = Kind::Chord;
    TilingBinding m_binding;
    bool m_repeats = false;
    keys::PhysicalKey m_letter {};
    keys::PhysicalKey m_modifier {};
};

// What a trigger of the workspace table does.
struct WorkspaceCommand {
    enum class Kind {
        PanCanvas, // `step` −1 or +1
        FocusDraft,
        FocusSequential, // `step` −1 or +1
        WindowAction, // `name`: duplicate, newGroup, maximize, actions
        Toolbar, // `name`: a toolbar command or tool
        Move, // `name`: left, up, down, right
    };
    Kind kind = Kind::Toolbar;
    int step = 0;
    QString name;

    bool operator==(const WorkspaceCommand &) const = default;
};

struct WorkspaceShortcut {
    KeyTrigger trigger;
    WorkspaceCommand command;
};

// The workspace's triggers in the order they are offered an event: canvas
// pan (unless a chord already takes Ctrl+Left or Ctrl+Right), Ctrl/Meta+M,
// navigation, window actions, the toolbar names, then the four moves.
// Navigation and window-action chords that clash with an earlier family are
// left out; the toolbar names are not filtered.
QList<WorkspaceShortcut> workspaceShortcuts(const TilingShortcuts &shortcuts);

// Every command whose trigger accepts `event`, in table order: two triggers
// that accept the same event both run.
QList<WorkspaceCommand> commandsFor(const QList<WorkspaceShortcut> &table, const KeyEventFacts &event);

} // namespace corvane
