#!/usr/bin/env python3
"""Compiles every source file of src/ once without the precompiled headers,
syntax only, so a file that uses a Qt class it never includes fails here
instead of only in a build that turns the precompiled headers off (the
sanitizer build).

Usage: check_includes.py <build-dir> [source-dir]
Reads <build-dir>/compile_commands.json; runs one compiler per core."""

import concurrent.futures
import json
import os
import shlex
import subprocess
import sys


def without_pch(arguments):
    """The compile command with the precompiled header, dependency files and
    output dropped, checking syntax only."""
    kept = []
    skip = 0
    for i, arg in enumerate(arguments):
        if skip:
            skip -= 1
            continue
        if arg == "-include" and i + 1 < len(arguments) and "cmake_pch" in arguments[i + 1]:
            skip = 1
            continue
        if arg.startswith("-include") and "cmake_pch" in arg:
            continue
        if arg in ("-Winvalid-pch", "-c", "-MD", "-MMD"):
            continue
        if arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = 1
            continue
        kept.append(arg)
    return kept + ["-fsyntax-only"]


def check(entry):
    arguments = entry.get("arguments") or shlex.split(entry["command"])
    result = subprocess.run(without_pch(arguments), cwd=entry["directory"], capture_output=True, text=True)
    return entry["file"], result.returncode, result.stderr


def main():
    if len(sys.argv) < 2:
        print(__doc__, file=sys.stderr)
        return 2
    build = os.path.abspath(sys.argv[1])
    source = os.path.abspath(sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(__file__), ".."))
    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        entries = json.load(f)
    src = os.path.join(source, "src") + os.sep
    chosen = {}
    for entry in entries:
        path = os.path.abspath(os.path.join(entry["directory"], entry["file"]))
        # Each file once, even when two targets compile it.
        if path.startswith(src) and path not in chosen:
            chosen[path] = entry
    if not chosen:
        print("no sources of src/ in the compile commands", file=sys.stderr)
        return 2
    failed = 0
    workers = int(os.environ.get("CORVANE_JOBS", "0")) or os.cpu_count() or 1
    with concurrent.futures.ThreadPoolExecutor(max_workers=workers) as pool:
        for file, code, errors in pool.map(check, chosen.values()):
            if code != 0:
                failed += 1
                print(f"{os.path.relpath(file, source)} does not compile on its own includes:\n{errors}")
    print(f"{len(chosen)} files checked without precompiled headers, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
