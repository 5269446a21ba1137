#!/usr/bin/env python3
"""Checks cells of a screenshot of the MORV window against the sprite sheet.

usage: CheckCells.py SHOT.ppm SHEET.ppm WINDOW-X WINDOW-Y SCALE CELL SPEC...
       CheckCells.py SHOT.ppm SHEET.ppm WINDOW-X WINDOW-Y SCALE CELL --columns|--rows C0 C1 R0 R1

Each SPEC is "c,r=sc,sr": the window's screen cell (c, r) must show sheet cell (sc, sr),
with the background tile (sheet cell (5, 0)) where the sprite is transparent. Every pixel of
every cell is compared. Prints each cell that differs; the exit code is 1 if any does.

With --columns, prints the screen columns C0..C1 in which some cell of rows R0..R1 shows
something other than the bare background tile, separated by blanks; with --rows, the rows
R0..R1 in which some cell of columns C0..C1 does.
"""
import sys

MAGENTA = (255, 0, 255)


def read_ppm(path):
    data = open(path, "rb").read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    if fields[0] != b"P6" or int(fields[3]) != 255:
        sys.exit(f"{path}: not an 8-bit P6 picture")
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos:pos + width * height * 3]


def pixel(picture, x, y):
    width, height, data = picture
    if not (0 <= x < width and 0 <= y < height):
        return None
    i = (y * width + x) * 3
    return tuple(data[i:i + 3])


def background(sheet, cell, px, py):
    colour = pixel(sheet, 5 * cell + px, py)
    return (0, 0, 0) if colour == MAGENTA else colour


def covered(shot, sheet, wx, wy, scale, cell, c, r):
    differing = sum(
        pixel(shot, wx + (c * cell + px) * scale, wy + (r * cell + py) * scale) != background(sheet, cell, px, py)
        for py in range(cell) for px in range(cell))
    return differing * 4 > cell * cell


def occupied(by_rows, shot, sheet, wx, wy, scale, cell, c0, c1, r0, r1):
    outer, inner = (range(r0, r1 + 1), range(c0, c1 + 1)) if by_rows else (range(c0, c1 + 1), range(r0, r1 + 1))
    found = []
    for a in outer:
        if any(covered(shot, sheet, wx, wy, scale, cell, *((b, a) if by_rows else (a, b))) for b in inner):
            found.append(str(a))
    print(" ".join(found))


def main():
    shot = read_ppm(sys.argv[1])
    sheet = read_ppm(sys.argv[2])
    wx, wy, scale, cell = (int(v) for v in sys.argv[3:7])
    if sys.argv[7] in ("--columns", "--rows"):
        occupied(sys.argv[7] == "--rows", shot, sheet, wx, wy, scale, cell, *(int(v) for v in sys.argv[8:12]))
        return
    failed = 0
    for spec in sys.argv[7:]:
        where, what = spec.split("=")
        c, r = (int(v) for v in where.split(","))
        sc, sr = (int(v) for v in what.split(","))
        wrong = 0
        first = None
        for py in range(cell):
            for px in range(cell):
                expected = pixel(sheet, sc * cell + px, sr * cell + py)
                if expected == MAGENTA:
                    expected = background(sheet, cell, px, py)
                seen = pixel(shot, wx + (c * cell + px) * scale, wy + (r * cell + py) * scale)
                if seen != expected:
                    wrong += 1
                    first = first or (px, py, seen, expected)
        if wrong:
            failed += 1
            print(f"cell {c},{r}: {wrong} pixels differ from sheet cell {sc},{sr}; first at {first[:2]}:"
                  f" {first[2]} instead of {first[3]}")
    sys.exit(1 if failed else 0)


if __name__ == "__main__":
    main()
