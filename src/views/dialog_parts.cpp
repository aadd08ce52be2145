/*
 * Implements the shared dialog widgets and builders declared alongside. ElidedLabel keeps the
 * whole string in m_full and re-cuts the shown text from it whenever its width changes.
 * BusySpinner's looping animation repaints it only while it is visible. The free functions each
 * create a parented, preconfigured widget and hand it back to the caller's layout.
 */
#include "views/dialog_parts.h"

#include "views/theme.h"
#include "views/ui_text.h"

#include <QFrame>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QScrollArea>
#include <QVariantAnimation>

namespace corvane {

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    // Plain text makes characters such as '<' in a path show as written instead of being read as
    // markup.
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // An Ignored horizontal policy lets layouts squeeze the label below its text width, which is
    // what makes eliding happen; the height still follows the hint.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    m_full = text;
    setToolTip(text);
    setAccessibleName(text);
    // Before the first resize the contents width can be zero, in which case updateElided shows the
    // full text.
    updateElided();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // A zero minimum width means the label never forces its container wider; only one line's
    // height is kept.
    return {0, QLabel::minimumSizeHint().height()};
}

QSize ElidedLabel::sizeHint() const
{
    // The preferred width is the uncut text plus the margin on both sides, so a layout with room
    // shows it whole.
    return {fontMetrics().horizontalAdvance(m_full) + 2 * margin(), QLabel::sizeHint().height()};
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    // The base handler runs first so contentsRect already has the new width.
    updateElided();
}

void ElidedLabel::updateElided()
{
    const int room = contentsRect().width();
    // With no width yet the full text is set rather than eliding into nothing.
    setText(room > 0 ? fontMetrics().elidedText(m_full, Qt::ElideRight, room) : m_full);
}

PreferredSizeFrame::PreferredSizeFrame(QSize size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    // The minimum is capped at 320×200: a request for 800×600 may shrink to 320×200, while a
    // 300×150 request keeps 300×150 as its minimum.
    setMinimumSize(std::min(size.width(), 320), std::min(size.height(), 200));
}

BusySpinner::BusySpinner(QWidget *parent)
    : QWidget(parent)
    , m_turn(new QVariantAnimation(this))
{
    // The spinner has no text, so screen readers get an ellipsis as its name.
    setAccessibleName(QStringLiteral("…"));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_turn->setStartValue(0.0);
    m_turn->setEndValue(360.0);
    // One full turn every 1100 ms, repeated without end (loop count -1); each new value schedules
    // a repaint.
    m_turn->setDuration(1100);
    m_turn->setLoopCount(-1);
    connect(m_turn, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
}

void BusySpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // The animation runs only while the widget is shown, so a hidden spinner triggers no repaints.
    m_turn->start();
}

void BusySpinner::hideEvent(QHideEvent *event)
{
    m_turn->stop();
    QWidget::hideEvent(event);
}

void BusySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Eight pixels are taken off the shorter side, leaving 4 px around the 4-px pen; at the 40×40
    // hint this is a 32-px square at (4, 4).
    const int side = std::min(width(), height()) - 8;
    const QRectF box((width() - side) / 2.0, (height() - side) / 2.0, side, side);
    QPen pen(palette().color(QPalette::Highlight), 4, Qt::SolidLine, Qt::RoundCap);
    painter.setPen(pen);
    // The angle is negated when drawn, so the 270-degree arc advances clockwise.
    const double angle = m_turn->currentValue().toDouble();
    // Qt angles are in sixteenths of a degree, counter-clockwise.
    painter.drawArc(box, static_cast<int>(-angle * 16), 270 * 16);
}

QLabel *selectableLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    return label;
}

QLabel *boldLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setBold(true);
    label->setFont(font);
    return label;
}

QScrollArea *verticalScrollArea(QWidget *inner, QWidget *parent)
{
    auto *area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    // A resizable widget follows the viewport's width, and with no horizontal bar the content
    // wraps rather than scrolling sideways.
    area->setWidgetResizable(true);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setWidget(inner);
    // The dialog's own background shows through.
    area->viewport()->setAutoFillBackground(false);
    // The inner widget must not fill its background either, or it would cover the dialog's.
    inner->setAutoFillBackground(false);
    return area;
}

QPushButton *contentButton(const QString &text, const char *objectName, const char *variant, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setObjectName(QLatin1String(objectName));
    button->setAccessibleName(text);
    // Without auto-default, a focused content button does not take over the Enter key from the
    // dialog's default button.
    button->setAutoDefault(false);
    setButtonVariant(button, variant);
    return button;
}

QString closeText()
{
    // uiChoose as shown ignores the first two texts and returns the English one.
    return uiChoose(QStringLiteral("Закрыть"), QStringLiteral("Закрити"), QStringLiteral("Close"));
}

QWidget *divider(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    // The Mid role makes the line's colour follow the palette.
    line->setForegroundRole(QPalette::Mid);
    return line;
}

} // namespace corvane
