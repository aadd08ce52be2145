/*
 * Lays out the windows of a TilingWorkspaceState as a chain of frames and dividers that can scroll
 * along one axis. relayout reads the layout and the stored scroll offset from the state, asks
 * tiling::chainGeometry for window and divider rectangles, creates or reuses frames and dividers
 * by key, and drops those no longer wanted; scrolling, resizing and rebuild all end in it. Divider
 * drags and key steps, wheel and animated scrolls, and header drags that dock one window onto
 * another are all turned into changes on the state.
 */
#include "ui/tiling/tiling_canvas.h"

#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/tiling/tiling_texts.h"
#include "ui/tiling/window_motion.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QGraphicsDropShadowEffect>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSet>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace corvane {

namespace {

// Screen readers get "increase" and "decrease" on a divider.
class DividerAccessible : public QAccessibleWidget {
public:
    explicit DividerAccessible(TilingDivider *divider)
        : QAccessibleWidget(divider, QAccessible::Separator)
    {
    }

    QStringList actionNames() const override
    {
        // Adds increase and decrease to the default actions; doAction routes them to the divider's
        // step handler, the same path the arrow keys take.
        return QAccessibleWidget::actionNames()
            << QAccessibleActionInterface::increaseAction() << QAccessibleActionInterface::decreaseAction();
    }

    void doAction(const QString &actionName) override
    {
        // The cast holds because dividerAccessibility only builds this interface for objects whose
        // class name is corvane::TilingDivider.
        auto *divider = static_cast<TilingDivider *>(widget());
        if (actionName == QAccessibleActionInterface::increaseAction())
            divider->increase();
        else if (actionName == QAccessibleActionInterface::decreaseAction())
            divider->decrease();
        else
            QAccessibleWidget::doAction(actionName);
    }
};

QAccessibleInterface *dividerAccessibility(const QString &className, QObject *object)
{
    // Matches the meta-object class name including its namespace; returning null for any other
    // class leaves it to other factories and Qt's defaults.
    if (className == QLatin1String("corvane::TilingDivider") && object && object->isWidgetType())
        return new DividerAccessible(static_cast<TilingDivider *>(object));
    return nullptr;
}

QString columnWidthsText()
{
    return uiText(QStringLiteral("columnWidths"));
}

QString windowHeightsText()
{
    return uiText(QStringLiteral("windowHeights"));
}

// `rect` of the chain's content, placed in the viewport scrolled to `offset`.
// Edges are rounded, not sizes, so neighbours never leave a gap.
QRect placed(const QRectF &rect, double offset, bool rows)
{
    // E.g. a window spanning 100.4 to 300.6 scrolled by 50.2 lands at 50.2 to 250.4, rounded to 50
    // to 250; a neighbour starting at 300.6 also rounds to 250, so the two meet without a gap or
    // overlap.
    const QRectF moved = rows ? rect.translated(0, -offset) : rect.translated(-offset, 0);
    const QPoint topLeft(int(std::lround(moved.left())), int(std::lround(moved.top())));
    const QPoint bottomRight(int(std::lround(moved.right())), int(std::lround(moved.bottom())));
    return QRect(topLeft, QSize(bottomRight.x() - topLeft.x(), bottomRight.y() - topLeft.y()));
}

} // namespace

// --- TilingDivider ----------------------------------------------------------------

TilingDivider::TilingDivider(bool vertical, QWidget *parent)
    : QWidget(parent)
    , m_vertical(!vertical)
{
    // The function-local static installs the accessibility factory exactly once, on the first
    // divider built, however many follow.
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(dividerAccessibility);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setObjectName(QStringLiteral("tiling-divider"));
    setFocusPolicy(Qt::TabFocus);
    // m_vertical starts as the opposite of `vertical`, so this call gets past its equality check
    // and sets the cursor at construction.
    setVertical(vertical);
}

void TilingDivider::setVertical(bool vertical)
{
    if (m_vertical == vertical)
        return;
    m_vertical = vertical;
    // A vertical bar resizes columns; a horizontal one resizes rows.
    setCursor(vertical ? Qt::SplitHCursor : Qt::SplitVCursor);
    update();
}

void TilingDivider::setGripColor(const QColor &color)
{
    if (m_grip == color)
        return;
    m_grip = color;
    update();
}

void TilingDivider::setLabel(const QString &label)
{
    // Guarded so the label, set again on every relayout, only reassigns the accessible name and
    // tooltip when it actually changes.
    if (accessibleName() != label) {
        setAccessibleName(label);
        setToolTip(label);
    }
}

void TilingDivider::increase()
{
    // Both steps do nothing until relayout has handed the divider its handlers.
    if (m_handlers.step)
        m_handlers.step(1);
}

void TilingDivider::decrease()
{
    if (m_handlers.step)
        m_handlers.step(-1);
}

void TilingDivider::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QSizeF grip = m_vertical ? QSizeF(tiling::kGripThickness, tiling::kGripLength)
                                   : QSizeF(tiling::kGripLength, tiling::kGripThickness);
    // The grip is centred in the widget; its shape follows the orientation, e.g. a vertical bar
    // gets a grip kGripThickness wide and kGripLength tall.
    const QRectF box(QPointF(width() / 2.0, height() / 2.0) - QPointF(grip.width() / 2, grip.height() / 2), grip);
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_grip);
    painter.drawRoundedRect(box, 2, 2);
    if (hasFocus()) {
        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(m_grip, 1, Qt::DotLine));
        // The half-pixel inset keeps the 1-pixel dotted focus outline on whole pixels inside the
        // widget.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
}

void TilingDivider::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    const QPointF at = event->globalPosition();
    // Only the coordinate along the drag axis is kept: x for a vertical bar, y for a horizontal
    // one. Global coordinates are used because the divider itself moves under the pointer as the
    // layout follows the drag.
    m_dragFrom = m_vertical ? at.x() : at.y();
}

void TilingDivider::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_dragFrom)
        return QWidget::mouseMoveEvent(event);
    const QPointF at = event->globalPosition();
    const double now = m_vertical ? at.x() : at.y();
    // Deltas are measured from the previous move, not from the press, so each handler call carries
    // only new movement; e.g. a press at x=100 then moves at 104 and 109 send 4 and then 5.
    const double delta = now - *m_dragFrom;
    m_dragFrom = now;
    if (delta != 0 && m_handlers.drag)
        m_handlers.drag(delta);
}

void TilingDivider::mouseReleaseEvent(QMouseEvent *event)
{
    // A release without a press on this divider, or of another button, goes to QWidget instead.
    if (!m_dragFrom || event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_dragFrom.reset();
    // dragFinished fires once per left-button press and release, whether or not the pointer moved.
    if (m_handlers.dragFinished)
        m_handlers.dragFinished();
}

void TilingDivider::keyPressEvent(QKeyEvent *event)
{
    // Only unmodified keys (the keypad flag is allowed) step the divider, so e.g. Shift+Right goes
    // to QWidget; Right or Down increase and Left or Up decrease, matching the bar's axis.
    const bool plain = !(event->modifiers() & ~Qt::KeypadModifier);
    const int forward = m_vertical ? Qt::Key_Right : Qt::Key_Down;
    const int backward = m_vertical ? Qt::Key_Left : Qt::Key_Up;
    if (plain && event->key() == forward)
        increase();
    else if (plain && event->key() == backward)
        decrease();
    else
        QWidget::keyPressEvent(event);
}

// --- TilingCanvas -----------------------------------------------------------------

TilingCanvas::TilingCanvas(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tiling-canvas"));
    m_viewport = new QWidget(this);
    m_viewport->setObjectName(QStringLiteral("tiling-chain"));
    m_scrollBar = new QScrollBar(Qt::Horizontal, this);
    m_scrollBar->setObjectName(QStringLiteral("tiling-chain-scroll"));
    m_scrollBar->setAccessibleName(uiText(QStringLiteral("canvasScroll")));
    m_scrollBar->hide();
    // relayout sets the scroll bar's value itself; the guard stops that echo from calling
    // setOffset and relayout again.
    connect(m_scrollBar, &QScrollBar::valueChanged, this, [this](int value) {
        if (!m_layingOut)
            setOffset(value);
    });

    m_empty = new QWidget(this);
    m_empty->setObjectName(QStringLiteral("empty-canvas"));
    auto *column = new QVBoxLayout(m_empty);
    column->addStretch(1);
    m_emptyIcon = new QLabel(m_empty);
    m_emptyIcon->setObjectName(QStringLiteral("empty-canvas-icon"));
    m_emptyIcon->setAlignment(Qt::AlignCenter);
    m_emptyTitle = new QLabel(m_empty);
    m_emptyTitle->setObjectName(QStringLiteral("empty-canvas-title"));
    m_emptyTitle->setAlignment(Qt::AlignCenter);
    m_emptyTitle->setFont(fontWith(font(), 16, QFont::Bold));
    m_emptyText = new QLabel(m_empty);
    m_emptyText->setObjectName(QStringLiteral("empty-canvas-text"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    m_emptyText->setWordWrap(true);
    // The picture has its own fixed size: centred over the text.
    column->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    column->addWidget(m_emptyTitle);
    column->addWidget(m_emptyText);
    column->addStretch(1);
    m_empty->hide();

    // The motion layer is a child of the viewport, so windows moving between places are drawn in
    // the same coordinates as the chain.
    m_motionLayer = new detail::MotionLayer(m_viewport);
    m_motionLayer->hide();

    m_scroll = new QVariantAnimation(this);
    m_scroll->setDuration(tiling::kAnimationMs);
    m_scroll->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_scroll, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        // The running check ignores valueChanged emitted while start and end values are set on a
        // stopped animation, so only real ticks move the offset.
        if (m_scroll->state() == QAbstractAnimation::Running)
            setOffset(value.toDouble());
    });
    connect(m_scroll, &QVariantAnimation::finished, this, [this] {
        // The end value is applied exactly on finish, since the last tick may land short of it;
        // then the pending done callback runs.
        setOffset(m_scroll->endValue().toDouble());
        finishScroll();
    });
}

TilingCanvas::~TilingCanvas()
{
    // Stops the animation before the canvas's members go, so no further tick reaches setOffset
    // during destruction.
    m_scroll->stop();
}

void TilingCanvas::setState(TilingWorkspaceState *state)
{
    // Stopping first runs any pending done callback while the old state is still set; every frame
    // is then dropped because each was built against the old state.
    stopChainScroll();
    for (const QString &id : m_frames.keys())
        dropFrame(id);
    m_state = state;
    // The stored offset is read for the current axis, since the state keeps a scroll position per
    // rows flag.
    m_offset = state ? state->chainScroll(state->layout().rows()) : 0;
}

void TilingCanvas::setBodyInputs(const DashboardInputs &inputs)
{
    m_bodyInputs = inputs;
    // The flag tells frames built later whether there are inputs to hand on; before the first call
    // none are passed.
    m_bodyInputsSet = true;
    for (TilingWindowFrame *frame : std::as_const(m_frames))
        frame->setBodyInputs(inputs);
}

void TilingCanvas::rebuild(const FrameLook &lookTemplate)
{
    m_lookTemplate = lookTemplate;
    const bool dark = lookTemplate.colors.dark;
    setIconPixmap(m_emptyIcon, QStringLiteral("dashboard"), lookTemplate.colors.onPage, 42);
    for (QLabel *label : {m_emptyTitle, m_emptyText}) {
        QPalette palette = label->palette();
        // The empty-canvas texts are plain white on dark themes and black on light ones, set
        // through the palette.
        palette.setColor(QPalette::WindowText, dark ? QColor(Qt::white) : QColor(Qt::black));
        label->setPalette(palette);
    }
    setTextIfChanged(m_emptyTitle, uiText(QStringLiteral("emptyCanvas")));
    setTextIfChanged(m_emptyText, uiText(QStringLiteral("emptyCanvasHint")));
    relayout();
}

TilingWindowFrame *TilingCanvas::frameAtSlot(int slot) const
{
    if (!m_state)
        return nullptr;
    // Null when there is no state or no frame exists for the id at that slot.
    return m_frames.value(m_state->layout().at(slot));
}

TilingWindowFrame *TilingCanvas::ensureFrame(const QString &windowId)
{
    if (TilingWindowFrame *existing = m_frames.value(windowId))
        return existing;
    auto *frame = new TilingWindowFrame(windowId, m_state, this, m_viewport);
    frame->setMotionLayer(m_motionLayer);
    // Counts only frames newly created; a reused frame is not counted.
    ++m_bodiesBuilt;
    m_frames.insert(windowId, frame);
    if (m_bodyInputsSet)
        frame->setBodyInputs(m_bodyInputs);
    return frame;
}

void TilingCanvas::dropFrame(const QString &windowId)
{
    TilingWindowFrame *frame = m_frames.take(windowId);
    if (!frame)
        return;
    // A header drag in progress is cancelled first so it does not outlive its frame.
    if (frame->headerLabel()->dragging())
        frame->headerLabel()->cancelDrag();
    // Later: the frame may be the sender of the change that removes it.
    frame->hide();
    frame->deleteLater();
}

TilingDivider *TilingCanvas::ensureDivider(const QString &key, bool vertical)
{
    TilingDivider *divider = m_dividers.value(key);
    if (!divider) {
        divider = new TilingDivider(vertical, m_viewport);
        divider->setObjectName(QStringLiteral("tiling-divider-") + key);
        m_dividers.insert(key, divider);
    }
    divider->setVertical(vertical);
    return divider;
}

void TilingCanvas::relayout()
{
    // Calls made while a layout is already running return at once; the scope guard clears the flag
    // on every exit, including the early ones below.
    if (m_layingOut)
        return;
    m_layingOut = true;
    const auto done = qScopeGuard([this] { m_layingOut = false; });
    // Without a state only the placeholder and the scroll bar are hidden; existing frames and
    // dividers stay as they are.
    if (!m_state) {
        m_empty->hide();
        m_scrollBar->hide();
        return;
    }
    const TilingLayout &layout = m_state->layout();
    m_rows = layout.rows();
    const QRect area = rect();
    const std::optional<int> maximized = m_state->maximizedSlot();
    // The placeholder shows exactly when no slot is occupied, and always covers the whole canvas.
    const bool empty = layout.occupied().isEmpty();
    m_empty->setVisible(empty);
    m_empty->setGeometry(area);

    QSet<QString> wantedFrames;
    QSet<QString> wantedDividers;
    QList<QPointer<TilingWindowFrame>> placedFrames;
    const auto frameLook = [&](int slot) {
        FrameLook look = m_lookTemplate;
        look.slot = slot;
        look.active = slot == m_state->activeSlot();
        look.rows = m_rows;
        look.maximized = maximized.has_value();
        // Slots pair into groups of two here, so slots 4 and 5 both read the joined flag of group
        // 2.
        look.joined = layout.joined().value(slot / 2);
        look.dockZone = m_state->dockHints().value(slot);
        return look;
    };
    const auto showFrame = [&](int slot, const QRect &rect) {
        const QString id = layout.at(slot);
        TilingWindowFrame *frame = ensureFrame(id);
        wantedFrames.insert(id);
        frame->setLook(frameLook(slot));
        // A captured rectangle, if any, is where the window starts its move from; a null one means
        // the frame does not set off from elsewhere.
        frame->setMotion(m_state->motionGeneration(),
            m_state->capturedRects().value(id, QRect()).isNull()
                ? std::nullopt
                : std::optional<QRect>(m_state->capturedRects().value(id)));
        // Geometry and visibility are only touched when they differ, so an unchanged window is not
        // resized or re-shown on every pass.
        if (frame->geometry() != rect)
            frame->setGeometry(rect);
        if (!frame->isVisible())
            frame->show();
        placedFrames.append(frame);
    };

    if (empty) {
        m_scrollBar->hide();
        m_geometry = tiling::ChainGeometry();
        // With nothing open the state records a zero group extent and no visible groups.
        m_state->setChainGeometry(0, {});
    } else if (maximized) {
        m_scrollBar->hide();
        m_viewport->setGeometry(area);
        showFrame(*maximized, QRect(QPoint(0, 0), area.size()));
        // The maximized frame fills the whole area and is raised over any other still showing.
        m_frames.value(layout.at(*maximized))->raise();
        // The others stay built but out of sight until the window is restored.
        for (auto it = m_frames.cbegin(); it != m_frames.cend(); ++it) {
            // Every frame whose window is still in the layout counts as wanted, so the cleanup
            // below keeps it; a frame whose id has left the layout is dropped as usual.
            if (layout.contains(it.key()))
                wantedFrames.insert(it.key());
            if (it.key() != layout.at(*maximized))
                it.value()->hide();
        }
        // The extent is taken along the chain axis (height for rows, width for columns), so the
        // state still gets a group extent and group list while a window is maximized.
        m_state->setChainGeometry(tiling::groupExtent(m_rows ? area.height() : area.width(),
                                      int(layout.groups().size()), layout.horizontal(), m_rows),
            layout.groups());
    } else {
        m_offset = m_state->chainScroll(m_rows);
        // This first pass over the full area only decides whether the chain scrolls at all.
        tiling::ChainGeometry chain = tiling::chainGeometry(layout, area.size(), m_offset);
        if (chain.scrolls) {
            m_scrollBar->setOrientation(m_rows ? Qt::Vertical : Qt::Horizontal);
            const int thickness = m_rows ? m_scrollBar->sizeHint().width() : m_scrollBar->sizeHint().height();
            // When it does, the scroll bar's thickness is taken off the cross side and the offset
            // is clamped to the largest one that inner size allows before the geometry is
            // recomputed; e.g. an offset of 900 with a maximum of 700 becomes 700.
            const QSize inner = m_rows ? QSize(area.width() - thickness, area.height())
                                       : QSize(area.width(), area.height() - thickness);
            const double clamped = std::clamp(m_offset, 0.0, tiling::chainGeometry(layout, inner, 0).maxOffset());
            chain = tiling::chainGeometry(layout, inner, clamped);
            m_offset = clamped;
            m_viewport->setGeometry(QRect(QPoint(0, 0), inner));
            m_scrollBar->setGeometry(m_rows ? QRect(inner.width(), 0, thickness, area.height())
                                            : QRect(0, inner.height(), area.width(), thickness));
            // The range runs to the rounded-up maximum offset and a page is one visible canvas
            // extent; the setValue below is ignored by the valueChanged handler because
            // m_layingOut is set.
            m_scrollBar->setRange(0, int(std::ceil(chain.maxOffset())));
            m_scrollBar->setPageStep(int(chain.canvasExtent));
            m_scrollBar->setSingleStep(40);
            m_scrollBar->setValue(int(std::lround(m_offset)));
            m_scrollBar->show();
        } else {
            // A chain that fits is shown from its start, so any stored offset is reset to 0 and
            // written back below.
            m_offset = 0;
            chain = tiling::chainGeometry(layout, area.size(), 0);
            m_viewport->setGeometry(area);
            m_scrollBar->hide();
        }
        m_geometry = chain;
        // Writing back the clamped offset keeps the state in step with what is shown and with the
        // scroll bar.
        m_state->setChainScroll(m_rows, m_offset);
        m_state->setChainGeometry(chain.groupExtent, chain.visibleGroups);

        for (const tiling::ChainGroup &item : chain.items) {
            for (const tiling::ChainWindow &window : item.windows)
                showFrame(window.slot, placed(window.rect, m_offset, m_rows));
            for (const tiling::ChainDivider &line : item.dividers) {
                // Keys combine the divider kind and the group position, so the same bar keeps its
                // widget across passes; e.g. a bar between groups at position 3 is "groups-3".
                const QString key = (line.betweenSlots ? QStringLiteral("slots-") : QStringLiteral("groups-"))
                    + QString::number(item.position);
                wantedDividers.insert(key);
                // Between groups the bar stands across the chain; between
                // slots it lies along it.
                const bool vertical = line.betweenSlots ? m_rows : !m_rows;
                TilingDivider *divider = ensureDivider(key, vertical);
                divider->setGripColor(m_lookTemplate.colors.frame);
                // Labels follow orientation: a vertical bar is read as column widths, a horizontal
                // one as window heights.
                const bool widths = vertical;
                divider->setLabel(widths ? columnWidthsText() : windowHeightsText());
                const int group = line.group;
                const double canvasExtent = chain.canvasExtent;
                // Slot drags become fractions of the room left beside the divider; e.g. a 30-pixel
                // drag across 600 pixels of room changes the ratio by 0.05. The max keeps the
                // divisor at least 1.
                const double crossRoom = std::max(1.0, item.crossExtent - tiling::kDividerThickness);
                // Handlers hold the state through a QPointer, so one called after the state is
                // gone does nothing.
                QPointer<TilingWorkspaceState> state = m_state;
                TilingDivider::Handlers handlers;
                if (line.betweenSlots) {
                    handlers.drag = [state, group, crossRoom](double pixels) {
                        if (state)
                            state->dragVertical(group, pixels / crossRoom);
                    };
                    handlers.step = [state, group](int direction) {
                        if (state)
                            state->stepVertical(group, direction * tiling::kRatioStep);
                    };
                } else {
                    // Group drags are measured against the visible canvas extent, e.g. 40 pixels
                    // over an 800-pixel canvas moves by 0.05; a zero extent sends nothing.
                    handlers.drag = [state, canvasExtent](double pixels) {
                        if (state && canvasExtent > 0)
                            state->dragHorizontal(pixels / canvasExtent);
                    };
                    handlers.step = [state](int direction) {
                        if (state)
                            state->stepHorizontal(direction * tiling::kRatioStep);
                    };
                }
                handlers.dragFinished = [state] {
                    if (state)
                        state->finishDividerDrag();
                };
                divider->setHandlers(std::move(handlers));
                const QRect rect = placed(line.rect, m_offset, m_rows);
                if (divider->geometry() != rect)
                    divider->setGeometry(rect);
                divider->show();
                // Raised so each bar stays above the frames it sits between.
                divider->raise();
            }
        }
    }

    // keys() returns a copy, so frames can be removed from m_frames while walking it.
    for (const QString &id : m_frames.keys()) {
        if (!wantedFrames.contains(id))
            dropFrame(id);
    }
    // Dividers no longer in the chain are hidden and deleted later, erasing through the iterator
    // to keep the walk valid.
    for (auto it = m_dividers.begin(); it != m_dividers.end();) {
        if (wantedDividers.contains(it.key())) {
            ++it;
            continue;
        }
        it.value()->hide();
        it.value()->deleteLater();
        it = m_dividers.erase(it);
    }
    // Every window is in its new place: those that came from elsewhere set
    // off from there, drawn over everything else until they arrive.
    m_motionLayer->setGeometry(QRect(QPoint(0, 0), m_viewport->size()));
    m_motionLayer->raise();
    // Frames are held by QPointer, so one destroyed before this point is skipped.
    for (const QPointer<TilingWindowFrame> &frame : std::as_const(placedFrames)) {
        if (frame)
            frame->afterLayout();
    }
    // The drag card is raised last so it stays above everything this pass raised, including the
    // motion layer.
    if (m_dragCard && m_dragCard->isVisible())
        m_dragCard->raise();
}

void TilingCanvas::setOffset(double offset)
{
    if (!m_state)
        return;
    // Clamping uses the geometry of the last layout; e.g. with a maximum of 700, a target of -20
    // becomes 0 and 750 becomes 700.
    const double clamped = std::clamp(offset, 0.0, m_geometry.maxOffset());
    // Only an offset that is already exactly in place is skipped: a pan
    // whose last step lands a hair short of its end must still reach it, or
    // the window it scrolled out of view keeps a sliver on screen and stays
    // built.
    if (clamped == m_offset && clamped == m_state->chainScroll(m_rows))
        return;
    // The offset goes to the state first; relayout then reads it back and may clamp it again for
    // the new size.
    m_state->setChainScroll(m_rows, clamped);
    relayout();
}

std::optional<WorkspaceView::ChainMetrics> TilingCanvas::chainMetrics() const
{
    // No metrics when there is nothing to scroll through: no state, a maximized window, an empty
    // layout or a zero-length canvas.
    if (!m_state || m_state->maximizedSlot() || m_state->layout().occupied().isEmpty() || m_geometry.canvasExtent <= 0)
        return std::nullopt;
    return WorkspaceView::ChainMetrics {m_offset, m_geometry.canvasExtent, m_geometry.maxOffset()};
}

void TilingCanvas::scrollChain(double target, bool animate, std::function<void()> done)
{
    stopChainScroll();
    // A move shorter than half a pixel, or any unanimated one, is applied at once and done runs
    // immediately.
    if (!animate || std::abs(target - m_offset) < 0.5) {
        setOffset(target);
        if (done)
            done();
        return;
    }
    // done is held until the animation finishes or is stopped; both paths hand it to finishScroll.
    m_scrollDone = std::move(done);
    m_scroll->setStartValue(m_offset);
    m_scroll->setEndValue(target);
    m_scroll->start();
}

void TilingCanvas::stopChainScroll()
{
    // Only a running animation is stopped and finished, so done runs at most once per scroll.
    if (m_scroll->state() != QAbstractAnimation::Running)
        return;
    m_scroll->stop();
    finishScroll();
}

bool TilingCanvas::scrollRunning() const
{
    return m_scroll->state() == QAbstractAnimation::Running;
}

void TilingCanvas::finishScroll()
{
    // The callback is moved out and the member cleared before it runs, so a done that starts a new
    // scroll can store its own callback without losing it.
    std::function<void()> done = std::move(m_scrollDone);
    m_scrollDone = nullptr;
    if (done)
        done();
}

void TilingCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // A resize changes the area the chain is laid out in, so the whole layout runs again.
    relayout();
}

void TilingCanvas::wheelEvent(QWheelEvent *event)
{
    if (!m_geometry.scrolls || !m_state || m_state->maximizedSlot()) {
        QWidget::wheelEvent(event);
        return;
    }
    // Either wheel direction scrolls the chain along its axis.
    const QPoint pixels = event->pixelDelta();
    const QPoint angle = event->angleDelta();
    double delta = 0;
    if (!pixels.isNull())
        delta = std::abs(pixels.x()) > std::abs(pixels.y()) ? pixels.x() : pixels.y();
    else
        delta = (std::abs(angle.x()) > std::abs(angle.y()) ? angle.x() : angle.y()) / 120.0 * 60.0;
    stopChainScroll();
    // A positive delta (wheel up or left) moves toward the start of the chain; a running animated
    // scroll is stopped first so it does not pull the offset back.
    setOffset(m_offset - delta);
    event->accept();
}

// --- docking --------------------------------------------------------------------

TilingWindowFrame *TilingCanvas::dropTargetAt(const QString &windowId, QPoint globalPosition) const
{
    // Only windows whose tool part is a known tool can be docked; for anything else no target is
    // found.
    if (!TilingLayout::isToolId(TilingLayout::toolOf(windowId)))
        return nullptr;
    for (TilingWindowFrame *frame : std::as_const(m_frames)) {
        // The dragged window itself and hidden frames, such as those behind a maximized window,
        // are never targets.
        if (!frame->isVisible() || frame->windowId() == windowId)
            continue;
        if (frame->rect().contains(frame->mapFromGlobal(globalPosition)))
            return frame;
    }
    return nullptr;
}

void TilingCanvas::clearDockHints()
{
    if (!m_state)
        return;
    // The slots are collected before clearing, so the hints can be removed while walking them.
    const QList<int> hinted = m_state->dockHints().keys();
    for (const int slot : hinted)
        m_state->setDockHint(slot, QString());
}

void TilingCanvas::headerDragMoved(const QString &windowId, QPoint globalPosition)
{
    if (!m_state)
        return;
    // The floating card is created on the first drag move and reused after; it ignores the mouse,
    // so it never sits between the pointer and the frame below.
    if (!m_dragCard) {
        auto *card = new QLabel(this);
        card->setObjectName(QStringLiteral("drag-card"));
        card->setAttribute(Qt::WA_TransparentForMouseEvents);
        card->setContentsMargins(14, 8, 14, 8);
        card->setAutoFillBackground(true);
        card->setFont(fontWith(font(), font().pointSizeF(), QFont::DemiBold));
        auto *shadow = new QGraphicsDropShadowEffect(card);
        shadow->setBlurRadius(16);
        shadow->setOffset(0, 4);
        shadow->setColor(QColor(0, 0, 0, 90));
        card->setGraphicsEffect(shadow);
        m_dragCard = card;
    }
    auto *card = static_cast<QLabel *>(m_dragCard);
    card->setText(headerLabel(windowId));
    card->adjustSize();
    // The card follows the pointer, 12 pixels right and down, so it does not cover the drop point.
    card->move(mapFromGlobal(globalPosition) + QPoint(12, 12));
    card->show();
    card->raise();

    TilingWindowFrame *target = dropTargetAt(windowId, globalPosition);
    const int targetSlot = target ? target->slot() : -1;
    // Hints on every other slot are cleared, so only the frame under the pointer shows a zone.
    for (const int slot : m_state->dockHints().keys()) {
        if (slot != targetSlot)
            m_state->setDockHint(slot, QString());
    }
    if (target) {
        const QString zone
            = tiling::dockZone(target->mapFromGlobal(globalPosition), QSizeF(target->size()), m_state->layout().rows());
        m_state->setDockHint(targetSlot, zone);
    }
}

void TilingCanvas::headerDropped(const QString &windowId, QPoint globalPosition)
{
    if (m_dragCard)
        m_dragCard->hide();
    if (!m_state)
        return;
    TilingWindowFrame *target = dropTargetAt(windowId, globalPosition);
    // Dropping outside any frame changes no layout and only clears the hints.
    if (!target) {
        clearDockHints();
        return;
    }
    // The zone is where the pointer let go.
    const QString zone
        = tiling::dockZone(target->mapFromGlobal(globalPosition), QSizeF(target->size()), m_state->layout().rows());
    const int slot = target->slot();
    // The hint is set from the release point before dock is called, so it reflects the drop and
    // not the last move.
    m_state->setDockHint(slot, zone);
    m_state->dock(windowId, slot);
}

void TilingCanvas::headerDragCancelled(const QString &)
{
    if (m_dragCard)
        m_dragCard->hide();
    // Cancelling hides the card and clears every hint, leaving the layout as it was.
    clearDockHints();
}

} // namespace corvane
