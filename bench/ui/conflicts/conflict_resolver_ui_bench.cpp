// The conflict resolver on a large conflicted file: a merge of two branches
// that both changed every hundredth line of a 20,000-line file, so the
// working file holds 200 conflict blocks.
//
// BM_OpenResolver: from creating the dialog to the versions and the result
// painted (the git reads included). Target: under 300 ms.
// BM_Keystroke: one key typed into the result editor, with everything the
// resolver does in answer (dirty state, markers, the first block, the Save
// button) and the editor repainted. Target: under 16 ms, one frame.

#include "bench/support/run_task.h"
#include "ui/common/theme.h"
#include "ui/conflicts/conflict_resolver.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextCursor>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <functional>
#include <memory>
#include <stdexcept>

using namespace corvane;

namespace {

constexpr int kLines = 20000;
constexpr int kConflictEvery = 100;

void git(const QString &folder, const QStringList &args)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), folder);
    env.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    env.insert(QStringLiteral("GIT_AUTHOR_NAME"), QStringLiteral("Bench"));
    env.insert(QStringLiteral("GIT_AUTHOR_EMAIL"), QStringLiteral("bench@example.com"));
    env.insert(QStringLiteral("GIT_COMMITTER_NAME"), QStringLiteral("Bench"));
    env.insert(QStringLiteral("GIT_COMMITTER_EMAIL"), QStringLiteral("bench@example.com"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("git"), args);
    if (!process.waitForFinished(120000))
        throw std::runtime_error("git did not finish");
    // The merge is expected to stop with conflicts.
    if (process.exitCode() != 0 && args.value(0) != QLatin1String("merge"))
        throw std::runtime_error("git failed: " + process.readAllStandardError().toStdString());
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray bigText(const char *changedTag)
{
    QByteArray text;
    text.reserve(kLines * 40);
    for (int i = 0; i < kLines; ++i) {
        text += "    value_" + QByteArray::number(i) + " = compute(" + QByteArray::number(i * 7) + ");";
        if (changedTag && i % kConflictEvery == 0)
            text += " // " + QByteArray(changedTag);
        text += '\n';
    }
    return text;
}

// A repository stopped in a merge with "big.txt" conflicted.
QString conflictedRepository()
{
    static QTemporaryDir folder;
    static const bool made = [] {
        const QString path = folder.path();
        git(path, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")});
        const QString file = path + QStringLiteral("/big.txt");
        writeFile(file, bigText(nullptr));
        git(path, {QStringLiteral("add"), QStringLiteral("big.txt")});
        git(path, {QStringLiteral("commit"), QStringLiteral("-qm"), QStringLiteral("base")});
        git(path, {QStringLiteral("branch"), QStringLiteral("theirs")});
        writeFile(file, bigText("ours"));
        git(path, {QStringLiteral("commit"), QStringLiteral("-qam"), QStringLiteral("ours")});
        git(path, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("theirs")});
        writeFile(file, bigText("theirs"));
        git(path, {QStringLiteral("commit"), QStringLiteral("-qam"), QStringLiteral("theirs")});
        git(path, {QStringLiteral("switch"), QStringLiteral("-q"), QStringLiteral("main")});
        git(path, {QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("theirs")});
        return true;
    }();
    Q_UNUSED(made);
    return folder.path();
}

std::shared_ptr<GitService> service()
{
    static const auto instance = [] {
        auto git = std::make_shared<GitService>();
        if (!bench::runToCompletion(git->checkGitInstallation()).ok())
            throw std::runtime_error("git is not usable");
        return git;
    }();
    return instance;
}

// The main window the dialog sits over.
QWidget &mainWindow()
{
    static QWidget window;
    static const bool shown = [] {
        Theme::apply(false);
        window.resize(1400, 1000);
        window.show();
        return true;
    }();
    Q_UNUSED(shown);
    return window;
}

ConflictResolverOptions resolverOptions()
{
    ConflictResolverOptions options;
    options.git = service();
    options.repositoryPath = conflictedRepository();
    options.path = QStringLiteral("big.txt");
    return options;
}

void waitUntil(const std::function<bool()> &done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

// Lets every posted layout and paint request run, then paints the window.
void settle(QWidget *window)
{
    QCoreApplication::processEvents();
    window->repaint();
}

void BM_OpenResolver(benchmark::State &state)
{
    QWidget &parent = mainWindow();
    const ConflictResolverOptions options = resolverOptions();
    for (auto _ : state) {
        auto *dialog = new ConflictResolverDialog(options, &parent);
        dialog->show();
        ConflictDraft *draft = dialog->view()->draft();
        waitUntil([draft] { return !draft->busy && draft->file(); });
        settle(dialog);
        state.PauseTiming();
        if (!dialog->findChild<QPlainTextEdit *>(QStringLiteral("conflict-result"))->isVisible())
            state.SkipWithError("the result editor is not shown");
        delete dialog;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenResolver)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Keystroke(benchmark::State &state)
{
    QWidget &parent = mainWindow();
    auto *dialog = new ConflictResolverDialog(resolverOptions(), &parent);
    dialog->show();
    ConflictDraft *draft = dialog->view()->draft();
    waitUntil([draft] { return !draft->busy && draft->file(); });
    settle(dialog);
    auto *editor = dialog->findChild<QPlainTextEdit *>(QStringLiteral("conflict-result"));
    editor->setFocus();
    QTextCursor middle = editor->textCursor();
    middle.setPosition(editor->document()->characterCount() / 2);
    editor->setTextCursor(middle);
    editor->ensureCursorVisible();
    settle(dialog);

    bool typing = true;
    for (auto _ : state) {
        // Typing and erasing in turn keeps the text the same size.
        const int key = typing ? Qt::Key_X : Qt::Key_Backspace;
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, typing ? QStringLiteral("x") : QString());
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, typing ? QStringLiteral("x") : QString());
        QApplication::sendEvent(editor, &press);
        QApplication::sendEvent(editor, &release);
        settle(dialog);
        typing = !typing;
    }
    if (!draft->dirty)
        state.SkipWithError("typing did not reach the draft");
    delete dialog;
}
BENCHMARK(BM_Keystroke)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
