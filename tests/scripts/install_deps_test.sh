#!/usr/bin/env bash
# scripts/install-deps never asks for a sound server in its run set, and in its
# test set asks for pulseaudio only where PipeWire's pulse server is not installed.
# The machine's package state is stood in for by a dpkg database of our own.
set -euo pipefail
script="$1/scripts/install-deps"
database=$(mktemp -d)
trap 'rm -rf "$database"' EXIT
mkdir -p "$database/info" "$database/updates"

installed() {  # writes a status database in which exactly these packages are installed
  : >"$database/status"
  for package in "$@"; do
    printf 'Package: %s\nStatus: install ok installed\nVersion: 1\nArchitecture: all\n\n' "$package" >>"$database/status"
  done
}
wanted() { DPKG_ADMINDIR="$database" "$script" "$@" --print; }
asks() { local list; list=$(wanted "${@:2}"); grep -qx "$1" <<<"$list"; }  # asks PACKAGE [--test]
fail() { echo "FAIL: $*" >&2; exit 1; }

installed
asks pulseaudio && fail "the run set asks for pulseaudio"
asks pipewire && fail "the run set asks for pipewire"
asks qt6-base-dev || fail "the run set misses qt6-base-dev"
asks pulseaudio --test || fail "without PipeWire, the test set should ask for pulseaudio"

for desktop in pipewire-pulse pipewire-audio; do
  installed pipewire "$desktop"
  asks pulseaudio --test && fail "with $desktop installed, the test set asks for pulseaudio"
  asks pulseaudio && fail "with $desktop installed, the run set asks for pulseaudio"
done
installed pipewire-pulse
asks pipewire-pulse --test && fail "an installed pipewire-pulse is asked for again"
echo "install-deps: the sound server rules hold"
