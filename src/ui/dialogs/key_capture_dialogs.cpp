/*
 * Provides key-capture dialogs that route key events from anywhere in their window to a virtual
 * `capture`. KeyCaptureDialog filters key presses, key releases and shortcut overrides from the
 * widgets of its own window. It swallows them all, rejects on Escape and passes every other press
 * to `capture`. ShortcutCaptureDialog closes on the first usable, unrefused chord.
 * ToolKeyCaptureDialog closes on a free bare letter or on a chord the toolbar may take; any other
 * key shows a refusal and keeps waiting. The two `capture…` functions build a dialog on a live
 * parent and read its answer through showForAnswer.
 */
#include "ui/dialogs/key_capture_dialogs.h"

#include "ui/common/theme.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

// True when any of Alt, Ctrl, Shift or Meta is held.
bool holdsChordModifier(Qt::KeyboardModifiers modifiers)
{
    return modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::ShiftModifier | Qt::MetaModifier);
}

// A modifier pressed alone (either side), which only starts a chord.
bool isModifierPress(const keys::KeyInput &input)
{
    // AltGr is recognised by its Qt key before any logical-key lookup.
    if (input.qtKey == Qt::Key_AltGr)
        return true;
    const std::optional<keys::LogicalKey> key = keys::logicalKeyFor(input);
    return key && keys::isModifierKey(*key);
}

} // namespace

keys::KeyInput keyInputOf(const QKeyEvent &event)
{
    // The native scan code is kept so the physical key position can be resolved later.
    return keys::keyInput(event.key(), event.modifiers(), event.nativeScanCode());
}

// --- KeyCaptureDialog --------------------------------------------------------

KeyCaptureDialog::KeyCaptureDialog(Language language, QWidget *parent)
    : KeyboardDialog(parent)
    , m_language(language)
{
    // Strong focus lets the capture area take the focus in `showEvent`.
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("capture-area"));
    content->setFixedWidth(430);
    content->setFocusPolicy(Qt::StrongFocus);
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    m_message = new QLabel(content);
    m_message->setObjectName(QStringLiteral("capture-message"));
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    column->addWidget(m_message);
    setContent(content);
    // `actions().last()` is the Cancel button just added, which is how it gets its object name.
    addAction(AppLanguage::localize(QStringLiteral("cancel"), language), "text", [this] { reject(); });
    actions().last()->setObjectName(QStringLiteral("capture-cancel"));
}

QString KeyCaptureDialog::message() const
{
    return m_message->text();
}

void KeyCaptureDialog::setMessage(const QString &message)
{
    m_message->setText(message);
    // The accessible name follows the message, so a refusal is announced like the hint.
    content()->setAccessibleName(message);
}

void KeyCaptureDialog::showEvent(QShowEvent *event)
{
    // The focus is moved only after the base class's show handling has run.
    KeyboardDialog::showEvent(event);
    // The capture area, not "Cancel", holds the focus: Enter is a key to
    // capture like any other.
    content()->setFocus(Qt::OtherFocusReason);
}

bool KeyCaptureDialog::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    // Only key presses, key releases and shortcut overrides are intercepted; every other event
    // goes to the base filter.
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return KeyboardDialog::eventFilter(watched, event);
    auto *widget = qobject_cast<QWidget *>(watched);
    // Keys are taken only while this dialog is visible and only from widgets in its own window;
    // other windows are left alone.
    if (!isVisible() || !widget || widget->window() != this)
        return KeyboardDialog::eventFilter(watched, event);
    // No shortcut of any window fires while a key is being captured.
    event->accept();
    if (type == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        // Escape cancels. Releases are swallowed, and only presses reach `capture`.
        if (key->key() == Qt::Key_Escape)
            reject();
        else
            capture(*key);
    }
    return true;
}

// --- ShortcutCaptureDialog ---------------------------------------------------

ShortcutCaptureDialog::ShortcutCaptureDialog(QStringList refused, Language language, QWidget *parent)
    : KeyCaptureDialog(language, parent)
    , m_refused(std::move(refused))
{
    setObjectName(QStringLiteral("shortcut-capture-dialog"));
    setTitle(AppLanguage::localize(QStringLiteral("pressANewShortcut"), language));
    setMessage(AppLanguage::localize(QStringLiteral("shortcutCaptureHint"), language));
}

void ShortcutCaptureDialog::capture(const QKeyEvent &event)
{
    const keys::KeyInput input = keyInputOf(event);
    // A modifier alone is ignored, so the dialog keeps waiting for the rest of the chord.
    if (isModifierPress(input))
        return;
    const std::optional<TilingBinding> binding = TilingBinding::fromKeyInput(input);
    // Closes only on a binding that is usable and whose signature is not refused. Any other key
    // shows the "taken" message and leaves the dialog open.
    if (binding && binding->usable() && !m_refused.contains(binding->signature())) {
        m_binding = binding;
        accept();
        return;
    }
    setMessage(AppLanguage::localize(QStringLiteral("shortcutTaken"), language()));
}

// --- ToolKeyCaptureDialog ----------------------------------------------------

ToolKeyCaptureDialog::ToolKeyCaptureDialog(
    QList<std::uint32_t> takenLetters, QStringList refused, Language language, QWidget *parent)
    : KeyCaptureDialog(language, parent)
    , m_takenLetters(std::move(takenLetters))
    , m_refused(std::move(refused))
{
    setObjectName(QStringLiteral("tool-key-capture-dialog"));
    setTitle(AppLanguage::localize(QStringLiteral("keyOrShortcut"), language));
    setMessage(AppLanguage::localize(QStringLiteral("toolKeyCaptureHint"), language));
}

void ToolKeyCaptureDialog::capture(const QKeyEvent &event)
{
    const keys::KeyInput input = keyInputOf(event);
    // AltGr is left alone: it types characters and may be the prefix itself.
    if (isModifierPress(input))
        return;
    // The physical position decides whether the key is a letter, whatever layout is active.
    const std::optional<keys::PhysicalKey> place = keys::physicalKeyFor(input);
    const bool letter = place && keys::isToolKey(*place) && !holdsChordModifier(input.modifiers);
    if (letter) {
        // Taken letters are compared by HID usage, so a letter already bound elsewhere is refused.
        if (m_takenLetters.contains(keys::usage(*place))) {
            refuse();
            return;
        }
        m_key = ToolKey(*place);
        accept();
        return;
    }
    // A numpad key stays a numpad key whatever Num Lock made it report.
    std::optional<keys::LogicalKey> key = place ? keys::numpadLogicalKey(*place) : std::nullopt;
    if (!key)
        key = keys::logicalKeyFor(input);
    if (key) {
        const TilingBinding binding {*key, input.modifiers.testFlag(Qt::AltModifier),
            input.modifiers.testFlag(Qt::ControlModifier), input.modifiers.testFlag(Qt::ShiftModifier),
            input.modifiers.testFlag(Qt::MetaModifier)};
        // Toolbar keys use `toolbarUsable`, not the workspace's `usable` rule.
        if (binding.toolbarUsable() && !m_refused.contains(binding.signature())) {
            m_key = ToolKey(binding);
            accept();
            return;
        }
    }
    // Every key that is neither a free letter nor an accepted chord ends here.
    refuse();
}

void ToolKeyCaptureDialog::refuse()
{
    // The flag stays set even if a later key is accepted.
    m_taken = true;
    setMessage(AppLanguage::localize(QStringLiteral("toolKeyTaken"), language()));
}

// --- opening ------------------------------------------------------------------

QCoro::Task<std::optional<TilingBinding>> captureShortcut(
    QPointer<QWidget> parent, QStringList refused, Language language)
{
    // A dead parent gives nothing without building a dialog.
    if (!parent)
        co_return std::nullopt;
    auto *dialog = new ShortcutCaptureDialog(std::move(refused), language, parent);
    // The binding is set only right before `accept`, so a rejected capture reads as nothing.
    const auto read = [](const ShortcutCaptureDialog &d) { return d.binding(); };
    co_return co_await showForAnswer(dialog, read);
}

QCoro::Task<std::optional<ToolKey>> captureToolKey(
    QPointer<QWidget> parent, QList<std::uint32_t> takenLetters, QStringList refused, Language language)
{
    if (!parent)
        co_return std::nullopt;
    auto *dialog = new ToolKeyCaptureDialog(std::move(takenLetters), std::move(refused), language, parent);
    const auto read = [](const ToolKeyCaptureDialog &d) { return d.toolKey(); };
    co_return co_await showForAnswer(dialog, read);
}

} // namespace corvane
