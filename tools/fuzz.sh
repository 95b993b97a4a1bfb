#!/usr/bin/env bash
# Runs every fuzz target (or the ones named) for a given time each.
#   tools/fuzz.sh [SECONDS] [TARGET...]      e.g. tools/fuzz.sh 300 fuzz_scene
# Builds them with clang, AddressSanitizer, UndefinedBehaviorSanitizer and
# coverage instrumentation in every library in build-fuzz/. Each target starts
# from its seeds and keeps what it learns in build-fuzz/fuzz-corpus/NAME;
# an input that crashes it lands in build-fuzz/fuzz-crashes/NAME/. Once
# the crash is fixed, copy that input into tests/fuzz/regressions/NAME/
# (without the fuzz_ prefix) so every later ./test replays it.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-60}"
shift || true
jobs="${FUZZ_JOBS:-$(nproc)}"
build=build-fuzz
bash tools/setup.sh
if [ ! -f "$build/CMakeCache.txt" ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DEXCAVATOR_SANITIZE=ON -DEXCAVATOR_FUZZ_COVERAGE=ON -DEXCAVATOR_BENCH=OFF >/dev/null
else
  cmake "$build" >/dev/null
fi
cmake --build "$build" -j"$jobs" --target fuzz_targets fuzz_plist

declare -A seeds
while read -r name dirs; do seeds[$name]="$dirs"; done < "$build/fuzz-seeds.txt"
seeds[fuzz_plist]="tests/corpora/plist"
targets=("$@")
[ ${#targets[@]} -eq 0 ] && targets=($(printf '%s\n' "${!seeds[@]}" | sort))

found=0
for t in "${targets[@]}"; do
  exe=$(find "$build/tests/fuzz" -type f -name "$t" -perm -u+x | head -1)
  if [ -z "$exe" ] || [ -z "${seeds[$t]+x}" ]; then
    echo "fuzz: no target $t (have: ${!seeds[*]})" >&2
    exit 2
  fi
  corpus="$build/fuzz-corpus/${t#fuzz_}"
  crashes="$build/fuzz-crashes/${t#fuzz_}"
  mkdir -p "$corpus" "$crashes"
  echo "== $t for ${seconds}s =="
  # shellcheck disable=SC2086
  if ! ASAN_OPTIONS=detect_leaks=1 SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy \
      "$exe" -max_total_time="$seconds" -timeout=30 -rss_limit_mb=4096 -max_len=65536 \
      -artifact_prefix="$crashes/" -print_final_stats=1 "$corpus" ${seeds[$t]} > "$crashes/last-run.log" 2>&1; then
    echo "fuzz: $t found a crash: $(ls -t "$crashes" | grep -v last-run.log | head -1) (log: $crashes/last-run.log)"
    found=1
  fi
  grep -E "stat::number_of_executed_units|cov:" "$crashes/last-run.log" | tail -2 || true
done
exit $found
