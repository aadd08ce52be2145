#pragma once

// Dialogs that wait for the user to press a key: a new chord for a workspace
// shortcut, or a key for a toolbar command. Every key press goes to the
// capture, wherever the focus sits; Escape cancels.

#include "core/localization/localization.h"
#include "core/tiling/key_scheme.h"
#include "core/tiling/tiling_shortcuts.h"
#include "ui/common/keyboard_dialog.h"

#include <QList>
#include <QPointer>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <variant>

class QLabel;
class QKeyEvent;

namespace corvane {

// The key press a capture dialog reads, as the platform reported it.
keys::KeyInput keyInputOf(const QKeyEvent &event);

// Frame shared by both captures: it takes every key press of its window.
class KeyCaptureDialog : public KeyboardDialog {
    Q_OBJECT
public:
    QString message() const;

protected:
    KeyCaptureDialog(Language language, QWidget *parent);
    // One key-down; the dialog decides whether it closes.
    virtual void capture(const QKeyEvent &event) = 0;
    void setMessage(const QString &message);
    // The settings being edited may be in another language than the window.
    Language language() const { return m_language; }
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    Language m_language;
    QLabel *m_message;
};

// A new workspace chord. Refuses chords that are not usable or whose
// signature is in `refused`, and keeps waiting.
class ShortcutCaptureDialog : public KeyCaptureDialog {
    Q_OBJECT
public:
    ShortcutCaptureDialog(QStringList refused, Language language, QWidget *parent = nullptr);
    const std::optional<TilingBinding> &binding() const { return m_binding; }

protected:
    void capture(const QKeyEvent &event) override;

private:
    QStringList m_refused;
    std::optional<TilingBinding> m_binding;
};

// A toolbar command's key: a bare letter (used with the shared prefix) that
// no other command uses, or a chord the toolbar may take.
using ToolKey = std::variant<keys::PhysicalKey, TilingBinding>;

class ToolKeyCaptureDialog : public KeyCaptureDialog {
    Q_OBJECT
public:
    // `takenLetters` are HID usages of letters other commands use.
    ToolKeyCaptureDialog(
        QList<std::uint32_t> takenLetters, QStringList refused, Language language, QWidget *parent = nullptr);
    const std::optional<ToolKey> &toolKey() const { return m_key; }
    bool taken() const { return m_taken; }

protected:
    void capture(const QKeyEvent &event) override;

private:
    void refuse();

    QList<std::uint32_t> m_takenLetters;
    QStringList m_refused;
    std::optional<ToolKey> m_key;
    bool m_taken = false;
};

// Open a capture window-modally on `parent`; nothing when cancelled or when
// the parent went away.
QCoro::Task<std::optional<TilingBinding>> captureShortcut(
    QPointer<QWidget> parent, QStringList refused, Language language);
QCoro::Task<std::optional<ToolKey>> captureToolKey(
    QPointer<QWidget> parent, QList<std::uint32_t> takenLetters, QStringList refused, Language language);

} // namespace corvane
