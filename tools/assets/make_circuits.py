#!/usr/bin/env python3
"""Draws the circuits shipped in assets/circuits/ and the largest one the benchmark races.

Each circuit is boxes of wall characters: a box's corners are cut by diagonals, so the car can
take them without stopping. A start line of ':' crosses the road at the start and arrows along the
road show the route's way round, in characters that are not walls, so they are driven over.
Run from the repository's root; the files are written anew."""

import sys


def canvas(width, height):
    return [[" "] * width for _ in range(height)]


def box(grid, left, top, right, bottom, cut, open_bottom=False):
    for x in range(left + cut, right - cut + 1):
        grid[top][x] = "-"
        if not open_bottom:
            grid[bottom][x] = "-"
    for y in range(top + cut, bottom - cut + 1 if not open_bottom else bottom + 1):
        grid[y][left] = "|"
        grid[y][right] = "|"
    for i in range(1, cut):
        grid[top + i][left + cut - i] = "/"
        grid[top + i][right - cut + i] = "\\"
        if not open_bottom:
            grid[bottom - i][left + cut - i] = "\\"
            grid[bottom - i][right - cut + i] = "/"


def letter(grid, column, row, text):
    for i, c in enumerate(text):
        grid[row][column + i] = c


WALLS = "-/\\_|"


def start_line(grid, column, row):
    # Across the road: from the start up and down to the walls.
    for step in (-1, 1):
        y = row
        while 0 <= y < len(grid) and grid[y][column] not in WALLS:
            grid[y][column] = ":"
            y += step


def arrows(grid, along, at, first, last, every, arrow, keep_clear=()):
    # One arrow every few cells of a row (along="row") or a column, on the road only.
    for i in range(first, last + 1, every):
        if any(abs(i - clear) < every for clear in keep_clear):
            continue
        y, x = (at, i) if along == "row" else (i, at)
        if grid[y][x] == " ":
            grid[y][x] = arrow


def write(path, header, grid):
    with open(path, "w", encoding="ascii", newline="\n") as out:
        out.write("tolvenkix-circuit: 1\n")
        for key, value in header:
            out.write(f"{key}: {value}\n")
        out.write("---\n")
        for row in grid:
            out.write("".join(row).rstrip() + "\n")


def long_oval():
    grid = canvas(100, 24)
    box(grid, 0, 0, 99, 23, 6)
    box(grid, 18, 7, 81, 16, 3)
    letter(grid, 40, 11, "L O N G   O V A L")
    start_line(grid, 40, 3)
    arrows(grid, "row", 3, 10, 90, 10, "<", keep_clear=(40,))
    arrows(grid, "column", 9, 6, 17, 3, "v")
    arrows(grid, "row", 20, 10, 90, 10, ">")
    arrows(grid, "column", 90, 6, 17, 3, "^")
    return [("name", "Long Oval"), ("start", "40 3"), ("facing", "left"), ("split", "50 12"),
            ("route", "1 2 3 4 1"), ("author", "6.17")], grid


def hairpin_valley():
    grid = canvas(150, 40)
    box(grid, 0, 0, 149, 39, 7)
    box(grid, 20, 7, 129, 17, 4)
    # A block rising from the bottom wall: the bottom straight turns up and over it and down again.
    box(grid, 66, 24, 84, 39, 3, open_bottom=True)
    for x in range(67, 84):
        grid[39][x] = " "
    letter(grid, 62, 12, "H A I R P I N   V A L L E Y")
    start_line(grid, 40, 3)
    arrows(grid, "row", 3, 12, 138, 12, ">", keep_clear=(40,))
    arrows(grid, "column", 139, 8, 32, 4, "v")
    arrows(grid, "row", 21, 12, 138, 12, "<")
    arrows(grid, "column", 10, 8, 32, 4, "^")
    return [("name", "Hairpin Valley"), ("start", "40 3"), ("facing", "right"), ("split", "75 12"),
            ("route", "1 4 3 2 1"), ("author", "9.46")], grid


def largest():
    # As large as a circuit may be: 300 columns by 100 rows, road a dozen cells wide all round.
    grid = canvas(300, 100)
    box(grid, 0, 0, 299, 99, 12)
    box(grid, 30, 16, 269, 83, 8)
    for row in range(20, 80, 4):
        letter(grid, 40, row, "-|" * 110)
    start_line(grid, 140, 8)
    arrows(grid, "row", 8, 20, 280, 20, "<", keep_clear=(140,))
    arrows(grid, "column", 15, 20, 80, 6, "v")
    arrows(grid, "row", 91, 20, 280, 20, ">")
    arrows(grid, "column", 284, 20, 80, 6, "^")
    return [("name", "Largest"), ("start", "140 8"), ("facing", "left"), ("split", "150 50"),
            ("route", "1 2 3 4 1")], grid


def main():
    for path, make in (("assets/circuits/long_oval.txt", long_oval),
                       ("assets/circuits/hairpin_valley.txt", hairpin_valley),
                       ("tools/bench/largest_circuit.txt", largest)):
        header, grid = make()
        write(path, header, grid)
    return 0


if __name__ == "__main__":
    sys.exit(main())
