# Sourced by the benchmark scripts: the corpus and the release build, checked and built.
# Sets: corpus, build, program. Needs: here (the project), name (the script's, for messages).
corpus="${VELMORA_CORPUS:-$here/../shared/corpus}"
build="${BUILD:-$here/build/bench-release}"

[ -d "$corpus" ] || { echo "$name: no corpus at $corpus" >&2; exit 2; }
command -v ptop >/dev/null || { echo "$name: ptop not installed (Debian: fp-utils)" >&2; exit 2; }

if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVELMORA_TESTS=OFF \
        -DVELMORA_STATIC=ON >/dev/null
fi
cmake --build "$build" --target velmfmt >/dev/null
program="$build/velmfmt"
