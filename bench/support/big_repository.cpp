#include "bench/support/big_repository.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <functional>
#include <stdexcept>

namespace corvane::bench {

namespace {

// Generation must not depend on the user's git configuration (hooks,
// default branch, identity), so git runs with a private HOME.
QProcessEnvironment generatorEnvironment(const QString &home)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/.config"));
    env.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
    env.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    return env;
}

void runGit(const QString &dir, const QStringList &args, const QProcessEnvironment &env, const QByteArray &input = {})
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(dir);
    process.start(QStringLiteral("git"), args);
    if (!process.waitForStarted(30000))
        throw std::runtime_error("git could not be started: " + process.errorString().toStdString());
    if (!input.isEmpty())
        process.write(input);
    process.closeWriteChannel();
    process.waitForFinished(-1);
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        throw std::runtime_error("git " + args.join(QLatin1Char(' ')).toStdString()
            + " failed: " + process.readAllStandardError().toStdString());
}

void writeFile(const QString &path, const QByteArray &content)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

// 100 files to a folder, like a real source tree.
QByteArray trackedPath(TreeLayout layout, int index)
{
    const int folder = index / 100;
    if (layout == TreeLayout::Scattered) {
        // Every seventh file has a Cyrillic name: paths arrive as UTF-8.
        const QByteArray name = index % 7 == 0 ? QByteArray("исходник_") : QByteArray("source_file_");
        return "lib/area" + QByteArray::number(folder / 50).rightJustified(2, '0') + "/module_"
            + QByteArray::number(folder).rightJustified(4, '0') + "/" + name
            + QByteArray::number(index).rightJustified(6, '0') + ".txt";
    }
    return QByteArray("src/d") + QByteArray::number(folder).rightJustified(3, '0') + "/file"
        + QByteArray::number(index).rightJustified(6, '0') + ".txt";
}

// The i-th modified file: every n-th one, or a scattered pick (7919 is a
// prime that divides no tree size used here, so no file comes twice).
int modifiedIndex(const RepositoryShape &shape, int i)
{
    if (shape.layout == TreeLayout::Scattered)
        return int((quint64(i) * 7919 + 13) % quint64(shape.trackedFiles));
    const int step = shape.modifiedFiles > 0 ? qMax(1, shape.trackedFiles / shape.modifiedFiles) : 1;
    return (i * step) % shape.trackedFiles;
}

QString untrackedPath(const RepositoryShape &shape, int i)
{
    if (shape.layout == TreeLayout::Scattered) {
        const int folders = qMax(1, shape.trackedFiles / 100);
        const QByteArray module = trackedPath(shape.layout, (i % folders) * 100);
        return QString::fromUtf8(module.left(module.lastIndexOf('/')))
            + QStringLiteral("/generated/note_%1.txt").arg(i, 5, 10, QLatin1Char('0'));
    }
    return QStringLiteral("scratch/u%1/note%2.txt").arg(i / 100, 2, 10, QLatin1Char('0')).arg(i);
}

QByteArray fileContent(int index, int revision)
{
    return "file " + QByteArray::number(index) + " revision " + QByteArray::number(revision)
        + "\nsome ordinary text so that blobs are not all the same size\n";
}

// The pieces both generated histories are made of, as a git fast-import
// stream: a first commit with the whole tree, later commits that edit a few
// files each, and annotated tags. Commits are a fixed time apart.
class FastImportWriter {
public:
    struct Style {
        int files = 0;
        std::function<QByteArray(int)> path; // of the file with this index
        int editsPerCommit = 5;
        qint64 firstTime = 1700000000;
        int secondsApart = 600;
        QByteArray messageBody; // after the subject line
    };

    explicit FastImportWriter(Style style)
        : m_style(std::move(style))
    {
    }

protected:
    // Returns the mark of the new commit.
    int commit(const QByteArray &ref, int parent, int mergeParent, int seed)
    {
        const int mark = ++m_marks;
        const QByteArray when = now() + " +0000";
        const QByteArray message = "Change number " + QByteArray::number(seed) + "\n" + m_style.messageBody;
        m_stream += "commit " + ref + "\nmark :" + QByteArray::number(mark) + "\n";
        m_stream += "author Bench Author <bench@example.com> " + when + "\n";
        m_stream += "committer Bench Author <bench@example.com> " + when + "\n";
        m_stream += "data " + QByteArray::number(message.size()) + "\n" + message;
        if (parent)
            m_stream += "from :" + QByteArray::number(parent) + "\n";
        if (mergeParent)
            m_stream += "merge :" + QByteArray::number(mergeParent) + "\n";
        if (!parent) {
            for (int f = 0; f < m_style.files; ++f)
                modify(f, 0);
        } else {
            for (int k = 0; k < m_style.editsPerCommit; ++k)
                modify(static_cast<int>((quint64(seed) * 7919 + quint64(k) * 104729) % quint64(m_style.files)), seed);
        }
        m_stream += "\n";
        return mark;
    }

    void tag(const QByteArray &name, int target)
    {
        const QByteArray message = "Release " + name + "\n";
        m_stream += "tag " + name + "\nfrom :" + QByteArray::number(target) + "\n";
        m_stream += "tagger Bench Author <bench@example.com> " + now() + " +0000\n";
        m_stream += "data " + QByteArray::number(message.size()) + "\n" + message + "\n";
    }

    void resetRef(const QByteArray &ref, int target)
    {
        m_stream += "reset " + ref + "\nfrom :" + QByteArray::number(target) + "\n\n";
    }

    QByteArray m_stream;
    int m_marks = 0;

private:
    QByteArray now() const { return QByteArray::number(m_style.firstTime + qint64(m_marks) * m_style.secondsApart); }

    void modify(int index, int revision)
    {
        const QByteArray content = fileContent(index, revision);
        m_stream += "M 100644 inline " + m_style.path(index) + "\ndata " + QByteArray::number(content.size()) + "\n"
            + content + "\n";
    }

    Style m_style;
};

// Builds the fast-import stream: one big first commit, then small commits
// touching a few files each, a side branch merged back every `mergeEvery`
// commits, a tag now and then, and a remote-tracking main a few commits
// behind so that the status header carries an ahead count.
class StreamWriter : public FastImportWriter {
public:
    explicit StreamWriter(const RepositoryShape &shape)
        : FastImportWriter(
            Style {shape.trackedFiles, [layout = shape.layout](int index) { return trackedPath(layout, index); }})
        , m_shape(shape)
    {
    }

    QByteArray build()
    {
        int previous = 0;
        int topicCount = 0;
        for (int i = 1; i <= m_shape.commits; ++i) {
            if (i > 2 && m_shape.mergeEvery > 0 && i % m_shape.mergeEvery == 0) {
                const QByteArray topic = "refs/heads/topic/" + QByteArray::number(++topicCount);
                int side = commit(topic, previous, 0, i * 1000 + 1);
                side = commit(topic, side, 0, i * 1000 + 2);
                previous = commit("refs/heads/main", previous, side, i);
            } else {
                previous = commit("refs/heads/main", previous, 0, i);
            }
            if (i % 25 == 0)
                tag("v1." + QByteArray::number(i / 25), previous);
            if (i == m_shape.commits - 3)
                resetRef("refs/remotes/origin/main", previous);
        }
        return m_stream;
    }

private:
    const RepositoryShape &m_shape;
};

void generate(const QString &dir, const RepositoryShape &shape, const QProcessEnvironment &env)
{
    QDir(dir).removeRecursively();
    if (!QDir().mkpath(dir))
        throw std::runtime_error("cannot create " + dir.toStdString());
    runGit(dir, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--initial-branch=main")}, env);
    runGit(dir, {QStringLiteral("fast-import"), QStringLiteral("--quiet")}, env, StreamWriter(shape).build());
    runGit(dir, {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"), QStringLiteral("main")}, env);
    runGit(dir,
        {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
            QStringLiteral("https://example.invalid/big.git")},
        env);
    runGit(dir,
        {QStringLiteral("branch"), QStringLiteral("-q"), QStringLiteral("--set-upstream-to=origin/main"),
            QStringLiteral("main")},
        env);

    // Spread the modified files over the whole tree.
    for (int i = 0; i < shape.modifiedFiles; ++i) {
        const int index = modifiedIndex(shape, i);
        writeFile(dir + QLatin1Char('/') + QString::fromUtf8(trackedPath(shape.layout, index)),
            fileContent(index, -1) + "local edit\n");
    }
    for (int i = 0; i < shape.untrackedFiles; ++i)
        writeFile(dir + QLatin1Char('/') + untrackedPath(shape, i), "untracked " + QByteArray::number(i) + "\n");
    // Let git record fresh stat data once, as any earlier command would have.
    runGit(dir, {QStringLiteral("status"), QStringLiteral("--porcelain")}, env);
}

// A long history shaped like git's own: 4,500 files in 300 folders two
// levels deep, about 85,000 commits of three small edits each, a topic of
// two commits merged back now and then, a tag every few hundred commits
// and a handful of remote-tracking branches near the tip, as in a clone.
class HistoryWriter : public FastImportWriter {
public:
    static constexpr int kTopFolders = 20;
    static constexpr int kSubFolders = 15;
    static constexpr int kFilesPerFolder = 15;
    static constexpr int kCommits = 85000;
    static constexpr int kMergeEvery = 9;

    HistoryWriter()
        : FastImportWriter(Style {kTopFolders * kSubFolders * kFilesPerFolder, path, 3, 1100000000, 3000,
            "\nA body of a few words, as most commits have.\n"})
    {
    }

    QByteArray build()
    {
        int previous = commit("refs/heads/master", 0, 0, 0);
        for (int step = 1; m_marks < kCommits; ++step) {
            if (step % kMergeEvery == 0) {
                int side = commit("refs/heads/topic", previous, 0, step * 10 + 1);
                side = commit("refs/heads/topic", side, 0, step * 10 + 2);
                previous = commit("refs/heads/master", previous, side, step * 10);
            } else {
                previous = commit("refs/heads/master", previous, 0, step * 10);
            }
            if (step % 80 == 0)
                tag("v2." + QByteArray::number(step / 80), previous);
        }
        int behind = 0;
        for (const char *remote : {"master", "maint", "next", "seen"})
            resetRef("refs/remotes/origin/" + QByteArray(remote), previous - 5 * behind++);
        return m_stream;
    }

private:
    static QByteArray path(int index)
    {
        const int folder = index / kFilesPerFolder;
        return "area" + QByteArray::number(folder / kSubFolders).rightJustified(2, '0') + "/part"
            + QByteArray::number(folder % kSubFolders).rightJustified(2, '0') + "/source"
            + QByteArray::number(index % kFilesPerFolder).rightJustified(2, '0') + ".c";
    }
};

void generateHistory(const QString &dir, const QProcessEnvironment &env)
{
    QDir(dir).removeRecursively();
    if (!QDir().mkpath(dir))
        throw std::runtime_error("cannot create " + dir.toStdString());
    runGit(dir, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--initial-branch=master")}, env);
    // Nothing may write a commit-graph behind the benchmark's back.
    for (const char *key : {"gc.writeCommitGraph", "fetch.writeCommitGraph"})
        runGit(dir, {QStringLiteral("config"), QString::fromLatin1(key), QStringLiteral("false")}, env);
    runGit(dir, {QStringLiteral("fast-import"), QStringLiteral("--quiet")}, env, HistoryWriter().build());
    runGit(
        dir, {QStringLiteral("reset"), QStringLiteral("-q"), QStringLiteral("--hard"), QStringLiteral("master")}, env);
    runGit(dir,
        {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"),
            QStringLiteral("https://example.invalid/history.git")},
        env);
    runGit(dir,
        {QStringLiteral("branch"), QStringLiteral("-q"), QStringLiteral("--set-upstream-to=origin/master"),
            QStringLiteral("master")},
        env);
    runGit(dir, {QStringLiteral("status"), QStringLiteral("--porcelain")}, env);
    QFile::remove(dir + QStringLiteral("/.git/objects/info/commit-graph"));
    QDir(dir + QStringLiteral("/.git/objects/info/commit-graphs")).removeRecursively();
}

// `dir` under the bench data folder, made by `generate` on first use. A
// marker written last tells a complete one from the remains of an
// interrupted run, which are thrown away and made again.
QString generatedOnce(
    const QString &name, const std::function<void(const QString &, const QProcessEnvironment &)> &generate)
{
    const QString base = QStringLiteral(CORVANE_BENCH_DATA_DIR);
    const QString dir = base + QLatin1Char('/') + name;
    const QString marker = dir + QStringLiteral(".ready");
    if (QFileInfo::exists(marker) && QFileInfo(dir).isDir())
        return dir;
    QFile::remove(marker);
    const QString home = base + QStringLiteral("/home");
    QDir().mkpath(home);
    generate(dir, generatorEnvironment(home));
    writeFile(marker, "complete\n");
    return dir;
}

} // namespace

QString bigRepository(const RepositoryShape &shape)
{
    QString name = QStringLiteral("repo-%1-%2-%3-%4-%5")
                       .arg(shape.trackedFiles)
                       .arg(shape.modifiedFiles)
                       .arg(shape.untrackedFiles)
                       .arg(shape.commits)
                       .arg(shape.mergeEvery);
    if (shape.layout == TreeLayout::Scattered)
        name += QStringLiteral("-scattered");
    return generatedOnce(
        name, [&shape](const QString &dir, const QProcessEnvironment &env) { generate(dir, shape, env); });
}

QString gitLikeHistory()
{
    return generatedOnce(QStringLiteral("history-85000"), generateHistory);
}

QString gitLikeHistoryWithCommitGraph()
{
    return generatedOnce(
        QStringLiteral("history-85000-commit-graph"), [](const QString &dir, const QProcessEnvironment &env) {
            generateHistory(dir, env);
            runGit(dir, {QStringLiteral("commit-graph"), QStringLiteral("write"), QStringLiteral("--reachable")}, env);
        });
}

QString repositoryUnderTest(const RepositoryShape &shape)
{
    const QString chosen = qEnvironmentVariable("CORVANE_BENCH_REPO");
    return chosen.isEmpty() ? bigRepository(shape) : chosen;
}

} // namespace corvane::bench
