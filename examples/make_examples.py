#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the sample data bases of the examples folder.

oscillator.ksdb: a damped mass on a spring driven by a harmonic force,
sampled every half second, in the suite's .ksdb layout: the column count,
the row count (title row included), then each column's title and values,
one per line, CR LF after every line, Windows-1251.

sketch_curve.txt: a one-column text file as the sketch program saves it:
the file's name, then one height in pixels per drawn pixel column.

Run: python3 examples/make_examples.py   (writes beside this script)
"""

import math
import random
from pathlib import Path

STEP = 0.5  # seconds between two samples
SAMPLES = 4000  # 2000 s of record

# The oscillator: m x'' + c x' + k x = F0 cos(w t), x in mm, F in N.
MASS = 2.0  # kg
STIFFNESS = 0.5  # N/mm  (natural angular frequency 0.5 rad/s)
DAMPING = 0.1  # N s/mm (damping ratio 0.05)
FORCE = 0.8  # N
DRIVE = 0.45  # rad/s, a little below resonance
NOISE = 0.05  # mm, standard deviation of the measurement noise


def force(t):
    return FORCE * math.cos(DRIVE * t)


def derivatives(t, x, v):
    return v, (force(t) - DAMPING * v - STIFFNESS * x) / MASS


def simulate():
    """Runge-Kutta with 50 sub-steps per sample, from rest at t = 0."""
    substeps = 50
    h = STEP / substeps
    t, x, v = 0.0, 0.0, 0.0
    rows = []
    for _ in range(SAMPLES):
        rows.append((t, x, v))
        for _ in range(substeps):
            k1x, k1v = derivatives(t, x, v)
            k2x, k2v = derivatives(t + h / 2, x + h / 2 * k1x, v + h / 2 * k1v)
            k3x, k3v = derivatives(t + h / 2, x + h / 2 * k2x, v + h / 2 * k2v)
            k4x, k4v = derivatives(t + h, x + h * k3x, v + h * k3v)
            x += h / 6 * (k1x + 2 * k2x + 2 * k3x + k4x)
            v += h / 6 * (k1v + 2 * k2v + 2 * k3v + k4v)
            t += h
    return rows


def number(value, decimals):
    text = f"{value:.{decimals}f}"
    return "0" if float(text) == 0 else text


def write_lines(path, lines):
    with open(path, "wb") as out:
        out.write("".join(line + "\r\n" for line in lines).encode("cp1251"))


def oscillator(path):
    rows = simulate()
    noise = random.Random(503)
    columns = [
        ("Displacement x (mm)", [number(x, 4) for _, x, _ in rows]),
        ("Velocity v (mm/s)", [number(v, 4) for _, _, v in rows]),
        ("Driving force F (N)", [number(force(t), 4) for t, _, _ in rows]),
        ("Measured x (mm)", [number(x + noise.gauss(0, NOISE), 3) for _, x, _ in rows]),
    ]
    lines = [str(len(columns)), str(SAMPLES + 1)]
    for title, values in columns:
        lines.append(title)
        lines.extend(values)
    write_lines(path, lines)


def sketch_curve(path):
    """A hand-drawn-looking curve: heights 1..300 over 400 pixel columns."""
    height, width = 300, 400
    wobble = random.Random(6)
    lines = [path.name]
    drift = 0.0
    for column in range(width):
        drift += wobble.uniform(-0.6, 0.6)
        y = 150 + 90 * math.sin(column / 45) * math.exp(-column / 500) + drift
        lines.append(str(min(height, max(1, round(y)))))
    write_lines(path, lines)


if __name__ == "__main__":
    here = Path(__file__).resolve().parent
    oscillator(here / "oscillator.ksdb")
    sketch_curve(here / "sketch_curve.txt")
