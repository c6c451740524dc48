#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes book.xlsx with an independent tool (openpyxl): two titled columns."""
import os
from openpyxl import Workbook

wb = Workbook()
ws = wb.active
ws.append(["alpha", "beta"])
for i in range(1, 5):
    ws.append([i, i * 0.5])
wb.save(os.path.join(os.path.dirname(os.path.abspath(__file__)), "book.xlsx"))
