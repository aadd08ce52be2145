#pragma once

// Controls of the settings dialog that Qt has no ready form of: an on/off
// switch, a colour swatch and the entry of a colour by its hexadecimal code.

#include "core/localization/localization.h"
#include "ui/common/keyboard_dialog.h"

#include <QAbstractButton>
#include <QPointer>

#include <qcorotask.h>

#include <cstdint>
#include <optional>

class QLineEdit;
class QPushButton;

namespace corvane {

// A checkable track with a knob, like a light switch.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A 40 × 40 square of one colour, with a check mark while it is the chosen
// accent. Named "#RRGGBB" for tooltips and screen readers.
class AccentSwatch : public QAbstractButton {
    Q_OBJECT
public:
    AccentSwatch(std::uint32_t colour, QWidget *parent = nullptr);
    std::uint32_t colour() const { return m_colour; }
    QSize sizeHint() const override { return {40, 40}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::uint32_t m_colour;
};

// Asks for a colour as six hexadecimal digits. "Select" (and Enter in the
// field) works only while the entry is valid.
class ColorEntryDialog : public KeyboardDialog {
    Q_OBJECT
public:
    ColorEntryDialog(
        const QString &title, std::optional<std::uint32_t> current, Language language, QWidget *parent = nullptr);
    QLineEdit *field() const { return m_field; }
    std::optional<std::uint32_t> colour() const;

private:
    QLineEdit *m_field;
    QPushButton *m_select;
};

// Opens the colour entry window-modally on `parent`; nothing when cancelled.
QCoro::Task<std::optional<std::uint32_t>> askForColor(
    QPointer<QWidget> parent, QString title, std::optional<std::uint32_t> current, Language language);

} // namespace corvane
