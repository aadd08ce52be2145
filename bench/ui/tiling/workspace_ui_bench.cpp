// The tiling workspace on screen.
//
// Targets on the 2-core machine:
// - with ten windows open, one layout change (a window moved to its
//   neighbour's place) re-lays out and paints the workspace in 12 ms or less;
// - one pan tick over windows at rest takes 6 ms or less, and panning the
//   canvas moves the windows in view without rebuilding them:
//   a pan step builds no window body (bodies_built stays 0), and a pan by a
//   whole group builds only the windows that come into view (windows that
//   leave the view are let go, as a list lets go of its rows);
// - switching the repository's page between classic and tiling mode on a repository
//   with 100,000 changes keeps the event loop from running for 30 ms at
//   most (longest_stall_ms).
//
// CORVANE_BENCH_REPO=<path> measures the mode switch on that repository
// instead of the generated one.

#include "bench/support/big_repository.h"
#include "bench/support/run_task.h"
#include "bench/support/stall_meter.h"
#include "core/git/git_service.h"
#include "ui/app/repository_page.h"
#include "ui/common/theme.h"
#include "ui/tiling/tiling_area.h"
#include "ui/tiling/tiling_workspace.h"
#include "ui/tiling/window_motion.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

using namespace corvane;

void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// An empty repository the windows that load for themselves (stashes,
// history) can ask; what they show comes from the snapshot below.
struct EmptyRepository {
    QTemporaryDir dir;
    EmptyRepository()
    {
        if (!dir.isValid()
            || QProcess::execute(QStringLiteral("git"), {QStringLiteral("init"), QStringLiteral("-q"), dir.path()})
                != 0)
            throw std::runtime_error("cannot create a repository");
    }
};

// A repository state at `path` with `changes` changed files and a short history.
std::shared_ptr<const RepositorySnapshot> syntheticSnapshot(const QString &path, int changes)
{
    auto repo = std::make_shared<RepositorySnapshot>();
    repo->path = path;
    repo->name = QStringLiteral("repository");
    repo->currentBranch = QStringLiteral("main");
    repo->branches = {{QStringLiteral("main"), true, false, std::nullopt}};
    repo->clean = changes == 0;
    repo->changes.reserve(changes);
    for (int i = 0; i < changes; ++i)
        repo->changes.append(
            {QStringLiteral("src/module-%1/file-%2.cpp").arg(i / 100).arg(i), QStringLiteral(" M"), std::nullopt});
    for (int i = 0; i < 40; ++i) {
        const QString hash = QStringLiteral("%1").arg(i, 40, 16, QLatin1Char('0'));
        repo->commits.append({hash.left(7), QStringLiteral("Change %1").arg(i), QStringLiteral("Ann"), std::nullopt});
        GitGraphRow row;
        row.hash = hash;
        if (i + 1 < 40)
            row.parents.append(QStringLiteral("%1").arg(i + 1, 40, 16, QLatin1Char('0')));
        row.subject = QStringLiteral("Change %1").arg(i);
        row.author = QStringLiteral("Ann");
        repo->graph.append(row);
    }
    return repo;
}

struct Workspace {
    EmptyRepository repository;
    std::shared_ptr<GitService> git = std::make_shared<GitService>();
    TilingLayout layout;
    std::shared_ptr<ScratchpadMemories> scratchpads = std::make_shared<ScratchpadMemories>();
    std::shared_ptr<const RepositorySnapshot> snapshot;
    QWidget host;
    TilingArea *area;

    Workspace(int changes, QSize size)
        : snapshot(syntheticSnapshot(repository.dir.path(), changes))
    {
        // The program always paints in its theme (palette, style sheet and
        // style).
        Theme::apply(false);
        host.resize(size);
        area = new TilingArea(&host);
        area->setGeometry(QRect(QPoint(0, 0), size));
        area->setInputs(inputs());
        host.show();
        settle();
    }

    DashboardInputs inputs()
    {
        auto options = std::make_shared<TilingOptions>();
        options->layout = &layout;
        options->scratchpads = scratchpads;
        options->git = git;
        options->saveSettings = [] {};
        DashboardInputs inputs;
        inputs.tiling = options;
        inputs.snapshot = snapshot;
        return inputs;
    }

    TilingWorkspaceState *state() const { return area->workspace()->state(); }
    TilingCanvas *canvas() const { return area->workspace()->canvas(); }

    void paint(QImage &image) const
    {
        QPainter painter(&image);
        area->render(&painter);
    }
};

// Counts the paint events any widget receives while alive.
class PaintCounter : public QObject {
    Q_OBJECT

public:
    int count = 0;
    PaintCounter() { QCoreApplication::instance()->installEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return QObject::eventFilter(watched, event);
    }
};

// Ten windows, two per group: changes, history, graph, diff, stash,
// branches, tags, notes, photo and conflicts. Groups are a quarter of the
// canvas wide, so four of the five are in view.
void openTenWindows(Workspace &w)
{
    w.layout.adjustHorizontal(-0.25);
    for (const QString &tool : TilingLayout::toolIds())
        w.state()->open(tool);
    for (int slot = 0; slot + 2 < int(w.layout.slots().size()); slot += 2) {
        // Pair the groups up: the window of the next group joins this one.
        if (!w.layout.at(slot + 2).isEmpty() && w.layout.at(slot + 1).isEmpty())
            w.layout.place(w.layout.at(slot + 2), slot + 1);
    }
    w.state()->change([] {});
    w.state()->cancelReveals();
    w.canvas()->scrollChain(0, false, {});
    settle();
}

// Lets the motions of the opening run out on the event loop's timers, as
// they do on screen long before the next pan. Without this the windows stay
// frozen mid-motion (a benchmark loop runs no timers) and every pan step
// would draw their pictures instead of the windows.
bool motionsSettled(Workspace &w)
{
    QElapsedTimer clock;
    clock.start();
    while (w.canvas()->motionLayer()->moving() > 0 && clock.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
    settle();
    return w.canvas()->motionLayer()->moving() == 0;
}

void LayoutChangeWithTenWindows(benchmark::State &state)
{
    Workspace w(200, QSize(1920, 1080));
    openTenWindows(w);
    w.state()->focusSequential(-10);
    PaintCounter paints;
    bool right = true;
    for (auto _ : state) {
        const int before = paints.count;
        w.state()->moveActive(right ? QStringLiteral("right") : QStringLiteral("left"));
        right = !right;
        w.state()->cancelReveals(); // the reveal's scroll is its own animation
        // The window repaints itself from the event loop, as on screen.
        settle();
        if (paints.count == before) {
            state.SkipWithError("the layout change was not painted");
            break;
        }
    }
    state.counters["windows_open"] = double(w.layout.occupied().size());
    state.counters["windows_built"] = double(w.canvas()->frames().size());
}
BENCHMARK(LayoutChangeWithTenWindows)->Unit(benchmark::kMillisecond);

// One animation tick of a pan: the chain moves by a few pixels and the same
// groups stay in view (all five meet the view between 200 and 208).
void PanStep(benchmark::State &state)
{
    Workspace w(200, QSize(1920, 1080));
    openTenWindows(w);
    if (!motionsSettled(w)) {
        state.SkipWithError("the windows kept moving");
        return;
    }
    w.canvas()->scrollChain(200, false, {});
    settle();
    const quint64 before = w.canvas()->bodiesBuilt();
    QImage image(w.host.size(), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        w.canvas()->scrollChain((step++ % 2) ? 200 : 208, false, {});
        w.paint(image);
    }
    state.counters["bodies_built"] = double(w.canvas()->bodiesBuilt() - before);
}
BENCHMARK(PanStep)->Unit(benchmark::kMillisecond);

// A pan by one group and back, animated as the keyboard does it.
void PanOneGroup(benchmark::State &state)
{
    Workspace w(200, QSize(1920, 1080));
    openTenWindows(w);
    quint64 built = 0;
    int pans = 0;
    for (auto _ : state) {
        const quint64 before = w.canvas()->bodiesBuilt();
        w.state()->panCanvas(pans % 2 ? -1 : 1);
        while (w.canvas()->scrollRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        settle();
        built += w.canvas()->bodiesBuilt() - before;
        ++pans;
    }
    state.counters["bodies_built_per_pan"] = pans ? double(built) / pans : 0;
}
BENCHMARK(PanOneGroup)->Unit(benchmark::kMillisecond)->Iterations(20);

// The windows a user keeps open beside a huge change list.
TilingLayout layoutWithChanges()
{
    TilingLayout layout;
    layout.place(QStringLiteral("changes"), 0);
    layout.place(QStringLiteral("diff"), 1);
    layout.place(QStringLiteral("graph"), 2);
    layout.place(QStringLiteral("branches"), 4);
    return layout;
}

void ModeSwitchOnHugeRepository(benchmark::State &state)
{
    QString path = qEnvironmentVariable("CORVANE_BENCH_REPO");
    if (path.isEmpty()) {
        bench::RepositoryShape shape;
        shape.trackedFiles = 100000;
        shape.modifiedFiles = 100000;
        shape.untrackedFiles = 0;
        path = bench::bigRepository(shape);
    }
    auto git = std::make_shared<GitService>();
    const auto snapshot = std::make_shared<const RepositorySnapshot>(bench::runToCompletion(git->load(path)));
    TilingLayout layout = layoutWithChanges();
    auto scratchpads = std::make_shared<ScratchpadMemories>();
    Theme::apply(false);

    QWidget host;
    host.resize(1600, 1000);
    auto *page = new RepositoryPage(&host);
    page->setGeometry(host.rect());
    DashboardInputs classic;
    classic.snapshot = snapshot;
    DashboardInputs tiling = classic;
    auto options = std::make_shared<TilingOptions>();
    options->layout = &layout;
    options->scratchpads = scratchpads;
    options->git = git;
    options->saveSettings = [] {};
    tiling.tiling = options;
    page->setInputs(classic);
    host.show();
    settle();

    bench::StallMeter meter;
    qint64 longest = 0;
    bool toTiling = true;
    for (auto _ : state) {
        meter.reset();
        QTimer::singleShot(0, page, [&] { page->setInputs(toTiling ? tiling : classic); });
        // Until the switch has been painted.
        QElapsedTimer spin;
        spin.start();
        while (spin.elapsed() < 150)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        host.repaint();
        longest = std::max(longest, meter.longest());
        toTiling = !toTiling;
    }
    state.counters["changes"] = double(snapshot->changes.size());
    state.counters["longest_stall_ms"] = double(longest);
}
BENCHMARK(ModeSwitchOnHugeRepository)->Unit(benchmark::kMillisecond)->Iterations(6);

} // namespace

#include "workspace_ui_bench.moc"
