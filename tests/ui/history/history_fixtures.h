#pragma once

// Repositories with a history worth paging through or comparing, built with
// the real git.

#include "support/temp_repo.h"

#include <QApplication>
#include <QByteArray>
#include <QDialog>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

namespace corvane::test {

inline constexpr int kHistoryWaitMs = 30000;

// Appends `count` commits to main in one git run (fast-import): commit n
// has the subject "Commit n" and rewrites "counter.txt". The working tree
// is brought along, so the repository stays clean.
inline void addCommits(TempRepo &repo, int count, int firstNumber = 1)
{
    const GitRun head = repo.tryGit({"rev-parse", "--verify", "--quiet", "HEAD"});
    QByteArray stream;
    for (int i = 0; i < count; ++i) {
        const QByteArray number = QByteArray::number(firstNumber + i);
        const QByteArray when = QByteArray::number(1700000000 + (firstNumber + i) * 60) + " +0000";
        const QByteArray message = "Commit " + number + "\n";
        const QByteArray content = number + "\n";
        stream += "commit refs/heads/main\n";
        stream += "author Test Author <author@example.com> " + when + "\n";
        stream += "committer Test Author <author@example.com> " + when + "\n";
        stream += "data " + QByteArray::number(message.size()) + "\n" + message;
        if (i == 0 && head.exitCode == 0)
            stream += "from " + head.out.trimmed().toUtf8() + "\n";
        stream += "M 100644 inline counter.txt\ndata " + QByteArray::number(content.size()) + "\n" + content + "\n";
    }
    const GitRun imported = repo.tryGit({"fast-import", "--quiet"}, stream);
    ASSERT_EQ(imported.exitCode, 0) << imported.err.toStdString();
    repo.git({"reset", "-q", "--hard", "main"});
}

// base ── main work ──────── merge (parents: main work, feature work)
//    └─── feature work ───┘
// Against its first parent the merge changed feature.txt and shared.txt;
// against its second, main.txt and shared.txt.
struct MergeRepo {
    TempRepo repo;
    QString mainTip;
    QString featureTip;
    QString merge;

    MergeRepo()
    {
        QByteArray lines;
        for (int i = 1; i <= 12; ++i)
            lines += "line " + QByteArray::number(i) + "\n";
        repo.write("shared.txt", lines).write("a.txt", "a\n").commit("base");
        repo.checkoutNew("feature");
        repo.write("shared.txt", QByteArray(lines).replace("line 12\n", "line twelve\n"))
            .write("feature.txt", "feature\n")
            .commit("feature work");
        featureTip = repo.head();
        repo.checkout("main");
        repo.write("shared.txt", QByteArray(lines).replace("line 1\n", "line one\n"))
            .write("main.txt", "main\n")
            .commit("main work");
        mainTip = repo.head();
        repo.git({"merge", "--no-ff", "-q", "-m", "Merge feature", "feature"});
        merge = repo.head();
    }
};

// The visible top-level dialog with this object name, once it shows.
template <typename T = QDialog> [[nodiscard]] T *waitForDialog(const QString &objectName)
{
    T *found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            for (QWidget *window : QApplication::topLevelWidgets())
                if (window->isVisible() && window->objectName() == objectName)
                    if (auto *dialog = dynamic_cast<T *>(window))
                        found = dialog;
            return found != nullptr;
        },
        kHistoryWaitMs);
    return found;
}

} // namespace corvane::test
