#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the workbooks the import benchmarks read, at build time and by
independent writers (openpyxl, xlwt), so the benchmarks read files that
existed before their process started."""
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


def write_numbers_xls(path, rows, columns=8):
    # The same table as a BIFF8 workbook.
    import xlwt

    book = xlwt.Workbook()
    sheet = book.add_sheet("Data")
    for c in range(columns):
        sheet.write(0, c, "Signal %d (V)" % (c + 1))
    for r in range(1, rows):
        row = sheet.row(r)
        for c in range(columns):
            row.set_cell_number(c, round(math.sin(0.01 * r + c) * 100, 6))
    tmp = path + ".tmp"
    book.save(tmp)
    os.replace(tmp, path)


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    write_numbers(os.path.join(folder, "numbers65535.xlsx"), 65535)
    write_numbers_xls(os.path.join(folder, "numbers65535.xls"), 65535)


if __name__ == "__main__":
    main()
