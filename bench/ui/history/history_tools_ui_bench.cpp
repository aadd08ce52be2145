// Blame, file history and history search, each against git's own time for
// the same command in the same run.
//
// BM_Blame shows a 5,000-line file with 1,000 commits of history in the
// blame view, as the blame window and dialog do. Reports git's time to its
// first output and to its end (`git blame --incremental` straight through
// QProcess), the view's time to its first lines with a commit and to the
// whole file, first_over_git_ms (aim: at most 150) and whole_ratio (aim: at
// most 1.10). The file is generated once per run with git fast-import.
//
// BM_FileHistoryFirstPage and BM_SearchFirstPage show the first page of a
// file's history (renames followed) and of a search by message in the
// history dialog, over the generated history of about 85,000 commits, or
// CORVANE_BENCH_REPO. Both report git_ms, corvane_ms and over_git_ms (aim:
// at most 100).
#include "bench/support/big_repository.h"
#include "bench/support/raw_git.h"
#include "bench/support/run_task.h"
#include "core/git/blame.h"
#include "core/git/history.h"
#include "ui/history/blame_view.h"
#include "ui/history/commit_history_dialog.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <stdexcept>

using namespace corvane;

namespace {

constexpr int kBlameLines = 5000;
constexpr int kBlameCommits = 1000;

std::shared_ptr<GitService> service()
{
    return bench::sharedService();
}

using bench::elapsedMs;
using bench::spinUntil;

QString longHistory()
{
    static const QString path = [] {
        const QString chosen = qEnvironmentVariable("CORVANE_BENCH_REPO");
        return chosen.isEmpty() ? bench::gitLikeHistory() : chosen;
    }();
    return path;
}

QString gitOutput(const QString &repository, const QStringList &args, const QByteArray &input = {})
{
    QProcess git;
    git.setWorkingDirectory(repository);
    git.start(QStringLiteral("git"), args);
    if (!git.waitForStarted(30000))
        throw std::runtime_error("git could not be started");
    if (!input.isEmpty())
        git.write(input);
    git.closeWriteChannel();
    git.waitForFinished(-1);
    if (git.exitStatus() != QProcess::NormalExit || git.exitCode() != 0)
        throw std::runtime_error("git " + args.join(QLatin1Char(' ')).toStdString()
            + " failed: " + git.readAllStandardError().toStdString());
    return QString::fromUtf8(git.readAllStandardOutput());
}

// The file the newest commit changed: a path with a long history.
QString busyPath()
{
    static const QString path = gitOutput(longHistory(),
        {QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format="), QStringLiteral("--name-only"),
            QStringLiteral("--no-renames"), QStringLiteral("HEAD")})
                                    .section(QLatin1Char('\n'), 0, 0);
    return path;
}

// A repository whose big.txt has kBlameLines lines, five of them changed by
// each of kBlameCommits commits, spread over the file.
class BlameRepository {
public:
    BlameRepository()
    {
        if (!m_dir.isValid())
            throw std::runtime_error("no temporary folder");
        QByteArray stream;
        QList<int> revision(kBlameLines, 0);
        for (int commit = 1; commit <= kBlameCommits; ++commit) {
            if (commit > 1) {
                for (int j = 0; j < 5; ++j)
                    revision[(commit * 37 + j * 997) % kBlameLines] = commit;
            }
            QByteArray content;
            for (int line = 0; line < kBlameLines; ++line)
                content += "line " + QByteArray::number(line) + " v" + QByteArray::number(revision.at(line)) + '\n';
            const QByteArray message = "Change " + QByteArray::number(commit) + '\n';
            stream += "commit refs/heads/main\nmark :" + QByteArray::number(commit) + '\n';
            stream
                += "committer Bench <bench@example.com> " + QByteArray::number(1600000000 + commit * 600) + " +0000\n";
            stream += "data " + QByteArray::number(message.size()) + '\n' + message;
            if (commit > 1)
                stream += "from :" + QByteArray::number(commit - 1) + '\n';
            stream += "M 100644 inline big.txt\ndata " + QByteArray::number(content.size()) + '\n' + content + '\n';
        }
        gitOutput(path(), {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--initial-branch=main")});
        gitOutput(path(), {QStringLiteral("fast-import"), QStringLiteral("--quiet")}, stream);
        gitOutput(
            path(), {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"), QStringLiteral("main")});
        m_head = gitOutput(path(), {QStringLiteral("rev-parse"), QStringLiteral("HEAD")}).trimmed();
    }

    QString path() const { return m_dir.path(); }
    const QString &head() const { return m_head; }

private:
    QTemporaryDir m_dir;
    QString m_head;
};

// git's own incremental blame: the time to its first output and to its end.
std::pair<double, double> rawBlame(const BlameRepository &repository)
{
    QProcess git;
    git.setWorkingDirectory(repository.path());
    QStringList args {QStringLiteral("--no-pager"), QStringLiteral("--literal-pathspecs")};
    args += blame::blameArguments(repository.head(), QStringLiteral("big.txt"));
    double first = -1;
    qint64 bytes = 0;
    QElapsedTimer timer;
    QObject::connect(&git, &QProcess::readyReadStandardOutput, [&] {
        if (first < 0)
            first = elapsedMs(timer);
        bytes += git.readAllStandardOutput().size();
    });
    bool done = false;
    QObject::connect(&git, &QProcess::finished, [&] { done = true; });
    timer.start();
    git.start(QStringLiteral("git"), args);
    spinUntil([&] { return done; });
    bytes += git.readAllStandardOutput().size();
    benchmark::DoNotOptimize(bytes);
    return {first, elapsedMs(timer)};
}

void BM_Blame(benchmark::State &state)
{
    const BlameRepository repository;
    double gitFirst = 0, gitWhole = 0, viewFirst = 0, viewWhole = 0;
    bool viewFirstOrder = false;
    for (auto _ : state) {
        viewFirstOrder = !viewFirstOrder;
        for (int side = 0; side < 2; ++side) {
            if ((side == 0) != viewFirstOrder) {
                const auto [first, whole] = rawBlame(repository);
                gitFirst += first;
                gitWhole += whole;
                continue;
            }
            QElapsedTimer timer;
            timer.start();
            BlameViewOptions options;
            options.git = service();
            options.repositoryPath = repository.path();
            options.path = QStringLiteral("big.txt");
            BlameView view(options);
            view.resize(900, 600);
            view.QWidget::show();
            spinUntil([&] { return view.model()->assignedLines() > 0 || !view.isLoading(); });
            benchmark::DoNotOptimize(view.grab());
            viewFirst += elapsedMs(timer);
            spinUntil([&] { return !view.isLoading(); });
            benchmark::DoNotOptimize(view.grab());
            const double whole = elapsedMs(timer);
            viewWhole += whole;
            state.SetIterationTime(whole / 1000.0);
            if (view.model()->assignedLines() != kBlameLines)
                state.SkipWithError("not every line was blamed");
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["git_first_ms"] = gitFirst / n;
    state.counters["git_ms"] = gitWhole / n;
    state.counters["first_ms"] = viewFirst / n;
    state.counters["corvane_ms"] = viewWhole / n;
    state.counters["first_over_git_ms"] = (viewFirst - gitFirst) / n;
    state.counters["whole_ratio"] = gitWhole > 0 ? viewWhole / gitWhole : 0;
}

// The dialog's first page against the same git command, alternating which
// side runs first.
void firstPageVersusGit(benchmark::State &state, const HistoryPageLoader &loader, const QStringList &gitArguments)
{
    double gitMs = 0, corvaneMs = 0;
    bool corvaneFirst = false;
    for (auto _ : state) {
        corvaneFirst = !corvaneFirst;
        for (int side = 0; side < 2; ++side) {
            QElapsedTimer timer;
            timer.start();
            if ((side == 0) != corvaneFirst) {
                benchmark::DoNotOptimize(bench::runGitTogether(service()->runner(), longHistory(), {gitArguments}));
                gitMs += elapsedMs(timer);
                continue;
            }
            CommitHistoryOptions options;
            options.loadPage = loader;
            CommitHistoryDialog dialog(options);
            dialog.show();
            spinUntil([&] { return !dialog.isLoading(); });
            benchmark::DoNotOptimize(dialog.list()->viewport()->grab());
            const double ms = elapsedMs(timer);
            corvaneMs += ms;
            state.SetIterationTime(ms / 1000.0);
            if (dialog.commits().isEmpty())
                state.SkipWithError("the first page is empty");
        }
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["git_ms"] = gitMs / n;
    state.counters["corvane_ms"] = corvaneMs / n;
    state.counters["over_git_ms"] = (corvaneMs - gitMs) / n;
}

void BM_FileHistoryFirstPage(benchmark::State &state)
{
    const QString repository = longHistory();
    const QString path = busyPath();
    const std::shared_ptr<GitService> git = service();
    auto pathsThere = std::make_shared<QHash<QString, QString>>();
    const HistoryPageLoader loader = [git, repository, path, pathsThere](qint64 skip, int limit) {
        return fileHistoryPage(git, repository, path, skip, limit, pathsThere);
    };
    firstPageVersusGit(state, loader, history::fileHistoryPageArguments(kHistoryPageSize, 0, path));
    state.SetLabel(path.toStdString());
}

void BM_SearchFirstPage(benchmark::State &state)
{
    const QString repository = longHistory();
    const std::shared_ptr<GitService> git = service();
    // A word a few commits share, so the search walks the whole history.
    const history::HistoryFilter filter {history::HistoryFilter::Kind::Message, QStringLiteral("Change number 4242")};
    const HistoryPageLoader loader = [git, repository, filter](qint64 skip, int limit) {
        return git->searchHistory(repository, filter, limit, skip);
    };
    firstPageVersusGit(state, loader, *history::searchPageArguments(kHistoryPageSize, 0, filter));
}

} // namespace

BENCHMARK(BM_Blame)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_FileHistoryFirstPage)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
BENCHMARK(BM_SearchFirstPage)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3.0);
