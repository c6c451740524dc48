#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws Sketchwell's toolbar icons, window icon and About picture.

Each picture is drawn at four times its size and scaled down, which gives
smooth edges. Run it from any folder; the PNGs land beside this script.
Needs python3-pil.
"""

import math
import os

from PIL import Image, ImageDraw

HERE = os.path.dirname(os.path.abspath(__file__))
SCALE = 4

INK = (40, 52, 70, 255)
RED = (220, 30, 30, 255)
PAPER = (255, 255, 255, 255)
PAPER_EDGE = (120, 130, 145, 255)
GREEN = (60, 150, 70, 255)
FOLDER = (236, 184, 64, 255)
FOLDER_DARK = (176, 124, 24, 255)
BLUE = (52, 100, 190, 255)
BLUE_DARK = (28, 58, 120, 255)
GRID = (200, 214, 230, 255)
ERASER = (236, 120, 150, 255)
ERASER_DARK = (150, 60, 90, 255)


def canvas(size):
    big = size * SCALE
    image = Image.new("RGBA", (big, big), (0, 0, 0, 0))
    return image, ImageDraw.Draw(image)


def finish(image, size, name):
    small = image.resize((size, size), Image.LANCZOS)
    small.save(os.path.join(HERE, name))


def s(*values):
    """Scales design coordinates (in target pixels) to the big canvas."""
    return [v * SCALE for v in values]


def curve_points(x0, y0, x1, y1, waves=1.25, phase=0.0):
    points = []
    steps = 60
    for i in range(steps + 1):
        t = i / steps
        x = x0 + (x1 - x0) * t
        y = (y0 + y1) / 2 + (y1 - y0) / 2 * math.sin(2 * math.pi * waves * t + phase)
        points.append((x * SCALE, y * SCALE))
    return points


def icon_open():
    image, d = canvas(16)
    d.rounded_rectangle(s(1, 3, 8, 6), radius=SCALE, fill=FOLDER_DARK)
    d.rectangle(s(1, 5, 14, 14), fill=FOLDER, outline=FOLDER_DARK, width=SCALE)
    # a small picture sticking out of the folder
    d.rectangle(s(5, 1, 14, 8), fill=PAPER, outline=PAPER_EDGE, width=SCALE)
    d.line(curve_points(6, 6.5, 13, 2.5, waves=0.75), fill=RED, width=SCALE)
    d.polygon(s(1, 8, 15, 8, 13.5, 14, 1, 14), fill=FOLDER, outline=FOLDER_DARK)
    finish(image, 16, "open.png")


def icon_save():
    image, d = canvas(16)
    d.rounded_rectangle(s(1, 1, 15, 15), radius=SCALE, fill=BLUE, outline=BLUE_DARK, width=SCALE)
    d.rectangle(s(4, 1.5, 12, 6), fill=PAPER)
    d.rectangle(s(9.5, 2.5, 11, 5), fill=BLUE_DARK)
    d.rectangle(s(3.5, 8.5, 12.5, 14.5), fill=PAPER, outline=BLUE_DARK, width=SCALE // 2)
    d.line(curve_points(4.5, 13, 11.5, 10, waves=1.0), fill=RED, width=SCALE)
    finish(image, 16, "save.png")


def icon_digitize():
    image, d = canvas(16)
    d.rectangle(s(0.5, 0.5, 15.5, 15.5), fill=PAPER, outline=PAPER_EDGE, width=SCALE)
    for g in (4, 8, 12):
        d.line(s(g, 1, g, 15), fill=GRID, width=SCALE // 2)
        d.line(s(1, g, 15, g), fill=GRID, width=SCALE // 2)
    d.line(curve_points(1.5, 12.5, 14.5, 3.5, waves=1.0), fill=RED, width=SCALE)
    # picked-out heights as dots on the curve
    for x in (3, 6.5, 10, 13.5):
        t = (x - 1.5) / 13
        y = 8 + (3.5 - 12.5) / 2 * math.sin(2 * math.pi * t)
        d.ellipse(s(x - 1.3, y - 1.3, x + 1.3, y + 1.3), fill=GREEN)
    finish(image, 16, "digitize.png")


def icon_clear():
    image, d = canvas(16)
    d.rectangle(s(0.5, 0.5, 15.5, 15.5), fill=PAPER, outline=PAPER_EDGE, width=SCALE)
    d.line(curve_points(1.5, 5, 9, 3, waves=0.5), fill=RED, width=SCALE)
    # an eraser lying across the sheet
    d.polygon(s(5, 13, 10, 6, 15, 10, 10, 15.5), fill=ERASER, outline=ERASER_DARK)
    d.polygon(s(5, 13, 7.5, 9.5, 12.5, 13, 10, 15.5), fill=PAPER, outline=ERASER_DARK)
    finish(image, 16, "clear.png")


def icon_paste():
    image, d = canvas(16)
    # a clipboard with a picture of a curve laid on it
    d.rounded_rectangle(s(1.5, 2, 12.5, 15.5), radius=SCALE, fill=FOLDER, outline=FOLDER_DARK,
                        width=SCALE)
    d.rounded_rectangle(s(4.5, 0.5, 9.5, 3.5), radius=SCALE // 2, fill=PAPER_EDGE, outline=INK,
                        width=SCALE // 2)
    d.rectangle(s(6, 6, 15, 15), fill=PAPER, outline=PAPER_EDGE, width=SCALE)
    d.line(curve_points(7, 12.5, 14, 8.5, waves=0.75), fill=RED, width=SCALE)
    finish(image, 16, "paste.png")


def sheet_with_curve(d, size):
    m = size / 16
    d.rounded_rectangle(s(m, m, size - m, size - m), radius=2 * m * SCALE, fill=PAPER,
                        outline=PAPER_EDGE, width=max(1, int(m * SCALE / 2)))
    step = size / 8
    for i in range(1, 8):
        g = i * step
        d.line(s(g, 2 * m, g, size - 2 * m), fill=GRID, width=max(1, int(m * SCALE / 4)))
        d.line(s(2 * m, g, size - 2 * m, g), fill=GRID, width=max(1, int(m * SCALE / 4)))
    d.line(curve_points(2.5 * m, size * 0.72, size - 2.5 * m, size * 0.30, waves=1.2),
           fill=RED, width=max(SCALE, int(0.6 * m * SCALE)), joint="curve")


def pencil(d, tip_x, tip_y, length, width):
    # drawn along the diagonal towards the upper right
    ux, uy = 1 / math.sqrt(2), -1 / math.sqrt(2)
    nx, ny = -uy, ux
    half = width / 2
    cone = width * 1.2
    base_x, base_y = tip_x + ux * cone, tip_y + uy * cone
    end_x, end_y = tip_x + ux * length, tip_y + uy * length
    body = [
        (base_x + nx * half, base_y + ny * half),
        (end_x + nx * half, end_y + ny * half),
        (end_x - nx * half, end_y - ny * half),
        (base_x - nx * half, base_y - ny * half),
    ]
    d.polygon([(x * SCALE, y * SCALE) for x, y in body], fill=(250, 200, 60, 255),
              outline=INK)
    cap = [
        (end_x + nx * half, end_y + ny * half),
        (end_x + ux * width + nx * half, end_y + uy * width + ny * half),
        (end_x + ux * width - nx * half, end_y + uy * width - ny * half),
        (end_x - nx * half, end_y - ny * half),
    ]
    d.polygon([(x * SCALE, y * SCALE) for x, y in cap], fill=ERASER, outline=INK)
    cone_points = [(tip_x, tip_y), (base_x + nx * half, base_y + ny * half),
                   (base_x - nx * half, base_y - ny * half)]
    d.polygon([(x * SCALE, y * SCALE) for x, y in cone_points], fill=(245, 222, 180, 255),
              outline=INK)
    lead = [(tip_x, tip_y), (tip_x + ux * cone * 0.35 + nx * half * 0.35,
                             tip_y + uy * cone * 0.35 + ny * half * 0.35),
            (tip_x + ux * cone * 0.35 - nx * half * 0.35,
             tip_y + uy * cone * 0.35 - ny * half * 0.35)]
    d.polygon([(x * SCALE, y * SCALE) for x, y in lead], fill=RED)


def window_icon(size, name):
    image, d = canvas(size)
    sheet_with_curve(d, size)
    pencil(d, size * 0.62, size * 0.62, size * 0.42, size * 0.14)
    finish(image, size, name)


def about_picture():
    size = 128
    image, d = canvas(size)
    sheet_with_curve(d, size)
    # the digitized heights under the curve
    m = size / 16
    for i in range(9):
        x = 2.5 * m + i * (size - 5 * m) / 8
        t = (x - 2.5 * m) / (size - 5 * m)
        y = (size * 0.72 + size * 0.30) / 2 + (size * 0.30 - size * 0.72) / 2 * math.sin(
            2 * math.pi * 1.2 * t)
        d.line(s(x, y, x, size - 2 * m), fill=(60, 150, 70, 160), width=SCALE)
        d.ellipse(s(x - 2.2, y - 2.2, x + 2.2, y + 2.2), fill=GREEN, outline=INK)
    pencil(d, size * 0.66, size * 0.52, size * 0.40, size * 0.11)
    finish(image, size, "about.png")


if __name__ == "__main__":
    icon_open()
    icon_save()
    icon_digitize()
    icon_clear()
    icon_paste()
    window_icon(16, "window-16.png")
    window_icon(32, "window-32.png")
    window_icon(64, "window-64.png")
    about_picture()
