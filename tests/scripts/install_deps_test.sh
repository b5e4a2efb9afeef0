#!/usr/bin/env bash
# scripts/install-deps: the packages it asks for (never a sound server in its
# run set, and in its test set pulseaudio only where PipeWire's pulse server is
# not installed; what README's "Installing" uses in the run set), and how it
# installs them: as root directly, otherwise through sudo, and without sudo it
# says in one line the command to run as root, the very one it would have run.
# The machine's package state is stood in for by a dpkg database of our own,
# and root, sudo and apt-get by programs that note how they were called.
set -euo pipefail
script="$1/scripts/install-deps"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
database="$work/dpkg"
mkdir -p "$database/info" "$database/updates"

installed() {  # writes a status database in which exactly these packages are installed
  : >"$database/status"
  for package in "$@"; do
    printf 'Package: %s\nStatus: install ok installed\nVersion: 1\nArchitecture: all\n\n' "$package" >>"$database/status"
  done
}
wanted() { DPKG_ADMINDIR="$database" "$script" "$@" --print; }
asks() { local list; list=$(wanted "${@:2}"); grep -qx "$1" <<<"$list"; }  # asks PACKAGE [ARGUMENT...]
fail() { echo "FAIL: $*" >&2; exit 1; }

installed
asks pulseaudio && fail "the run set asks for pulseaudio"
asks pipewire && fail "the run set asks for pipewire"
asks qt6-base-dev || fail "the run set misses qt6-base-dev"
asks pulseaudio --test || fail "without PipeWire, the test set should ask for pulseaudio"
for package in make file dpkg-dev man-db; do
  asks "$package" || fail "the run set misses $package, which README's Installing needs"
done
asks sox sox flac || fail "a package named on the command line is not asked for"
installed sox
asks sox sox && fail "an installed package named on the command line is asked for again"
status=0
DPKG_ADMINDIR="$database" "$script" --bogus 2>"$work/err" || status=$?
[ "$status" -eq 2 ] || fail "an unknown option ends with status $status, not 2"
[ "$(cat "$work/err")" = "scripts/install-deps: unknown option '--bogus'" ] || fail "unknown option: $(cat "$work/err")"

for desktop in pipewire-pulse pipewire-audio; do
  installed pipewire "$desktop"
  asks pulseaudio --test && fail "with $desktop installed, the test set asks for pulseaudio"
  asks pulseaudio && fail "with $desktop installed, the run set asks for pulseaudio"
done
installed pipewire-pulse
asks pipewire-pulse --test && fail "an installed pipewire-pulse is asked for again"

# The installing itself, on a PATH of stand-ins: `id` says who runs it, `sudo`
# and `apt-get` note their arguments in the log (sudo then runs what it is given).
bin="$work/bin"
mkdir "$bin"
for tool in dpkg-query grep env; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done
stand_in() { printf '#!/bin/sh\n%s\n' "$2" >"$bin/$1"; chmod +x "$bin/$1"; }
stand_in apt-get 'echo "apt-get $*" >>"$LOG"'
sudo_stand_in='echo "sudo $*" >>"$LOG"; exec "$@"'
run_as() {  # run_as UID: runs install-deps of the run set as that user; its stderr in $work/err
  stand_in id "echo $1"
  : >"$work/log"
  : >"$work/err"
  PATH="$bin" LOG="$work/log" DPKG_ADMINDIR="$database" "$BASH" "$script" >/dev/null 2>"$work/err"
}
installed
expected_update="apt-get update -qq"
expected_install="env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends $(wanted | tr '\n' ' ' | sed 's/ $//')"

run_as 0 || fail "as root: status $?"
[ "$(cat "$work/log")" = "apt-get update -qq
apt-get install -y -qq --no-install-recommends ${expected_install#*recommends }" ] ||
  fail "as root, apt-get is not run directly as it should be: $(cat "$work/log")"

stand_in sudo "$sudo_stand_in"
run_as 1000 || fail "with sudo: status $?"
[ "$(head -n 2 "$work/log")" = "sudo $expected_update
apt-get update -qq" ] || fail "with sudo, the update is not run through it: $(cat "$work/log")"
[ "$(sed -n 3p "$work/log")" = "sudo $expected_install" ] || fail "with sudo, the install is not run through it: $(cat "$work/log")"

rm "$bin/sudo"
status=0
run_as 1000 || status=$?
[ "$status" -eq 1 ] || fail "without sudo, a user's run ends with status $status, not 1"
[ -s "$work/log" ] && fail "without sudo, something was run: $(cat "$work/log")"
[ "$(wc -l <"$work/err")" -eq 1 ] || fail "without sudo, not one line: $(cat "$work/err")"
grep -qF "su -c '$expected_update && $expected_install'" "$work/err" ||
  fail "without sudo, the line does not give the command to run as root: $(cat "$work/err")"
echo "install-deps: the package sets and the ways of installing hold"
