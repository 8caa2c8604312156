#!/usr/bin/env bash
# Installs what a fresh machine lacks to build, builds the release program when it is missing or stale, then runs it.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/build/release"
# shellcheck source=tools/need_packages.sh
. "$here/tools/need_packages.sh"
velmora_install_missing "${velmora_build_packages[@]}"
if [ ! -f "$build/build.ninja" ]; then
  # The default configuration, as `cmake --install` installs it: Release, linked statically.
  cmake -S "$here" -B "$build" -G Ninja -DVELMORA_TESTS=OFF >/dev/null
fi
# Ninja rebuilds only what changed, so this is quick when the program is current.
cmake --build "$build" --target velmfmt >/dev/null
exec "$build/velmfmt" "$@"
