# Sourced by scripts/test and scripts/fuzz: the one configuration of the test build, in which the
# libraries, the tests, the fuzz targets and the benchmarks are compiled once.
test_build=build/test

configure_test_build() {
  local launcher=()
  command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
  # Warnings are errors in CI, so a change that adds one does not land.
  local werror=OFF
  [ -n "${CI:-}" ] && werror=ON
  CC=clang CXX=clang++ cmake -S . -B "$test_build" -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DHALDOR_SANITIZE=ON -DHALDOR_FUZZ=ON -DHALDOR_BUILD_TESTS=ON -DHALDOR_BUILD_BENCH=ON \
    -DHALDOR_WERROR=$werror "${launcher[@]}" >/dev/null
}

# run_fuzz_targets SECONDS JOBS [NAME-FILTER]
# Runs every fuzz target of the test build for SECONDS, JOBS at once, each in its own temporary
# folder seeded from fuzz/corpus/<name>/; whatever a run writes (new inputs, crash and slow-unit
# files) stays there. A failing target prints the end of its log and the whole run fails.
run_fuzz_targets() {
  local seconds=$1 jobs=$2 filter=${3:-}
  export ASAN_OPTIONS=detect_leaks=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  local bin name failed=0 running=0
  local -a names=() pids=() works=()
  for bin in "$test_build"/fuzz/*_fuzz; do
    [ -x "$bin" ] || continue
    name=$(basename "$bin")
    [[ -n "$filter" && "$name" != *"$filter"* ]] && continue
    local work
    work=$(mktemp -d "${TMPDIR:-/tmp}/haldor-fuzz-XXXXXX")
    mkdir "$work/corpus"
    [ -d "fuzz/corpus/${name%_fuzz}" ] && cp -r "fuzz/corpus/${name%_fuzz}"/. "$work/corpus"/
    echo "fuzz: $name for ${seconds}s"
    (cd "$work" && exec "$OLDPWD/$bin" -max_total_time="$seconds" -print_final_stats=0 \
       -artifact_prefix="$work/" corpus >"$work/log" 2>&1) &
    names+=("$name"); pids+=($!); works+=("$work")
    running=$((running + 1))
    if [ "$running" -ge "$jobs" ]; then
      wait -n || true
      running=$((running - 1))
    fi
  done
  local i
  for i in "${!pids[@]}"; do
    if wait "${pids[$i]}"; then
      rm -rf "${works[$i]}"
    else
      tail -50 "${works[$i]}/log"
      echo "fuzz: ${names[$i]} FAILED (its inputs and log are in ${works[$i]})"
      failed=1
    fi
  done
  return $failed
}
