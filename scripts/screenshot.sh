#!/usr/bin/env bash
# Makes the README's pictures in docs/ (or in OUT_DIR): builds the programs
# and their archive, runs them headless and takes the screens, and writes
# each as a plain RGB PNG (the programs' own screenshots are indexed, their
# palette the VGA's), at 640 x 480:
#   editor.png       the editor on the built-in teams, Germany selected
#   failed-save.png  its message after a save onto a read-only Team.cfg
#   tour.png         the tour's menu
#   tour-files.png   the tour's file page, on a folder of files dated 25.12.2026 12:54
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$top/build}
out=${1:-$top/docs}
command -v python3 >/dev/null || { echo "python3 is needed to write the PNG" >&2; exit 1; }
cmake -S "$top" -B "$build" -G Ninja >/dev/null
cmake --build "$build" --target teamedit tour archive >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$out"

# to_rgb INDEXED.png OUT.png
to_rgb() {
  python3 - "$1" "$2" <<'EOF'
# Indexed 8-bit PNG in, RGB PNG out; standard library only.
import struct, sys, zlib

def chunks(data):
    pos = 8
    while pos < len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        yield kind, data[pos + 8:pos + 8 + n]
        pos += 12 + n

data = open(sys.argv[1], "rb").read()
idat, plte = b"", b""
for kind, body in chunks(data):
    if kind == b"IHDR":
        w, h, depth, colour = struct.unpack(">IIBB", body[:10])
        assert depth == 8 and colour == 3, "expected an 8-bit indexed PNG"
    elif kind == b"PLTE":
        plte = body
    elif kind == b"IDAT":
        idat += body
raw = zlib.decompress(idat)

def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else (b if pb <= pc else c)

rows, prev, pos = [], bytearray(w), 0
for _ in range(h):
    f, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + w])
    pos += 1 + w
    for i in range(w):
        a = line[i - 1] if i else 0
        if f == 1: line[i] = (line[i] + a) & 255
        elif f == 2: line[i] = (line[i] + prev[i]) & 255
        elif f == 3: line[i] = (line[i] + (a + prev[i]) // 2) & 255
        elif f == 4: line[i] = (line[i] + paeth(a, prev[i], prev[i - 1] if i else 0)) & 255
    rows.append(line)
    prev = line

# Shown as a VGA monitor showed it: 4:3, each pixel 2 wide and 2.4 high.
W, H = 2 * w, 480
out = bytearray()
for y in range(H):
    line = rows[y * h // H]
    out.append(0)
    for p in line:
        out += plte[3 * p:3 * p + 3] * 2

def chunk(kind, body):
    return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
png += chunk(b"IDAT", zlib.compress(bytes(out), 9)) + chunk(b"IEND", b"")
open(sys.argv[2], "wb").write(png)
EOF
  echo "wrote $2"
}

# A play folder of its own: the archive and the built-in teams in Team.cfg.
play() {
  rm -rf "$work/play" && mkdir "$work/play"
  cp "$build/action.mnu" "$work/play/"
  (cd "$work/play" && "$build/teamedit" --video=headless --keys='{F2}{Esc}' xy >/dev/null)
}

# Four steps right select Germany; a tail of three characters keeps the built-in teams.
play
(cd "$work/play" && "$build/teamedit" --video=headless \
  --keys="{Right}{Right}{Right}{Right}{Shot:$work/editor.png}{Esc}" xy >/dev/null)
to_rgb "$work/editor.png" "$out/editor.png"

# England's speed raised, then F2 on a Team.cfg without write permission.
play
chmod a-w "$work/play/Team.cfg"
(cd "$work/play" && "$build/teamedit" --video=headless \
  --keys="{Enter}{Right}{F2}{Shot:$work/failed-save.png} {Esc}" >/dev/null) || true
to_rgb "$work/failed-save.png" "$out/failed-save.png"

play
(cd "$work/play" && "$build/tour" --video=headless --mouse=none --keys=" {Shot:$work/tour.png}{Esc}" >/dev/null)
to_rgb "$work/tour.png" "$out/tour.png"

play
printf 'Anstoss!\r\n' >"$work/play/README.TXT"
mkdir "$work/play/SPIELE"
touch -d '2026-12-25 12:54' "$work/play"/*
(cd "$work/play" && "$build/tour" --video=headless --mouse=none --keys=" d{Shot:$work/tour-files.png}{Esc}{Esc}" >/dev/null)
to_rgb "$work/tour-files.png" "$out/tour-files.png"
