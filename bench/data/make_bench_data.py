#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes the data bases the read benchmarks read, at build time, so that a
benchmark reads a file that existed before its process started."""
import math
import os
import sys


def write_ksdb(path, rows, columns=8):
    # Eight columns of three-decimal values, about 4 MB for 65,535 rows.
    lines = [str(columns), str(rows)]
    for c in range(columns):
        lines.append("Signal %d (V)" % (c + 1))
        lines.extend("%.3f" % math.sin(0.01 * r + c) for r in range(1, rows))
    write(path, lines)


def write_column(path, lines_count):
    lines = ["Curve"]
    lines.extend("%.2f" % (math.sin(0.001 * i) * 250) for i in range(1, lines_count))
    write(path, lines)


def write_project(path, rows, columns=8, constructions=True):
    # The data base above as a project with six graphs (LSM of degree 10,
    # with and without the derivative) and both portraits of degree 10, or
    # with the cells alone.
    lines = [str(columns), str(rows)]
    if constructions:
        for k in range(6):
            lines += [str(k), "2", str(k % 2), "10"]
        lines += ["0", "1", "10"]
        lines += ["1", "2", "1", "10"]
    else:
        lines += ["-1"] * 31
    for c in range(columns):
        lines.append("Signal %d (V)" % (c + 1))
        lines.extend("%.3f" % math.sin(0.01 * r + c) for r in range(1, rows))
    write(path, lines)


def write_csv(path, rows, columns=8):
    # As a European spreadsheet saves: semicolons and decimal commas.
    lines = [";".join("Signal %d (V)" % (c + 1) for c in range(columns))]
    for r in range(1, rows):
        lines.append(";".join(("%.3f" % math.sin(0.01 * r + c)).replace(".", ",")
                              for c in range(columns)))
    write(path, lines)


def write_numbers_csv(path, rows, columns=4):
    # As a data logger writes: commas, decimal points, a title row.
    lines = [",".join("x%d" % (c + 1) for c in range(columns))]
    for r in range(1, rows):
        lines.append(",".join("%.6f" % (math.sin(0.001 * r + c) * 100) for c in range(columns)))
    write(path, lines)


def write_recording(path, rows):
    # One column as a logger records a day at 500 Hz: a title, then four
    # decimals of a slow wave with a faster one on it (about 9 bytes a line).
    tmp = path + ".tmp"
    block = 1 << 20
    with open(tmp, "w", newline="") as out:
        out.write("1\r\n%d\r\nSensor (mV)\r\n" % rows)
        for first in range(1, rows, block):
            out.write("".join("%.4f\r\n" % (math.sin(0.0005 * r) + 0.1 * math.sin(0.3 * r))
                              for r in range(first, min(first + block, rows))))
    os.replace(tmp, path)


def write(path, lines):
    tmp = path + ".tmp"
    with open(tmp, "w", newline="") as out:
        out.write("".join(line + "\r\n" for line in lines))
    os.replace(tmp, path)


if __name__ == "__main__":
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    if len(sys.argv) > 2 and sys.argv[2] == "--recording":
        write_recording(os.path.join(folder, "recording43200000.ksdb"), 43200000)
        sys.exit(0)
    write_ksdb(os.path.join(folder, "sample65535.ksdb"), 65535)
    write_ksdb(os.path.join(folder, "sample1048575.ksdb"), 1048575)
    write_project(os.path.join(folder, "project1048575.ksp"), 1048575, constructions=False)
    write_column(os.path.join(folder, "column1048576.txt"), 1048576)
    write_project(os.path.join(folder, "project65535.ksp"), 65535)
    write_project(os.path.join(folder, "pictures1048575.ksp"), 1048575)
    write_csv(os.path.join(folder, "semicolons65535.csv"), 65535)
    write_numbers_csv(os.path.join(folder, "commas1048575.csv"), 1048575)
