#!/bin/sh
# Builds the libFuzzer targets with clang and runs each for SECONDS (default
# 20) from a scratch copy of its seed corpus, so the repository's corpus is
# never written. Exits non-zero on any crash, sanitizer report, timeout or
# oracle failure; the inputs that failed are kept in build/fuzz/findings/.
#   scripts/fuzz.sh [SECONDS_PER_TARGET]
set -eu
seconds=${1:-20}
cd "$(dirname "$0")/.."

CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKVCALC_FUZZ=ON \
    -DKVCALC_BUILD_UI=OFF -DKVCALC_BUILD_BENCHMARKS=OFF -DBUILD_TESTING=OFF \
    -DKVCALC_SANITIZE=address,undefined -DKVCALC_WERROR=ON >/dev/null
targets="fuzz_number_syntax fuzz_result_format fuzz_calculations fuzz_iec"
# shellcheck disable=SC2086
cmake --build build/fuzz --target $targets

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=build/fuzz/findings
status=0
for target in $targets; do
    rm -rf "${findings:?}/$target"
    mkdir -p "$work/$target" "$findings/$target"
    cp "fuzz/corpus/$target"/* "$work/$target/"
    log="build/fuzz/$target.log"
    echo "fuzz: $target for ${seconds}s"
    # Digit strings that reach the ends of the extended range are ~5000 long.
    if "build/fuzz/fuzz/$target" -max_total_time="$seconds" -timeout=5 -rss_limit_mb=2048 -max_len=8192 \
        -print_final_stats=1 -artifact_prefix="$findings/$target/" "$work/$target" >"$log" 2>&1; then
        grep -E '^stat::number_of_executed_units' "$log" | sed "s/^/fuzz: $target: /" || true
    else
        status=1
        echo "fuzz: $target FAILED; the end of $log:" >&2
        tail -n 40 "$log" >&2
    fi
done
[ "$status" -eq 0 ] && echo "fuzz: no findings"
exit "$status"
