#pragma once

// Real repositories for tests, built with the real git in a pinned
// environment: a private HOME, no system config, fixed identity and dates,
// "main" as the default branch and English messages.
//
//   TempRepo repo;
//   repo.write("a.txt", "x").commit("first").branch("feature");
//
// A bare TempRepo serves as the remote: `repo.addRemote("origin", bare)`.

#include "core/git/git_service.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace corvane::test {

struct GitRun {
    int exitCode = 0;
    QString out;
    QString err;
};

// The environment every test git (and every tested GitService) runs in.
QMap<QString, QString> pinnedEnvironment();
// A GitService set up with that environment.
std::unique_ptr<GitService> makeService();
// Runs git synchronously in `dir` with the pinned environment.
GitRun runGit(const QString &dir, const QStringList &args, const QByteArray &input = {});
// The same with some variables replaced, e.g. another HOME.
GitRun runGitWith(const QMap<QString, QString> &overrides, const QString &dir, const QStringList &args);

class TempRepo {
public:
    enum class Kind { Normal, Bare, Empty /* a plain folder, no git init */ };
    explicit TempRepo(Kind kind = Kind::Normal);
    TempRepo(const TempRepo &) = delete;
    TempRepo &operator=(const TempRepo &) = delete;

    QString path() const { return m_dir.path(); }
    QString file(const QString &relative) const { return m_dir.filePath(relative); }

    // Working tree helpers (chainable). Paths are relative to the top level.
    TempRepo &write(const QString &relative, const QByteArray &content);
    TempRepo &remove(const QString &relative);
    TempRepo &add(const QString &relative);
    TempRepo &addAll();
    TempRepo &commit(const QString &message); // `add -A` then commit
    TempRepo &commitStaged(const QString &message); // commit what is staged
    TempRepo &branch(const QString &name); // create, stay
    TempRepo &checkout(const QString &name); // switch
    TempRepo &checkoutNew(const QString &name); // switch -c
    TempRepo &tag(const QString &name, const QString &message = {}); // annotated
    TempRepo &addRemote(const QString &name, const QString &url);
    TempRepo &addRemote(const QString &name, const TempRepo &remote) { return addRemote(name, remote.path()); }

    // Runs git in the repository; fails the current test on a non-zero exit.
    QString git(const QStringList &args);
    // Runs git and returns everything, never failing the test.
    GitRun tryGit(const QStringList &args, const QByteArray &input = {});

    QString head(); // full hash of HEAD
    QString rev(const QString &ref); // full hash of ref
    QByteArray read(const QString &relative) const;
    bool exists(const QString &relative) const;

private:
    QTemporaryDir m_dir;
};

// A fresh clone of `remote` (a bare TempRepo) in its own temporary folder.
std::unique_ptr<TempRepo> cloneOf(const TempRepo &remote);

} // namespace corvane::test
