#pragma once

// The keyboard-driven workspace of the tiling mode: the toolbar, the status
// line, the notice of an unfinished merge or revert, and the canvas with
// the tool windows. One state per repository: another repository starts a
// fresh workspace (active window, pane memories, scroll positions), while
// the layout, shortcuts, appearance and scratchpads of the root state carry
// over.

#include "ui/tiling/tiling_canvas.h"
#include "ui/tiling/workspace_keys.h"
#include "ui/tiling/workspace_state.h"
#include "ui/views/dashboard_inputs.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QToolButton;

namespace corvane {

class ElidedLabel;
class TransferBar;

class TilingWorkspace : public QWidget, public WorkspaceView {
    Q_OBJECT

public:
    explicit TilingWorkspace(QWidget *parent = nullptr);
    ~TilingWorkspace() override;

    // After every change of the root state; `inputs.tiling` must be set.
    void setInputs(const DashboardInputs &inputs);

    TilingWorkspaceState *state() const { return m_state; }
    TilingCanvas *canvas() const { return m_canvas; }
    WorkspaceKeys *keys() const { return m_keys; }
    // The "Open window" menu as last opened (rebuilt at each opening).
    QMenu *windowMenu() const { return m_windowMenu; }
    QToolButton *toolbarButton(const QString &command) const;
    QLabel *errorBadge() const { return m_errorBadge; }
    TransferBar *transferBar() const { return m_transfer; }

    // WorkspaceView
    std::optional<ChainMetrics> chainMetrics() const override;
    void scrollChain(double offset, bool animate, std::function<void()> done) override;
    void stopChainScroll() override;
    bool animationsDisabled() const override;
    bool windowBuilt(const QString &windowId) const override;
    void focusSlot(int slot) override;
    void focusWorkspace() override;
    void openWindowMenu() override;
    void openActionMenu(const QString &windowId) override;
    void focusCommitMessage(const QString &windowId) override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The toolbar's strip is as tall as the buttons plus, while the toolbar
    // is wider than the workspace, the scroll bar under them.
    void fitToolbarHeight();
    void startState(const QString &repositoryPath);
    void rebuild();
    void buildToolbar();
    void updateToolbar(const TilingColors &colors);
    void updateStatus();
    void updateOperationRow();
    void runCommand(const WorkspaceCommand &command);
    void fillWindowMenu();
    // Asks in a dialog over `parent`; false when there is no parent any more.
    static QCoro::Task<bool> askQuestion(QPointer<QWidget> parent, WorkspaceQuestion question);

    DashboardInputs m_inputs;
    QString m_repositoryPath;
    TilingWorkspaceState *m_state = nullptr;
    WorkspaceKeys *m_keys;
    bool m_focusedOnce = false;

    QScrollArea *m_toolbarScroll;
    QWidget *m_toolbar;
    QHash<QString, QToolButton *> m_buttons;
    QToolButton *m_previous;
    QToolButton *m_next;
    QToolButton *m_menuButton;
    QMenu *m_windowMenu;
    QLabel *m_errorBadge;
    QWidget *m_status;
    ElidedLabel *m_repositoryLine;
    QProgressBar *m_progress;
    TransferBar *m_transfer;
    QLabel *m_experimental;
    QWidget *m_operationRow;
    QLabel *m_operationNotice;
    QPushButton *m_operationPrimary;
    QPushButton *m_operationSecondary;
    TilingCanvas *m_canvas;
};

} // namespace corvane
