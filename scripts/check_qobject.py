#!/usr/bin/env python3
"""Fails when a class derived from QObject lacks Q_OBJECT, or when a .cpp
file declaring one does not include its own moc file.

Without Q_OBJECT a class reports its base's class name: qobject_cast to it
fails, tools and accessibility see the wrong type. Which classes derive from
QObject is worked out from Qt's own headers and then from the project's
classes, so a class deriving from another project class is checked too.
With AUTOMOC a Q_OBJECT class declared in a .cpp file needs
`#include "<file>.moc"` at the end of that file."""
import pathlib
import re
import sys

# The name may be qualified (a nested class defined outside its enclosing
# one); only its last part names the class. `:` must not start a `::`.
CLASS = re.compile(
    r'\b(?:class|struct)\s+(?:Q_\w+_EXPORT\s+)?(?:\w+::)*(\w+)\s*(?:final\s*)?:(?!:)([^;{}()]*)\{')
TEMPLATE = re.compile(r'\btemplate\s*<[^{};]*>\s*(?:class|struct)\s+(\w+)')
BASE = re.compile(r'(?:public|protected|private)?\s*(?:virtual\s+)?([\w:]+)\s*(?:<[^>]*>)?\s*$')
QT_ROOTS = ('/usr/include/x86_64-linux-gnu/qt6', '/usr/include/qt6', '/usr/include/aarch64-linux-gnu/qt6')
QT_MODULES = ('QtCore', 'QtGui', 'QtWidgets', 'QtNetwork')


def strip_comments(text):
    """Blanks out comments and string literals, keeping offsets."""
    text = re.sub(r'/\*.*?\*/', lambda m: re.sub(r'[^\n]', ' ', m.group(0)), text, flags=re.S)
    text = re.sub(r'//[^\n]*', lambda m: ' ' * len(m.group(0)), text)
    text = re.sub(r'R"\((.*?)\)"', lambda m: '""' + re.sub(r'[^\n]', ' ', m.group(0)[2:]), text, flags=re.S)
    return re.sub(r'"(\\.|[^"\\\n])*"', lambda m: '""' + ' ' * (len(m.group(0)) - 2), text)


def bases_of(base_list):
    names = []
    for part in base_list.split(','):
        match = BASE.search(part.strip())
        if match:
            names.append(match.group(1).split('::')[-1])
    return names


def own_body(text, open_brace):
    """The class body from its opening brace, with nested bodies blanked."""
    depth, i, kept = 0, open_brace, []
    while i < len(text):
        c = text[i]
        if c == '{':
            depth += 1
        elif c == '}':
            depth -= 1
            if depth == 0:
                break
        kept.append(c if depth == 1 or c == '\n' else ' ')
        i += 1
    return ''.join(kept)


def declarations(text):
    """(name, bases, line, body) of every class with a base list."""
    for match in CLASS.finditer(text):
        line = text.count('\n', 0, match.start()) + 1
        yield match.group(1), bases_of(match.group(2)), line, own_body(text, match.end() - 1)


def qt_hierarchy():
    parents = {}
    for root in QT_ROOTS:
        for module in QT_MODULES:
            folder = pathlib.Path(root) / module
            if not folder.is_dir():
                continue
            for header in folder.glob('*.h'):
                text = strip_comments(header.read_text(errors='ignore'))
                for name, bases, _, _ in declarations(text):
                    parents.setdefault(name, set()).update(bases)
        if parents:
            break
    return parents


def qobject_classes(parents):
    known = {'QObject'}
    grown = True
    while grown:
        grown = False
        for name, bases in parents.items():
            if name not in known and bases & known:
                known.add(name)
                grown = True
    return known


def class_problems(sources, parents):
    """Problems of Q_OBJECT classes in (name, text) pairs, given the Qt
    hierarchy `parents` (class name to its bases); extends `parents`."""
    found = []
    for path, text in sources:
        text = strip_comments(text)
        # moc cannot read class templates, so Q_OBJECT is impossible there.
        templates = set(TEMPLATE.findall(text))
        for name, bases, line, body in declarations(text):
            parents.setdefault(name, set()).update(bases)
            if name not in templates:
                found.append((path, name, line, body))
    qobjects = qobject_classes(parents)
    return [f'{path}:{line}: {name} derives from QObject but does not declare Q_OBJECT'
            for path, name, line, body in found
            if name in qobjects and not re.search(r'\bQ_OBJECT\b', body)]


def self_test():
    """Shapes the check must and must not flag, independent of Qt's headers."""
    qt = {'QObject': set(), 'QWidget': {'QObject'}}
    samples = [
        ('plain widget', 'class A : public QWidget { public: A(); };', ['A']),
        ('declared', 'class A : public QWidget { Q_OBJECT public: A(); };', []),
        ('through a project class', 'class A : public QWidget { Q_OBJECT };\nclass B final : public A { };', ['B']),
        ('nested, defined outside', 'class View : public QWidget { Q_OBJECT struct Panel; };\n'
         'struct View::Panel { QWidget *frame = nullptr; };', []),
        ('nested QObject defined outside', 'class View : public QWidget { Q_OBJECT class Model; };\n'
         'class View::Model : public QObject { };', ['Model']),
        ('not a QObject', 'struct Row : Base { int x; };', []),
        ('class template, which moc cannot read', 'template <typename T> class Card : public QWidget { };', []),
    ]
    failures = 0
    for label, text, expected in samples:
        got = [re.search(r': (\w+) derives', p).group(1) for p in class_problems([(label, text)], dict(qt))]
        if got != expected:
            print(f'{label}: flagged {got}, expected {expected}')
            failures += 1
    print(f'{len(samples) - failures} of {len(samples)} samples judged right')
    return 1 if failures else 0


def main(roots):
    parents = qt_hierarchy()
    if 'QWidget' not in parents:
        print('Qt headers not found; nothing checked')
        return 0
    files = []
    for root in roots:
        files += sorted(p for p in pathlib.Path(root).rglob('*') if p.suffix in ('.h', '.cpp'))
    problems = class_problems(((path, path.read_text(errors='ignore')) for path in files), parents)
    for path in files:
        if path.suffix != '.cpp':
            continue
        text = strip_comments(path.read_text(errors='ignore'))
        if re.search(r'^\s*Q_OBJECT\b', text, re.M) and not re.search(
                r'^\s*#\s*include\s*"' + re.escape(path.stem) + r'\.moc"', path.read_text(errors='ignore'), re.M):
            problems.append(f'{path}: declares a Q_OBJECT class but does not #include "{path.stem}.moc"')
    for problem in problems:
        print(problem)
    print(f'{len(problems)} QObject classes without Q_OBJECT or moc include')
    return 1 if problems else 0


if __name__ == '__main__':
    if sys.argv[1:] == ['--self-test']:
        sys.exit(self_test())
    sys.exit(main(sys.argv[1:] or ['src']))
