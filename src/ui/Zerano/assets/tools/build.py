"""Merges the assets of all the UI folders into the four resource bundles, as C++ sources."""

import argparse
import os
import subprocess
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path
from xml.sax.saxutils import escape, quoteattr

import icons
import texts

BUNDLE_OF_PREFIX = {":/UICommon/": "uicommon", ":/ZrPcSettings/": "pcsettings", ":/ZrLibAddFace/": "addface"}
MAIN_BUNDLE = "main"
STYLE_SHEET_PATHS = (":/Assets/Qss/Zerano.qss", ":/qss/Assets/Qss/Zerano.qss")
CATALOGUE_FOLDER = ":/Zerano/Assets/transtrator/"


def find(root, name):
    """The files of that name in every `assets` folder, the shared one first."""
    return sorted(root.glob(f"**/assets/{name}"), key=lambda path: (len(path.parts), path))


def build_pictures(root, out):
    glyphs = icons.read_glyphs(find(root, "glyphs.svg"))
    wanted = {icon.resource: icon for path in find(root, "icons.txt") for icon in icons.read_list(path)}
    cache = out / "pictures"
    cache.mkdir(parents=True, exist_ok=True)
    with ThreadPoolExecutor(4) as pool:
        return dict(zip(wanted, pool.map(lambda icon: icons.render(icon, glyphs, cache), wanted.values())))


def build_style_sheet(root, out):
    sheet = out / "Zerano.qss"
    sheet.write_text("\n".join(path.read_text(encoding="utf-8") for path in find(root, "*.qss")), encoding="utf-8")
    return dict.fromkeys(STYLE_SHEET_PATHS, sheet)


def build_catalogues(root, out, lrelease):
    entries = texts.merge(find(root, "texts.txt"))
    sources = [texts.write_catalogue(entries, module, language, out)
               for module in texts.MODULES for language in texts.LANGUAGES]
    subprocess.run([lrelease, "-silent", *sources], check=True)
    return {f"{CATALOGUE_FOLDER}{source.stem}.qm": source.with_suffix(".qm") for source in sources}


def bundle_of(resource):
    return next((name for prefix, name in BUNDLE_OF_PREFIX.items() if resource.startswith(prefix)), MAIN_BUNDLE)


def compile_bundle(name, files, out, rcc):
    rows = "".join(f"<file alias={quoteattr(resource[2:])}>{escape(str(path))}</file>\n"
                   for resource, path in files.items() if bundle_of(resource) == name)
    collection = out / f"{name}.qrc"
    collection.write_text(f"<RCC><qresource>\n{rows}</qresource></RCC>\n", encoding="utf-8")
    # Without time stamps the same assets give the same source, which the compiler cache then knows.
    subprocess.run([rcc, "--format-version", "2", "--name", name, "-o", out / f"qrc_{name}.cpp", collection],
                   check=True, env={**os.environ, "QT_RCC_SOURCE_DATE_OVERRIDE": "1"})


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    for option in ("root", "out", "rcc", "lrelease"):
        parser.add_argument(f"--{option}", type=Path, required=True)
    options = parser.parse_args()
    root, out = options.root.resolve(), options.out.resolve()
    files = build_pictures(root, out) | build_style_sheet(root, out) | build_catalogues(root, out, options.lrelease)
    for name in (MAIN_BUNDLE, *BUNDLE_OF_PREFIX.values()):
        compile_bundle(name, files, out, options.rcc)


if __name__ == "__main__":
    main()
