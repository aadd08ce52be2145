#pragma once

// Helpers shared by the root state's flow files; not for anyone else.

#include "core/git/git_service.h"
#include "ui/app/flow_prompts.h"

#include <QString>

#include <qcorotask.h>

#include <exception>
#include <memory>
#include <type_traits>

namespace corvane::detail {

// A failure's own wording: a git error's message, else the exception's text.
QString rawFailureText(const std::exception &error);

// Binds a service method and its arguments after the repository path into
// an operation; the shared service outlives any flow still running it.
//
// Operations are always bound to a named GitOperation before they are
// awaited: GCC 12 destroys a lambda written inside a co_await expression
// twice (scripts/check_coawait.py guards against it).
template <typename... Args>
GitOperation bindGit(std::shared_ptr<GitService> git, QCoro::Task<GitResult> (GitService::*method)(QString, Args...),
    std::type_identity_t<Args>... args)
{
    return [git = std::move(git), method, args...](
               QString repositoryPath) { return ((*git).*method)(std::move(repositoryPath), args...); };
}

} // namespace corvane::detail
