"""Turns the rows of the icon lists into pictures. The format is described in ../README.md."""

import hashlib
import shlex
import subprocess
import tempfile
import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass, replace
from pathlib import Path

PALETTE = {
    "accent": "#3CBDFF", "deep": "#0093E5", "ink": "#1F2D3D", "grey": "#66707D", "pale": "#C0C7D1",
    "line": "#DDE2E8", "mist": "#F1F4F8", "white": "#FFFFFF", "red": "#FF4A40", "amber": "#FFAA1E",
    "green": "#26BF85", "dim": "#4A515C", "night": "#20242B", "veil": "rgba(0,0,0,0.55)",
}
OPTIONS = {"scale", "stroke", "turn", "disc", "tile", "fill", "matte"}
GRID = 24
ANIMATION_FRAMES = 20
ANIMATION_FPS = 20


@dataclass(frozen=True)
class Icon:
    resource: str
    glyphs: list
    width: int
    height: int
    colour: str
    options: dict


def read_glyphs(sheets):
    """Returns the glyph elements of all the sheets by their ids."""
    ElementTree.register_namespace("", "http://www.w3.org/2000/svg")
    return {glyph.get("id"): glyph for sheet in sheets for glyph in ElementTree.parse(sheet).getroot()}


def read_list(path):
    """Yields the icons of one list, each colour variant as an icon of its own."""
    folder = None
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if line.startswith("["):
            folder = line.strip("[] ")
        elif line.strip() and not line.startswith("#"):
            try:
                yield from _read_row(folder, *shlex.split(line))
            except (TypeError, ValueError) as error:
                raise SystemExit(f"{path}:{number}: bad row: {error}") from error


def _read_row(folder, name, glyphs, size, colour, *extras):
    pairs = dict(extra.split("=") for extra in extras)
    variants = {key: value for key, value in pairs.items() if key[0] in "_-"}
    if unknown := pairs.keys() - variants.keys() - OPTIONS:
        raise ValueError(f"unknown option {unknown}")
    stem, _, extension = name.partition(".")
    width, _, height = size.partition("x")
    for suffix, tint in {"": colour, **variants}.items():
        resource = f"{folder}{stem}{suffix}.{extension or 'png'}"
        yield Icon(resource, glyphs.split("+"), int(width), int(height or width), tint, pairs)


def _paint(name):
    return PALETTE.get(name, name)


def _backdrop(icon):
    size = f'width="{icon.width}" height="{icon.height}"'
    radii = {"fill": 0, "matte": 0, "tile": icon.height / 4.5, "disc": icon.height / 2}
    return "".join(f'<rect {size} rx="{radius}" fill="{_paint(icon.options[kind])}"/>'
                   for kind, radius in radii.items() if kind in icon.options)


def _used_glyphs(names, glyphs):
    """The named glyphs and those that they refer to."""
    used = {}
    for name in names:
        if name not in glyphs:
            raise SystemExit(f"there is no glyph '{name}'")
        used[name] = glyphs[name]
        used.update(_used_glyphs([part.get("href")[1:] for part in glyphs[name].iter() if part.get("href")], glyphs))
    return used


def to_svg(icon, glyphs):
    used = _used_glyphs(icon.glyphs, glyphs)
    _, _, box_width, box_height = map(float, used[icon.glyphs[0]].get("viewBox", f"0 0 {GRID} {GRID}").split())
    zoom = min(icon.width / box_width, icon.height / box_height) * float(icon.options.get("scale", 1))
    # Small icons get a relatively bolder line, so that it never falls much below a pixel and a half.
    stroke = icon.options.get("stroke", max(1.6, 1.35 / zoom))
    definitions = "".join(ElementTree.tostring(glyph, encoding="unicode") for glyph in used.values())
    drawing = "".join(f'<use href="#{name}"/>' for name in icon.glyphs)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="{icon.width}" height="{icon.height}">'
            f'<defs>{definitions}</defs>{_backdrop(icon)}'
            f'<g color="{_paint(icon.colour)}" fill="none" stroke="currentColor" stroke-width="{stroke}"'
            f' stroke-linecap="round" stroke-linejoin="round"'
            f' transform="translate({icon.width / 2} {icon.height / 2}) rotate({icon.options.get("turn", 0)})'
            f' scale({zoom}) translate({-box_width / 2} {-box_height / 2})">{drawing}</g></svg>')


def _rasterise(svg, target):
    subprocess.run(["rsvg-convert", "-o", target], input=svg.encode(), check=True)


def _ffmpeg(*arguments):
    subprocess.run(["ffmpeg", "-v", "error", "-nostdin", "-y", *arguments], check=True)


def _animate(icon, glyphs, scratch, target):
    """One turn of the glyph. GIF has no partial transparency, so edges blend into the matte, which is then cut away."""
    for frame in range(ANIMATION_FRAMES):
        turned = replace(icon, options={**icon.options, "turn": 360 * frame / ANIMATION_FRAMES})
        _rasterise(to_svg(turned, glyphs), scratch / f"{frame}.png")
    matte = _paint(icon.options["matte"])
    filters = f"colorkey={matte}:0.01,split[a][b];[a]palettegen[p];[b][p]paletteuse=dither=none"
    _ffmpeg("-framerate", str(ANIMATION_FPS), "-i", scratch / "%d.png", "-vf", filters, "-gifflags", "0", target)


def render(icon, glyphs, cache):
    """Returns the icon's file in the cache folder, drawing it only when it is not there yet."""
    svg = to_svg(icon, glyphs)
    extension = Path(icon.resource).suffix
    cached = cache / (hashlib.sha1(svg.encode()).hexdigest() + extension)
    if not cached.exists():
        with tempfile.TemporaryDirectory(dir=cache) as folder:
            scratch = Path(folder)
            target = scratch / f"icon{extension}"
            if extension == ".gif":
                _animate(icon, glyphs, scratch, target)
            else:
                _rasterise(svg, scratch / "icon.png")
            if extension == ".ico":
                _ffmpeg("-i", scratch / "icon.png", target)
            target.rename(cached)
    return cached
