/*
 * Implements small shared widgets and helpers. ElidedLabel paints its text cut to its contents
 * width, and TintedBox and Spinner paint themselves with QPainter. AdaptiveBox switches its box
 * layout's direction when its width crosses a breakpoint. Most of the free setters write a
 * property only when its value differs, and elideToLines wraps text with QTextLayout.
 */
#include "ui/common/view_parts.h"

#include "ui/common/icons.h"
#include "ui/common/theme.h"

#include <QAbstractButton>
#include <QBoxLayout>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>
#include <QTextLayout>
#include <QVariantAnimation>

namespace corvane {

ElidedLabel::ElidedLabel(QWidget *parent)
    : QLabel(parent)
{
    // Preferred, not Ignored: a layout still learns the full width it would
    // like, and may shrink it down to the ellipsis.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
}

QSize ElidedLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    // The minimum is one ellipsis wide, so a layout may shrink the label that far.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + m.left() + m.right(),
        fontMetrics().height() + m.top() + m.bottom()};
}

QSize ElidedLabel::sizeHint() const
{
    const QMargins m = contentsMargins();
    return {fontMetrics().horizontalAdvance(text()) + m.left() + m.right() + 1,
        fontMetrics().height() + m.top() + m.bottom()};
}

QString ElidedLabel::shownText() const
{
    // Elides against the contents rect, margins excluded; paintEvent draws this same string.
    return fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElidedLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Qt::TextSingleLine keeps line breaks in the text from starting a second line.
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()) | Qt::TextSingleLine, palette(),
        isEnabled(), shownText(), foregroundRole());
}

TintedBox::TintedBox(QWidget *parent, int radius)
    : QFrame(parent)
    , m_radius(radius)
{
    setFrameShape(QFrame::NoFrame);
}

void TintedBox::setColors(const QColor &fill, const QColor &border)
{
    // Equal colours return early, so repeated calls with the same values cause no repaint.
    if (fill == m_fill && border == m_border)
        return;
    m_fill = fill;
    m_border = border;
    update();
}

void TintedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The half-pixel inset puts the 1 px border on whole pixels inside the widget rather than half
    // outside it.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    // An invalid (default) QColor means no border or no fill.
    painter.setPen(m_border.isValid() ? QPen(m_border, 1) : Qt::NoPen);
    painter.setBrush(m_fill.isValid() ? QBrush(m_fill) : Qt::NoBrush);
    painter.drawRoundedRect(box, m_radius, m_radius);
}

Spinner::Spinner(QWidget *parent, int size)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setFixedSize(size, size);
    m_animation->setStartValue(0);
    m_animation->setEndValue(360);
    m_animation->setDuration(900);
    // A loop count of -1 repeats until stopped; one turn lasts 900 ms.
    m_animation->setLoopCount(-1);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_angle = value.toInt();
        update();
    });
}

bool Spinner::isSpinning() const
{
    return m_animation->state() == QAbstractAnimation::Running;
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Example: an 18 px spinner gets a 2.25 px pen (18 / 8) and a ring inset by that much; below
    // 16 px the pen stays at 2.
    const qreal pen = std::max(2.0, width() / 8.0);
    QColor color = palette().color(QPalette::Highlight);
    painter.setPen(QPen(color, pen, Qt::SolidLine, Qt::RoundCap));
    const QRectF ring = QRectF(rect()).adjusted(pen, pen, -pen, -pen);
    // Angles are in sixteenths of a degree. The 270-degree arc starts at -m_angle, so it turns
    // clockwise as the angle grows.
    painter.drawArc(ring, -m_angle * 16, 270 * 16);
}

void Spinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Runs only while shown, so a hidden spinner does not keep repainting.
    m_animation->start();
}

void Spinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_animation->stop();
}

AdaptiveBox::AdaptiveBox(std::function<int()> breakpoint, QWidget *parent)
    : QWidget(parent)
    , m_breakpoint(std::move(breakpoint))
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

void AdaptiveBox::updateDirection()
{
    const bool wide = width() >= m_breakpoint();
    // m_wide starts true to match the LeftToRight layout made in the constructor, so the layout is
    // touched only when the side of the breakpoint changes.
    if (wide == m_wide)
        return;
    m_wide = wide;
    m_layout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
}

void AdaptiveBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateDirection();
}

QColor withOpacity(QColor color, double opacity)
{
    // setAlphaF replaces the colour's own alpha rather than scaling it.
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

bool themeChanged(std::optional<bool> &lastDark)
{
    const bool dark = Theme::current().dark;
    // An empty lastDark never compares equal, so the first call returns true.
    if (lastDark == dark)
        return false;
    lastDark = dark;
    return true;
}

QColor schemeColor(quint32 argb)
{
    return QColor::fromRgba(argb);
}

void setIconPixmap(QLabel *label, const QString &icon, const QColor &color, int size)
{
    label->setPixmap(materialIcon(icon, color).pixmap(size, size));
    label->setFixedSize(size, size);
}

void setActionState(QAbstractButton *button, bool wired, bool allowed)
{
    button->setEnabled(wired && allowed);
}

void setButtonLabel(QAbstractButton *button, const QString &text)
{
    if (button->text() != text)
        button->setText(text);
    if (button->accessibleName() != text)
        button->setAccessibleName(text);
}

void setIconButtonLabel(QAbstractButton *button, const QString &tooltip)
{
    if (button->toolTip() != tooltip)
        button->setToolTip(tooltip);
    if (button->accessibleName() != tooltip)
        button->setAccessibleName(tooltip);
}

void retireLater(QWidget *widget)
{
    if (!widget)
        return;
    widget->hide();
    // Clearing the name keeps lookups by object name from finding the widget before deleteLater
    // runs.
    widget->setObjectName(QString());
    widget->deleteLater();
}

void setTextIfChanged(QLabel *label, const QString &text)
{
    if (label->text() != text)
        label->setText(text);
}

QFont fontWith(const QFont &base, double pointSize, QFont::Weight weight)
{
    QFont font = base;
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

QFont monospaceFont(double pointSize, QFont::Weight weight)
{
    // Starts from the platform's fixed-pitch system font; only size and weight are set.
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(pointSize);
    font.setWeight(weight);
    return font;
}

QString elideToLines(const QString &text, const QFont &font, int width, int lines)
{
    // A zero or negative width or line count returns the text uncut.
    if (width <= 0 || lines <= 0)
        return text;
    QTextLayout layout(text, font);
    QTextOption option;
    // WrapAtWordBoundaryOrAnywhere also breaks a single word wider than the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList shown;
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // Example: with lines = 3, the first two lines are taken as laid out. The third takes all
        // the remaining text, simplified so its line breaks become spaces.
        if (shown.size() == lines - 1) {
            // The last line takes the rest, ended by an ellipsis if it does not fit.
            const QString rest = text.mid(line.textStart()).simplified();
            shown.append(QFontMetrics(font).elidedText(rest, Qt::ElideRight, width));
            break;
        }
        // Earlier lines are trimmed, dropping the whitespace where the wrap fell.
        shown.append(text.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return shown.join(QLatin1Char('\n'));
}

} // namespace corvane
