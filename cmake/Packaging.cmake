# The Debian package (scripts/package.sh): `cpack -G DEB` in a configured build tree.
#
# Library dependencies come from dpkg-shlibdeps, so they name the Debian
# packages and the versions of the libraries the build linked against. Programs
# run at run time are not libraries; scripts/package.sh passes their packages and
# installed versions in CORVANE_DEB_RUNTIME_DEPENDS.
set(CORVANE_DEB_RUNTIME_DEPENDS "git" CACHE STRING "Debian dependencies of the package besides shared libraries")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "corvane")
set(CPACK_PACKAGE_VENDOR "The Corvane developers")
set(CORVANE_DEB_MAINTAINER "The Corvane developers <feedback@corvane.app>" CACHE STRING "Maintainer field of the package")
set(CPACK_PACKAGE_CONTACT "${CORVANE_DEB_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Desktop client for Git repositories")
set(CPACK_PACKAGE_DESCRIPTION
    "Corvane runs the installed git for every operation and shows a repository's changes, branches, tags,
stashes, recent commits and a lane graph. Stage and commit, diff, branch, merge, push with a guarded
force-with-lease, pull, fetch, tag, stash, revert or reset safely, and resolve conflicts in a
three-way editor. Every text exists in English, Russian and Ukrainian.")
set(CPACK_PACKAGE_HOMEPAGE_URL "https://corvane.app")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "corvane")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION "vcs")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt reads WebP (and other wallpaper formats beyond PNG and JPEG) through
# plugins that no library links against, so shlibdeps cannot find them.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${CORVANE_DEB_RUNTIME_DEPENDS}, qt6-image-formats-plugins")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils")
# Only the program's own files: the test and benchmark programs never install.
set(CPACK_INSTALL_CMAKE_PROJECTS "${PROJECT_BINARY_DIR};${PROJECT_NAME};ALL;/")
include(CPack)
