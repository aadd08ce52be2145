#pragma once

#include <QColor>
#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QAbstractButton;
class QBoxLayout;
class QVariantAnimation;

namespace corvane {

// Small building blocks shared by the dashboard, sidebar and welcome views.

// A one-line label that cuts its text with an ellipsis instead of growing
// the window; the full text stays the label's text (and accessible name).
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget *parent = nullptr);
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;
    QString shownText() const; // what fits, as painted

protected:
    void paintEvent(QPaintEvent *event) override;
};

// A rounded box painted with a fill and an optional border. Colours are
// plain values (no style sheet), so changing them on every update is cheap.
class TintedBox : public QFrame {
    Q_OBJECT

public:
    explicit TintedBox(QWidget *parent = nullptr, int radius = 12);
    void setColors(const QColor &fill, const QColor &border = {});

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_border;
    int m_radius;
};

// A small indeterminate progress ring; it animates only while shown.
class Spinner : public QWidget {
    Q_OBJECT

public:
    explicit Spinner(QWidget *parent = nullptr, int size = 18);
    bool isSpinning() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QVariantAnimation *m_animation;
    int m_angle = 0;
};

// A box that lays its children side by side while it is at least as wide
// as its breakpoint and stacks them otherwise; it follows every resize.
class AdaptiveBox : public QWidget {
    Q_OBJECT

public:
    // `breakpoint` is asked with no argument on each resize, so a breakpoint
    // that depends on the text scale follows it.
    AdaptiveBox(std::function<int()> breakpoint, QWidget *parent = nullptr);
    QBoxLayout *boxLayout() const { return m_layout; }
    bool isWide() const { return m_wide; }
    // Re-evaluates the breakpoint (also after the text scale changed).
    void updateDirection();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    std::function<int()> m_breakpoint;
    QBoxLayout *m_layout;
    bool m_wide = true;
};

QColor withOpacity(QColor color, double opacity);

// True once per theme switch (and on first use): icons tinted with scheme
// colours are redrawn only then, not on every update.
bool themeChanged(std::optional<bool> &lastDark);
QColor schemeColor(quint32 argb);

// Icon drawn into a label at a fixed size.
void setIconPixmap(QLabel *label, const QString &icon, const QColor &color, int size);

// Runs a copy of a callback with copies of its arguments: the view that
// owns the original, and the values passed from it, may be updated (or
// deleted) by the callback itself.
template <typename... Params, typename... Args>
void invoke(const std::function<void(Params...)> &callback, Args... args)
{
    if (auto copy = callback)
        copy(std::move(args)...);
}
// The same for a callback that is not const. Without it, std::invoke (found
// through the std::function argument) is the better match for an unqualified
// call and throws on an empty callback instead of doing nothing.
template <typename... Params, typename... Args> void invoke(std::function<void(Params...)> &callback, Args &&...args)
{
    invoke(std::as_const(callback), std::forward<Args>(args)...);
}

// An action control is usable when its flow is wired and, unless it is
// exempt, no command is running.
void setActionState(QAbstractButton *button, bool wired, bool allowed);

// Sets a button's text (or, for icon buttons, tooltip) and accessible name
// in one go, so the two never disagree after a language change.
void setButtonLabel(QAbstractButton *button, const QString &text);
void setIconButtonLabel(QAbstractButton *button, const QString &tooltip);

// Removes a widget that may be sending the very signal being handled (a
// clicked chip or tile rebuilding its own row): hidden and nameless at once,
// deleted once control is back in the event loop.
void retireLater(QWidget *widget);

// Only changes the text when it differs (avoids needless relayouts).
void setTextIfChanged(QLabel *label, const QString &text);

// `text` cut to at most `lines` lines of `width` pixels in `font`, the last
// one ending in an ellipsis when something was cut.
QString elideToLines(const QString &text, const QFont &font, int width, int lines);

QFont fontWith(const QFont &base, double pointSize, QFont::Weight weight);
QFont monospaceFont(double pointSize, QFont::Weight weight = QFont::Normal);

} // namespace corvane
