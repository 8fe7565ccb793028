#!/usr/bin/env python3
"""Checks of the game's own output for the Wine runs: status logs and exported PNG files.

  check.py climb LOG                  the scripted take-off left the ground and climbed, no crash
  check.py line LOG key=value ...     some status line holds every pair
  check.py icons DIR                  t_icon_<n>.png: n x n, transparent corners, opaque centre
Exit status 0 when the check holds; otherwise a line says what is wrong.
"""
import struct
import sys
import zlib


def status_lines(path):
    lines = []
    with open(path, encoding="utf-8", errors="replace") as f:
        for text in f:
            fields = dict(p.split("=", 1) for p in text.split("msg=")[0].split() if "=" in p)
            if fields:
                lines.append(fields)
    return lines


def climb(path):
    log = status_lines(path)
    if not log:
        return "no status lines in " + path
    crashed = [s["t"] for s in log if s.get("crashed") != "0"]
    if crashed:
        return "crashed at t=" + crashed[0]
    if not any(s.get("gnd") == "0" for s in log):
        return "never left the ground"
    top = max(float(s["alt"]) for s in log)
    return None if top > 50 else "climbed only to %.0f m" % top


def line(path, pairs):
    want = dict(p.split("=", 1) for p in pairs)
    for s in status_lines(path):
        if all(s.get(k) == v for k, v in want.items()):
            return None
    return "no line of %s has %s" % (path, " ".join(pairs))


def read_png_rgba(path):
    """Width, height and rows of RGBA bytes of an 8-bit RGBA PNG."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    pos, idat, width, height = 8, b"", 0, 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if (depth, colour) != (8, 6):
                raise ValueError("not 8-bit RGBA")
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw, rows, prev, stride = zlib.decompress(idat), [], bytearray(width * 4), width * 4
    for y in range(height):
        kind, row = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            a = row[i - 4] if i >= 4 else 0
            b, c = prev[i], prev[i - 4] if i >= 4 else 0
            if kind == 1:
                row[i] = (row[i] + a) & 255
            elif kind == 2:
                row[i] = (row[i] + b) & 255
            elif kind == 3:
                row[i] = (row[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                row[i] = (row[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(row)
        prev = row
    return width, height, rows


def icons(folder):
    for n in (256, 64, 48, 32, 16):
        path = "%s/t_icon_%d.png" % (folder, n)
        try:
            width, height, rows = read_png_rgba(path)
        except (OSError, ValueError) as e:
            return "%s: %s" % (path, e)
        alpha = lambda x, y: rows[y][x * 4 + 3]
        if (width, height) != (n, n):
            return "%s is %dx%d" % (path, width, height)
        if any(alpha(x, y) != 0 for x, y in ((0, 0), (n - 1, 0), (0, n - 1), (n - 1, n - 1))):
            return path + ": a corner is not transparent"
        if alpha(n // 2, n // 2) != 255 or alpha(n // 2, n - 1) != 255:
            return path + ": the centre is not opaque"
    return None


def main(argv):
    checks = {"climb": lambda a: climb(a[0]), "line": lambda a: line(a[0], a[1:]), "icons": lambda a: icons(a[0])}
    if len(argv) < 3 or argv[1] not in checks:
        print(__doc__)
        return 2
    problem = checks[argv[1]](argv[2:])
    if problem:
        print("check %s: %s" % (argv[1], problem))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
