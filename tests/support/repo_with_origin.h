#pragma once

#include "support/temp_repo.h"

#include <memory>

namespace corvane::test {

// A repository with one commit on "main", cloned from a bare "origin".
struct RepoWithOrigin {
    TempRepo bare {TempRepo::Kind::Bare};
    std::unique_ptr<TempRepo> repo;
    RepoWithOrigin()
    {
        TempRepo seed;
        seed.write("readme.txt", "hello\n").commit("first");
        seed.addRemote("origin", bare);
        seed.git({"push", "-q", "origin", "main"});
        repo = cloneOf(bare);
    }
};

// main on the remote holds a commit the local branch lost by a reset, so a
// plain push is rejected as not a fast-forward.
struct RolledBack {
    RepoWithOrigin remote;
    QString remoteHead; // the commit only the remote has
    RolledBack()
    {
        remote.repo->write("second.txt", "2\n").commit("second");
        remote.repo->git({"push", "-q", "origin", "main"});
        remoteHead = remote.repo->head();
        remote.repo->git({"reset", "-q", "--hard", "HEAD~1"});
        remote.repo->write("other.txt", "o\n").commit("replacement");
    }
    QString remoteMain() const { return runGit(remote.bare.path(), {"rev-parse", "main"}).out.trimmed(); }
};

} // namespace corvane::test
