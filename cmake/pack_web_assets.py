#!/usr/bin/env python3
"""Copies the assets the page loads into OUT, each JSON file without its indentation.

The level files are most of the page's download and half of each is spaces; the game reads
them the same either way. Sounds stay behind: the page plays none yet.

    pack_web_assets.py ASSETS OUT
"""
import json
import os
import shutil
import sys


def main(source, out):
    shutil.rmtree(out, ignore_errors=True)
    for folder, _, files in os.walk(source):
        for name in files:
            if name.endswith(".wav"):
                continue
            path = os.path.join(folder, name)
            target = os.path.join(out, os.path.relpath(path, source))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            if name.endswith(".json"):
                with open(path, encoding="utf-8") as f:
                    data = json.load(f)
                with open(target, "w", encoding="utf-8") as f:
                    json.dump(data, f, ensure_ascii=False, separators=(",", ":"))
            else:
                shutil.copyfile(path, target)


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    main(sys.argv[1], sys.argv[2])
