#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the analysis program's art: toolbar and menu icons, splash, About picture.

Run from anywhere: /usr/bin/python3 make_art.py (Debian python3-pil)  (writes next to this script).
Icons are drawn at 4x and scaled down, so edges come out smooth.
"""
import math
import os
from PIL import Image, ImageDraw, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
S = 128  # drawing size of one icon

BLUE = (40, 100, 190, 255)
DARK = (30, 40, 60, 255)
PAPER = (250, 250, 245, 255)
FOLDER = (235, 180, 60, 255)
FOLDER_D = (190, 130, 30, 255)
GREEN = (40, 150, 70, 255)
RED = (200, 50, 40, 255)
GREY = (150, 155, 165, 255)


def canvas():
    return Image.new("RGBA", (S, S), (0, 0, 0, 0))


def curve(d, box, colour, width=8):
    x0, y0, x1, y1 = box
    pts = []
    for i in range(41):
        t = i / 40
        pts.append((x0 + t * (x1 - x0),
                    (y0 + y1) / 2 - math.sin(t * 2 * math.pi) * (y1 - y0) / 2))
    d.line(pts, fill=colour, width=width, joint="curve")


def folder(d):
    d.polygon([(8, 36), (48, 36), (58, 48), (118, 48), (118, 112), (8, 112)], fill=FOLDER_D)
    d.polygon([(20, 60), (124, 60), (112, 112), (8, 112)], fill=FOLDER)


def disk(d, colour):
    d.rounded_rectangle((14, 14, 114, 114), 10, fill=colour)
    d.rectangle((34, 14, 94, 50), fill=PAPER)
    d.rectangle((74, 20, 86, 44), fill=colour)
    d.rectangle((28, 70, 100, 114), fill=PAPER)


def arrow(d, left):
    # a curved arrow: undo points left, redo right
    box = (24, 30, 104, 110)
    if left:
        d.arc(box, 200, 360 + 60, fill=BLUE, width=12)
        d.polygon([(10, 52), (46, 44), (30, 80)], fill=BLUE)
    else:
        d.arc(box, 120, 340, fill=BLUE, width=12)
        d.polygon([(118, 52), (82, 44), (98, 80)], fill=BLUE)


def draw(index):
    im = canvas()
    d = ImageDraw.Draw(im)
    if index == 0:  # open data base: folder with a grid
        folder(d)
        for x in (40, 64, 88):
            d.line((x, 70, x - 6, 104), fill=FOLDER_D, width=4)
        d.line((28, 86, 108, 86), fill=FOLDER_D, width=4)
    elif index == 1:  # save as a picture: framed graph
        d.rectangle((10, 18, 118, 110), fill=PAPER, outline=DARK, width=6)
        d.polygon([(16, 104), (50, 60), (74, 84), (94, 50), (112, 104)], fill=(120, 190, 120, 255))
        d.ellipse((80, 26, 102, 48), fill=(240, 200, 50, 255))
    elif index == 2:  # print
        d.rectangle((34, 10, 94, 50), fill=PAPER, outline=DARK, width=4)
        d.rounded_rectangle((8, 44, 120, 96), 10, fill=GREY, outline=DARK, width=4)
        d.rectangle((30, 76, 98, 120), fill=PAPER, outline=DARK, width=4)
        curve(d, (38, 84, 90, 112), BLUE, 5)
        d.ellipse((100, 54, 110, 64), fill=GREEN)
    elif index == 3:  # options: gear
        cx = cy = 64
        for k in range(8):
            a = k * math.pi / 4
            d.line((cx, cy, cx + 54 * math.cos(a), cy + 54 * math.sin(a)), fill=GREY, width=22)
        d.ellipse((22, 22, 106, 106), fill=GREY)
        d.ellipse((46, 46, 82, 82), fill=(0, 0, 0, 0))
        d.ellipse((46, 46, 82, 82), outline=DARK, width=4)
    elif index == 4:  # help: question mark in a circle
        d.ellipse((8, 8, 120, 120), fill=BLUE)
        d.arc((40, 26, 88, 74), 180, 450, fill=PAPER, width=12)
        d.line((64, 74, 64, 86), fill=PAPER, width=12)
        d.ellipse((57, 94, 71, 108), fill=PAPER)
    elif index == 5:  # about: "i" in a circle
        d.ellipse((8, 8, 120, 120), fill=GREEN)
        d.ellipse((56, 26, 72, 42), fill=PAPER)
        d.rectangle((56, 52, 72, 100), fill=PAPER)
    elif index == 6:  # exit: door and arrow
        d.rectangle((16, 10, 72, 118), fill=(150, 100, 60, 255), outline=DARK, width=4)
        d.ellipse((56, 60, 64, 68), fill=FOLDER)
        d.line((60, 64, 108, 64), fill=RED, width=12)
        d.polygon([(124, 64), (98, 42), (98, 86)], fill=RED)
    elif index == 7:  # open project: folder with a curve
        folder(d)
        curve(d, (26, 68, 106, 104), BLUE, 6)
    elif index == 8:  # save project
        disk(d, BLUE)
        curve(d, (34, 78, 94, 106), RED, 5)
    elif index == 9:  # save project as: disk with a pen
        disk(d, (90, 110, 150, 255))
        d.line((70, 120, 120, 70), fill=RED, width=12)
        d.polygon([(60, 126), (64, 110), (76, 122)], fill=DARK)
    elif index == 10:
        arrow(d, True)
    elif index == 11:
        arrow(d, False)
    return im


def icons():
    names = ["open", "save-picture", "print", "options", "help", "about", "exit",
             "open-project", "save-project", "save-project-as", "undo", "redo"]
    for i, name in enumerate(names):
        big = draw(i)
        for size in (32, 16):
            big.resize((size, size), Image.LANCZOS).save(
                os.path.join(HERE, "icons", f"{i:02d}-{name}-{size}.png"))


def font(size, bold=False):
    name = "DejaVuSans-Bold.ttf" if bold else "DejaVuSans.ttf"
    for folder_ in ("/usr/share/fonts/truetype/dejavu",):
        path = os.path.join(folder_, name)
        if os.path.exists(path):
            return ImageFont.truetype(path, size)
    return ImageFont.load_default()


def splash():
    w, h = 840, 270
    im = Image.new("RGB", (w, h))
    px = im.load()
    for y in range(h):
        for x in range(w):
            t = x / w
            px[x, y] = (int(153 - 80 * t), int(191 - 70 * t), int(237 - 40 * t))
    d = ImageDraw.Draw(im)
    # faint grid and three curves: a signal, its smoothing and a phase loop
    for x in range(0, w, 40):
        d.line((x, 0, x, h), fill=(170, 205, 240))
    for y in range(0, h, 40):
        d.line((0, y, w, y), fill=(170, 205, 240))
    pts = [(x, 190 - 40 * math.sin(x / 45.0) * math.exp(-x / 900.0) + 9 * math.sin(x * 0.7))
           for x in range(0, w, 3)]
    d.line(pts, fill=(255, 255, 255), width=2)
    pts = [(x, 190 - 40 * math.sin(x / 45.0) * math.exp(-x / 900.0)) for x in range(0, w, 3)]
    d.line(pts, fill=(200, 30, 30), width=3)
    loop = [(700 + 80 * math.cos(a / 20) * math.exp(-a / 400),
             150 + 80 * math.sin(a / 20) * math.exp(-a / 400)) for a in range(0, 400)]
    d.line(loop, fill=(255, 140, 0), width=3)
    d.text((40, 30), "\"KORVANT\" system", font=font(54, True), fill=(20, 40, 90))
    d.text((44, 100), "time series, smoothing and phase portraits", font=font(22), fill=(20, 40, 90))
    d.text((44, 244), "Loading ...", font=font(16), fill=(20, 40, 90))
    im.save(os.path.join(HERE, "splash.bmp"))


def about():
    im = Image.new("RGBA", (512, 512), (0, 0, 0, 0))
    d = ImageDraw.Draw(im)
    d.ellipse((16, 16, 496, 496), fill=(60, 120, 200, 255))
    d.ellipse((40, 40, 472, 472), fill=(235, 245, 255, 255))
    d.line((80, 256, 432, 256), fill=(120, 140, 170, 255), width=6)
    d.line((256, 80, 256, 432), fill=(120, 140, 170, 255), width=6)
    loop = [(256 + 170 * math.cos(a / 25) * math.exp(-a / 500),
             256 + 170 * math.sin(a / 25) * math.exp(-a / 500)) for a in range(0, 700)]
    d.line(loop, fill=(200, 40, 40, 255), width=14, joint="curve")
    im.resize((128, 128), Image.LANCZOS).save(os.path.join(HERE, "about.png"))


if __name__ == "__main__":
    os.makedirs(os.path.join(HERE, "icons"), exist_ok=True)
    icons()
    splash()
    about()
