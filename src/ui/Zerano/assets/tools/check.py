"""Fails when a text of the UI lacks a translation, or when the code names a picture that no list provides."""

import argparse
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree
from pathlib import Path

import build
import icons
import texts

CHINESE = re.compile("[\u4e00-\u9fff]")
ENGLISH_WORD = re.compile("[A-Za-z][a-z]{2}")
PLACEHOLDER = re.compile(r"%\d")
PICTURE = re.compile(r'(?<=["(])[\w:/%. -]*\w\.(?:png|gif|ico)(?=[")])')


def sources(root, *extensions):
    return [path for path in sorted(root.rglob("*")) if path.suffix in extensions and "tests" not in path.parts]


def texts_in_code(root, lupdate):
    """Yields the place, the context and the source text of everything that Qt's own scanner finds translatable."""
    with tempfile.TemporaryDirectory() as folder:
        found = Path(folder) / "found.ts"
        subprocess.run([lupdate, "-silent", "-locations", "absolute", "-I", root.parents[2],
                        *sources(root, ".cpp", ".h", ".ui"), "-ts", found], check=True, capture_output=True)
        for context in ElementTree.parse(found).getroot().iter("context"):
            for message in context.iter("message"):
                location = message.find("location")
                place = f"{(found.parent / location.get('filename')).resolve()}:{location.get('line')}"
                yield place, context.findtext("name"), message.findtext("source")


def faults_of_entry(entry, first):
    english, chinese = entry.translations["en"], entry.translations["zh"]
    if CHINESE.search(english) and english != "简体中文":  # A language is offered under its own name.
        yield "has no English translation"
    if not entry.chinese_given and ENGLISH_WORD.search(chinese) and not CHINESE.search(chinese):
        yield "has no Chinese translation"
    if any(sorted(PLACEHOLDER.findall(text)) != sorted(PLACEHOLDER.findall(entry.source)) for text in (english, chinese)):
        yield "loses or gains a placeholder"
    if entry.translations != first.translations:
        yield f"is translated differently at {first.place}: drop it, or put it under [ItsClass]"


def check_texts(root, lupdate):
    lists = build.find(root, "texts.txt")
    entries = texts.merge(lists)
    for entry in (entry for path in lists for entry in texts.read_list(path)):
        for fault in faults_of_entry(entry, entries[entry.context, entry.source]):
            yield f"{entry.place}: '{entry.source}' {fault}"
    for place, context, source in texts_in_code(root, lupdate):
        if (context, source) not in entries and (texts.ANY_CONTEXT, source) not in entries:
            yield f"{place}: {source!r} is in no texts.txt"


def check_pictures(root):
    """A whole path must exist; a bare file name, which the code joins to a folder, must exist in some folder."""
    provided = [icon.resource for path in build.find(root, "icons.txt") for icon in icons.read_list(path)]
    for path in sources(root, ".cpp", ".h", ".ui", ".qss"):
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            for name in PICTURE.findall(line):
                pattern = re.compile(PLACEHOLDER.sub(".+", re.escape(name)) + "$")
                if not any(pattern.search(resource) for resource in provided):
                    yield f"{path}:{number}: '{name}' is in no icons.txt"


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--lupdate", default="lupdate")
    root = Path(__file__).resolve().parents[2]
    faults = [*check_texts(root, parser.parse_args().lupdate), *check_pictures(root)]
    print("\n".join(faults) or "Every text is translated and every picture exists.")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
