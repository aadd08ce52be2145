#pragma once

// The frame of one tool window: the rounded box, the header with its
// buttons and action menu, the body, the drop preview while another
// window's header is dragged over it, and the hooks of window motion.

#include "ui/tiling/tiling_style.h"
#include "ui/views/dashboard_inputs.h"

#include <QLabel>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QMenu;
class QToolButton;

namespace corvane {

class ElidedLabel;
class TilingWorkspaceState;
class ToolBody;
namespace detail {
class MotionLayer;
class TilingWindowMotion;
} // namespace detail

// How a frame looks after a rebuild of the workspace.
struct FrameLook {
    int slot = -1;
    bool active = false;
    bool rows = false;
    bool busy = false;
    bool maximized = false; // a window (this one or not) is maximized
    bool joined = false; // the window's group is joined
    QString dockZone; // where a dragged header hovers over this window
    TilingColors colors;
    QString duplicateHint;
    QString newGroupHint;
    QString actionsHint;
    QString maximizeHint;
    QString closeHint;
};

// What dragging a header does; the canvas answers.
class HeaderDragHandler {
public:
    virtual ~HeaderDragHandler() = default;
    virtual void headerDragMoved(const QString &windowId, QPoint globalPosition) = 0;
    virtual void headerDropped(const QString &windowId, QPoint globalPosition) = 0;
    virtual void headerDragCancelled(const QString &windowId) = 0;
};

// The header label: the window's title and the handle to drag it by.
class WindowHeaderLabel : public QLabel {
    Q_OBJECT

public:
    WindowHeaderLabel(QString windowId, HeaderDragHandler *handler, QWidget *parent = nullptr);
    bool dragging() const { return m_dragging; }
    QSize minimumSizeHint() const override;
    void cancelDrag();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void setDragging(bool dragging);

    QString m_windowId;
    HeaderDragHandler *m_handler;
    std::optional<QPoint> m_pressAt;
    bool m_dragging = false;
};

class TilingWindowFrame : public QWidget {
    Q_OBJECT

public:
    TilingWindowFrame(QString windowId, QPointer<TilingWorkspaceState> state, HeaderDragHandler *dragHandler,
        QWidget *parent = nullptr);
    ~TilingWindowFrame() override;

    const QString &windowId() const { return m_windowId; }
    int slot() const { return m_look.slot; }
    const FrameLook &look() const { return m_look; }
    ToolBody *body() const { return m_body; }
    WindowHeaderLabel *headerLabel() const { return m_header; }
    QMenu *actionMenu() const { return m_menu; }

    void setLook(const FrameLook &look);
    void setBodyInputs(const DashboardInputs &inputs);
    // Opens the action menu below its button.
    void openActionMenu();
    // A new motion generation and where the window was drawn before the
    // change, if it was; window motion animates from there.
    void setMotion(quint64 generation, std::optional<QRect> initialRect);
    // The canvas has placed the window: its motion, if any, starts here.
    void afterLayout();
    void setMotionLayer(detail::MotionLayer *layer);
    // Where the window is drawn right now, in global coordinates.
    std::optional<QRect> visualRect() const;
    bool moving() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildMenu();
    void reportError(const QString &message);

    QString m_windowId;
    QPointer<TilingWorkspaceState> m_state;
    FrameLook m_look;
    bool m_lookSet = false;
    detail::TilingWindowMotion *m_motion;

    WindowHeaderLabel *m_header;
    QToolButton *m_duplicate;
    QToolButton *m_newGroup;
    QToolButton *m_actions;
    QToolButton *m_maximize;
    QToolButton *m_close;
    QMenu *m_menu;
    QWidget *m_bodyHost;
    ToolBody *m_body;
    QWidget *m_preview;
};

} // namespace corvane
