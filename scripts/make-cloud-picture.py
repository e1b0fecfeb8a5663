#!/usr/bin/env python3
"""Writes the half-sphere view's built-in cloud picture: a faint swirl of light on black, 480 x 480 YUV 4:2:0,
in the block format of its decoder (width, height, then runs and literals). Run it after changing the picture:
    scripts/make-cloud-picture.py > engine/plugins/SceneView/fisheye/CloudPicture.inc
"""
import math
import sys

SIZE = 480


def swirl(x, y):
    dx, dy = (x - SIZE / 2) / (SIZE / 2), (y - SIZE / 2) / (SIZE / 2)
    radius = math.hypot(dx, dy)
    angle = math.atan2(dy, dx)
    arms = 0.5 + 0.5 * math.cos(3 * angle + 9 * radius)
    light = arms * math.exp(-2.5 * radius * radius) * max(0.0, 1 - radius)
    # Few levels, so that the runs stay long.
    return 16 + int(light * 15) * 4


def length_header(value, length, is_run):
    flags = 0x8000 if is_run else 0
    if length <= 31:
        token = flags | (length << 8) | value
        return bytes([token & 0xFF, token >> 8])
    if length <= 8191:
        token = flags | 0x2000 | (length & 0x1F00) | value
        return bytes([token & 0xFF, token >> 8, length & 0xFF])
    high = length >> 8
    token = flags | 0x4000 | (high & 0x1F00) | value
    return bytes([token & 0xFF, token >> 8, length & 0xFF, high & 0xFF])


def encode(samples):
    out = bytearray()
    i, literal = 0, []

    def flush():
        if literal:
            out.extend(length_header(literal[0], len(literal), False))
            out.extend(literal[1:])
            literal.clear()

    while i < len(samples):
        run = 1
        while i + run < len(samples) and samples[i + run] == samples[i] and run < 2097151:
            run += 1
        if run >= 4:
            flush()
            out.extend(length_header(samples[i], run, True))
            i += run
        else:
            literal.extend(samples[i:i + run])
            i += run
            if len(literal) >= 8000:
                flush()
    flush()
    return bytes(out)


def main():
    luma = [swirl(x, y) for y in range(SIZE) for x in range(SIZE)]
    chroma = [128] * (SIZE // 2) * (SIZE // 2)
    block = bytes([SIZE & 0xFF, SIZE >> 8, SIZE & 0xFF, SIZE >> 8]) + encode(luma + chroma + chroma)
    sys.stdout.write("// Made by scripts/make-cloud-picture.py.\n")
    for start in range(0, len(block), 24):
        sys.stdout.write(", ".join(f"0x{b:02X}" for b in block[start:start + 24]) + ",\n")


main()
