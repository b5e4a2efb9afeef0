#!/usr/bin/env bash
# cpack makes no Debian package when dpkg-shlibdeps or file is missing, as such
# a package would depend on none of the libraries its programs link: it fails,
# naming the tool and its package. Each tool is hidden in a mount namespace of
# the test's own (/dev/null bound over it), which needs root; elsewhere the test
# is skipped.
set -euo pipefail
build="$1"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
unshare -m true 2>/dev/null || { echo "skipped: no mount namespace of our own here (it needs root)"; exit 77; }

for tool_and_package in dpkg-shlibdeps:dpkg-dev file:file; do
  tool=${tool_and_package%%:*}
  package=${tool_and_package#*:}
  path=$(command -v "$tool") || { echo "skipped: $tool is not installed to hide"; exit 77; }
  status=0
  unshare -m sh -c 'mount --bind /dev/null "$1" && exec cpack -G DEB -B "$2" --config "$3"' \
    hide "$(realpath "$path")" "$work/$tool" "$build/CPackConfig.cmake" >"$work/log" 2>&1 || status=$?
  [ "$status" -ne 0 ] || fail "without $tool, cpack succeeded"
  ! compgen -G "$work/$tool/*.deb" >/dev/null || fail "without $tool, cpack made a package"
  tr '\n' ' ' <"$work/log" | tr -s ' ' | grep -qF "without $tool (package $package)" ||
    fail "without $tool, cpack does not say so: $(cat "$work/log")"
done
echo "cpack: no package without dpkg-shlibdeps or file"
