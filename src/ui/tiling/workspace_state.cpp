/*
 * Keeps the tiling workspace's state: the active and maximized slots, one memory per window, the
 * drafts of closed windows, and the loads each pane waits on. Every layout change goes through
 * change(). It can capture window rectangles for motion, then applies the change, compacts the
 * layout, remaps the active and maximized slots, releases the memories of closed windows, emits
 * changed and saves the settings. Revealing a slot runs on later event-loop passes and is retried
 * frame by frame. A generation counter lets a newer reveal or pan stop the older ones. Questions
 * and git loads are awaited behind QPointer guards, because the state may be destroyed before they
 * resume.
 */
#include "ui/tiling/workspace_state.h"

#include "ui/common/ui_text.h"
#include "ui/history/commit_history_dialog.h"
#include "ui/views/diff_view.h"

#include <QTimer>

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace corvane {

namespace {

bool isScratchpadTool(const QString &tool)
{
    // Windows of these tools keep numbered ids after closing; open() and closedScratchpads() treat
    // them apart from other tools.
    return tool == QLatin1String("notes") || tool == QLatin1String("photo");
}

// The occupied slot nearest to `slot` by index distance, the lower one on a
// tie; none when the layout is empty.
std::optional<int> nearestOccupied(const TilingLayout &layout, int slot)
{
    // Because the comparison is strict, the first candidate at the smallest distance wins.
    // Example: occupied listed as 0, 3, 5 and slot 4 give 3, since 5 is no nearer.
    std::optional<int> best;
    for (const int candidate : layout.occupied()) {
        if (!best || std::abs(candidate - slot) < std::abs(*best - slot))
            best = candidate;
    }
    return best;
}

// Waits for a pane's load and keeps its outcome in `load`, so that no
// failure escapes unhandled; then tells the pane, while the state exists.
template <typename T>
QCoro::Task<void> settleLoad(
    QPointer<TilingWorkspaceState> state, QString windowId, std::shared_ptr<PaneLoad<T>> load, QCoro::Task<T> task)
{
    // Every failure is caught and stored as text, so the coroutine never ends with an exception
    // nobody handles.
    try {
        load->value = co_await std::move(task);
    } catch (...) {
        load->error = loadErrorText(caughtFailureText(std::current_exception()));
    }
    // Set after both success and failure, so a pane can tell a finished load from a running one.
    load->finished = true;
    // Told from the event loop: a load that ends without waiting must not
    // call back before its starter has stored it.
    if (state) {
        // The state is also the context object, so Qt drops the call if the state is destroyed
        // first; the inner check covers the pointer too.
        QTimer::singleShot(0, state.data(), [state, windowId] {
            if (state)
                state->notifyPane(windowId);
        });
    }
}

template <typename T>
std::shared_ptr<PaneLoad<T>> trackLoad(TilingWorkspaceState *state, const QString &windowId, QCoro::Task<T> task)
{
    // The load is shared between the caller and the running settleLoad, which fills it in; the
    // task is not awaited here.
    auto load = std::make_shared<PaneLoad<T>>();
    settleLoad<T>(QPointer<TilingWorkspaceState>(state), windowId, load, std::move(task));
    return load;
}

} // namespace

TilingWorkspaceState::TilingWorkspaceState(QObject *parent)
    : QObject(parent)
{
}

TilingWorkspaceState::~TilingWorkspaceState() = default;

const TilingLayout &TilingWorkspaceState::layout() const
{
    const TilingOptions *tiling = options();
    // The layout in the options is used when one is present; otherwise the state's own fallback
    // layout is. mutableLayout picks the same one.
    return tiling && tiling->layout ? *tiling->layout : m_fallbackLayout;
}

TilingLayout &TilingWorkspaceState::mutableLayout()
{
    const TilingOptions *tiling = options();
    return tiling && tiling->layout ? *tiling->layout : m_fallbackLayout;
}

void TilingWorkspaceState::setInputs(const DashboardInputs &inputs)
{
    const std::shared_ptr<const RepositorySnapshot> previous = m_inputs.snapshot;
    m_inputs = inputs;
    // The active slot is set up only once, when tiling options first arrive; later calls keep the
    // user's choice.
    if (!m_activeSet && inputs.tiling) {
        m_activeSet = true;
        m_activeSlot = firstOccupiedOrZero();
    }
    // Only a different snapshot object counts as a reload; the same pointer handed in again does
    // nothing.
    if (previous && inputs.snapshot && previous != inputs.snapshot) {
        // A file of another repository means nothing in this one.
        if (previous->path != inputs.snapshot->path) {
            for (const std::shared_ptr<PaneMemory> &memory : std::as_const(m_paneMemories))
                memory->fileTarget.reset();
        }
        repositoryReloaded(*inputs.snapshot);
    }
}

void TilingWorkspaceState::setChainGeometry(double groupExtent, QList<int> visibleGroups)
{
    m_groupExtent = groupExtent;
    m_visibleGroups = std::move(visibleGroups);
}

int TilingWorkspaceState::firstOccupiedOrZero() const
{
    const QList<int> occupied = layout().occupied();
    // Slot 0 when the layout is empty.
    return occupied.isEmpty() ? 0 : occupied.first();
}

void TilingWorkspaceState::afterNextFrame(std::function<void()> work)
{
    // A zero-delay single shot runs on the next event-loop pass; with this as context, it is
    // dropped if the state is gone by then.
    QTimer::singleShot(0, this, std::move(work));
}

void TilingWorkspaceState::saveSettings()
{
    if (const TilingOptions *tiling = options(); tiling && tiling->saveSettings) {
        // The call is made through a local copy of the function, not through the options entry
        // itself.
        auto save = tiling->saveSettings;
        save();
    }
}

// --- applying a change --------------------------------------------------------

void TilingWorkspaceState::captureMotion()
{
    QHash<QString, QRect> captured;
    for (auto it = m_motionMeasures.cbegin(); it != m_motionMeasures.cend(); ++it) {
        // Only registered windows whose measure returns a rectangle are captured; windows that are
        // not on screen give none.
        if (const std::optional<QRect> rect = it->measure())
            captured.insert(it.key(), *rect);
    }
    m_capturedRects = std::move(captured);
    // The counter goes up again on each capture, so an earlier capture's pending clear finds a
    // different generation and leaves the new rectangles alone.
    const quint64 generation = ++m_motionGeneration;
    // The rectangles serve the one rebuild that follows; a window built
    // later (scrolled into view) appears without motion.
    afterNextFrame([this, generation] {
        if (m_motionGeneration == generation)
            m_capturedRects.clear();
    });
}

void TilingWorkspaceState::change(const std::function<void()> &mutation, bool animate)
{
    if (animate) {
        captureMotion();
    } else {
        // A change without animation drops any captured rectangles and advances the generation, so
        // a pending clear from an earlier capture does nothing.
        m_capturedRects.clear();
        ++m_motionGeneration;
    }
    mutation();
    TilingLayout &layout = mutableLayout();
    // compact returns a map from old slot to new slot. Example: with active slot 4 moved to 2, the
    // active slot becomes 2. An active slot missing from the map falls back to the first occupied
    // slot.
    const QMap<int, int> moved = layout.compact();
    const auto remapped = moved.constFind(m_activeSlot);
    m_activeSlot = remapped != moved.constEnd() ? *remapped : firstOccupiedOrZero();
    if (m_maximizedSlot) {
        const auto maximized = moved.constFind(*m_maximizedSlot);
        // Maximization survives only if the remapped slot still holds a window.
        m_maximizedSlot = maximized != moved.constEnd() && !layout.at(*maximized).isEmpty()
            ? std::optional<int>(*maximized)
            : std::nullopt;
    }
    // Dock hints are keyed by slot number, which compaction may have changed.
    m_dockHints.clear();
    releaseClosedPanels();
    // Rectangles are kept only for windows still in the layout.
    for (auto it = m_capturedRects.begin(); it != m_capturedRects.end();) {
        if (layout.contains(it.key()))
            ++it;
        else
            it = m_capturedRects.erase(it);
    }
    Q_EMIT changed();
    saveSettings();
}

void TilingWorkspaceState::releaseClosedPanels()
{
    const TilingLayout &current = layout();
    for (auto it = m_paneMemories.begin(); it != m_paneMemories.end();) {
        if (current.contains(it.key())) {
            ++it;
            continue;
        }
        // The three drafts are copied out before the memory is released and erased, so memory()
        // can give them back if the same id is reopened.
        m_closedStashDrafts.insert(it.key(), *it.value()->stashMessage);
        m_closedCommitDrafts.insert(it.key(), *it.value()->commitMessage);
        m_closedCommitDescriptions.insert(it.key(), *it.value()->commitDescription);
        it.value()->release();
        it = m_paneMemories.erase(it);
    }
}

std::shared_ptr<PaneMemory> TilingWorkspaceState::memory(const QString &windowId)
{
    // operator[] inserts an empty entry on first use, which is then filled here.
    auto &memory = m_paneMemories[windowId];
    if (!memory) {
        memory = std::make_shared<PaneMemory>();
        // Closed drafts stay, so a window reopened under the same id gets its
        // last text back every time.
        *memory->stashMessage = m_closedStashDrafts.value(windowId);
        *memory->commitMessage = m_closedCommitDrafts.value(windowId);
        *memory->commitDescription = m_closedCommitDescriptions.value(windowId);
    }
    return memory;
}

void TilingWorkspaceState::repositoryReloaded(const RepositorySnapshot &snapshot)
{
    // Conflict drafts for this repository path are dropped with dropResolved before the panes are
    // refreshed.
    if (const TilingOptions *tiling = options(); tiling && tiling->conflictDrafts)
        tiling->conflictDrafts->dropResolved(snapshot.path);
    for (const std::shared_ptr<PaneMemory> &memory : std::as_const(m_paneMemories)) {
        // Each memory is released, then any selected change is looked up by path in the new
        // snapshot: it takes the new entry, or is dropped when the file no longer appears among
        // the changes.
        memory->release();
        if (!memory->selectedChange)
            continue;
        const QString path = memory->selectedChange->path;
        const auto same = std::find_if(snapshot.changes.cbegin(), snapshot.changes.cend(),
            [&path](const GitChange &change) { return change.path == path; });
        memory->selectedChange = same != snapshot.changes.cend() ? std::optional<GitChange>(*same) : std::nullopt;
    }
}

// --- opening and closing ------------------------------------------------------

int TilingWorkspaceState::open(const QString &id, bool duplicate, const std::optional<QString> &restore)
{
    const QString tool = TilingLayout::toolOf(id);
    // Ids of unknown tools are ignored, and the current active slot is returned unchanged.
    if (!TilingLayout::isToolId(tool))
        return m_activeSlot;
    TilingLayout &layout = mutableLayout();

    std::optional<int> existing;
    // The tool's most recently used window comes first; otherwise the first slot holding that tool
    // is used.
    if (const QString last = m_lastWindowOfTool.value(tool); !last.isEmpty())
        existing = layout.slotOf(last);
    if (!existing) {
        const QStringList &slots = layout.slots();
        for (int slot = 0; slot < slots.size(); ++slot) {
            if (!slots.at(slot).isEmpty() && TilingLayout::toolOf(slots.at(slot)) == tool) {
                existing = slot;
                break;
            }
        }
    }
    // A plain open of a tool that already has a window only activates that window. If a slot is
    // maximized, maximization moves to it.
    if (!restore && !duplicate && existing) {
        m_activeSlot = *existing;
        if (m_maximizedSlot)
            m_maximizedSlot = *existing;
        Q_EMIT changed();
        reveal(*existing);
        return *existing;
    }

    const int target = layout.nextColumn();
    // A restored id wins; otherwise duplicate asks the layout for a new instance, and a plain open
    // uses the id as given.
    QString windowId = restore ? *restore : duplicate ? layout.newInstance(tool) : id;
    std::shared_ptr<ScratchpadMemories> scratchpads = options() ? options()->scratchpads : nullptr;
    if (duplicate && isScratchpadTool(tool)) {
        // Closed notes and photos keep their ids until they are discarded.
        for (int n = 1;; ++n) {
            const QString candidate = tool + QLatin1Char('#') + QString::number(n);
            if (!layout.contains(candidate) && !(scratchpads && scratchpads->contains(candidate))) {
                windowId = candidate;
                break;
            }
        }
    }

    const QString activeId = layout.at(m_activeSlot);
    // Only a duplicate made from an active window of the same tool copies the source's selection
    // and drafts.
    if (duplicate && !activeId.isEmpty() && TilingLayout::toolOf(activeId) == tool) {
        if (isScratchpadTool(tool) && scratchpads)
            scratchpads->set(windowId, scratchpads->memory(activeId)->duplicate());
        const std::shared_ptr<PaneMemory> source = memory(activeId);
        const std::shared_ptr<PaneMemory> copy = memory(windowId);
        copy->selectedChange = source->selectedChange;
        copy->conflictPath = source->conflictPath;
        copy->selectedCommit = source->selectedCommit;
        copy->commitFile = source->commitFile;
        copy->commitParent = source->commitParent;
        copy->selectedStash = source->selectedStash;
        copy->stashTitle = source->stashTitle;
        *copy->stashMessage = *source->stashMessage;
        // When a closed draft exists for the new id, memory() has already restored it, and it is
        // kept.
        if (!m_closedCommitDrafts.contains(windowId)) {
            // The first changes window edits the root state's own message.
            const bool fromRoot = activeId == QLatin1String("changes");
            *copy->commitMessage = fromRoot ? m_inputs.commitMessage : *source->commitMessage;
            *copy->commitDescription = fromRoot ? m_inputs.commitDescription : *source->commitDescription;
        }
    }

    // Recorded before the change, so later plain opens of this tool find the new window first.
    m_lastWindowOfTool.insert(tool, windowId);
    change([&] {
        layout.place(windowId, target);
        m_activeSlot = target;
        m_maximizedSlot.reset();
    });
    reveal(m_activeSlot);
    return m_activeSlot;
}

void TilingWorkspaceState::closeWindow(int slot)
{
    TilingLayout &layout = mutableLayout();
    const QString id = layout.at(slot);
    if (id.isEmpty())
        return;
    if (TilingLayout::toolOf(id) == QLatin1String("conflicts")) {
        // A conflict save writes the file and stages it; its window stays
        // until the save has finished.
        const TilingOptions *tiling = options();
        // The close is refused while any conflict draft is busy.
        if (tiling && tiling->conflictDrafts && tiling->conflictDrafts->anyBusy())
            return;
    }
    change([&] {
        layout.closeSlot(slot);
        // The nearest slot is picked before compaction; change() then remaps it through the
        // compaction map.
        m_activeSlot = nearestOccupied(layout, slot).value_or(0);
        m_maximizedSlot.reset();
    });
    // Focus and reveal wait one event-loop pass, after the rebuild that follows changed.
    afterNextFrame([this] {
        if (m_view)
            m_view->focusWorkspace();
        reveal(m_activeSlot);
    });
}

QCoro::Task<void> TilingWorkspaceState::join(int slot)
{
    QPointer<TilingWorkspaceState> self(this);
    const QString id = layout().at(slot);
    if (id.isEmpty())
        co_return;
    // Slots pair into groups of two. Example: slot 5 is in group 2, and its partner is slot 4.
    const int group = slot / 2;
    // If the group is already joined, the same call splits it, with no question asked.
    if (layout().joined().value(group)) {
        change([this, group] { mutableLayout().splitGroup(group); });
        co_return;
    }
    const int other = group * 2 + (slot % 2 == 0 ? 1 : 0);
    // Confirmation is asked for only when the partner slot holds a window.
    if (!layout().at(other).isEmpty()) {
        WorkspaceQuestion question {
            uiText(QStringLiteral("joinTheseSections")),
            uiText(QStringLiteral("joinSectionsWarning")),
            uiText(QStringLiteral("join")),
        };
        const bool confirmed = co_await ask(std::move(question));
        if (!self || !confirmed)
            co_return;
    }
    // The layout may have changed while the question was open.
    const std::optional<int> now = layout().slotOf(id);
    if (!now)
        co_return;
    const int joinedSlot = *now;
    change([this, joinedSlot] {
        TilingLayout &layout = mutableLayout();
        layout.joinGroupOf(joinedSlot);
        // The joined window becomes active at the first slot of its group.
        m_activeSlot = (joinedSlot / 2) * 2;
        m_maximizedSlot.reset();
    });
}

void TilingWorkspaceState::moveToNewGroup(int slot)
{
    TilingLayout &layout = mutableLayout();
    const QString id = layout.at(slot);
    if (id.isEmpty())
        return;
    change([&] {
        // One past the last slot opens a new group; compaction in change() may then renumber it.
        const int target = int(layout.slots().size());
        layout.place(id, target);
        m_activeSlot = target;
        m_maximizedSlot.reset();
    });
    reveal(m_activeSlot);
}

void TilingWorkspaceState::moveActive(const QString &direction)
{
    TilingLayout &layout = mutableLayout();
    const QString id = layout.at(m_activeSlot);
    const std::optional<int> neighbor = layout.neighbor(m_activeSlot, direction);
    if (id.isEmpty() || !neighbor)
        return;
    change([&] {
        layout.place(id, *neighbor);
        m_activeSlot = *neighbor;
        m_maximizedSlot.reset();
    });
    // The reveal waits one more event-loop pass on top of the one inside reveal().
    afterNextFrame([this] { reveal(m_activeSlot); });
}

void TilingWorkspaceState::toggleMaximize(int slot)
{
    if (layout().at(slot).isEmpty())
        return;
    // Toggling bypasses change(): nothing is compacted or saved, but the rectangles are captured
    // so the switch animates.
    captureMotion();
    m_activeSlot = slot;
    // If any slot is maximized, the call restores the layout, even when a different slot is given.
    m_maximizedSlot = m_maximizedSlot ? std::nullopt : std::optional<int>(slot);
    Q_EMIT changed();
    reveal(slot);
}

void TilingWorkspaceState::focusSequential(int step)
{
    const QList<int> occupied = layout().occupied();
    const qsizetype position = occupied.indexOf(m_activeSlot);
    // Example: occupied 0, 2, 5 with active 2: step 1 gives 5, and step 1 from 5 does nothing. An
    // unoccupied active slot moves only forward, to the first occupied slot.
    qsizetype next = -1;
    if (position < 0)
        next = step > 0 && !occupied.isEmpty() ? 0 : -1;
    else
        next = position + step;
    if (next < 0 || next >= occupied.size())
        return;
    m_activeSlot = occupied.at(next);
    m_maximizedSlot.reset();
    Q_EMIT changed();
    reveal(m_activeSlot);
}

void TilingWorkspaceState::changeOrientation(bool rows)
{
    change(
        [&] {
            mutableLayout().setRows(rows);
            m_maximizedSlot.reset();
        },
        false);
    if (!layout().occupied().isEmpty())
        reveal(m_activeSlot);
}

QCoro::Task<void> TilingWorkspaceState::reset()
{
    QPointer<TilingWorkspaceState> self(this);
    WorkspaceQuestion question {
        uiText(QStringLiteral("resetLayoutQuestion")),
        uiText(QStringLiteral("resetLayoutWarning")),
        uiText(QStringLiteral("reset")),
    };
    const bool confirmed = co_await ask(std::move(question));
    if (!self || !confirmed)
        co_return;
    // The active slot returns to 0 after the reset.
    change([this] {
        mutableLayout().reset();
        m_activeSlot = 0;
        m_maximizedSlot.reset();
    });
}

QStringList TilingWorkspaceState::closedScratchpads() const
{
    QStringList closed;
    const TilingOptions *tiling = options();
    if (!tiling || !tiling->scratchpads)
        return closed;
    for (const QString &id : tiling->scratchpads->ids()) {
        if (isScratchpadTool(TilingLayout::toolOf(id)) && !layout().contains(id))
            closed.append(id);
    }
    return closed;
}

QCoro::Task<void> TilingWorkspaceState::clearClosedScratchpads()
{
    QPointer<TilingWorkspaceState> self(this);
    // The ids are taken before the question, so scratchpads closed while it is open are not
    // discarded.
    const QStringList ids = closedScratchpads();
    WorkspaceQuestion question {
        uiText(QStringLiteral("discardClosedScratchpadsQuestion")),
        uiText(QStringLiteral("discardClosedScratchpadsWarning")),
        uiText(QStringLiteral("discardConfirm")),
    };
    const bool confirmed = co_await ask(std::move(question));
    if (!self || !confirmed)
        co_return;
    const TilingOptions *tiling = options();
    if (!tiling || !tiling->scratchpads)
        co_return;
    for (const QString &id : ids) {
        // A window restored while the question was open keeps its content.
        if (layout().contains(id))
            continue;
        tiling->scratchpads->remove(id);
        m_closedStashDrafts.remove(id);
        m_closedCommitDrafts.remove(id);
        // Last-used entries pointing at a discarded id are removed, so open() no longer prefers
        // it.
        for (auto it = m_lastWindowOfTool.begin(); it != m_lastWindowOfTool.end();) {
            if (it.value() == id)
                it = m_lastWindowOfTool.erase(it);
            else
                ++it;
        }
    }
    Q_EMIT changed();
}

void TilingWorkspaceState::dock(const QString &windowId, int slot)
{
    TilingLayout &layout = mutableLayout();
    // Docking is refused onto an empty slot or onto the window itself.
    if (!TilingLayout::isToolId(TilingLayout::toolOf(windowId)) || layout.at(slot).isEmpty()
        || layout.at(slot) == windowId)
        return;
    change([&] {
        // take() consumes the slot's hint; without one, the window docks at the center.
        const QString zone = m_dockHints.take(slot);
        m_activeSlot = layout.dock(windowId, slot, zone.isEmpty() ? QStringLiteral("center") : zone);
        m_maximizedSlot.reset();
    });
    reveal(m_activeSlot);
}

// --- revealing and panning ------------------------------------------------------

void TilingWorkspaceState::reveal(int slot, std::function<void()> then)
{
    // Raising the generation cancels any reveal still waiting.
    const quint64 generation = ++m_revealGeneration;
    afterNextFrame([this, slot, then = std::move(then), generation] { revealStep(slot, then, generation, 0); });
}

void TilingWorkspaceState::revealStep(int slot, std::function<void()> then, quint64 generation, int attempt)
{
    // A newer reveal or an emptied slot ends this chain.
    if (generation != m_revealGeneration || layout().at(slot).isEmpty())
        return;
    // A maximized slot needs no scrolling and goes straight to finishing.
    if (m_maximizedSlot) {
        revealFinish(slot, std::move(then), generation, attempt, 0);
        return;
    }
    const std::optional<WorkspaceView::ChainMetrics> metrics = m_view ? m_view->chainMetrics() : std::nullopt;
    const qsizetype position = layout().groups().indexOf(slot / 2);
    if (metrics && position >= 0 && m_groupExtent > 0) {
        // Example: extent 400 with the group at index 2 gives start 800 and end 1200. With offset
        // 0 and viewport 600, start is not before the offset, but the end is past 600, so the
        // target is 600 before clamping.
        const double start = double(position) * m_groupExtent;
        const double end = start + m_groupExtent;
        double target = metrics->offset;
        if (start < target)
            target = start;
        // A group wider than the viewport is aligned by its end.
        if (end > target + metrics->viewport)
            target = end - metrics->viewport;
        target = std::clamp(target, 0.0, std::max(0.0, metrics->maxOffset));
        // Scrolling animates only when it moves more than one pixel and the view allows animation.
        const bool animate = std::abs(target - metrics->offset) > 1 && !m_view->animationsDisabled();
        QPointer<TilingWorkspaceState> self(this);
        m_view->scrollChain(target, animate, [self, slot, then, generation, attempt, target] {
            if (self)
                self->revealFinish(slot, then, generation, attempt, target);
        });
        return;
    }
    // Without chain metrics the reveal retries on later passes: attempts 0 to 3 reschedule, so
    // there are at most five tries.
    if (attempt > 3)
        return;
    afterNextFrame(
        [this, slot, then = std::move(then), generation, attempt] { revealStep(slot, then, generation, attempt + 1); });
}

void TilingWorkspaceState::revealFinish(
    int slot, std::function<void()> then, quint64 generation, int attempt, double target)
{
    // After a frame, the reveal checks that the scroll landed within one pixel and that the window
    // is built; otherwise it tries again while attempts stay below 4. Focus and the callback run
    // only once this check passes or the attempts run out.
    afterNextFrame([this, slot, then = std::move(then), generation, attempt, target] {
        if (generation != m_revealGeneration)
            return;
        if (!m_maximizedSlot && attempt < 4 && m_view) {
            const std::optional<WorkspaceView::ChainMetrics> metrics = m_view->chainMetrics();
            if (metrics && (std::abs(metrics->offset - target) > 1 || !m_view->windowBuilt(layout().at(slot)))) {
                revealStep(slot, then, generation, attempt + 1);
                return;
            }
        }
        if (m_view)
            m_view->focusSlot(slot);
        if (then)
            then();
    });
}

void TilingWorkspaceState::panCanvas(int step)
{
    // A pan cancels any reveal in progress.
    ++m_revealGeneration;
    const std::optional<WorkspaceView::ChainMetrics> metrics = m_view ? m_view->chainMetrics() : std::nullopt;
    if (!metrics)
        return;
    // Presses during a running pan add up from where it is heading.
    const double start = m_panTarget.value_or(metrics->offset);
    // Example: extent 400 and offset 100 aim the first press at 500; a second press during that
    // scroll starts from 500 and aims at 900, clamped to maxOffset.
    const double target = std::clamp(start + step * m_groupExtent, 0.0, std::max(0.0, metrics->maxOffset));
    m_panTarget = target;
    QPointer<TilingWorkspaceState> self(this);
    m_view->scrollChain(target, true, [self, target] {
        // The target is cleared only if no later pan has replaced it.
        if (self && self->m_panTarget == target)
            self->m_panTarget.reset();
    });
}

void TilingWorkspaceState::cancelReveals()
{
    m_panTarget.reset();
    ++m_revealGeneration;
    if (m_view)
        m_view->stopChainScroll();
}

// --- commands -------------------------------------------------------------------

void TilingWorkspaceState::activateToolbar(const QString &name)
{
    const Command *command = findCommand(name);
    // While busy, only tool-opening commands and those marked buttonWhileBusy run.
    if (!command || (command->action != CommandAction::OpenTool && !command->buttonWhileBusy && busy()))
        return;
    runCommand(*command);
}

void TilingWorkspaceState::runCommand(const Command &command)
{
    switch (command.action) {
    case CommandAction::RootFlow:
        if (const TilingOptions *tiling = options(); tiling && tiling->runCommand)
            tiling->runCommand(command.id);
        break;
    case CommandAction::OpenTool:
        open(command.id);
        break;
    case CommandAction::CloseActiveWindow:
        if (!layout().at(m_activeSlot).isEmpty())
            closeWindow(m_activeSlot);
        break;
    case CommandAction::OpenWindowMenu:
        if (m_view)
            m_view->openWindowMenu();
        break;
    case CommandAction::ResetLayout:
        // The reset task is not awaited here; it runs until its question and continues when
        // answered.
        reset();
        break;
    case CommandAction::ToggleOrientation:
        changeOrientation(!layout().rows());
        break;
    }
}

bool TilingWorkspaceState::commandAvailable(const Command &command) const
{
    // Only root-flow commands depend on the options providing runCommand.
    if (command.action != CommandAction::RootFlow)
        return true;
    const TilingOptions *tiling = options();
    return tiling && tiling->runCommand;
}

void TilingWorkspaceState::activateWindowAction(const QString &name)
{
    const int slot = m_activeSlot;
    const QString id = layout().at(slot);
    if (id.isEmpty())
        return;
    if (name == QLatin1String("duplicate")) {
        open(TilingLayout::toolOf(id), true);
    } else if (name == QLatin1String("newGroup")) {
        moveToNewGroup(slot);
    } else if (name == QLatin1String("maximize")) {
        toggleMaximize(slot);
    } else if (name == QLatin1String("actions")) {
        QPointer<TilingWorkspaceState> self(this);
        // The action menu opens only after the reveal finishes, so it appears over a window that
        // is on screen.
        reveal(slot, [self, id] {
            if (self && self->m_view)
                self->m_view->openActionMenu(id);
        });
    }
}

void TilingWorkspaceState::focusDraft()
{
    const int slot = open(QStringLiteral("changes"));
    const QString id = layout().at(slot);
    if (id.isEmpty())
        return;
    QPointer<TilingWorkspaceState> self(this);
    reveal(slot, [self, id] {
        if (self && self->m_view)
            self->m_view->focusCommitMessage(id);
    });
}

// --- what one window shows in another ----------------------------------------

QString TilingWorkspaceState::openDiffWindow()
{
    // Returns the id in the slot open() reports, which is empty if that slot holds no window.
    return layout().at(open(QStringLiteral("diff")));
}

void TilingWorkspaceState::selectFile(const GitChange &change, const std::optional<QString> &target)
{
    // Conflicted files go to the conflicts window, which starts no diff.
    if (change.conflicted()) {
        const QString id = layout().at(open(QStringLiteral("conflicts")));
        if (id.isEmpty())
            return;
        memory(id)->conflictPath = change.path;
        notifyPane(id);
        return;
    }
    QString id;
    // A named target that is no longer in the layout leaves the id empty, and nothing is shown.
    if (target && layout().contains(*target))
        id = *target;
    else if (!target)
        id = openDiffWindow();
    if (id.isEmpty())
        return;
    const std::shared_ptr<PaneMemory> pane = memory(id);
    // The selected file replaces any commit or stash in the same window, and its diff load starts
    // again.
    pane->selectedChange = change;
    pane->selectedCommit.reset();
    pane->selectedStash.reset();
    pane->stashPatchFuture.reset();
    pane->diffFuture.reset();
    startDiff(id);
    notifyPane(id);
}

void TilingWorkspaceState::selectCommit(const GitCommit &commit, const std::optional<QString> &file)
{
    const QString id = openDiffWindow();
    if (id.isEmpty())
        return;
    const std::shared_ptr<PaneMemory> pane = memory(id);
    pane->selectedCommit = commit;
    pane->commitFile = file;
    // Parent index 0 is selected for the commit; no load is started here.
    pane->commitParent = 0;
    pane->selectedStash.reset();
    pane->stashPatchFuture.reset();
    pane->selectedChange.reset();
    pane->diffFuture.reset();
    notifyPane(id);
}

void TilingWorkspaceState::showBlame(const QString &revision, const QString &path)
{
    const QString id = layout().at(open(QStringLiteral("blame")));
    if (id.isEmpty())
        return;
    memory(id)->fileTarget = FileTarget {revision, path};
    notifyPane(id);
}

void TilingWorkspaceState::showFileHistory(const QString &path)
{
    const QString id = layout().at(open(QStringLiteral("fileHistory")));
    if (id.isEmpty())
        return;
    const std::shared_ptr<PaneMemory> pane = memory(id);
    // Asking again for the file already shown keeps the history that was loaded.
    if (pane->fileTarget && pane->fileTarget->path == path)
        return;
    pane->fileTarget = FileTarget {QStringLiteral("HEAD"), path};
    pane->history.reset();
    pane->historyLimit = kHistoryPageSize;
    pane->selectedCommit.reset();
    notifyPane(id);
}

std::optional<FileTarget> TilingWorkspaceState::fileInFocus() const
{
    const QString id = m_lastWindowOfTool.value(QStringLiteral("diff"));
    const std::shared_ptr<PaneMemory> pane = layout().contains(id) ? m_paneMemories.value(id) : nullptr;
    // A stash names no single file, so it gives none.
    if (!pane || pane->selectedStash)
        return std::nullopt;
    if (pane->selectedCommit) {
        if (!pane->commitFile)
            return std::nullopt;
        // A commit gives a target only when one of its files is chosen.
        return FileTarget {pane->selectedCommit->hash, *pane->commitFile};
    }
    // A file HEAD does not know yet has no lines to blame and no history.
    if (const std::optional<QString> atHead = pane->selectedChange ? pane->selectedChange->pathAtHead() : std::nullopt)
        return FileTarget {QStringLiteral("HEAD"), *atHead};
    return std::nullopt;
}

void TilingWorkspaceState::showStash(const GitStash &stash)
{
    const QString id = openDiffWindow();
    if (id.isEmpty())
        return;
    const std::shared_ptr<PaneMemory> pane = memory(id);
    pane->selectedCommit.reset();
    pane->selectedChange.reset();
    pane->diffFuture.reset();
    pane->selectedStash = stash;
    pane->stashTitle = stashTitle(stash.description);
    pane->stashPatchFuture.reset();
    startStashPatch(id);
    notifyPane(id);
}

QCoro::Task<void> TilingWorkspaceState::commitPane(QString windowId)
{
    QPointer<TilingWorkspaceState> self(this);
    const TilingOptions *tiling = options();
    if (!tiling || !tiling->commitDraft)
        co_return;
    const std::shared_ptr<PaneMemory> pane = memory(windowId);
    // The draft is copied before the await, so later typing does not change what is committed.
    const CommitDraft draft {*pane->commitMessage, *pane->commitDescription, pane->commitAmend};
    auto commitDraft = tiling->commitDraft;
    const bool committed = co_await commitDraft(draft);
    if (!self || !committed)
        co_return;
    // Text typed while the commit ran is a new message: it stays.
    if (pane->commitMessage->trimmed() != draft.summary.trimmed() || *pane->commitDescription != draft.description)
        co_return;
    pane->commitMessage->clear();
    pane->commitDescription->clear();
    pane->commitAmend = false;
    pane->draftBeforeAmend.reset();
    // Raising the turn makes a last-message load from setPaneAmend that is still running discard
    // its result.
    ++pane->amendTurn;
    notifyPane(windowId);
}

QCoro::Task<void> TilingWorkspaceState::setPaneAmend(QString windowId, bool on)
{
    QPointer<TilingWorkspaceState> self(this);
    const std::shared_ptr<PaneMemory> pane = memory(windowId);
    if (pane->commitAmend == on)
        co_return;
    // Each toggle takes a new turn; a load that comes back after a newer toggle is ignored at the
    // turn check.
    const quint64 turn = ++pane->amendTurn;
    pane->commitAmend = on;
    if (!on) {
        // Turning amend off brings back the draft saved when it was turned on.
        if (pane->draftBeforeAmend) {
            *pane->commitMessage = pane->draftBeforeAmend->first;
            *pane->commitDescription = pane->draftBeforeAmend->second;
        }
        pane->draftBeforeAmend.reset();
        notifyPane(windowId);
        co_return;
    }
    pane->draftBeforeAmend = std::make_pair(*pane->commitMessage, *pane->commitDescription);
    notifyPane(windowId);
    const TilingOptions *tiling = options();
    const std::shared_ptr<GitService> git = tiling ? tiling->git : nullptr;
    const QString path = m_inputs.snapshot ? m_inputs.snapshot->path : QString();
    if (!git || path.isEmpty())
        co_return;
    std::optional<QString> message;
    QString failure;
    try {
        message = co_await git->lastCommitMessage(path);
    } catch (...) {
        failure = caughtFailureText(std::current_exception());
    }
    if (!self || turn != pane->amendTurn)
        co_return;
    // A failed load turns amend off again and reports the failure text.
    if (!message) {
        pane->commitAmend = false;
        pane->draftBeforeAmend.reset();
        notifyPane(windowId);
        const TilingOptions *now = options();
        if (now && now->reportToolError)
            now->reportToolError(failure);
        co_return;
    }
    const CommitDraft last = splitCommitMessage(*message);
    *pane->commitMessage = last.summary;
    *pane->commitDescription = last.description;
    notifyPane(windowId);
}

void TilingWorkspaceState::startHistory(const QString &windowId)
{
    const std::shared_ptr<PaneMemory> pane = memory(windowId);
    // The loader keeps what it needs: the pages may outlive the state.
    const TilingOptions *tiling = options();
    const std::shared_ptr<GitService> git = tiling ? tiling->git : nullptr;
    const QString path = m_inputs.snapshot ? m_inputs.snapshot->path : QString();
    HistoryPageLoader loader;
    if (TilingLayout::toolOf(windowId) == QLatin1String("fileHistory")) {
        if (!pane->fileTarget)
            return;
        // A fresh map for each start, shared with the loader.
        pane->pathsThere = std::make_shared<QHash<QString, QString>>();
        loader = [git, path, file = pane->fileTarget->path, pathsThere = pane->pathsThere](qint64 skip, int limit) {
            // Without git or a repository path, every page load fails with a fixed error text.
            if (!git || path.isEmpty())
                throw std::runtime_error("theCommandFailed");
            return fileHistoryPage(git, path, file, skip, limit, pathsThere);
        };
    } else {
        loader = [git, path, filter = pane->historyFilter](qint64 skip, int limit) {
            if (!git || path.isEmpty())
                throw std::runtime_error("theCommandFailed");
            // A non-empty filter text selects searching; otherwise plain history pages are loaded.
            if (!filter.text.isEmpty())
                return git->searchHistory(path, filter, limit, skip);
            return git->loadHistory(path, limit, skip);
        };
    }
    pane->history = CommitPages::create(std::move(loader));
    pane->history->setListener([state = QPointer<TilingWorkspaceState>(this), windowId] {
        // Told from the event loop: a load that ends without waiting must
        // not call back before its starter has stored it.
        if (state)
            QTimer::singleShot(0, state.data(), [state, windowId] {
                if (state)
                    state->notifyPane(windowId);
            });
    });
    // Loads pages until the pane's current limit is reached.
    pane->history->loadUntil(pane->historyLimit);
}

void TilingWorkspaceState::loadMoreHistory(const QString &windowId)
{
    const std::shared_ptr<PaneMemory> pane = memory(windowId);
    if (!pane->history)
        return;
    // The new limit is the number of commits loaded plus one page.
    pane->historyLimit = int(pane->history->commits().size()) + kHistoryPageSize;
    pane->history->loadUntil(pane->historyLimit);
    notifyPane(windowId);
}

void TilingWorkspaceState::startDiff(const QString &windowId)
{
    const std::shared_ptr<PaneMemory> pane = memory(windowId);
    const TilingOptions *tiling = options();
    if (!pane->selectedChange || !tiling || !tiling->git || !m_inputs.snapshot)
        return;
    // A new future replaces the pane's older one; the older load still settles into its own
    // PaneLoad, which the pane no longer holds.
    pane->diffFuture = trackLoad(this, windowId, tiling->git->diffFile(m_inputs.snapshot->path, *pane->selectedChange));
}

void TilingWorkspaceState::startStashPatch(const QString &windowId)
{
    const std::shared_ptr<PaneMemory> pane = memory(windowId);
    const TilingOptions *tiling = options();
    if (!pane->selectedStash || !tiling || !tiling->git || !m_inputs.snapshot)
        return;
    pane->stashPatchFuture
        = trackLoad(this, windowId, tiling->git->stashDiff(m_inputs.snapshot->path, *pane->selectedStash));
}

// --- from the canvas ------------------------------------------------------------

void TilingWorkspaceState::pointerPressed(int slot)
{
    const QString id = layout().at(slot);
    if (id.isEmpty())
        return;
    // Recorded even when the slot is already active; changed is emitted only when the active slot
    // moves.
    m_lastWindowOfTool.insert(TilingLayout::toolOf(id), id);
    if (m_activeSlot != slot) {
        m_activeSlot = slot;
        Q_EMIT changed();
    }
}

void TilingWorkspaceState::focusEntered(int slot)
{
    if (m_activeSlot == slot || layout().at(slot).isEmpty())
        return;
    m_activeSlot = slot;
    Q_EMIT changed();
}

void TilingWorkspaceState::setDockHint(int slot, const QString &zone)
{
    const QString current = m_dockHints.value(slot);
    if (current == zone)
        return;
    // An empty zone removes the hint; changed is emitted only when the hint actually differs.
    if (zone.isEmpty())
        m_dockHints.remove(slot);
    else
        m_dockHints.insert(slot, zone);
    Q_EMIT changed();
}

void TilingWorkspaceState::dragHorizontal(double delta)
{
    // Dragging skips change(): nothing is compacted, animated or saved per step, and
    // finishDividerDrag saves once at the end.
    mutableLayout().adjustHorizontal(delta);
    Q_EMIT changed();
}

void TilingWorkspaceState::dragVertical(int group, double delta)
{
    mutableLayout().adjustVertical(group, delta);
    Q_EMIT changed();
}

void TilingWorkspaceState::finishDividerDrag()
{
    saveSettings();
}

void TilingWorkspaceState::stepHorizontal(double delta)
{
    // Keyboard steps go through change(), so they animate and are saved.
    change([this, delta] { mutableLayout().adjustHorizontal(delta); });
}

void TilingWorkspaceState::stepVertical(int group, double delta)
{
    change([this, group, delta] { mutableLayout().adjustVertical(group, delta); });
}

void TilingWorkspaceState::registerMotion(const QString &windowId, const void *owner, MotionMeasure measure)
{
    // One measure per window id; a later registration replaces the earlier one.
    m_motionMeasures.insert(windowId, Motion {owner, std::move(measure)});
}

void TilingWorkspaceState::unregisterMotion(const QString &windowId, const void *owner)
{
    const auto it = m_motionMeasures.constFind(windowId);
    // Removal needs the same owner, so the teardown of an earlier owner cannot remove a newer
    // owner's measure.
    if (it != m_motionMeasures.constEnd() && it->owner == owner)
        m_motionMeasures.erase(it);
}

QCoro::Task<bool> TilingWorkspaceState::ask(WorkspaceQuestion question)
{
    // Without an asker, every question counts as declined.
    if (!m_asker)
        co_return false;
    // The asker is copied before the await, and that copy is the one called.
    WorkspaceAsker asker = m_asker;
    co_return co_await asker(std::move(question));
}

} // namespace corvane
