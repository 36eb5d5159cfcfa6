#!/usr/bin/env bash
# Builds the fuzz targets of tests/fuzz (every *_fuzz.cpp) with clang
# (libFuzzer, ASan, UBSan) in build-fuzz and runs each for a bounded time,
# from the seeds checked in under tests/fuzz/corpus/<target>/ and those made
# below. Exits non-zero when a target
# finds a crash; does nothing (successfully) when clang++ is not installed.
#   FUZZ_SECONDS  time per target (default 20)
set -euo pipefail
cd "$(dirname "$0")/.."

if ! command -v clang++ >/dev/null 2>&1; then
  echo "run-fuzz: clang++ not found, fuzzing skipped"
  exit 0
fi
seconds="${FUZZ_SECONDS:-20}"
build=build-fuzz

cmake -S tests/fuzz -B "$build" -DCMAKE_CXX_COMPILER=clang++ >/dev/null
targets=()
for src in tests/fuzz/*_fuzz.cpp; do targets+=("$(basename "$src" .cpp)"); done
cmake --build "$build" -j "${JOBS:-$(nproc)}" --target "${targets[@]}" >/dev/null

# Seeds: small valid inputs, made fresh each run (python3's zlib when there).
corpus="$build/corpus"
for target in "${targets[@]}"; do mkdir -p "$corpus/$target"; done
# The damaged files of the tests: the "/db" whose result view prepares no
# row, the stores with a bad count and a bad length.
cp tests/data/db/*.db "$corpus/db_fuzz/"
cp tests/data/save/*.rs "$corpus/recordstore_fuzz/"
# The resources of a built bundle, when there is one.
for pair in fnt:text_fonts_fuzz en:text_strings_fuzz '$check':text_checks_fuzz db:db_fuzz db:db_levels_fuzz; do
  if [ -f "build/bundle/${pair%%:*}" ]; then cp "build/bundle/${pair%%:*}" "$corpus/${pair#*:}/bundle"; fi
done
if command -v python3 >/dev/null 2>&1; then
  python3 - "$corpus" <<'PY'
import os, struct, sys, zlib
root = sys.argv[1]
def put(target, name, data):
    with open(os.path.join(root, target, name), "wb") as f:
        f.write(data)
text = b"paint the grey city, roll the ball " * 40
for level in (0, 1, 6, 9):
    put("inflate_fuzz", "text%d" % level, zlib.compress(text, level))
for wbits in (9, 12, 15):
    c = zlib.compressobj(6, zlib.DEFLATED, wbits)
    put("inflate_fuzz", "w%d" % wbits, c.compress(text) + c.flush(zlib.Z_SYNC_FLUSH) + c.compress(b"xyz") + c.flush())
def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
def png(w, h, ctype, rows, extra=b""):
    ihdr = struct.pack(">IIBBBBB", w, h, 8, ctype, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + extra + chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b"")
put("png_fuzz", "rgba", png(3, 2, 6, bytes([0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 4, 9, 9, 9, 9, 1, 1, 1, 1, 2, 2, 2, 2])))
put("png_fuzz", "rgb", png(2, 2, 2, bytes([1, 10, 20, 30, 5, 5, 5, 2, 1, 1, 1, 3, 3, 3])))
# Past 2^20 pixels: a grey 2048 x 1024 picture (the large-image path).
put("png_fuzz", "large", png(2048, 1024, 0, bytes(1024 * 2049)))
put("audio_fuzz", "none", b"AUD\x00")
put("audio_fuzz", "shared", b"AUD\x05" + b"\x00" + bytes([1, 1, 1, 2, 200, 0, 0xFF]) + b"\x00" + bytes([1, 0, 0, 2, 50, 0, 1]) + bytes([1, 0, 0, 2, 60, 1, 3]))
put("png_fuzz", "pal", png(4, 1, 3, bytes([0, 0, 1, 2, 1]), chunk(b"PLTE", bytes(range(9))) + chunk(b"tRNS", b"\x00\x80")))
def table(ranges):
    total = sum(l - f + 1 for f, l, _ in ranges)
    out = struct.pack(">hb", total, len(ranges))
    for f, l, v in ranges:
        out += struct.pack(">hh", f, l) + bytes((v + k) & 0xFF for k in range(l - f + 1))
    return out
fnt = b"FNT\x01" + b"\0\0" + table([(32, 90, 0), (97, 122, 40)]) + table([(32, 90, 255)]) + b"\x01\x00\x41\x05\xff"
fnt += b"\x0d"
for f in range(13):
    rec = bytes([1, 9, 255, 1, 2, 250, 0, 1, 0, 0, 1, 0, 1, 0]) if f in (0, 2) else bytes([2, 1, 0, 12, 10, 7, 6]) if f != 1 else bytes([2, 0, 0, 0, 0, 0, 0])
    fnt += b"\0\0" + struct.pack(">h", len(rec)) + rec
    if f in (0, 2):
        fnt += table([(65, 70, 8)])
put("text_fonts_fuzz", "small", fnt)
def utf(s):
    b = s.encode("utf-8")
    return struct.pack(">H", len(b)) + b
en = b"STR" + struct.pack(">H", 3)
for i, s in ((1, "OK"), (13, "Paint the {0} city|{c}now"), (303, "\u00e9t\u00e9")):
    u = utf(s)
    en += struct.pack(">HH", i, len(u)) + u
put("text_strings_fuzz", "small", en)
put("text_checks_fuzz", "small", bytes([0, 12, 2, 0, 4, 0, 2, 58, 2, 0, 0, 40, 0, 255, 255]))
# Outfits: two image specs sharing block 0, one on block 1; a still and
# an animated record; one palette. Then "/images" with both blocks.
specs = struct.pack(">H", 3) + b"\x00\x00\x00" + b"\x00\x00\x00" + b"\x00\x00\x01"
still = struct.pack(">HBBbbBB", 0x7FFF, 20, 0, 0, 0, 2, 1) + b"\x00" + struct.pack(">HHH", 2, 0, 2)
anim = struct.pack(">HBBbbBB", 0x7FFF, 3, 0x85, -1, 2, 1, 1) + b"\x02" + b"\x00\x00\x00\x00\x01\x05\x01\xff" + struct.pack(">HH", 1, 1)
pal = struct.pack(">H", 1) + struct.pack(">H", 2) + bytes(range(6)) + struct.pack(">H", 1) + b"\x80"
outfits = b"OUT" + specs + struct.pack(">H", 2) + b"\x00" + still + anim + pal
b0 = png(2, 1, 2, bytes([0, 1, 2, 3, 4, 5, 6]))
b1 = png(1, 1, 6, bytes([0, 9, 9, 9, 255]))
images = b"IMAGE" + struct.pack(">H", len(b0)) + b0 + struct.pack(">H", len(b1)) + b1
put("outfits_fuzz", "pair", struct.pack(">H", len(outfits)) + outfits + images)
PY
fi

status=0
# The level fuzzer starts from the real levels' blocks.
if [ -f build/bundle/levels ] && command -v python3 >/dev/null 2>&1; then
  python3 - "$corpus/levelblock_fuzz" build/bundle/levels <<'PY'
import os, sys
data = open(sys.argv[2], "rb").read()
at, k = 0, 0
while at + 2 <= len(data):
    n = data[at] << 8 | data[at + 1]
    if n == 0:
        break
    open(os.path.join(sys.argv[1], "block%d" % k), "wb").write(data[at + 2:at + 2 + n])
    at, k = at + 2 + n, k + 1
PY
fi

for target in "${targets[@]}"; do
  echo "run-fuzz: $target for ${seconds}s"
  mkdir -p "$build/artifacts/$target"
  # New inputs go to the first folder; the checked-in seeds are only read.
  seeds=()
  [ -d "tests/fuzz/corpus/$target" ] && seeds+=("tests/fuzz/corpus/$target")
  if ! "$build/$target" -max_total_time="$seconds" -rss_limit_mb=2048 -timeout=20 \
      -artifact_prefix="$build/artifacts/$target/" -print_final_stats=1 \
      "$corpus/$target" "${seeds[@]}" >"$build/$target.log" 2>&1; then
    echo "run-fuzz: $target FAILED (see $build/$target.log and $build/artifacts/$target/)"
    tail -40 "$build/$target.log"
    status=1
  else
    grep -E "stat::number_of_executed_units|cov:" "$build/$target.log" | tail -2 || true
  fi
done
exit $status
