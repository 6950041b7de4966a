#!/bin/sh
# Fuzzes the texture decoder for DURATION seconds (default 60):
#   fuzz/run.sh [DURATION]
# Builds fuzz/pcx_decode_fuzz.cpp with clang's libFuzzer and the address and
# undefined-behaviour sanitizers, starts from fuzz/corpus, and keeps new
# inputs in $FUZZ_OUT/corpus (default /tmp/tunnel-fuzz). A failing input is
# written to $FUZZ_OUT/crashes/ and the script exits non-zero; copy it into
# fuzz/corpus/ under a name that says what it holds, and the replay test
# (pcx_decode_fuzz_replay) runs it from then on.
set -eu
duration=${1:-60}
root=$(cd "$(dirname "$0")/.." && pwd)
out=${FUZZ_OUT:-/tmp/tunnel-fuzz}
# The clang on the PATH, else the newest versioned one installed.
cxx=${FUZZ_CXX:-$(command -v clang++ || ls /usr/bin/clang++-[0-9]* 2>/dev/null | sort -V | tail -n 1)}
if [ -z "$cxx" ]; then
  echo "fuzz/run.sh: no clang++ found (apt-get install clang libclang-rt-dev)" >&2
  exit 1
fi
mkdir -p "$out/corpus" "$out/crashes"
"$cxx" -std=c++20 -O1 -g -Wall -Wextra -ffp-contract=off -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all \
  -I"$root" "$root/fuzz/pcx_decode_fuzz.cpp" "$root/pcx/decode.cpp" -o "$out/pcx_decode_fuzz"
"$out/pcx_decode_fuzz" -max_total_time="$duration" -artifact_prefix="$out/crashes/" \
  "$out/corpus" "$root/fuzz/corpus"
