#!/usr/bin/env python3
"""Makes late_game.json: the stored records an hour of headless autoplay leaves behind.

    bench/saves/make_late_game.py build-check/bin/quarrybeam [--seconds 3600] [--seed 11]

The last-seen time is left out, so a launch from the save makes up for no absence of its own.
"""
import argparse
import json
import pathlib
import sqlite3
import subprocess
import sys
import tempfile

parser = argparse.ArgumentParser()
parser.add_argument("binary")
parser.add_argument("--seconds", type=float, default=3600)
parser.add_argument("--seed", type=int, default=11)
args = parser.parse_args()

with tempfile.TemporaryDirectory() as data:
    run = subprocess.run([args.binary, "--headless", "--autoplay", "--seed", str(args.seed), "--data-dir", data,
                          "--seconds", str(args.seconds)], capture_output=True, text=True)
    if run.returncode != 0:
        sys.exit(run.stderr)
    summary = json.loads(run.stdout.strip().splitlines()[-1])
    with sqlite3.connect(pathlib.Path(data) / "settings.sqlite3") as db:
        rows = dict(db.execute("SELECT key, value FROM settings"))
rows.pop("__ENTITY(SessionData)#default", None)
out = pathlib.Path(__file__).with_name("late_game.json")
out.write_text(json.dumps(dict(sorted(rows.items())), indent=1) + "\n")
print(f"{out}: level {summary['level']}, {summary['unlocked']} turrets, {summary['purchases']} purchases, "
      f"money {summary['money']}")
