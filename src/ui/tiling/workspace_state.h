#pragma once

// The window manager of the tiling mode: which window is active or
// maximized, what each window remembers, and every operation that changes
// the layout (open, close, join, split, move, dock, maximize, focus,
// orientation, reset). It paints nothing: the workspace widget observes
// `changed` and answers the few questions about the canvas through
// `WorkspaceView`, so the operations can be driven without a screen.

#include "core/tiling/command_table.h"
#include "core/tiling/tiling_layout.h"
#include "ui/tiling/pane_memory.h"
#include "ui/tiling/tiling_options.h"
#include "ui/views/dashboard_inputs.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringList>

#include <qcorotask.h>

#include <functional>
#include <memory>
#include <optional>

namespace corvane {

// What the state needs from the canvas that shows it.
class WorkspaceView {
public:
    // The chain's scroll position in the current orientation.
    struct ChainMetrics {
        double offset = 0;
        double viewport = 0; // visible extent along the chain
        double maxOffset = 0;
    };

    virtual ~WorkspaceView() = default;
    // None while the chain is not on screen (empty or maximized canvas,
    // not laid out yet).
    virtual std::optional<ChainMetrics> chainMetrics() const = 0;
    // Scrolls the chain to `offset`, over 180 ms when `animate`; `done` runs
    // once the scroll has ended or was interrupted.
    virtual void scrollChain(double offset, bool animate, std::function<void()> done) = 0;
    // Stops a running scroll animation where it is.
    virtual void stopChainScroll() = 0;
    virtual bool animationsDisabled() const = 0;
    // Whether the window `windowId` is built on the canvas.
    virtual bool windowBuilt(const QString &windowId) const = 0;
    virtual void focusSlot(int slot) = 0;
    virtual void focusWorkspace() = 0;
    virtual void openWindowMenu() = 0;
    virtual void openActionMenu(const QString &windowId) = 0;
    // Puts the keyboard focus into the commit message of a changes window.
    virtual void focusCommitMessage(const QString &windowId) = 0;
};

// A question that needs a yes before the state goes on.
struct WorkspaceQuestion {
    QString title;
    QString text;
    QString confirm; // the confirming button, focused first; the other is "Cancel"
};
// Answers true for the confirming button; anything else (also closing the
// dialog) is false.
using WorkspaceAsker = std::function<QCoro::Task<bool>(WorkspaceQuestion)>;

class TilingWorkspaceState : public QObject {
    Q_OBJECT

public:
    // Measures where a window is drawn right now (its motion wrapper);
    // none when it is not laid out.
    using MotionMeasure = std::function<std::optional<QRect>()>;

    explicit TilingWorkspaceState(QObject *parent = nullptr);
    ~TilingWorkspaceState() override;

    // The root state's data and callbacks, after every change of it. A new
    // snapshot object counts as a reload of the repository.
    void setInputs(const DashboardInputs &inputs);
    void setView(WorkspaceView *view) { m_view = view; }
    void setAsker(WorkspaceAsker asker) { m_asker = std::move(asker); }

    const DashboardInputs &inputs() const { return m_inputs; }
    const TilingOptions *options() const { return m_inputs.tiling.get(); }
    const TilingLayout &layout() const;
    bool busy() const { return m_inputs.busy; }

    // --- state ----------------------------------------------------------
    int activeSlot() const { return m_activeSlot; }
    QString activeWindow() const { return layout().at(m_activeSlot); }
    std::optional<int> maximizedSlot() const { return m_maximizedSlot; }
    // The drop zone a dragged header hovers over, per slot.
    const QHash<int, QString> &dockHints() const { return m_dockHints; }
    const QHash<QString, QRect> &capturedRects() const { return m_capturedRects; }
    quint64 motionGeneration() const { return m_motionGeneration; }
    quint64 revealGeneration() const { return m_revealGeneration; }
    std::optional<double> panTarget() const { return m_panTarget; }
    const QHash<QString, QString> &lastWindowOfTool() const { return m_lastWindowOfTool; }
    const QHash<QString, std::shared_ptr<PaneMemory>> &paneMemories() const { return m_paneMemories; }
    const QHash<QString, QString> &closedStashDrafts() const { return m_closedStashDrafts; }
    const QHash<QString, QString> &closedCommitDrafts() const { return m_closedCommitDrafts; }
    double groupExtent() const { return m_groupExtent; }
    const QList<int> &visibleGroups() const { return m_visibleGroups; }
    // Scroll offsets of the chain, one per orientation.
    double chainScroll(bool rows) const { return rows ? m_rowScroll : m_columnScroll; }
    void setChainScroll(bool rows, double offset) { (rows ? m_rowScroll : m_columnScroll) = offset; }
    // Set by the canvas at each build.
    void setChainGeometry(double groupExtent, QList<int> visibleGroups);

    // --- operations -----------------------------------------------------
    // Focuses the window of the tool of `id` (the one used last), or opens
    // a new one: always with `duplicate`, and under `restore` when given.
    // Returns the window's slot.
    int open(const QString &id, bool duplicate = false, const std::optional<QString> &restore = std::nullopt);
    void closeWindow(int slot);
    // Splits a joined group; joins another, asking first when that closes
    // the neighbouring window.
    QCoro::Task<void> join(int slot);
    void moveToNewGroup(int slot);
    void moveActive(const QString &direction);
    void toggleMaximize(int slot);
    void focusSequential(int step);
    void changeOrientation(bool rows);
    // Asks, then closes every window.
    QCoro::Task<void> reset();
    // Notes and photo contents kept for windows that are not open.
    QStringList closedScratchpads() const;
    // Asks, then forgets the closed scratchpads.
    QCoro::Task<void> clearClosedScratchpads();
    // Drops the window `windowId` onto the window in `slot`, in the zone the
    // pointer hovered over.
    void dock(const QString &windowId, int slot);
    // Every layout change goes through here: motion capture, the change,
    // compaction, remapping of the active and maximized slots, release of
    // closed panes, a rebuild and a save.
    void change(const std::function<void()> &mutation, bool animate = true);
    // Scrolls the slot's group into view and focuses the window, then runs
    // `then`. A newer reveal, a pan or a press on the chain cancels it.
    void reveal(int slot, std::function<void()> then = {});
    // Scrolls the chain by one group extent per step; presses add up.
    void panCanvas(int step);
    // A pointer press, pan or wheel on the chain: pending reveals and pans stop.
    void cancelReveals();
    std::shared_ptr<PaneMemory> memory(const QString &windowId);

    // A command of the command table as its shortcut fires it: a tool, or a
    // command whose button stays usable while another runs (Cancel), even
    // while the root state is busy; any other command only when idle.
    void activateToolbar(const QString &name);
    // Runs `command` at once; its toolbar button decides when it may.
    void runCommand(const Command &command);
    // Whether `command` can run at all: the workspace's own always, a root
    // flow when the root state takes them.
    bool commandAvailable(const Command &command) const;
    void activateWindowAction(const QString &name);
    // Opens or focuses the changes window and focuses its commit message.
    void focusDraft();

    // --- what one window shows in another -------------------------------
    // Shows a change in the diff window `target`, or in the diff window used
    // last (opening one when there is none); a conflicted change opens the
    // conflict editor on its file instead.
    void selectFile(const GitChange &change, const std::optional<QString> &target = std::nullopt);
    // Shows a commit in the diff window used last, with `file` chosen in it
    // when the commit changed that file.
    void selectCommit(const GitCommit &commit, const std::optional<QString> &file = std::nullopt);
    // Who wrote each line of `path` at `revision`, in the blame window used
    // last (opening one when there is none).
    void showBlame(const QString &revision, const QString &path);
    // The commits that changed `path`, following renames, in the file
    // history window used last (opening one when there is none).
    void showFileHistory(const QString &path);
    // The file the diff window used last shows: a changed file (at HEAD) or
    // the file chosen in a commit. What a blame or file history window
    // opened on its own takes up.
    std::optional<FileTarget> fileInFocus() const;
    // Shows a stash's patch in the diff window used last.
    void showStash(const GitStash &stash);
    // Commits the own message of a second (or later) changes window and
    // clears it, unless the user has typed something else meanwhile.
    QCoro::Task<void> commitPane(QString windowId);
    // The amend toggle of such a window: on, the last commit's message
    // replaces its draft (kept aside); off, the draft comes back.
    QCoro::Task<void> setPaneAmend(QString windowId, bool on);
    // The loads a pane starts when it is built without one; each tells
    // `paneChanged` when it ends. A history window reads pages of 100 until
    // its memory's `historyLimit` is reached or a page comes back short.
    void startHistory(const QString &windowId);
    void startDiff(const QString &windowId);
    void startStashPatch(const QString &windowId);
    // "Load more": 100 more commits than the window shows.
    void loadMoreHistory(const QString &windowId);
    // A pane's memory changed outside its own view.
    void notifyPane(const QString &windowId) { Q_EMIT paneChanged(windowId); }

    // --- from the canvas ------------------------------------------------
    // A pointer press inside the window of `slot`.
    void pointerPressed(int slot);
    // The keyboard focus entered the window of `slot`.
    void focusEntered(int slot);
    // A dragged header hovers over `slot` in `zone`; an empty zone clears it.
    void setDockHint(int slot, const QString &zone);
    // Divider drags change the ratios in place without compaction or
    // motion; the layout is saved when the drag ends.
    void dragHorizontal(double delta);
    void dragVertical(int group, double delta);
    void finishDividerDrag();
    // A divider's keyboard or accessibility step: a change like any other.
    void stepHorizontal(double delta);
    void stepVertical(int group, double delta);
    // The window's motion wrapper announces how to measure it.
    void registerMotion(const QString &windowId, const void *owner, MotionMeasure measure);
    void unregisterMotion(const QString &windowId, const void *owner);

Q_SIGNALS:
    // The view rebuilds from the state.
    void changed();
    // What the window `windowId` shows changed (a selection, a finished load).
    void paneChanged(const QString &windowId);

private:
    void captureMotion();
    void releaseClosedPanels();
    void repositoryReloaded(const RepositorySnapshot &snapshot);
    int firstOccupiedOrZero() const;
    TilingLayout &mutableLayout();
    void revealStep(int slot, std::function<void()> then, quint64 generation, int attempt);
    void revealFinish(int slot, std::function<void()> then, quint64 generation, int attempt, double target);
    void afterNextFrame(std::function<void()> work);
    QCoro::Task<bool> ask(WorkspaceQuestion question);
    void saveSettings();
    // The diff window used last (opened when there is none).
    QString openDiffWindow();

    DashboardInputs m_inputs;
    WorkspaceView *m_view = nullptr;
    WorkspaceAsker m_asker;
    TilingLayout m_fallbackLayout; // until inputs with options arrive

    std::optional<int> m_maximizedSlot;
    int m_activeSlot = 0;
    bool m_activeSet = false;
    QHash<int, QString> m_dockHints;
    struct Motion {
        const void *owner = nullptr;
        MotionMeasure measure;
    };
    QHash<QString, Motion> m_motionMeasures;
    QHash<QString, QRect> m_capturedRects;
    quint64 m_motionGeneration = 0;
    std::optional<double> m_panTarget;
    double m_columnScroll = 0;
    double m_rowScroll = 0;
    QHash<QString, std::shared_ptr<PaneMemory>> m_paneMemories;
    QHash<QString, QString> m_closedStashDrafts;
    QHash<QString, QString> m_closedCommitDrafts;
    QHash<QString, QString> m_closedCommitDescriptions;
    double m_groupExtent = 0;
    QList<int> m_visibleGroups;
    quint64 m_revealGeneration = 0;
    QHash<QString, QString> m_lastWindowOfTool;
};

} // namespace corvane
