#!/usr/bin/env python3
"""Keeps the floors of src/ one-way, as read from the code's own
`#include "..."` lines.

* The core library never reaches for widgets: no file under src/core
  includes a ui/ header, or a QtGui or QtWidgets header. The core links
  QtCore and QtNetwork only, but Qt's include root is on its path, so
  `<QtWidgets/...>` would still compile; this keeps the boundary visible.
* No two folders of src/ (src/core/<name>, src/ui/<name>) include each
  other, directly or around a circle through others. Each circle is printed
  with the file -> file includes that tie it.

On a clean tree it prints the floors of each library, top to bottom: a
folder stands above every folder it includes.

  check_layers.py [ROOT]      checks ROOT (default: the working folder)
  check_layers.py --self-test checks the check on small trees of its own"""
import os
import pathlib
import re
import sys
import tempfile

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.M)
LIBRARIES = ('core', 'ui')


def qt_module_headers(module):
    for root in ('/usr/include/x86_64-linux-gnu/qt6', '/usr/include/qt6', '/usr/include/aarch64-linux-gnu/qt6'):
        folder = pathlib.Path(root) / module
        if folder.is_dir():
            return {p.name for p in folder.iterdir() if p.is_file()}
    return set()


def sources(src):
    return sorted(p for p in src.rglob('*') if p.suffix in ('.h', '.cpp') and p.is_file())


def folder_of(src, path):
    """'core/git' for src/core/git/x.h; None for files outside such a folder."""
    parts = path.relative_to(src).parts
    if len(parts) >= 3 and parts[0] in LIBRARIES:
        return f'{parts[0]}/{parts[1]}'
    return None


def includes(text):
    for match in INCLUDE.finditer(text):
        yield text.count('\n', 0, match.start()) + 1, match.group(1), match.group(2)


def resolve(src, path, name):
    """The file an `#include "name"` in `path` reads: beside the including
    file first, then from src/. None for a file that is not in the tree (a
    generated .moc, say)."""
    for base in (path.parent, src):
        candidate = pathlib.Path(os.path.normpath(base / name))
        if candidate.is_file():
            return candidate
    return None


def widget_problems(src, files):
    forbidden = qt_module_headers('QtWidgets') | qt_module_headers('QtGui')
    problems = []
    for path, text in files.items():
        if path.relative_to(src).parts[0] != 'core':
            continue
        for line, bracket, name in includes(text):
            where = f'{path}:{line}'
            if bracket == '"' and name.startswith('ui/'):
                problems.append(f'{where}: core includes a widget-side header "{name}"')
            elif name.split('/')[0] in ('QtWidgets', 'QtGui') or (bracket == '<' and name in forbidden):
                problems.append(f'{where}: core includes <{name}>, which needs QtGui or QtWidgets')
    return problems


def folder_arrows(src, files):
    """{(from, to): [(file, line, included file), ...]} between folders."""
    arrows = {}
    for path, text in files.items():
        source = folder_of(src, path)
        if source is None:
            continue
        for line, bracket, name in includes(text):
            if bracket != '"':
                continue
            target_file = resolve(src, path, name)
            target = folder_of(src, target_file) if target_file else None
            if target and target != source:
                arrows.setdefault((source, target), []).append((path, line, target_file))
    return arrows


def tangles(nodes, edges):
    """The strongly connected groups of more than one folder (Tarjan)."""
    index, low, stack, on_stack, groups = {}, {}, [], set(), []

    def visit(node):
        index[node] = low[node] = len(index)
        stack.append(node)
        on_stack.add(node)
        for other in sorted(edges.get(node, ())):
            if other not in index:
                visit(other)
                low[node] = min(low[node], low[other])
            elif other in on_stack:
                low[node] = min(low[node], index[other])
        if low[node] == index[node]:
            group = []
            while True:
                member = stack.pop()
                on_stack.discard(member)
                group.append(member)
                if member == node:
                    break
            if len(group) > 1:
                groups.append(sorted(group))

    for node in sorted(nodes):
        if node not in index:
            visit(node)
    return sorted(groups)


def circles_in(group, edges):
    """Every circle inside one group, each once, starting at its first folder."""
    found = []
    for start_at, start in enumerate(group):
        allowed = set(group[start_at:])

        def walk(path):
            for other in sorted(edges.get(path[-1], ())):
                if other == start:
                    found.append(path + [start])
                elif other in allowed and other not in path:
                    walk(path + [other])

        walk([start])
    return found


def circle_report(src, arrows):
    edges = {}
    for source, target in arrows:
        edges.setdefault(source, set()).add(target)
    nodes = {folder for pair in arrows for folder in pair}
    lines, count = [], 0
    for group in tangles(nodes, edges):
        lines.append(f'folders that include each other: {", ".join(group)}')
        for circle in circles_in(group, edges):
            count += 1
            lines.append(f'  circle: {" -> ".join(circle)}')
        members = set(group)
        for (source, target), ties in sorted(arrows.items()):
            if source in members and target in members:
                lines.append(f'  {source} -> {target}:')
                for path, line, target_file in ties:
                    lines.append(f'    {path.relative_to(src.parent)}:{line} -> {target_file.relative_to(src.parent)}')
    return lines, count


def floors(arrows, folders):
    """{folder: floor} for one library; 1 is the ground."""
    below = {folder: set() for folder in folders}
    for source, target in arrows:
        if source in below and target in below:
            below[source].add(target)
    floor = {}

    def height(folder):
        if folder not in floor:
            floor[folder] = 0  # guards against a circle; floors are only printed without one
            floor[folder] = 1 + max((height(other) for other in below[folder]), default=0)
        return floor[folder]

    for folder in folders:
        height(folder)
    return floor


def floor_report(src, arrows):
    lines = []
    for library in LIBRARIES:
        folders = sorted(f'{library}/{p.name}' for p in (src / library).iterdir() if p.is_dir()) \
            if (src / library).is_dir() else []
        floor = floors(arrows, folders)
        if not floor:
            continue
        lines.append(f'floors of src/{library}, top to bottom:')
        for level in range(max(floor.values()), 0, -1):
            names = [f.split('/')[1] for f in folders if floor[f] == level]
            lines.append(f'  {level}  {"  ".join(names)}')
    return lines


def check(root):
    """(exit code, lines to print) for the tree at `root`."""
    src = pathlib.Path(root, 'src')
    files = {path: path.read_text(errors='ignore') for path in sources(src)}
    widgets = widget_problems(src, files)
    arrows = folder_arrows(src, files)
    circles, count = circle_report(src, arrows)
    lines = widgets + circles
    lines.append(f'{len(widgets)} widget includes in src/core, {count} circles between folders of src/')
    if not circles:
        lines += floor_report(src, arrows)
    return (1 if widgets or circles else 0), lines


# Small trees and what the check must say of them: the exit code and lines
# that must appear (in this order) in what it prints.
SAMPLES = [
    ('one-way floors pass, and a generated or same-folder include is no arrow', {
        'core/words/words.h': '',
        'core/git/run.h': '#include "core/words/words.h"\n',
        'core/git/run.cpp': '#include "core/git/run.h"\n#include "run.moc"\n',
        'ui/common/frame.h': '#include <QWidget>\n#include "core/words/words.h"\n',
        'ui/views/list.cpp': '#include "ui/common/frame.h"\n#include "core/git/run.h"\n',
        'main.cpp': '#include "ui/views/list.cpp"\n',
    }, 0, ['0 widget includes in src/core, 0 circles between folders of src/', 'floors of src/core, top to bottom:',
           '  2  git', '  1  words', 'floors of src/ui, top to bottom:', '  2  views', '  1  common']),
    ('two folders that include each other', {
        'core/app/settings.cpp': '#include "core/git/records.h"\n',
        'core/app/words.h': '',
        'core/git/records.h': '',
        'core/git/history.cpp': '// a comment\n\n#include "core/app/words.h"\n',
    }, 1, ['folders that include each other: core/app, core/git', '  circle: core/app -> core/git -> core/app',
           '  core/app -> core/git:', '    src/core/app/settings.cpp:1 -> src/core/git/records.h',
           '  core/git -> core/app:', '    src/core/git/history.cpp:3 -> src/core/app/words.h',
           '0 widget includes in src/core, 1 circles between folders of src/']),
    ('a circle around three folders, one include written relative to the file', {
        'ui/views/dashboard.cpp': '#include "../tiling/area.h"\n',
        'ui/tiling/area.h': '#include "ui/dialogs/frame.h"\n',
        'ui/dialogs/frame.h': '#include "ui/views/dashboard.h"\n',
        'ui/views/dashboard.h': '',
    }, 1, ['folders that include each other: ui/dialogs, ui/tiling, ui/views',
           '  circle: ui/dialogs -> ui/views -> ui/tiling -> ui/dialogs',
           '    src/ui/views/dashboard.cpp:1 -> src/ui/tiling/area.h',
           '0 widget includes in src/core, 1 circles between folders of src/']),
    ('two circles sharing a folder', {
        'core/a/a.h': '#include "core/b/b.h"\n#include "core/c/c.h"\n',
        'core/b/b.h': '#include "core/a/a.h"\n',
        'core/c/c.h': '#include "core/a/a.h"\n',
    }, 1, ['folders that include each other: core/a, core/b, core/c', '  circle: core/a -> core/b -> core/a',
           '  circle: core/a -> core/c -> core/a', '0 widget includes in src/core, 2 circles between folders of src/']),
    ('the core reaching for widgets', {
        'core/git/view.h': '#include "ui/views/list.h"\n#include <QtWidgets/QWidget>\n#include <QtGui/QColor>\n',
        'ui/views/list.h': '',
    }, 1, ['src/core/git/view.h:1: core includes a widget-side header "ui/views/list.h"',
           'src/core/git/view.h:2: core includes <QtWidgets/QWidget>, which needs QtGui or QtWidgets',
           'src/core/git/view.h:3: core includes <QtGui/QColor>, which needs QtGui or QtWidgets',
           '3 widget includes in src/core, 0 circles between folders of src/']),
]


def self_test():
    failures = 0
    for title, tree, expected_code, expected_lines in SAMPLES:
        with tempfile.TemporaryDirectory() as root:
            for name, text in tree.items():
                path = pathlib.Path(root, 'src', name)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(text)
            code, lines = check(root)
            printed = [line.replace(str(pathlib.Path(root)) + '/', '') for line in lines]
        position = 0
        for wanted in expected_lines:
            position = next((i + 1 for i in range(position, len(printed)) if printed[i] == wanted), None)
            if position is None:
                break
        if code != expected_code or position is None:
            failures += 1
            print(f'self-test: {title}: exit code {code} (wanted {expected_code}); printed:')
            print('\n'.join('  ' + line for line in printed))
            print('  wanted, in this order:')
            print('\n'.join('  ' + line for line in expected_lines))
    print(f'{failures} of {len(SAMPLES)} sample trees judged wrongly')
    return 1 if failures else 0


def main(root):
    code, lines = check(root)
    print('\n'.join(lines))
    return code


if __name__ == '__main__':
    if sys.argv[1:] == ['--self-test']:
        sys.exit(self_test())
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else '.'))
