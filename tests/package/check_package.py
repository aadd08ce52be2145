#!/usr/bin/env python3
"""Builds the Debian package from a built tree, unpacks it into a scratch root
and checks that what a desktop finds there works: the program starts, the menu
entry's Exec and Icon resolve, the software-centre record is valid and names
this version, and the dependencies name the libraries the program links.

Usage: check_package.py BUILD_DIR VERSION
Exits 77 (skipped) when the Debian packaging tools are missing.
"""
import configparser
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

SKIP = 77
ICON_SIZES = ["16x16", "22x22", "24x24", "32x32", "48x48", "64x64", "128x128", "256x256", "scalable"]


def run(*args, **kwargs):
    return subprocess.run(args, check=True, capture_output=True, text=True, timeout=600, **kwargs)


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def build_package(build_dir, out_dir):
    run("cpack", "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B", out_dir)
    packages = [f for f in os.listdir(out_dir) if f.endswith(".deb")]
    if len(packages) != 1:
        fail(f"expected one .deb in {out_dir}, found {packages}")
    return os.path.join(out_dir, packages[0])


def check_dependencies(package):
    depends = run("dpkg-deb", "-f", package, "Depends").stdout
    names = {re.split(r"[\s(]", d.strip())[0] for d in depends.split(",") if d.strip()}
    # The program links Qt and QCoro; git is the one program it cannot work without;
    # WebP wallpapers need Qt's image-format plugins.
    for wanted in ["libqt6core6", "libqt6widgets6", "libqt6network6", "git", "qt6-image-formats-plugins"]:
        if wanted not in names:
            fail(f"Depends lacks {wanted}: {depends.strip()}")
    if not any(n.startswith("libqcoro6") for n in names):
        fail(f"Depends lacks QCoro: {depends.strip()}")
    if "(" not in depends:
        fail(f"Depends carries no versions: {depends.strip()}")


def check_desktop_entry(root):
    path = os.path.join(root, "usr/share/applications/corvane.desktop")
    if not os.path.isfile(path):
        fail("no desktop entry in the package")
    entry = configparser.ConfigParser(interpolation=None, strict=False)
    entry.optionxform = str
    entry.read(path, encoding="utf-8")
    section = entry["Desktop Entry"]
    program = section["Exec"].split()[0]
    binary = os.path.join(root, "usr/bin", program)
    if not os.access(binary, os.X_OK):
        fail(f"Exec names {program}, which the package does not install in /usr/bin")
    icon = section["Icon"]
    for size in ICON_SIZES:
        suffix = ".svg" if size == "scalable" else ".png"
        if not os.path.isfile(os.path.join(root, "usr/share/icons/hicolor", size, "apps", icon + suffix)):
            fail(f"Icon {icon} has no {size} image in the hicolor theme")
    if shutil.which("desktop-file-validate"):
        result = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True)
        if result.returncode != 0 or result.stdout.strip():
            fail("desktop-file-validate: " + result.stdout + result.stderr)
    return binary


def check_metainfo(root, version):
    path = os.path.join(root, "usr/share/metainfo/app.corvane.Corvane.metainfo.xml")
    if not os.path.isfile(path):
        fail("no AppStream metainfo in the package")
    component = ET.parse(path).getroot()
    launchable = component.find("launchable").text
    if not os.path.isfile(os.path.join(root, "usr/share/applications", launchable)):
        fail(f"metainfo launches {launchable}, which the package does not install")
    releases = [r.get("version") for r in component.find("releases")]
    if not releases or releases[0] != version:
        fail(f"the newest release in the metainfo is {releases[:1]}, the program is {version}")
    lang = "{http://www.w3.org/XML/1998/namespace}lang"
    for tag in ["summary", "description/p"]:
        languages = {e.get(lang) for e in component.findall(tag)}
        if not {None, "ru", "uk"} <= languages:
            fail(f"<{tag}> lacks a language: has {languages}")
    if shutil.which("appstreamcli"):
        result = subprocess.run(["appstreamcli", "validate", "--pedantic", "--no-net", path],
                                capture_output=True, text=True)
        if result.returncode != 0:
            fail("appstreamcli validate: " + result.stdout + result.stderr)


def main():
    build_dir, version = sys.argv[1], sys.argv[2]
    for tool in ["cpack", "dpkg-deb", "dpkg-shlibdeps"]:
        if not shutil.which(tool):
            print(f"skipped: {tool} is not installed")
            return SKIP
    with tempfile.TemporaryDirectory(prefix="corvane-package-") as scratch:
        package = build_package(build_dir, os.path.join(scratch, "out"))
        check_dependencies(package)
        root = os.path.join(scratch, "root")
        run("dpkg-deb", "-x", package, root)
        binary = check_desktop_entry(root)
        check_metainfo(root, version)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
        shown = run(binary, "--version", env=env).stdout
        if version not in shown:
            fail(f"the installed program says {shown!r}, expected version {version}")
    print("package ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
