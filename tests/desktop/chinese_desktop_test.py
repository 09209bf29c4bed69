"""What a Chinese desktop shows of the game: the metainfo as AppStream reads it for a software
centre, and the menu entry as GLib reads it for the menu, both under LANG=zh_CN.UTF-8. Name,
summary and every paragraph of the description must be the Chinese ones, and the software
centre's name and summary the menu's.
    chinese_desktop_test.py METAINFO DESKTOP_ENTRY
"""
import json
import os
import re
import subprocess
import sys

import gi

gi.require_version("AppStream", "1.0")
from gi.repository import AppStream, Gio, GLib  # noqa: E402

CHINESE = re.compile("[\u4e00-\u9fff]")
LATIN_WORD = re.compile("[A-Za-z]{2,}")


def read(metainfo, desktop_entry):
    """Name, summary and paragraphs of the metainfo, name and comment of the entry."""
    md = AppStream.Metadata()
    md.parse_file(Gio.File.new_for_path(metainfo), AppStream.FormatKind.XML)
    component = md.get_component()
    paragraphs = [
        " ".join(p.split())
        for p in re.findall(r"<p>(.*?)</p>", component.get_description() or "", re.S)
    ]
    # The menu reads the entry with GLib's key-file reader (GDesktopAppInfo's), which picks the
    # translation by the same locale.
    entry = GLib.KeyFile()
    entry.load_from_file(desktop_entry, GLib.KeyFileFlags.NONE)
    return {
        "locale": md.get_locale(),
        "name": component.get_name(),
        "summary": component.get_summary(),
        "paragraphs": paragraphs,
        "entry_name": entry.get_locale_string("Desktop Entry", "Name", None),
        "entry_comment": entry.get_locale_string("Desktop Entry", "Comment", None),
    }


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "--read":
        print(json.dumps(read(sys.argv[2], sys.argv[3])))
        return 0
    metainfo, desktop_entry = sys.argv[1:3]

    def read_under(lang):
        env = {k: v for k, v in os.environ.items()
               if k not in ("LANGUAGE", "LC_ALL", "LC_MESSAGES")}
        env["LANG"] = lang
        out = subprocess.run([sys.executable, __file__, "--read", metainfo, desktop_entry],
                             env=env, check=True, stdout=subprocess.PIPE, text=True).stdout
        return json.loads(out)

    english = read_under("C.UTF-8")
    chinese = read_under("zh_CN.UTF-8")
    print("C:", json.dumps(english, ensure_ascii=False))
    print("zh_CN:", json.dumps(chinese, ensure_ascii=False))
    failures = []

    def check(ok, what):
        if not ok:
            failures.append(what)

    check(chinese["locale"] == "zh_CN", "AppStream's locale is %r" % chinese["locale"])
    for key in ("name", "summary", "entry_name", "entry_comment"):
        check(CHINESE.search(chinese[key] or ""), "%s is not Chinese: %r" % (key, chinese[key]))
        check(not CHINESE.search(english[key] or ""), "%s in C is Chinese" % key)
    check(chinese["name"] == chinese["entry_name"],
          "the software centre's name is not the menu's")
    check(chinese["summary"] == chinese["entry_comment"],
          "the software centre's summary is not the menu's comment")
    check(english["name"] == english["entry_name"], "the English names differ")
    check(english["summary"] == english["entry_comment"], "the English summaries differ")

    check(len(english["paragraphs"]) >= 2, "the description has %d paragraphs"
          % len(english["paragraphs"]))
    check(len(chinese["paragraphs"]) == len(english["paragraphs"]),
          "%d Chinese paragraphs for %d English ones"
          % (len(chinese["paragraphs"]), len(english["paragraphs"])))
    for i, text in enumerate(chinese["paragraphs"]):
        check(CHINESE.search(text) and not LATIN_WORD.search(text),
              "paragraph %d is not wholly Chinese: %r" % (i + 1, text))
    for i, text in enumerate(english["paragraphs"]):
        check(not CHINESE.search(text), "English paragraph %d has Chinese: %r" % (i + 1, text))

    for failure in failures:
        print("FAIL:", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
