#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the workbook the import benchmark reads, at build time and by an
independent writer (openpyxl), so the benchmark reads a file that existed
before its process started."""
import math
import os
import sys

from openpyxl import Workbook


def write_numbers(path, rows, columns=8):
    # Eight numeric columns below their titles, as a measuring program exports them.
    book = Workbook(write_only=True)
    sheet = book.create_sheet("Data")
    sheet.append(["Signal %d (V)" % (c + 1) for c in range(columns)])
    for r in range(1, rows):
        sheet.append([round(math.sin(0.01 * r + c) * 100, 6) for c in range(columns)])
    tmp = path + ".tmp"
    book.save(tmp)
    os.replace(tmp, path)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_numbers(os.path.join(folder, "numbers65535.xlsx"), 65535)


if __name__ == "__main__":
    main()
