/*
 * Turns key events anywhere in the application into workspace commands. The constructor creates
 * the HeldKeys singleton and then installs an event filter on the application. That filter passes
 * every key press and release to HeldKeys, which records the physical keys that are down. For
 * presses whose receiver lies in the scope, it builds KeyEventFacts from the event plus the held
 * keys and runs each matching command through the runner. ShortcutOverride events for keys that
 * have commands are claimed as well, so the application's own shortcuts don't also fire.
 */
#include "ui/tiling/workspace_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace corvane {

namespace {

namespace physical = keys::physical;

// True when either side of a modifier family, left or right, is in the held list.
bool heldAny(const QList<keys::PhysicalKey> &held, keys::PhysicalKey left, keys::PhysicalKey right)
{
    return held.contains(left) || held.contains(right);
}

// Only presses of keys outside this set prune the held modifiers in observe.
bool isModifierKey(int qtKey)
{
    return qtKey == Qt::Key_Shift || qtKey == Qt::Key_Control || qtKey == Qt::Key_Alt || qtKey == Qt::Key_AltGr
        || qtKey == Qt::Key_Meta || qtKey == Qt::Key_Super_L || qtKey == Qt::Key_Super_R;
}

keys::KeyInput inputOf(const QKeyEvent &event)
{
    return keys::keyInput(event.key(), event.modifiers(), event.nativeScanCode());
}

} // namespace

// Read-only line and text edits don't count as editing, a combo box counts only when editable, and
// any spin box counts.
bool editingText()
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return false;
    if (auto *line = qobject_cast<QLineEdit *>(focus))
        return !line->isReadOnly();
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus))
        return !plain->isReadOnly();
    if (auto *rich = qobject_cast<QTextEdit *>(focus))
        return !rich->isReadOnly();
    if (auto *combo = qobject_cast<QComboBox *>(focus))
        return combo->isEditable();
    return qobject_cast<QAbstractSpinBox *>(focus) != nullptr;
}

HeldKeys &HeldKeys::instance()
{
    // Built once and never deleted here; the constructor parents it to qApp, so it lives as long
    // as the application object.
    static HeldKeys *keys = new HeldKeys;
    return *keys;
}

HeldKeys::HeldKeys()
    : QObject(qApp)
{
    // Any state other than active (inactive, hidden, suspended) clears the list, since the
    // releases will go to another application.
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (state != Qt::ApplicationActive)
            clear();
    });
}

void HeldKeys::observe(const QKeyEvent &event)
{
    // Auto-repeats are skipped: a repeat could only re-add a key that is already held.
    if (event.isAutoRepeat())
        return;
    const std::optional<keys::PhysicalKey> place = keys::physicalKeyFor(inputOf(event));
    if (!place)
        return;
    if (event.type() == QEvent::KeyRelease) {
        m_held.removeAll(*place);
        return;
    }
    if (event.type() != QEvent::KeyPress)
        return;
    // A modifier released while another window had the keyboard never
    // reports its release; the next key's own flags tell.
    if (!isModifierKey(event.key())) {
        // Example: Shift was released while another window had the keyboard, so ShiftLeft stays
        // listed; the next press of A arrives without the Shift flag and removes both Shift sides.
        // Alt is not pruned here, because keyEventFacts notes that a held Right Alt may come
        // without an Alt flag.
        const Qt::KeyboardModifiers flags = event.modifiers();
        if (!flags.testFlag(Qt::ShiftModifier)) {
            m_held.removeAll(physical::ShiftLeft);
            m_held.removeAll(physical::ShiftRight);
        }
        if (!flags.testFlag(Qt::ControlModifier)) {
            m_held.removeAll(physical::ControlLeft);
            m_held.removeAll(physical::ControlRight);
        }
        if (!flags.testFlag(Qt::MetaModifier)) {
            m_held.removeAll(physical::MetaLeft);
            m_held.removeAll(physical::MetaRight);
        }
    }
    // A key is added only once, so the list holds no duplicates and a release's removeAll clears
    // it completely.
    if (!m_held.contains(*place))
        m_held.append(*place);
}

// The kind comes from the event type, with auto-repeat separating Repeat from Down.
KeyEventFacts keyEventFacts(const QKeyEvent &event, bool editing)
{
    const keys::KeyInput input = inputOf(event);
    KeyEventFacts facts;
    if (event.type() == QEvent::KeyRelease)
        facts.kind = KeyEventFacts::Kind::Up;
    else
        facts.kind = event.isAutoRepeat() ? KeyEventFacts::Kind::Repeat : KeyEventFacts::Kind::Down;
    facts.logical = keys::logicalKeyFor(input);
    facts.physical = keys::physicalKeyFor(input);
    facts.held = HeldKeys::instance().held();
    // A press or repeat always counts its own key as held, even before observe has recorded it or
    // when observe skipped it as a repeat.
    if (facts.kind != KeyEventFacts::Kind::Up && facts.physical && !facts.held.contains(*facts.physical))
        facts.held.append(*facts.physical);
    const Qt::KeyboardModifiers flags = event.modifiers();
    // Either the event's flags or a held key of the family: AltGr holds
    // Right Alt without an Alt flag on some systems.
    facts.alt = flags.testFlag(Qt::AltModifier) || heldAny(facts.held, physical::AltLeft, physical::AltRight);
    facts.control
        = flags.testFlag(Qt::ControlModifier) || heldAny(facts.held, physical::ControlLeft, physical::ControlRight);
    facts.shift = flags.testFlag(Qt::ShiftModifier) || heldAny(facts.held, physical::ShiftLeft, physical::ShiftRight);
    facts.meta = flags.testFlag(Qt::MetaModifier) || heldAny(facts.held, physical::MetaLeft, physical::MetaRight);
    facts.editingText = editing;
    return facts;
}

WorkspaceKeys::WorkspaceKeys(QWidget *scope, Runner run)
    : QObject(scope)
    , m_scope(scope)
    , m_run(std::move(run))
{
    // Creates the singleton before the filter runs, so its application-state connection exists
    // before the first key is observed.
    HeldKeys::instance();
    qApp->installEventFilter(this);
}

WorkspaceKeys::~WorkspaceKeys()
{
    qApp->removeEventFilter(this);
}

void WorkspaceKeys::setShortcuts(const TilingShortcuts &shortcuts)
{
    // m_shortcuts starts empty, so the first call always builds the table; later calls rebuild it
    // only when the shortcuts differ.
    if (m_shortcuts == shortcuts)
        return;
    m_shortcuts = shortcuts;
    m_table = workspaceShortcuts(shortcuts);
}

bool WorkspaceKeys::inside(QObject *object) const
{
    auto *widget = qobject_cast<QWidget *>(object);
    if (!widget || !m_scope)
        return false;
    // The scope itself or any widget inside it counts.
    if (widget == m_scope || m_scope->isAncestorOf(widget))
        return true;
    // When the control holding the keyboard goes away (a window rebuilt, a
    // button disabled while a command runs), the keys land on the window
    // itself; the workspace on screen must still answer them, or a user
    // without a mouse is stuck.
    return widget->isWindow() && widget == m_scope->window() && m_scope->isVisible()
        && (!QApplication::focusWidget() || QApplication::focusWidget() == widget);
}

bool WorkspaceKeys::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        auto *key = static_cast<QKeyEvent *>(event);
        HeldKeys::instance().observe(*key);
        // Every press and release updates the held keys, wherever it is sent; only presses inside
        // the scope can run commands.
        if (event->type() != QEvent::KeyPress || !inside(watched))
            break;
        const QList<WorkspaceCommand> commands = commandsFor(m_table, keyEventFacts(*key, editingText()));
        if (commands.isEmpty())
            break;
        // A command may destroy this object; once the guard is null, the loop stops running
        // commands.
        const QPointer<QObject> guard(this);
        for (const WorkspaceCommand &command : commands) {
            if (!guard)
                break;
            m_run(command);
        }
        // The press is consumed, so the focused field never receives a key the workspace used.
        event->accept();
        return true;
    }
    case QEvent::ShortcutOverride: {
        // A key the workspace takes must not also fire the application's
        // shortcuts (Ctrl+M): claiming the override delivers it as a key press.
        if (!inside(watched))
            break;
        auto *key = static_cast<QKeyEvent *>(event);
        // Uses the same matching as the press, so a key is claimed here exactly when its press
        // would run a command.
        if (!commandsFor(m_table, keyEventFacts(*key, editingText())).isEmpty()) {
            event->accept();
            return true;
        }
        break;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace corvane
