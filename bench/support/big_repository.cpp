#include "bench/support/big_repository.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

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

// Builds the fast-import stream: one big first commit, then small commits
// touching a few files each, a side branch merged back every `mergeEvery`
// commits, a tag now and then, and a remote-tracking main a few commits
// behind so that the status header carries an ahead count.
class StreamWriter {
public:
    explicit StreamWriter(const RepositoryShape &shape)
        : m_shape(shape)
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
                m_stream += "reset refs/remotes/origin/main\nfrom :" + QByteArray::number(previous) + "\n\n";
        }
        return m_stream;
    }

private:
    // Returns the mark of the new commit.
    int commit(const QByteArray &ref, int parent, int mergeParent, int seed)
    {
        const int mark = ++m_marks;
        const QByteArray when = QByteArray::number(1700000000 + mark * 600) + " +0000";
        const QByteArray message = "Change number " + QByteArray::number(seed) + "\n";
        m_stream += "commit " + ref + "\nmark :" + QByteArray::number(mark) + "\n";
        m_stream += "author Bench Author <bench@example.com> " + when + "\n";
        m_stream += "committer Bench Author <bench@example.com> " + when + "\n";
        m_stream += "data " + QByteArray::number(message.size()) + "\n" + message;
        if (parent)
            m_stream += "from :" + QByteArray::number(parent) + "\n";
        if (mergeParent)
            m_stream += "merge :" + QByteArray::number(mergeParent) + "\n";
        if (!parent) {
            for (int f = 0; f < m_shape.trackedFiles; ++f)
                modify(f, 0);
        } else {
            for (int k = 0; k < 5; ++k)
                modify(static_cast<int>((quint64(seed) * 7919 + quint64(k) * 104729) % quint64(m_shape.trackedFiles)),
                    seed);
        }
        m_stream += "\n";
        return mark;
    }

    void modify(int index, int revision)
    {
        const QByteArray content = fileContent(index, revision);
        m_stream += "M 100644 inline " + trackedPath(m_shape.layout, index) + "\ndata "
            + QByteArray::number(content.size()) + "\n" + content + "\n";
    }

    void tag(const QByteArray &name, int target)
    {
        const QByteArray message = "Release " + name + "\n";
        m_stream += "tag " + name + "\nfrom :" + QByteArray::number(target) + "\n";
        m_stream
            += "tagger Bench Author <bench@example.com> " + QByteArray::number(1700000000 + m_marks * 600) + " +0000\n";
        m_stream += "data " + QByteArray::number(message.size()) + "\n" + message + "\n";
    }

    const RepositoryShape &m_shape;
    QByteArray m_stream;
    int m_marks = 0;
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

} // namespace

QString bigRepository(const RepositoryShape &shape)
{
    const QString base = QStringLiteral(CORVANE_BENCH_DATA_DIR);
    QString name = QStringLiteral("repo-%1-%2-%3-%4-%5")
                       .arg(shape.trackedFiles)
                       .arg(shape.modifiedFiles)
                       .arg(shape.untrackedFiles)
                       .arg(shape.commits)
                       .arg(shape.mergeEvery);
    if (shape.layout == TreeLayout::Scattered)
        name += QStringLiteral("-scattered");
    const QString dir = base + QLatin1Char('/') + name;
    // Written last: its presence means the repository is complete.
    const QString marker = dir + QStringLiteral(".ready");
    if (QFileInfo::exists(marker) && QFileInfo(dir).isDir())
        return dir;
    QFile::remove(marker);
    const QString home = base + QStringLiteral("/home");
    QDir().mkpath(home);
    generate(dir, shape, generatorEnvironment(home));
    writeFile(marker, "complete\n");
    return dir;
}

QString repositoryUnderTest(const RepositoryShape &shape)
{
    const QString chosen = qEnvironmentVariable("CORVANE_BENCH_REPO");
    return chosen.isEmpty() ? bigRepository(shape) : chosen;
}

} // namespace corvane::bench
