#!/usr/bin/python3
"""What a terminal shows after the bytes on standard input: rendered by pyte,
a terminal emulator library, on a screen of COLUMNS x ROWS with no alternate
screen (as GNU screen by default). Prints one line per row: the row's text,
then a tab, then a letter per cell: '.' for the default background, 'c' for
a coloured one."""
import sys

import pyte


def main():
    columns, rows = int(sys.argv[1]), int(sys.argv[2])
    screen = pyte.Screen(columns, rows)
    stream = pyte.ByteStream(screen)
    stream.feed(sys.stdin.buffer.read())
    for y in range(rows):
        line = screen.buffer[y]
        text = "".join(line[x].data for x in range(columns))
        shade = "".join("." if line[x].bg == "default" else "c" for x in range(columns))
        sys.stdout.write(text + "\t" + shade + "\n")


main()
