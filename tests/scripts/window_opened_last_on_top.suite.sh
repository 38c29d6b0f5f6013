#!/usr/bin/env bash
# How to play opened from the menu lies over the menu: the screen shows how to play
# as it does when it opens alone, and a tap on its close reaches it, not the menu's
# close at the same spot.
set -euo pipefail
keyhole=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

"$keyhole" --headless --scene room1 --script - <<EOF_SCRIPT
# First entry: how to play slides in alone once the story is closed.
tap StoryClose
wait 1.5
screenshot $dir/alone.png
tap HowtoClose
wait 3.5
tap MenuButton
wait 1.5
screenshot $dir/menu.png
tap MenuHowto
wait 1.5
screenshot $dir/over_menu.png
click 0 -560
wait 3.5
expect obj Howto {"x":-3000}
expect obj Mneuwindow {"x":0}
EOF_SCRIPT

python3 - "$dir" <<'EOF_PY'
import struct, sys, zlib

def pixels(path):
    data = open(path, 'rb').read()
    assert data[:8] == b'\x89PNG\r\n\x1a\n', path
    pos, idat, head = 8, b'', None
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b'IHDR': head = struct.unpack('>IIBBBBB', body)
        if kind == b'IDAT': idat += body
        pos += 12 + n
    w, h, depth, colour = head[:4]
    assert depth == 8 and colour in (2, 6), (path, depth, colour)
    bpp = 3 if colour == 2 else 4
    raw, stride, rows, prev = zlib.decompress(idat), w * bpp, [], bytearray(w * bpp)
    for y in range(h):
        f, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if f == 1: line[i] = (line[i] + a) & 255
            elif f == 2: line[i] = (line[i] + b) & 255
            elif f == 3: line[i] = (line[i] + (a + b) // 2) & 255
            elif f == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(line)
        prev = line
    return w, bpp, rows

def differing(x, y):
    # Pixels of the window's panel (the middle of a 540 x 960 shot) that differ.
    (w, bx, a), (_, by, b) = pixels(x), pixels(y)
    n = 0
    for row in range(140, 820):
        for col in range(40, 500):
            if any(abs(a[row][col * bx + k] - b[row][col * by + k]) > 8 for k in range(3)): n += 1
    return n

d = sys.argv[1]
menu = differing(f'{d}/alone.png', f'{d}/menu.png')
over = differing(f'{d}/alone.png', f'{d}/over_menu.png')
print(f'panel pixels differing from how to play alone: menu {menu}, how to play over the menu {over}')
assert menu > 5000, 'the menu and how to play should look different'
assert over < 50, 'how to play opened from the menu is not on top'
EOF_PY
