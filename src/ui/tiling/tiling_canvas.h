#pragma once

// The canvas of the workspace: the chain of groups scrolling along its
// axis (only the groups in view are built), the dividers that resize
// groups and slots, a maximized window filling it all, or the empty canvas.
// It also carries a dragged window header to its drop target.

#include "ui/tiling/chain_geometry.h"
#include "ui/tiling/tiling_style.h"
#include "ui/tiling/window_frame.h"
#include "ui/tiling/workspace_state.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QScrollBar;
class QVariantAnimation;

namespace corvane {

namespace detail {
class MotionLayer;
}

// A divider between groups (across the chain) or between the two slots of
// a group. Dragging it changes a ratio continuously and saves when the drag
// ends; the arrow keys and the accessibility actions step it by 0.05.
class TilingDivider : public QWidget {
    Q_OBJECT

public:
    struct Handlers {
        std::function<void(double pixels)> drag; // along the divider's own axis
        std::function<void()> dragFinished;
        std::function<void(int direction)> step; // +1 or -1
    };

    // `vertical`: a vertical bar (resized by horizontal drags).
    TilingDivider(bool vertical, QWidget *parent = nullptr);

    void setHandlers(Handlers handlers) { m_handlers = std::move(handlers); }
    void setVertical(bool vertical);
    bool isVertical() const { return m_vertical; }
    void setGripColor(const QColor &color);
    void setLabel(const QString &label);
    // The accessibility actions.
    void increase();
    void decrease();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_vertical;
    QColor m_grip;
    Handlers m_handlers;
    std::optional<double> m_dragFrom;
};

class TilingCanvas : public QWidget, public HeaderDragHandler {
    Q_OBJECT

public:
    explicit TilingCanvas(QWidget *parent = nullptr);
    ~TilingCanvas() override;

    // A fresh state (another repository): every window is built again.
    void setState(TilingWorkspaceState *state);
    // Lays the canvas out from the state again.
    void rebuild(const FrameLook &lookTemplate);
    // The root state's data for the window bodies.
    void setBodyInputs(const DashboardInputs &inputs);

    TilingWindowFrame *frame(const QString &windowId) const { return m_frames.value(windowId); }
    TilingWindowFrame *frameAtSlot(int slot) const;
    QList<TilingWindowFrame *> frames() const { return m_frames.values(); }
    QList<TilingDivider *> dividers() const { return m_dividers.values(); }
    QScrollBar *scrollBar() const { return m_scrollBar; }
    const tiling::ChainGeometry &geometry() const { return m_geometry; }
    // How many window bodies this canvas has built so far.
    quint64 bodiesBuilt() const { return m_bodiesBuilt; }

    double offset() const { return m_offset; }
    std::optional<WorkspaceView::ChainMetrics> chainMetrics() const;
    void scrollChain(double target, bool animate, std::function<void()> done);
    void stopChainScroll();
    bool scrollRunning() const;

    // HeaderDragHandler
    void headerDragMoved(const QString &windowId, QPoint globalPosition) override;
    void headerDropped(const QString &windowId, QPoint globalPosition) override;
    void headerDragCancelled(const QString &windowId) override;
    // The card the pointer carries while a header is dragged.
    QWidget *dragCard() const { return m_dragCard; }
    // Draws the windows while they move.
    detail::MotionLayer *motionLayer() const { return m_motionLayer; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void relayout();
    void setOffset(double offset);
    void finishScroll();
    TilingWindowFrame *ensureFrame(const QString &windowId);
    void dropFrame(const QString &windowId);
    TilingDivider *ensureDivider(const QString &key, bool vertical);
    // The frame under a global position that would accept `windowId`.
    TilingWindowFrame *dropTargetAt(const QString &windowId, QPoint globalPosition) const;
    void clearDockHints();

    QPointer<TilingWorkspaceState> m_state;
    FrameLook m_lookTemplate;
    DashboardInputs m_bodyInputs;
    bool m_bodyInputsSet = false;
    tiling::ChainGeometry m_geometry;
    double m_offset = 0;
    bool m_rows = false;
    bool m_layingOut = false;
    quint64 m_bodiesBuilt = 0;

    QWidget *m_viewport;
    QScrollBar *m_scrollBar;
    QWidget *m_empty;
    QLabel *m_emptyIcon;
    QLabel *m_emptyTitle;
    QLabel *m_emptyText;
    QHash<QString, TilingWindowFrame *> m_frames;
    QHash<QString, TilingDivider *> m_dividers;
    QVariantAnimation *m_scroll;
    std::function<void()> m_scrollDone;
    QWidget *m_dragCard = nullptr;
    detail::MotionLayer *m_motionLayer;
};

} // namespace corvane
