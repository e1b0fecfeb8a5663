"""A second, plain implementation of the grading, as the judge of ours.

reference.py FOLDER SEED SIDE writes a random model into the folder, and prints its grade for the square grey face on
standard input.
"""

import itertools
import math
import random
import struct
import sys

SIDE, COMPONENTS, LANDMARKS, STAGES = 64, 2, 24, 12
SCALES = [0.5, 1, 1, 1, 1, 1] * 2


def table(spread, *sizes):
    if not sizes:
        return round(random.uniform(-spread, spread) * 256) / 256
    return [table(spread, *sizes[1:]) for _ in range(sizes[0])]


def packed(values):
    return b"".join(map(packed, values)) if isinstance(values, list) else struct.pack("<f", values)


def resize(rows, side):
    last = len(rows) - 1
    step = len(rows) * 32768 // side
    places = [min(max(step // 2 - 16384 + n * step, 0), last * 32768) for n in range(side)]
    places = [(place >> 15, ((place & 32767) + 16) >> 5) for place in places]

    def pixel(row, column):
        (y, wy), (x, wx) = places[row], places[column]
        if side - 1 in (row, column):
            return rows[y + (wy >= 512)][x + (wx >= 512)]
        top, bottom = (line[x] * (1024 - wx) + line[min(x + 1, last)] * wx for line in (rows[y], rows[min(y + 1, last)]))
        return (top * (1024 - wy) + bottom * wy + (1 << 19)) >> 20

    return [[pixel(row, column) for column in range(side)] for row in range(side)]


def unit(values):
    length = math.sqrt(sum(value * value for value in values) + 1e-38)
    return [value / length for value in values]


def describe(rows, row, column):
    cells = [0.0] * 128
    for i, j in itertools.product(range(-12, 13), repeat=2):
        y, x = row + i, column + j
        if not (0 < y < len(rows) - 1 and 0 < x < len(rows) - 1):
            continue
        dx, dy = (rows[y][x + 1] - rows[y][x - 1]) / 255, (rows[y - 1][x] - rows[y + 1][x]) / 255
        strength = math.hypot(dx, dy) * math.exp(-(i * i + j * j) / (8 * 4.8**2))
        turn = math.atan2(dy, dx) * 4 / math.pi
        for r, c in itertools.product(range(4), repeat=2):
            share = max(0, 1 - abs(i / 4.8 + 1.5 - r)) * max(0, 1 - abs(j / 4.8 + 1.5 - c))
            for d in (math.floor(turn), math.floor(turn) + 1) if share else ():
                cells[(r * 4 + c) * 8 + d % 8] += strength * share * (1 - abs(turn - d))
    return [math.floor(value * 128) / 255 for value in unit([min(value, 0.2) for value in unit(cells)])]


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def main():
    folder, seed, side = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])
    random.seed(seed)
    start = [SIDE / 2 + value for value in table(24, 2 * LANDMARKS)]
    means = table(0.05, STAGES, LANDMARKS, 128)
    projections = table(1, STAGES, COMPONENTS, LANDMARKS, 128)
    regressions = table(1.5, STAGES, 2 * LANDMARKS, COMPONENTS * LANDMARKS + 1)
    classifiers = table(1, 2, LANDMARKS, 128)
    header = struct.pack("<i", LANDMARKS) + packed(start) + struct.pack("<4i", SIDE, COMPONENTS, LANDMARKS, STAGES // 2)
    with open(f"{folder}/model_0001.bin", "wb") as file:
        file.write(2 * header + packed([SCALES, means, projections, regressions, classifiers]))

    pixels = sys.stdin.buffer.read()
    fine = resize([pixels[row * side:][:side] for row in range(side)], SIDE)
    for attempt in range(2):
        shape = start
        for stage in range(6 * attempt, 6 * attempt + 6):
            scale = SCALES[stage]
            rows = resize(fine, SIDE // 2) if stage % 6 == 0 else fine
            shape = [value * scale for value in shape]
            seen = [describe(rows, int(y + 0.5), int(x + 0.5)) for x, y in zip(shape[::2], shape[1::2])]
            features = [dot([a - b for a, b in zip(seen[i], means[stage][i])], projections[stage][k][i])
                        for i in range(LANDMARKS) for k in range(COMPONENTS)] + [1]
            shape = [value + dot(features, weights) for value, weights in zip(shape, regressions[stage])]
            shape = [min(2 if value < 0 else value, SIDE * scale - 2) / scale for value in shape]
        grade = sum(dot(values, weights) < 0 for values, weights in zip(seen, classifiers[attempt]))
        if grade < 3:
            break
    print(grade)


main()
