#!/usr/bin/env python3
"""Fails when a lambda, a braced list or a conditional expression is written
inside a co_await expression. GCC 12 miscompiles all three: a braced list
crashes the compiler, and the temporary made by a capturing lambda or by
`a ? b : c` is destroyed twice at run time. Name the value in a local
first, then await."""
import pathlib
import re
import sys

LAMBDA = re.compile(r'\[[^\]\[]*\]\s*(\([^)]*\))?\s*(mutable\s*)?(->\s*[\w:<>]+\s*)?\{')
BRACED = re.compile(r'(\w|>)\s*\{[^{}]*\}')
CONDITIONAL = re.compile(r'\?[^?:]*:(?!:)')


def strip_comments(text):
    """Blanks out comments and the insides of string and character literals."""
    text = re.sub(r'/\*.*?\*/', lambda m: ' ' * len(m.group(0)), text, flags=re.S)
    text = re.sub(r'//[^\n]*', lambda m: ' ' * len(m.group(0)), text)
    text = re.sub(r'R"\((.*?)\)"', lambda m: '""' + ' ' * (len(m.group(0)) - 2), text, flags=re.S)
    text = re.sub(r'"(\\.|[^"\\\n])*"', lambda m: '""' + ' ' * (len(m.group(0)) - 2), text)
    return re.sub(r"'(\\.|[^'\\\n])'", "' '", text)


def statements(text):
    for match in re.finditer(r'\bco_await\b', text):
        i, depth = match.end(), 0
        while i < len(text):
            c = text[i]
            if c in '([{':
                depth += 1
            elif c in ')]}':
                depth -= 1
                if depth < 0:
                    break
            elif c == ';' and depth == 0:
                break
            i += 1
        yield match.start(), text[match.start():i]


def main(roots):
    problems = []
    for root in roots:
        for path in sorted(pathlib.Path(root).rglob('*.cpp')) + sorted(pathlib.Path(root).rglob('*.h')):
            text = strip_comments(path.read_text(errors='ignore'))
            for start, statement in statements(text):
                if LAMBDA.search(statement) or BRACED.search(statement) or CONDITIONAL.search(statement):
                    line = text.count('\n', 0, start) + 1
                    problems.append(f'{path}:{line}: {" ".join(statement.split())[:120]}')
    for problem in problems:
        print(problem)
    print(f'{len(problems)} lambda, braced list or conditional inside co_await')
    return 1 if problems else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:] or ['src', 'tests', 'bench']))
