/*
 * A proxy style that draws scroll bars as flat rectangles and check boxes as a rounded square with
 * a drawn tick. pixelMetric sets the bar's thickness and the thumb's minimum length.
 * subControlRect works out the groove, thumb and page areas from the range and page step, with no
 * arrow buttons. drawComplexControl paints the track and a thumb tinted for hover and press, using
 * the thumb rectangle from subControlRect. All other elements go to the base style.
 */
#include "ui/common/flat_scroll_bars.h"

#include <QPainter>
#include <QProxyStyle>
#include <QStyleOption>
#include <QStyleOptionSlider>

#include <algorithm>

namespace corvane {

namespace {

// Blends each colour channel and rounds to the nearest value; alpha is not carried, so the result
// is opaque. With from 40, to 240 and share 0.35: 40 + 200 × 0.35 + 0.5 = 110.5, which truncates
// to 110.
QColor mixed(const QColor &from, const QColor &to, double share)
{
    const auto mix = [share](int a, int b) { return int(a + (b - a) * share + 0.5); };
    return QColor(mix(from.red(), to.red()), mix(from.green(), to.green()), mix(from.blue(), to.blue()));
}

class FlatScrollBarStyle : public QProxyStyle {
    Q_OBJECT

public:
    int pixelMetric(PixelMetric metric, const QStyleOption *option, const QWidget *widget) const override
    {
        switch (metric) {
        case PM_ScrollBarExtent:
            return kScrollBarExtent;
        case PM_ScrollBarSliderMin:
            return kScrollBarThumbMin;
        default:
            return QProxyStyle::pixelMetric(metric, option, widget);
        }
    }

    QRect subControlRect(
        ComplexControl control, const QStyleOptionComplex *option, SubControl sub, const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_ScrollBar || !bar)
            return QProxyStyle::subControlRect(control, option, sub, widget);
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const QRect groove = bar->rect;
        const int length = horizontal ? groove.width() : groove.height();
        // When the range is zero or negative, the thumb keeps the whole length of the groove.
        const int range = bar->maximum - bar->minimum;
        int thumbLength = length;
        if (range > 0) {
            const qint64 page = std::max(bar->pageStep, 1);
            // The thumb's share of the groove equals the page's share of range plus page. A 300 px
            // groove with range 900 and page step 100 gives 300 × 100 / 1000 = 30 px. The 64-bit
            // arithmetic keeps the product from overflowing on very long ranges.
            thumbLength = int(qint64(length) * page / (qint64(range) + page));
            // The thumb is at least the minimum, or the whole length if the groove is shorter, and
            // never longer than the groove. With a 300 px groove, range 9900 and page 100, the
            // formula gives 3, which is raised to 24.
            thumbLength = std::clamp(thumbLength, std::min(kScrollBarThumbMin, length), length);
        }
        // The thumb's start spreads the value over the free space (length minus thumb) and is
        // reversed when upsideDown is set.
        const int thumbStart = sliderPositionFromValue(
            bar->minimum, bar->maximum, bar->sliderPosition, length - thumbLength, bar->upsideDown);
        // Along the bar: the page before the thumb, the thumb, the page after.
        int from = 0;
        int to = length;
        switch (sub) {
        case SC_ScrollBarGroove:
            break;
        case SC_ScrollBarSlider:
            from = thumbStart;
            to = thumbStart + thumbLength;
            break;
        case SC_ScrollBarSubPage:
            to = thumbStart;
            break;
        case SC_ScrollBarAddPage:
            from = thumbStart + thumbLength;
            break;
        // Arrow buttons and first/last jumps get an empty rectangle, so hit-testing never finds
        // them.
        default: // no arrow buttons, no first/last jumps
            return {};
        }
        const QRect along = horizontal ? QRect(groove.left() + from, groove.top(), to - from, groove.height())
                                       : QRect(groove.left(), groove.top() + from, groove.width(), to - from);
        // visualRect mirrors a horizontal bar in right-to-left layouts.
        return visualRect(bar->direction, groove, along);
    }

    // A check box square with an edge in the outline colour and a filled,
    // ticked square when checked: the platform's square takes the field
    // colour, which all but disappears on a dark page.
    void drawPrimitive(
        PrimitiveElement element, const QStyleOption *option, QPainter *painter, const QWidget *widget) const override
    {
        if (element != PE_IndicatorCheckBox) {
            QProxyStyle::drawPrimitive(element, option, painter, widget);
            return;
        }
        const QPalette &palette = option->palette;
        const bool enabled = option->state & State_Enabled;
        // A partially checked box is filled like a checked one, but gets a dash instead of a tick.
        const bool on = option->state & (State_On | State_NoChange);
        const QColor accent = palette.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Highlight);
        const QColor edge = enabled ? palette.color(QPalette::Dark) : palette.color(QPalette::Disabled, QPalette::Text);
        // The square is 2 px smaller than the shorter side of the option's rectangle and is
        // centred in it.
        const int side = std::min(option->rect.width(), option->rect.height()) - 2;
        QRectF box(0, 0, side, side);
        box.moveCenter(QRectF(option->rect).center());
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        if (on) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(accent);
            painter->drawRoundedRect(box, 3, 3);
            // The tick's width grows with the box and never goes below 1.5 px: a 16 px box gives a
            // 2 px tick.
            QPen tick(palette.color(QPalette::HighlightedText), std::max(1.5, side / 8.0));
            tick.setCapStyle(Qt::RoundCap);
            tick.setJoinStyle(Qt::RoundJoin);
            painter->setPen(tick);
            painter->setBrush(Qt::NoBrush);
            if (option->state & State_NoChange) {
                painter->drawLine(QPointF(box.left() + side * 0.25, box.center().y()),
                    QPointF(box.right() - side * 0.25, box.center().y()));
            } else {
                const QPointF points[] = {QPointF(box.left() + side * 0.22, box.top() + side * 0.52),
                    QPointF(box.left() + side * 0.42, box.top() + side * 0.72),
                    QPointF(box.left() + side * 0.78, box.top() + side * 0.3)};
                painter->drawPolyline(points, 3);
            }
        } else {
            painter->setPen(QPen(edge, 2));
            painter->setBrush(Qt::NoBrush);
            // The outline is inset by 1 px so the 2 px pen stays inside the box.
            painter->drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
        }
        painter->restore();
    }

    void drawComplexControl(ComplexControl control, const QStyleOptionComplex *option, QPainter *painter,
        const QWidget *widget) const override
    {
        const auto *bar = qstyleoption_cast<const QStyleOptionSlider *>(option);
        if (control != CC_ScrollBar || !bar) {
            QProxyStyle::drawComplexControl(control, option, painter, widget);
            return;
        }
        // Opaque fills of whole rectangles only: Qt draws these itself at
        // once, where a translucent or rounded shape goes out in bands.
        const QColor track = bar->palette.color(QPalette::Window);
        painter->fillRect(bar->rect, track);
        // With an empty range or a disabled bar, only the track is painted.
        if (bar->maximum <= bar->minimum || !(bar->state & State_Enabled))
            return;
        const bool onThumb = bar->activeSubControls & SC_ScrollBarSlider;
        // The thumb moves toward the text colour as it is hovered (0.55) and pressed (0.7);
        // otherwise it sits at 0.35.
        const double share = onThumb && (bar->state & State_Sunken) ? 0.7
            : onThumb && (bar->state & State_MouseOver)             ? 0.55
                                                                    : 0.35;
        // Uses the same rectangle that hit-testing uses, so the painted thumb matches the one that
        // responds to clicks.
        const QRect thumb = subControlRect(CC_ScrollBar, bar, SC_ScrollBarSlider, widget);
        const int inset = 3;
        // The thumb is narrowed by 3 px on each side across the bar and 1 px along it, so a 12 px
        // vertical bar gets a 6 px wide thumb.
        const QRect drawn = bar->orientation == Qt::Horizontal ? thumb.adjusted(1, inset, -1, -inset)
                                                               : thumb.adjusted(inset, 1, -inset, -1);
        painter->fillRect(drawn, mixed(track, bar->palette.color(QPalette::WindowText), share));
    }
};

} // namespace

QStyle *makeFlatScrollBarStyle()
{
    // The caller owns the returned style. A QProxyStyle built without a base style wraps the
    // application's default style.
    return new FlatScrollBarStyle;
}

} // namespace corvane

#include "flat_scroll_bars.moc"
