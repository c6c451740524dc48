#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the test charts of the digitizer with matplotlib from data we know.

For every chart NAME it writes NAME.png (or .jpg), NAME.args (the digitizing
arguments a user would give: plot region, legend excluded, two ticks per
axis, colours, tolerance 20; one argument per line) and NAME.truth.csv: for
every column of every curve the rows its ink covers, from matplotlib's own
data-to-pixel transform. The pictures are committed, so the tests do not
depend on the fonts or the matplotlib version of the machine that runs them.

Run: python3 make_charts.py [FOLDER]   (Debian: python3-matplotlib, python3-pil)
"""
import io
import sys
from pathlib import Path

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402
import numpy as np  # noqa: E402
from PIL import Image, ImageFilter  # noqa: E402

DPI = 100
OUT = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).parent)


def measured_series(rng, n=240):
    t = np.linspace(0, 12, n)
    walk = np.cumsum(rng.normal(0, 0.08, n))
    return t, 2.0 + 1.2 * np.sin(t * 0.9) + walk + rng.normal(0, 0.05, n)


def ink(fig, ax, x, y, linewidth, region, exclusions):
    """Rows covered by the stroke of the polyline in each picture column."""
    height = fig.canvas.get_width_height()[1]
    points = ax.transData.transform(np.column_stack([x, y]))
    px = points[:, 0]
    py = height - points[:, 1]
    half = linewidth * DPI / 72 / 2
    rows = {}
    for k in range(int(np.floor(px.min())), int(np.ceil(px.max()))):
        xs = np.linspace(max(k, px.min()), min(k + 1, px.max()), 41)
        ys = np.interp(xs, px, py)
        slope = np.abs(np.gradient(ys, xs)) if len(xs) > 1 else np.zeros(1)
        reach = half * np.sqrt(1 + slope**2)
        top, bottom = float((ys - reach).min()), float((ys + reach).max())
        middle = (top + bottom) / 2
        x0, y0, x1, y1 = region
        if not (x0 <= k + 0.5 <= x1 and y0 <= top and bottom <= y1):
            continue
        if any(e[0] <= k + 0.5 <= e[2] and e[1] <= middle <= e[3] for e in exclusions):
            continue
        rows[k] = (top, bottom)
    return rows


def box(fig, extent, grow):
    height = fig.canvas.get_width_height()[1]
    return (extent.x0 - grow, height - extent.y1 - grow, extent.x1 + grow, height - extent.y0 + grow)


def axis_arguments(fig, ax, xticks, yticks):
    height = fig.canvas.get_width_height()[1]
    xs = [ax.transData.transform((v, ax.get_ylim()[0]))[0] for v in xticks]
    ys = [height - ax.transData.transform((ax.get_xlim()[0], v))[1] for v in yticks]
    return [
        "--x-axis",
        ",".join(f"{p:.3f}:{v:g}" for p, v in zip(xs, xticks)),
        "--y-axis",
        ",".join(f"{p:.3f}:{v:g}" for p, v in zip(ys, yticks)),
    ]


def finish(name, fig, ax, curves, xticks, yticks, extra=(), picture=None, suffix="png"):
    """curves: (x, y, colour, linewidth) of each curve to digitize."""
    fig.canvas.draw()
    frame = box(fig, ax.get_window_extent(), -3)
    legend = ax.get_legend()
    exclusions = [box(fig, legend.get_window_extent(), 3)] if legend else []
    arguments = ["--region", ",".join(f"{v:.0f}" for v in frame)]
    for e in exclusions:
        arguments += ["--exclude", ",".join(f"{v:.0f}" for v in e)]
    # The rounded rectangles are the ones the program sees.
    frame = tuple(float(f"{v:.0f}") for v in frame)
    exclusions = [tuple(float(f"{v:.0f}") for v in e) for e in exclusions]
    arguments += axis_arguments(fig, ax, xticks, yticks) + list(extra)
    for _, _, colour, _ in curves:
        arguments += ["--colour", colour]
    arguments += ["--tolerance", "20"]
    with open(OUT / f"{name}.truth.csv", "w") as truth:
        truth.write("curve,column,top,bottom\n")
        for index, (x, y, _, width) in enumerate(curves):
            for k, (top, bottom) in sorted(ink(fig, ax, x, y, width, frame, exclusions).items()):
                truth.write(f"{index + 1},{k},{top:.3f},{bottom:.3f}\n")
    buffer = io.BytesIO()
    fig.savefig(buffer, dpi=DPI, format="png")
    plt.close(fig)
    image = Image.open(buffer).convert("RGB")
    if picture:
        image = picture(image)
    if suffix == "jpg":
        image.save(OUT / f"{name}.jpg", quality=75)
    else:
        image.save(OUT / f"{name}.png", optimize=True)
    (OUT / f"{name}.args").write_text("\n".join(arguments) + "\n")


def chart(title):
    fig, ax = plt.subplots(figsize=(6.4, 4.2), dpi=DPI)
    ax.grid(True, color="#b0b0b0", linewidth=0.8)
    ax.set_title(title)
    return fig, ax


def measured(name, suffix="png", picture=None):
    rng = np.random.RandomState(7)
    t, v = measured_series(rng)
    fig, ax = chart("Measured series")
    ax.plot(t, v, color="#1f77b4", linewidth=1.5, label="probe A")
    ax.set_xlim(0, 12)
    ax.set_ylim(-1, 5)
    ax.legend(loc="upper right")
    finish(name, fig, ax, [(t, v, "#1f77b4", 1.5)], [2, 10], [0, 4], picture=picture, suffix=suffix)


def scan(image):
    """A blurred, noisy copy on greyish paper, as a scanner gives it."""
    rng = np.random.RandomState(11)
    blurred = np.asarray(image.filter(ImageFilter.GaussianBlur(0.9)), dtype=float)
    paper = blurred * np.array([0.97, 0.96, 0.93]) + rng.normal(0, 6, blurred.shape)
    return Image.fromarray(np.clip(paper, 0, 255).astype(np.uint8))


def crossing():
    t = np.linspace(0, 10, 400)
    a = np.sin(t * 0.8) * 3
    b = np.cos(t * 0.6) * 2.5 + 0.3
    fig, ax = chart("Two curves")
    ax.plot(t, a, color="#1f77b4", linewidth=1.5, label="sin")
    ax.plot(t, b, color="#d62728", linewidth=1.5, label="cos")
    ax.set_xlim(0, 10)
    ax.set_ylim(-4, 5)
    ax.legend(loc="upper right")
    finish("crossing", fig, ax, [(t, a, "#1f77b4", 1.5), (t, b, "#d62728", 1.5)], [2, 8], [-2, 2])


def markers():
    rng = np.random.RandomState(3)
    t = np.linspace(0, 10, 41)
    v = np.exp(-t / 4) * np.cos(t * 1.3) * 4 + rng.normal(0, 0.1, t.size)
    fig, ax = chart("Curve with markers")
    ax.plot(t, v, color="#2ca02c", linewidth=1.5, marker="o", markersize=6, label="sample")
    ax.set_xlim(0, 10)
    ax.set_ylim(-4, 5)
    ax.legend(loc="upper right")
    finish("markers", fig, ax, [(t, v, "#2ca02c", 1.5)], [2, 8], [-2, 4])


def logarithmic():
    rng = np.random.RandomState(5)
    t = np.linspace(0, 10, 200)
    v = 50 * np.exp(-t * 0.8) * np.exp(rng.normal(0, 0.05, t.size)) + 0.02
    fig, ax = chart("Decay")
    ax.semilogy(t, v, color="#9467bd", linewidth=1.5, label="decay")
    ax.set_xlim(0, 10)
    ax.set_ylim(0.01, 100)
    ax.legend(loc="upper right")
    finish("logy", fig, ax, [(t, v, "#9467bd", 1.5)], [2, 8], [0.1, 10], extra=["--log-y"])


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    measured("measured")
    measured("measured-q75", suffix="jpg")
    measured("scan", picture=scan)
    crossing()
    markers()
    logarithmic()
