#!/usr/bin/python3
"""Writes the window's own face: the glyphs of its texts, out of Noto Sans CJK SC.

The whole collection is some 19 MB, and opening one of its faces pages in about 2 MiB that the
program keeps for its life; the texts use under two hundred characters. The outlines, hints,
metrics and layout tables of those glyphs are taken as they stand, so the texts are drawn
pixel for pixel as from the collection. The face is named anew, so that it never stands in
for the installed family (the font's licence, the SIL Open Font License 1.1, asks that of a
modified version).

usage: ui_font_subset.py SOURCE FAMILY NEW_FAMILY OUTPUT TEXT_FILE...
"""

import sys

from fontTools import subset
from fontTools.ttLib import TTCollection

# The names that say which face this is; every other record (copyright, licence, trademark,
# designer) is kept as it stands.
FAMILY, SUBFAMILY, UNIQUE, FULL, VERSION, POSTSCRIPT = 1, 2, 3, 4, 5, 6
TYPOGRAPHIC_FAMILY, TYPOGRAPHIC_SUBFAMILY = 16, 17
IDENTITY = {FAMILY, UNIQUE, FULL, POSTSCRIPT, TYPOGRAPHIC_FAMILY, TYPOGRAPHIC_SUBFAMILY,
            18, 20, 21, 22, 25}


def face_named(path, family):
    for face in TTCollection(path, lazy=True).fonts:
        if face["name"].getDebugName(FAMILY) == family:
            return face
    sys.exit(f"{path}: no face of the family {family!r}")


def characters(paths):
    # Printable ASCII for any Latin text, and every other character of the texts' sources.
    chars = {chr(c) for c in range(0x20, 0x7F)}
    for path in paths:
        with open(path, encoding="utf-8") as source:
            chars |= {c for c in source.read() if ord(c) > 0x7F}
    return "".join(sorted(chars))


def rename(face, new_family):
    names = face["name"]
    style = names.getDebugName(SUBFAMILY) or "Regular"
    postscript = new_family.replace(" ", "") + "-" + style.replace(" ", "")
    names.names = [n for n in names.names if n.nameID not in IDENTITY]
    for value, name_id in ((new_family, FAMILY), (f"{postscript};{names.getDebugName(VERSION)}",
                                                  UNIQUE),
                           (f"{new_family} {style}", FULL), (postscript, POSTSCRIPT)):
        names.setName(value, name_id, 3, 1, 0x409)
    cff = face["CFF "].cff
    cff.fontNames = [postscript]
    top = cff.topDictIndex[0]
    for key, value in (("FamilyName", new_family), ("FullName", f"{new_family} {style}")):
        if hasattr(top, key):
            setattr(top, key, value)


def main():
    if len(sys.argv) < 6:
        sys.exit(__doc__)
    source, family, new_family, output, *texts = sys.argv[1:]
    face = face_named(source, family)
    options = subset.Options()
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    subsetter = subset.Subsetter(options)
    subsetter.populate(text=characters(texts))
    subsetter.subset(face)
    rename(face, new_family)
    # The collection's own date, not the build's: the same sources give the same face.
    face.recalcTimestamp = False
    face.save(output, reorderTables=True)


if __name__ == "__main__":
    main()
