#!/usr/bin/env python3
"""Plays SECONDS from late_game.json twice, headless with one seed: once caught up as an
absence (--away) and once at 60 Hz with no input but the taps a player needs (Play, and
Continue after a won level), and prints what each earned and broke.

    bench/saves/compare_catch_up.py build-check/bin/quarrybeam [--seconds 600] [--continue-at S ...]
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
parser.add_argument("--seconds", type=float, default=600)
parser.add_argument("--seed", type=int, default=1)
parser.add_argument("--continue-at", type=float, action="append", default=[],
                    help="game second of play at which to tap Continue (after a won level)")
args = parser.parse_args()
save = json.loads(pathlib.Path(__file__).with_name("late_game.json").read_text())
start_money = json.loads(save["__ENTITY(MoneyData)#default"])["Money"]
start_broken = sum(json.loads(save["__ENTITY(MineData)#default"])["MineActorsBrokeStatus"])


def run(folder, extra):
    with sqlite3.connect(pathlib.Path(folder) / "settings.sqlite3") as db:
        db.execute("CREATE TABLE settings(key TEXT PRIMARY KEY, value TEXT NOT NULL)")
        db.executemany("INSERT INTO settings VALUES(?, ?)", save.items())
    done = subprocess.run([args.binary, "--headless", "--seed", str(args.seed), "--data-dir", folder] + extra,
                          capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(done.stderr)
    return json.loads(done.stdout.strip().splitlines()[-1])


with tempfile.TemporaryDirectory() as away_dir, tempfile.TemporaryDirectory() as play_dir:
    away = run(away_dir, ["--away", str(args.seconds), "--frames", "1"])["away"]
    script = pathlib.Path(play_dir) / "taps.json"
    taps = [{"at": 0.5, "click": "btn_Play"}] + [{"at": t, "click": "btn_Continue"} for t in args.continue_at]
    script.write_text(json.dumps(taps))
    play = run(play_dir, ["--seconds", str(args.seconds + 0.5), "--input", str(script), "--no-offline-progress"])
played_money = play["money"] - start_money
print(f"caught up: {away['money']:.2f} money, {away['minesBroken']} blocks broken, {away['layersCompleted']} layers, "
      f"{away['levelsWon']} levels won")
# A won level's flags are cleared, so the blocks a played span broke show only within one level.
broken = f"{play['minesBroken'] - start_broken} blocks broken, " if play["levelsWon"] == 0 else ""
print(f"played:    {played_money:.2f} money, {broken}{play['layersCompleted']} layers, {play['levelsWon']} levels won")
print(f"money caught up / played: {away['money'] / played_money:.4f}")
