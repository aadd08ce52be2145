#!/usr/bin/env python3
"""Fails when a file of the core library reaches for widgets: an include of a
ui/ header, or of a QtGui or QtWidgets header. The core links QtCore and
QtNetwork only, but Qt's include root is on its path, so `<QtWidgets/...>`
would still compile; this keeps the boundary visible in the tree."""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


def qt_module_headers(module):
    for root in ('/usr/include/x86_64-linux-gnu/qt6', '/usr/include/qt6', '/usr/include/aarch64-linux-gnu/qt6'):
        folder = pathlib.Path(root) / module
        if folder.is_dir():
            return {p.name for p in folder.iterdir() if p.is_file()}
    return set()


def main(root):
    forbidden = qt_module_headers('QtWidgets') | qt_module_headers('QtGui')
    problems = []
    for path in sorted(pathlib.Path(root, 'src', 'core').rglob('*')):
        if path.suffix not in ('.h', '.cpp'):
            continue
        text = path.read_text(errors='ignore')
        for match in INCLUDE.finditer(text):
            name = match.group(2)
            line = text.count('\n', 0, match.start()) + 1
            if match.group(1) == '"' and name.startswith('ui/'):
                problems.append(f'{path}:{line}: core includes a widget-side header "{name}"')
            elif name.split('/')[0] in ('QtWidgets', 'QtGui') or (match.group(1) == '<' and name in forbidden):
                problems.append(f'{path}:{line}: core includes <{name}>, which needs QtGui or QtWidgets')
    for problem in problems:
        print(problem)
    print(f'{len(problems)} widget includes in src/core')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1] if len(sys.argv) > 1 else '.'))
