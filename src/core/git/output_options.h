#pragma once

// Corvane runs the user's own git with the user's own configuration, yet
// what it reads from git must not depend on how that configuration asks git
// to present output (columns, colours, pagers, sort orders, decorations,
// abbreviations, encodings, diff prefixes, rename detection, external diff
// tools, status and stash display). These option lists pin every such
// setting to git's built-in default. Only presentation is pinned: the
// language of git's messages stays the user's.

#include <QStringList>

namespace corvane::gitoptions {

// Options placed before every subcommand: no pager, and `-c` overrides of
// the settings that change output formats or colour messages.
QStringList stableOutput();

// For comparisons listed by name (`diff --name-status`, `stash show
// --name-only`): paths from the top level in git's own order, no external
// programs. Callers choose rename detection themselves (diff.renames
// would otherwise decide).
QStringList comparison();

// For patches shown to the user: `comparison()` plus renames found, the
// standard "a/" and "b/" prefixes, three lines of context, git's default
// diff algorithm and hunk layout.
QStringList patch();

// For `status --porcelain=v1`: untracked files and renames reported
// whatever status.showUntrackedFiles and status.renames say.
// `untrackedFiles` is git's mode ("all" or "normal").
QStringList status(const QString &untrackedFiles);

} // namespace corvane::gitoptions
