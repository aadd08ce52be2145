#!/usr/bin/env python3
"""Fails when a lambda, a braced list or a conditional expression is written
inside a co_await expression, or a co_await is an operand of a conditional
expression (`c ? co_await a : b`, `c ? b : co_await a`). GCC 12 miscompiles
all of them: a braced list crashes the compiler, and the temporary made by a
capturing lambda or by `a ? b : c` is destroyed twice at run time. Name the
value in a local first, then await; await in an if/else instead of `?:`."""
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
            elif c in ';,' and depth == 0:
                break
            i += 1
        yield match.start(), text[match.start():i]


def in_conditional(text, start):
    """True when the co_await at `start` is the second or third operand of a
    `?:`: walking back to the start of its expression (an unmatched opening
    bracket, or a `;`, `{`, `}` or `,` outside brackets) meets a `?`."""
    i, depth = start - 1, 0
    while i >= 0:
        c = text[i]
        if c in ')]':
            depth += 1
        elif c in '([':
            if depth == 0:
                return False
            depth -= 1
        elif depth == 0 and c in ';{},':
            return False
        elif depth == 0 and c == '?':
            return True
        i -= 1
    return False


def problems_in(text):
    text = strip_comments(text)
    for start, statement in statements(text):
        if (LAMBDA.search(statement) or BRACED.search(statement) or CONDITIONAL.search(statement)
                or in_conditional(text, start)):
            yield start, text, statement


# Shapes the lint must flag, and nearby ones it must let through.
FLAGGED = [
    'co_await run([this] { go(); });',
    'co_await run(QStringList {a, b});',
    'co_await run(ok ? a : b);',
    'const bool done = runner ? co_await runner(x) : false;',
    'const bool done = runner ? false : co_await runner(x);',
    'auto r = (ok ? co_await a() : b);',
]
ALLOWED = [
    'const auto list = co_await load(path, QStringLiteral("a ? b : c"));',
    'for (const auto &entry : co_await list()) {}',
    'show(co_await text(), ok ? 1 : 2);',
    'auto e = ok ? 1 : 2; auto f = co_await next();',
    'auto n = std::max(ok ? 1 : 2, co_await count());',
    'if (ok) done = co_await runner(x); // ok ? a : b',
]


def self_test():
    wrong = [s for s in FLAGGED if not any(problems_in(s))] + [s for s in ALLOWED if any(problems_in(s))]
    for sample in wrong:
        print(f'self-test: wrongly judged: {sample}')
    return 1 if wrong else 0


def main(roots):
    problems = []
    for root in roots:
        for path in sorted(pathlib.Path(root).rglob('*.cpp')) + sorted(pathlib.Path(root).rglob('*.h')):
            for start, text, statement in problems_in(path.read_text(errors='ignore')):
                line = text.count('\n', 0, start) + 1
                problems.append(f'{path}:{line}: {" ".join(statement.split())[:120]}')
    for problem in problems:
        print(problem)
    print(f'{len(problems)} lambda, braced list or conditional inside co_await, or co_await inside a conditional')
    return 1 if problems else 0


if __name__ == '__main__':
    if sys.argv[1:] == ['--self-test']:
        sys.exit(self_test())
    sys.exit(main(sys.argv[1:] or ['src', 'tests', 'bench']))
