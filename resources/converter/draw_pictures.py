#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the converter's art: toolbar icons (16 x 16), the splash picture
(840 x 270) and the About picture (128 x 128).

Run from anywhere: python3 resources/converter/draw_pictures.py
Needs python3-pil and fonts-dejavu-core. The PNG files it writes are kept
in the repository, so the build never runs this script.
"""

from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

HERE = Path(__file__).resolve().parent
FONT_DIR = Path("/usr/share/fonts/truetype/dejavu")

# Icons are drawn four times larger and scaled down, which smooths the edges.
SCALE = 4
AMBER = (244, 170, 40, 255)
AMBER_DARK = (176, 104, 10, 255)
BLUE = (40, 96, 180, 255)
BLUE_DARK = (20, 52, 110, 255)
GREEN = (46, 150, 70, 255)
GREEN_DARK = (22, 90, 38, 255)
WHITE = (255, 255, 255, 255)
GREY = (120, 120, 120, 255)


def font(name, size):
    return ImageFont.truetype(str(FONT_DIR / name), size)


def icon_canvas():
    image = Image.new("RGBA", (16 * SCALE, 16 * SCALE), (0, 0, 0, 0))
    return image, ImageDraw.Draw(image)


def box(x0, y0, x1, y1):
    """Icon coordinates (0..16) to canvas coordinates."""
    return [x0 * SCALE, y0 * SCALE, x1 * SCALE - 1, y1 * SCALE - 1]


def points(*xy):
    return [(x * SCALE, y * SCALE) for x, y in xy]


def save_icon(image, name):
    image.resize((16, 16), Image.LANCZOS).save(HERE / name)


def draw_open():
    image, d = icon_canvas()
    # A folder with its lid open.
    d.rectangle(box(1, 3, 7, 6), fill=AMBER_DARK)
    d.rectangle(box(1, 5, 14, 14), fill=AMBER, outline=AMBER_DARK, width=SCALE)
    d.polygon(points((3, 8), (16, 8), (14, 14), (1, 14)), fill=(252, 208, 110, 255),
              outline=AMBER_DARK, width=SCALE)
    save_icon(image, "open.png")


def draw_save():
    image, d = icon_canvas()
    # A floppy disk: body, label and shutter.
    d.rounded_rectangle(box(1, 1, 15, 15), radius=2 * SCALE, fill=BLUE, outline=BLUE_DARK,
                        width=SCALE)
    d.rectangle(box(4, 2, 12, 7), fill=WHITE)
    d.rectangle(box(9, 3, 11, 6), fill=BLUE_DARK)
    d.rectangle(box(4, 10, 12, 15), fill=(200, 214, 236, 255))
    save_icon(image, "save.png")


def draw_convert():
    image, d = icon_canvas()
    # Two arrows in a circle: one form turning into the other.
    d.arc(box(1, 1, 15, 15), start=200, end=340, fill=GREEN_DARK, width=2 * SCALE)
    d.arc(box(1, 1, 15, 15), start=20, end=160, fill=GREEN_DARK, width=2 * SCALE)
    d.polygon(points((12.5, 2.5), (15.5, 7.5), (10, 7)), fill=GREEN)
    d.polygon(points((3.5, 13.5), (0.5, 8.5), (6, 9)), fill=GREEN)
    d.rectangle(box(5, 6, 11, 10), fill=WHITE, outline=GREY, width=SCALE // 2)
    d.line(points((5, 8), (11, 8)), fill=GREY, width=SCALE // 2)
    d.line(points((8, 6), (8, 10)), fill=GREY, width=SCALE // 2)
    save_icon(image, "convert.png")


def draw_about():
    image, d = icon_canvas()
    d.ellipse(box(1, 1, 15, 15), fill=BLUE, outline=BLUE_DARK, width=SCALE)
    d.ellipse(box(7, 3.5, 9, 5.5), fill=WHITE)
    d.rectangle(box(7, 7, 9, 12.5), fill=WHITE)
    save_icon(image, "about.png")


def draw_exit():
    image, d = icon_canvas()
    # A door with an arrow leaving through it.
    d.rectangle(box(2, 1, 10, 15), fill=(150, 96, 60, 255), outline=(90, 54, 30, 255),
                width=SCALE)
    d.ellipse(box(7, 7.5, 8.5, 9), fill=AMBER)
    d.line(points((9, 8), (14.5, 8)), fill=(200, 30, 30, 255), width=2 * SCALE)
    d.polygon(points((12, 5), (16, 8), (12, 11)), fill=(200, 30, 30, 255))
    save_icon(image, "exit.png")


def draw_table(d, x, y, columns, rows, cell_w, cell_h, head, body, line):
    for r in range(rows):
        for c in range(columns):
            x0, y0 = x + c * cell_w, y + r * cell_h
            d.rectangle([x0, y0, x0 + cell_w, y0 + cell_h], fill=head if r == 0 else body,
                        outline=line)


def draw_splash():
    width, height = 840, 270
    image = Image.new("RGB", (width, height))
    d = ImageDraw.Draw(image)
    # Warm vertical gradient, the converter's colour.
    for y in range(height):
        t = y / (height - 1)
        d.line([(0, y), (width, y)],
               fill=(int(254 - 40 * t), int(213 - 70 * t), int(126 - 80 * t)))
    # A table on the left turning into a sheet on the right.
    draw_table(d, 40, 70, 4, 6, 36, 22, (120, 70, 20), (255, 246, 225), (120, 70, 20))
    draw_table(d, 656, 70, 4, 6, 36, 22, (22, 90, 38), (236, 250, 238), (22, 90, 38))
    d.polygon([(220, 120), (600, 120), (600, 100), (640, 136), (600, 172), (600, 152),
               (220, 152)], fill=(255, 255, 255))
    title = font("DejaVuSans-Bold.ttf", 64)
    d.text((420, 40), "\"KORVANT\"", font=title, fill=(60, 30, 0), anchor="mt")
    sub = font("DejaVuSans.ttf", 34)
    d.text((420, 190), "Converter", font=sub, fill=(60, 30, 0), anchor="mt")
    small = font("DejaVuSans.ttf", 16)
    d.text((420, 236), "ksdb  \u2194  xls, xlsx", font=small, fill=(80, 50, 10), anchor="mt")
    d.rectangle([0, 0, width - 1, height - 1], outline=(120, 70, 20), width=3)
    image.save(HERE / "splash.png")


def draw_about_picture():
    size = 128
    image = Image.new("RGBA", (size, size), (0, 0, 0, 0))
    d = ImageDraw.Draw(image)
    d.rounded_rectangle([4, 4, 123, 123], radius=18, fill=(255, 246, 225, 255),
                        outline=(120, 70, 20, 255), width=4)
    draw_table(d, 16, 22, 3, 4, 14, 12, (120, 70, 20), (255, 255, 255), (120, 70, 20))
    draw_table(d, 70, 58, 3, 4, 14, 12, (22, 90, 38), (255, 255, 255), (22, 90, 38))
    # An arrow from the first table down and over to the second.
    d.line([(37, 74), (37, 88), (58, 88)], fill=(46, 150, 70, 255), width=6, joint="curve")
    d.polygon([(56, 79), (68, 88), (56, 97)], fill=(46, 150, 70, 255))
    d.text((64, 112), "KORVANT", font=font("DejaVuSans-Bold.ttf", 13),
           fill=(60, 30, 0, 255), anchor="ms")
    image.save(HERE / "about_picture.png")


if __name__ == "__main__":
    draw_open()
    draw_save()
    draw_convert()
    draw_about()
    draw_exit()
    draw_splash()
    draw_about_picture()
