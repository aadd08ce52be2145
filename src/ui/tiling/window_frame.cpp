/*
 * Builds one tool window of the tiling workspace and the header label that drags it. A
 * WindowHeaderLabel turns a left press followed by a move past the platform drag distance into
 * calls on its HeaderDragHandler, which end in a drop on release or a cancel on Escape.
 * TilingWindowFrame stacks the header row over the tool body inside a rounded box it paints
 * itself. Its buttons and menu entries act on the workspace state for the slot last given by
 * setLook, and do nothing once that state is gone. setLook refreshes titles, icons, labels and the
 * dock preview, and the motion calls pass straight to the frame's TilingWindowMotion.
 */
#include "ui/tiling/window_frame.h"

#include "core/git/git_service.h"
#include "ui/common/icons.h"
#include "ui/common/theme.h"
#include "ui/common/ui_text.h"
#include "ui/common/view_parts.h"
#include "ui/tiling/chain_geometry.h"
#include "ui/tiling/tiling_texts.h"
#include "ui/tiling/tool_bodies.h"
#include "ui/tiling/window_motion.h"
#include "ui/tiling/workspace_state.h"
#include "ui/views/error_log.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvane {

namespace {

// Header and body start inside the outer margin plus the active border width, so the wider border
// drawn in paintEvent does not run under them.
constexpr int kContentInset = int(tiling::kWindowMargin + tiling::kActiveBorder);

QString dragTooltip()
{
    return uiText(QStringLiteral("dragHeaderHint"));
}

QToolButton *headerButton(QWidget *parent, const QString &objectName)
{
    return tilingIconButton(parent, objectName, 16);
}

// Drawn over a window while a header is dragged over it: where the dragged
// window would go. It takes no pointer input.
class DockPreview : public QWidget {
    Q_OBJECT

public:
    explicit DockPreview(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("dock-preview"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    // setLook calls this on every rebuild, so an unchanged zone, orientation and colour return
    // early without a repaint. An empty zone hides the preview.
    void setZone(const QString &zone, bool rows, const QColor &primary)
    {
        if (zone == m_zone && rows == m_rows && primary == m_primary)
            return;
        m_zone = zone;
        m_rows = rows;
        m_primary = primary;
        setVisible(!zone.isEmpty());
        update();
    }
    const QString &zone() const { return m_zone; }

    // The preview's box inside this widget.
    QRectF box() const
    {
        const double m = tiling::kPreviewMargin;
        // The zone's rectangle from dockPreviewRect, pulled in by kPreviewMargin on every side.
        return tiling::dockPreviewRect(m_zone, size(), m_rows).adjusted(m, m, -m, -m);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        if (m_zone.isEmpty())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF area = box();
        QColor fill = m_primary;
        fill.setAlphaF(0.28f);
        painter.setBrush(fill);
        painter.setPen(QPen(m_primary, 3));
        // Shrinking by 1.5, half the 3-pixel pen, keeps the whole stroke inside the box rather
        // than half outside it.
        painter.drawRoundedRect(area.adjusted(1.5, 1.5, -1.5, -1.5), tiling::kFrameRadius, tiling::kFrameRadius);

        // The "center" zone swaps the two windows; every other zone places the dragged window
        // beside this one.
        const QString text = m_zone == QLatin1String("center") ? uiText(QStringLiteral("swapWindows"))
                                                               : uiText(QStringLiteral("placeHere"));
        const QFontMetrics metrics(font());
        // The label card is the text plus 24 pixels of width and 12 of height, centred on the
        // preview box.
        const QSizeF card(metrics.horizontalAdvance(text) + 24, metrics.height() + 12);
        const QRectF cardRect(area.center() - QPointF(card.width() / 2, card.height() / 2), card);
        painter.setPen(Qt::NoPen);
        painter.setBrush(palette().color(QPalette::Window));
        painter.drawRoundedRect(cardRect, 8, 8);
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(cardRect, Qt::AlignCenter, text);
    }

private:
    QString m_zone;
    bool m_rows = false;
    QColor m_primary;
};

} // namespace

// --- WindowHeaderLabel ----------------------------------------------------------

WindowHeaderLabel::WindowHeaderLabel(QString windowId, HeaderDragHandler *handler, QWidget *parent)
    : QLabel(parent)
    , m_windowId(std::move(windowId))
    , m_handler(handler)
{
    setObjectName(QStringLiteral("window-header"));
    setTextFormat(Qt::PlainText);
    setCursor(Qt::OpenHandCursor);
    QFont bold = font();
    bold.setWeight(QFont::DemiBold);
    setFont(bold);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
}

QSize WindowHeaderLabel::minimumSizeHint() const
{
    // An ellipsis plus 4 pixels is enough. The label can shrink that far and leave room for the
    // buttons, because paintEvent elides the title to fit.
    return {fontMetrics().horizontalAdvance(QStringLiteral("…")) + 4, fontMetrics().height() + 8};
}

void WindowHeaderLabel::setDragging(bool dragging)
{
    if (m_dragging == dragging)
        return;
    m_dragging = dragging;
    setCursor(dragging ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
    update();
}

// Clearing the press point means a move with the button still held cannot start a new drag until
// the next press.
void WindowHeaderLabel::cancelDrag()
{
    if (!m_dragging)
        return;
    m_pressAt.reset();
    setDragging(false);
    m_handler->headerDragCancelled(m_windowId);
}

void WindowHeaderLabel::mousePressEvent(QMouseEvent *event)
{
    // Only a left press arms a drag. The press still reaches QLabel either way.
    if (event->button() == Qt::LeftButton)
        m_pressAt = event->position().toPoint();
    QLabel::mousePressEvent(event);
}

void WindowHeaderLabel::mouseMoveEvent(QMouseEvent *event)
{
    // Moves with no armed press, or with the left button no longer down, are ordinary label moves.
    if (!m_pressAt || !(event->buttons() & Qt::LeftButton)) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    if (!m_dragging) {
        // Nothing happens until the pointer has travelled the start distance in Manhattan length.
        // With a distance of 10, a move of 4 right and 5 down (9) is ignored, and 6 and 5 (11)
        // starts the drag.
        if ((event->position().toPoint() - *m_pressAt).manhattanLength() < QApplication::startDragDistance())
            return;
        setDragging(true);
        setFocus(Qt::MouseFocusReason); // Escape cancels the drag
    }
    // The handler gets a global position on each move, so it can find the window under the pointer
    // anywhere on the canvas.
    m_handler->headerDragMoved(m_windowId, event->globalPosition().toPoint());
}

void WindowHeaderLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // A drop needs both a drag in progress and the left button. A right release during a drag
    // neither drops nor ends it.
    const bool dropped = m_dragging && event->button() == Qt::LeftButton;
    if (event->button() == Qt::LeftButton)
        m_pressAt.reset();
    if (dropped) {
        setDragging(false);
        m_handler->headerDropped(m_windowId, event->globalPosition().toPoint());
        return;
    }
    QLabel::mouseReleaseEvent(event);
}

void WindowHeaderLabel::keyPressEvent(QKeyEvent *event)
{
    if (m_dragging && event->key() == Qt::Key_Escape) {
        cancelDrag();
        return;
    }
    QLabel::keyPressEvent(event);
}

void WindowHeaderLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The label stays in place, faded, while the window is carried.
    if (m_dragging)
        painter.setOpacity(0.4);
    painter.setPen(palette().color(QPalette::WindowText));
    // The title is elided on the right to the contents width, so a long name ends in an ellipsis
    // and never overlaps the buttons.
    const QString shown = fontMetrics().elidedText(text(), Qt::ElideRight, contentsRect().width());
    painter.drawText(contentsRect(), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, shown);
}

// --- TilingWindowFrame ----------------------------------------------------------

TilingWindowFrame::TilingWindowFrame(
    QString windowId, QPointer<TilingWorkspaceState> state, HeaderDragHandler *dragHandler, QWidget *parent)
    : QWidget(parent)
    , m_windowId(std::move(windowId))
    , m_state(std::move(state))
{
    // The object name carries the window id, so each frame can be found by name.
    setObjectName(QStringLiteral("tiling-window-") + m_windowId);
    setFocusPolicy(Qt::StrongFocus);
    // Only the rounded box is painted, so the corners outside it show whatever lies behind the
    // frame.
    setAttribute(Qt::WA_NoSystemBackground);

    auto *column = new QVBoxLayout(this);
    // The top margin is one pixel less than the other sides.
    column->setContentsMargins(kContentInset, kContentInset - 1, kContentInset, kContentInset);
    column->setSpacing(0);

    auto *headerRow = new QHBoxLayout;
    headerRow->setContentsMargins(8, 0, 2, 0);
    headerRow->setSpacing(0);
    m_header = new WindowHeaderLabel(m_windowId, dragHandler, this);
    m_header->setText(corvane::headerLabel(m_windowId));
    m_header->setToolTip(dragTooltip());
    headerRow->addWidget(m_header, 1);
    m_duplicate = headerButton(this, QStringLiteral("window-duplicate"));
    setButtonGlyph(m_duplicate, QStringLiteral("content_copy"));
    m_newGroup = headerButton(this, QStringLiteral("window-new-group"));
    m_actions = headerButton(this, QStringLiteral("window-actions"));
    setButtonGlyph(m_actions, QStringLiteral("more_vert"));
    m_maximize = headerButton(this, QStringLiteral("window-maximize"));
    m_close = headerButton(this, QStringLiteral("window-close"));
    setButtonGlyph(m_close, QStringLiteral("close"));
    for (QToolButton *button : {m_duplicate, m_newGroup, m_actions, m_maximize, m_close})
        headerRow->addWidget(button);
    column->addLayout(headerRow);

    m_bodyHost = new QWidget(this);
    m_bodyHost->setObjectName(QStringLiteral("window-body"));
    // The wallpaper shows through the window background only: cards inside
    // a window draw no surface of their own.
    m_bodyHost->setStyleSheet(QStringLiteral("QFrame[card=\"true\"] { background: transparent; border: none; }"));
    auto *bodyColumn = new QVBoxLayout(m_bodyHost);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    // Without a workspace state, the body gets a fresh memory that no other window shares.
    std::shared_ptr<PaneMemory> memory = m_state ? m_state->memory(m_windowId) : std::make_shared<PaneMemory>();
    m_body = makeToolBody(ToolBodyContext {m_windowId, m_state, memory});
    bodyColumn->addWidget(m_body);
    column->addWidget(m_bodyHost, 1);
    // Failures reported by the tool inside the body arrive here and are passed on through
    // reportError.
    setToolErrorReporter(m_bodyHost, [this](const QString &message) { reportError(message); });

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("window-action-menu"));
    // setLook later sets the texts of the first three menu actions by index, so the menu must be
    // built before it.
    buildMenu();

    // act wraps an operation on the state. The slot is read from m_look at click time, so the
    // button follows the latest setLook, and a vanished state makes the click do nothing.
    const auto act = [this](auto operation) {
        return [this, operation] {
            if (m_state)
                operation(m_state.data(), m_look.slot);
        };
    };
    connect(m_duplicate, &QToolButton::clicked, this,
        act([id = m_windowId](TilingWorkspaceState *s, int) { s->open(TilingLayout::toolOf(id), true); }));
    connect(m_newGroup, &QToolButton::clicked, this,
        act([](TilingWorkspaceState *s, int slot) { s->moveToNewGroup(slot); }));
    connect(m_maximize, &QToolButton::clicked, this,
        act([](TilingWorkspaceState *s, int slot) { s->toggleMaximize(slot); }));
    connect(m_close, &QToolButton::clicked, this, act([](TilingWorkspaceState *s, int slot) { s->closeWindow(slot); }));
    // popup() rather than a menu button: the menu must not run an event loop.
    connect(m_actions, &QToolButton::clicked, this, [this] { openActionMenu(); });

    m_preview = new DockPreview(this);
    m_motion = new detail::TilingWindowMotion(this);

    if (m_state) {
        // The rectangle callback holds only a guarded pointer, so after the frame is gone it
        // answers nullopt instead of touching freed memory.
        m_state->registerMotion(m_windowId, this,
            [frame = QPointer<TilingWindowFrame>(this)] { return frame ? frame->visualRect() : std::nullopt; });
    }
}

TilingWindowFrame::~TilingWindowFrame()
{
    // The pane forgets its loads and reloads when it is shown again; its
    // selections and texts stay.
    if (m_state) {
        m_state->unregisterMotion(m_windowId, this);
        if (const std::shared_ptr<PaneMemory> memory = m_state->paneMemories().value(m_windowId))
            memory->release();
    }
}

void TilingWindowFrame::buildMenu()
{
    m_menu->clear();
    // The menu entries follow the same pattern as the header buttons: the state is checked and the
    // current slot is read when the entry fires.
    const auto add = [this](const QString &objectName, auto operation) {
        QAction *action = m_menu->addAction(QString());
        action->setObjectName(objectName);
        connect(action, &QAction::triggered, this, [this, operation] {
            if (m_state)
                operation(m_state.data(), m_look.slot);
        });
    };
    add(QStringLiteral("menu-duplicate"),
        [id = m_windowId](TilingWorkspaceState *s, int) { s->open(TilingLayout::toolOf(id), true); });
    add(QStringLiteral("menu-new-group"), [](TilingWorkspaceState *s, int slot) { s->moveToNewGroup(slot); });
    add(QStringLiteral("menu-join"), [](TilingWorkspaceState *s, int slot) { s->join(slot); });
}

void TilingWindowFrame::setLook(const FrameLook &look)
{
    // Only the fields paintEvent reads can trigger a repaint: active, the frame, background and
    // primary colours, and whether a dock zone is shown. The first call always repaints.
    const bool repaint = !m_lookSet || look.active != m_look.active || look.colors.frame != m_look.colors.frame
        || look.colors.windowBackground != m_look.colors.windowBackground
        || look.dockZone.isEmpty() != m_look.dockZone.isEmpty() || look.colors.primary != m_look.colors.primary;
    // The icon glyphs depend only on rows and maximized, so they are set again only when one of
    // those changes, or on the first call.
    const bool iconsChanged = !m_lookSet || look.rows != m_look.rows || look.maximized != m_look.maximized;
    m_look = look;
    m_lookSet = true;

    const QString title = corvane::headerLabel(m_windowId);
    // The title and the accessible name are set only when the title changes, which avoids relayout
    // on every rebuild.
    if (m_header->text() != title) {
        m_header->setText(title);
        setAccessibleName(title);
    }
    m_header->setToolTip(dragTooltip());
    if (iconsChanged) {
        setButtonGlyph(m_newGroup, look.rows ? QStringLiteral("table_rows") : QStringLiteral("view_column"));
        m_maximize->setIcon(
            materialIcon(look.maximized ? QStringLiteral("close_fullscreen") : QStringLiteral("open_in_full")));
    }
    const QString duplicateLabel = uiText(QStringLiteral("openAnotherWindow"));
    setIconButtonLabel(m_duplicate, withShortcut(duplicateLabel, look.duplicateHint));
    setIconButtonLabel(m_newGroup, withShortcut(newGroupTitle(look.rows), look.newGroupHint));
    setIconButtonLabel(m_actions, withShortcut(uiText(QStringLiteral("windowActions")), look.actionsHint));
    const QString maximizeLabel
        = look.maximized ? uiText(QStringLiteral("restoreWindow")) : uiText(QStringLiteral("maximizeWindow"));
    setIconButtonLabel(m_maximize, withShortcut(maximizeLabel, look.maximizeHint));
    setIconButtonLabel(m_close, withShortcut(uiText(QStringLiteral("closeWindow")), look.closeHint));
    // The close button is disabled while the workspace reports busy.
    m_close->setEnabled(!look.busy);

    const QList<QAction *> actions = m_menu->actions();
    // Indexes 0, 1 and 2 are the duplicate, new-group and join entries, in the order buildMenu
    // adds them.
    actions.at(0)->setText(duplicateLabel);
    actions.at(1)->setText(newGroupTitle(look.rows));
    // A joined group offers a split, any other group a join, worded for rows or columns.
    if (look.joined)
        actions.at(2)->setText(look.rows ? uiText(QStringLiteral("splitRow")) : uiText(QStringLiteral("splitColumn")));
    else
        actions.at(2)->setText(look.rows ? uiText(QStringLiteral("joinRow")) : uiText(QStringLiteral("joinColumn")));

    // The cast holds because the constructor always creates m_preview as a DockPreview.
    static_cast<DockPreview *>(m_preview)->setZone(look.dockZone, look.rows, look.colors.primary);
    if (!look.dockZone.isEmpty())
        m_preview->raise();
    if (repaint)
        update();
}

void TilingWindowFrame::setBodyInputs(const DashboardInputs &inputs)
{
    m_body->setInputs(inputs);
}

void TilingWindowFrame::openActionMenu()
{
    // The menu opens at the bottom-left corner of the actions button, and popup() returns at once.
    m_menu->popup(m_actions->mapToGlobal(QPoint(0, m_actions->height())));
}

void TilingWindowFrame::setMotion(quint64 generation, std::optional<QRect> initialRect)
{
    m_motion->setGeneration(generation, initialRect);
}

void TilingWindowFrame::afterLayout()
{
    m_motion->afterLayout();
}

void TilingWindowFrame::setMotionLayer(detail::MotionLayer *layer)
{
    m_motion->setLayer(layer);
}

std::optional<QRect> TilingWindowFrame::visualRect() const
{
    return m_motion->visualRect();
}

bool TilingWindowFrame::moving() const
{
    return m_motion->running();
}

void TilingWindowFrame::reportError(const QString &message)
{
    // After the frame in which the failure appeared, and only while the
    // window still exists.
    QTimer::singleShot(0, this, [this, message] {
        // With no options or no reporter set, the message is dropped.
        if (!m_state || !m_state->options() || !m_state->options()->reportToolError)
            return;
        auto report = m_state->options()->reportToolError;
        // Credentials are redacted from the message before it reaches the reporter, and the
        // window's title is prefixed to it.
        report(
            corvane::windowTitle(m_windowId) + QStringLiteral(": ") + uiText(GitService::redactCredentials(message)));
    });
}

void TilingWindowFrame::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A dock zone is set only while a dragged header hovers here, and then the border takes the
    // primary colour at the active width.
    const bool hovered = !m_look.dockZone.isEmpty();
    const double width = hovered || m_look.active ? tiling::kActiveBorder : tiling::kBorder;
    const QColor border = hovered ? m_look.colors.primary : m_look.colors.frame;
    // The pen straddles its path, so adding half the width keeps the outer edge at the margin.
    // With a margin of 4 and a width of 2, the path sits at 5 and the stroke covers 4 to 6.
    const double inset = tiling::kWindowMargin + width / 2;
    const QRectF box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    painter.setPen(QPen(border, width));
    painter.setBrush(m_look.colors.windowBackground);
    painter.drawRoundedRect(box, tiling::kFrameRadius, tiling::kFrameRadius);
}

void TilingWindowFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The preview covers the whole frame, so the zone rectangles are computed against the frame's
    // full size.
    m_preview->setGeometry(rect());
}

} // namespace corvane

#include "window_frame.moc"
