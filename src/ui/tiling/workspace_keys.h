#pragma once

// Key presses reaching the tiling workspace. The workspace's triggers see a
// key before the focused field does (Alt and an arrow moves the window even
// from inside a text field); the triggers themselves decide what must be
// left to typing. Physical keys, left and right modifiers apart, come from
// the events' native scan codes.

#include "core/tiling/shortcut_triggers.h"

#include <QObject>
#include <QPointer>

#include <functional>

class QKeyEvent;
class QWidget;

namespace corvane {

// True when the keyboard focus is in an editable text field.
bool editingText();

// The physical keys held down, application-wide; forgotten when the
// application loses the keyboard (the releases would never arrive).
class HeldKeys : public QObject {
    Q_OBJECT

public:
    static HeldKeys &instance();
    const QList<keys::PhysicalKey> &held() const { return m_held; }
    // Follows a key press or release; repeated calls for one event are harmless.
    void observe(const QKeyEvent &event);
    void clear() { m_held.clear(); }

private:
    HeldKeys();
    QList<keys::PhysicalKey> m_held;
};

// What the triggers see of `event`, with the keys held now.
KeyEventFacts keyEventFacts(const QKeyEvent &event, bool editing);

class WorkspaceKeys : public QObject {
    Q_OBJECT

public:
    using Runner = std::function<void(const WorkspaceCommand &)>;

    // Watches key events whose receiver is `scope` or inside it, or its
    // window when nothing in the window holds the keyboard.
    WorkspaceKeys(QWidget *scope, Runner run);
    ~WorkspaceKeys() override;

    void setShortcuts(const TilingShortcuts &shortcuts);
    const QList<WorkspaceShortcut> &table() const { return m_table; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool inside(QObject *object) const;

    QPointer<QWidget> m_scope;
    Runner m_run;
    QList<WorkspaceShortcut> m_table;
    std::optional<TilingShortcuts> m_shortcuts;
};

} // namespace corvane
