"""Reads the folders' lists of texts and writes them as Qt catalogues. The format is described in ../README.md."""

import xml.etree.ElementTree as ElementTree
from dataclasses import dataclass

LANGUAGES = ("en", "zh")
MODULES = ("zdesk", "zruicommon", "zrlibadddevice", "zrlibaddface", "zrpcsettings", "zrlibmessage", "zrdatacore")
MODULE_OF_FOLDER = {
    "widgets": "zruicommon", "adddevice": "zrlibadddevice", "settings": "zrpcsettings", "alarms": "zrlibmessage",
    "core": "zrdatacore", "models": "zrdatacore",
}
# The context of the entries that serve every class; see Catalogue.cpp.
ANY_CONTEXT = "*"


@dataclass(frozen=True)
class Entry:
    place: str
    module: str
    context: str
    source: str
    translations: dict
    chinese_given: bool


def _cell(text):
    text = text.strip()
    if len(text) > 1 and text[0] == text[-1] == '"':
        text = text[1:-1]
    return text.replace("\\n", "\n").replace("\\t", "\t")


def read_list(path):
    module = next((MODULE_OF_FOLDER[part] for part in reversed(path.parts) if part in MODULE_OF_FOLDER), MODULES[0])
    context = ANY_CONTEXT
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if line.startswith("[") and "|" not in line:
            context = line.strip("[] ")
        elif line.strip() and not line.startswith("#"):
            cells = [_cell(cell) for cell in line.split("|")]
            if len(cells) != 3:
                raise SystemExit(f"{path}:{number}: expected 'source | English | Chinese'")
            source = cells[0]
            translations = {language: text or source for language, text in zip(LANGUAGES, cells[1:])}
            yield Entry(f"{path}:{number}", module, context, source, translations, bool(cells[2]))


def merge(lists):
    """Returns the entries by context and source text. Of two that share both, the first counts."""
    entries = {}
    for path in lists:
        for entry in read_list(path):
            entries.setdefault((entry.context, entry.source), entry)
    return entries


def write_catalogue(entries, module, language, folder):
    """Writes one module's catalogue for one language and returns its path."""
    root = ElementTree.Element("TS", version="2.1", language=language)
    for entry in entries.values():
        if entry.module == module:
            context = ElementTree.SubElement(root, "context")
            ElementTree.SubElement(context, "name").text = entry.context
            message = ElementTree.SubElement(context, "message")
            ElementTree.SubElement(message, "source").text = entry.source
            ElementTree.SubElement(message, "translation").text = entry.translations[language]
    source = folder / f"{module}_{language}.ts"
    ElementTree.ElementTree(root).write(source, encoding="utf-8", xml_declaration=True)
    return source
