#pragma once

// Reading one conflicted file from the index and the working tree, and
// writing and staging the chosen result. Every step refuses what it cannot
// do faithfully (paths leaving the repository, links, submodules, files over
// 1 MiB) and re-checks that the conflict is still the one the user saw.

#include "core/conflicts/conflict_resolution.h"
#include "core/git/git_result.h"
#include "core/git/git_runner.h"

#include <QByteArray>
#include <QString>

#include <qcorotask.h>

#include <optional>
#include <stdexcept>

namespace corvane::conflicts {

// A file-system call failed (permissions, a full disk, a vanished folder).
// Loading lets it through (callers treat it like any unexpected failure);
// resolving turns it into "write" or "savedNotStaged".
class FileSystemError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The absolute location of `path` (relative to the top level) below the
// repository's real folder. Checks only the path's own segments (lstat per
// segment, no tree walk). Raises ConflictException "unsafe" for an empty
// path, a NUL, or an empty, ".", ".." or ".git" segment (any case), and
// "unsupported" for a symbolic link on the way, a non-folder where a folder
// is needed or a non-file at the path. A missing file or folder is fine.
QString conflictFile(const QString &repositoryPath, const QString &path);

// The whole file, or nothing when it does not exist. Raises "large" above
// 1 MiB and "unsupported" when something other than a regular file sits
// there (a link swapped in after the location check is not followed).
std::optional<QByteArray> conflictWorkingBytes(const QString &file);

// Loads the conflict of `path`:
//   git ls-files --unmerged -z -- <path>   (non-zero: "read"; empty: "stale")
//   git cat-file blob <object>             per stage, raw, capped at 1 MiB
//                                          (non-zero: "read"; cut: "large")
// then the working file. Stages other than regular files (links, submodules)
// raise "unsupported". Raises ConflictException, or FileSystemError when
// the file system fails (the repository folder is gone, the working file
// cannot be read).
QCoro::Task<ConflictFile> loadConflict(GitRunner::Ptr runner, QString repositoryPath, QString path);

// Writes `resultBytes` over the working file (nothing: deletes it) and
// stages it with `git add --all -- <path>`; with a `mode` ("100644" or
// "100755") the file's execute bits and the index mode follow it
// (`git update-index --chmod=±x`), without one they stay as they are.
// The file is replaced by renaming a fully written temporary file beside
// it, and only while the index listing and the working bytes still equal
// `loadedFile`. The file work (writing, flushing, renaming, reading the
// working file) runs on the background file thread. Never raises for these failures: returns exit code 0 with
// empty texts on success, else exit code 1 with a conflictcode as stdErr
// ("savedNotStaged" once the working file was replaced or deleted).
QCoro::Task<GitResult> resolveConflict(GitRunner::Ptr runner, QString repositoryPath, ConflictFile loadedFile,
    std::optional<QByteArray> resultBytes, std::optional<QString> mode);

} // namespace corvane::conflicts
