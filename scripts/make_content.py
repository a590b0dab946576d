#!/usr/bin/env python3
"""Writes the shipped mine kinds, turret tuning, mine template and levels under assets/.

The balance numbers live here, in one place; run it again after changing them.
"""
import json
import math
import os

ASSETS = os.path.join(os.path.dirname(__file__), "..", "assets")
MINE_LAYER = 6          # object layer of mine colliders, the one turrets detect
TURRET_SPACING = 12.0   # metres between neighbouring turrets along x
TURRETS = 5

# kind: (health, earn for the whole health, ideal damage per hit, colour)
MINE_KINDS = {
    "Gold":     (100.0,    20.0,  10.0, "#e8c547"),
    "Emerald":  (400.0,    90.0,  25.0, "#2fbf71"),
    "Ruby":     (1500.0,  380.0,  60.0, "#d7263d"),
    "Amethyst": (6000.0, 1700.0, 150.0, "#9b5de5"),
    "Sapphire": (24000.0, 7500.0, 400.0, "#1b6ae0"),
}

# Turret tuning: (attack power, seconds per shot, turn speed); later turrets hit harder.
LASERS = [(100, 0.30, 10.0), (180, 0.28, 11.0), (320, 0.26, 12.0), (560, 0.24, 13.0), (1000, 0.22, 14.0)]
# Money to unlock each turret; the first is free, and each costs far more than the last.
UNLOCK_COSTS = [0, 500, 5000, 40000, 300000]

# Levels: (file key, name, sky/fog colour, fog start, fog end, kinds by layer from the centre out)
LEVELS = {
    "tutorial": [("tutorial", "Tutorial", [0.55, 0.75, 0.95, 1], 40, 90, ["Gold", "Gold", "Emerald"])],
    "ordered": [
        ("quarry_a", "Quarry A", [0.60, 0.70, 0.85, 1], 45, 95, ["Emerald", "Gold", "Gold", "Emerald"]),
        ("quarry_b", "Quarry B", [0.70, 0.65, 0.80, 1], 50, 100, ["Ruby", "Emerald", "Gold", "Emerald"]),
        ("quarry_c", "Quarry C", [0.75, 0.60, 0.55, 1], 55, 105, ["Amethyst", "Ruby", "Emerald", "Gold", "Ruby"]),
    ],
    "random": [
        ("basalt", "Basalt", [0.35, 0.40, 0.50, 1], 35, 85, ["Sapphire", "Amethyst", "Ruby", "Emerald"]),
        ("granite", "Granite", [0.65, 0.55, 0.50, 1], 40, 90, ["Amethyst", "Ruby", "Ruby", "Emerald", "Gold"]),
        ("marble", "Marble", [0.85, 0.85, 0.90, 1], 60, 110, ["Sapphire", "Ruby", "Emerald"]),
        ("slate", "Slate", [0.45, 0.50, 0.55, 1], 30, 80, ["Ruby", "Amethyst", "Sapphire", "Amethyst", "Ruby"]),
    ],
}
RING_FIRST_RADIUS = 1.4  # metres from the turret's axis to the innermost layer
RING_STEP = 1.1          # metres between layers, and about the spacing of mines along a layer


def write(path, data):
    full = os.path.join(ASSETS, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w") as f:
        json.dump(data, f, indent=1)
        f.write("\n")


def turret_x(i):
    return (i - (TURRETS - 1) / 2) * TURRET_SPACING


def mine_kinds():
    for kind, (health, earn, ideal, colour) in MINE_KINDS.items():
        key = kind.lower()
        write(f"materials/mine_{key}.json", {"asset": "Material", "fields": {"name": f"Mine {kind}", "color": colour}})
        write(f"data/mines/{key}.json", {"asset": "MineDataSO", "fields": {"mineProperty": {
            "type": kind, "health": health, "earn": earn, "idealDamage": ideal,
            "material": f"materials/mine_{key}.json"}}})


def lasers():
    for i, (power, period, turn) in enumerate(LASERS):
        write(f"data/lasers/laser_{i}.json", {"asset": "LaserDataSO", "fields": {"laserProperty": {
            "attackPower": power, "perAttackDuration": period, "detectMineLayer": [MINE_LAYER],
            "rotateSpeed": turn}}})


def mine_template():
    write("prefabs/mine.json", {"prefab": "Mine", "root": {
        "id": "mine",
        "components": [{"type": "MineActor", "fields": {
            "model": "mine/Model", "modelCollider": "mine/Collider", "meshRenderer": "mine/Model",
            "countText": "mine/Count", "mineDataSO": "data/mines/gold.json"}}],
        "children": [
            {"name": "Model", "transform": {"scale": [0.9, 0.9, 0.9]},
             "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}}, {"type": "Renderer"}]},
            {"name": "Collider", "layer": MINE_LAYER,
             "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [0.9, 0.9, 0.9]}},
                            {"type": "MineActorFinder", "fields": {"mineActor": "mine"}}]},
            {"name": "Count", "transform": {"position": [0, 0.8, 0]},
             "components": [{"type": "Canvas", "fields": {"renderMode": "WorldSpace"}},
                            {"type": "RectTransform", "fields": {"sizeDelta": [1.5, 0.5]}},
                            {"type": "Label", "fields": {"fontSize": 0.3, "raycastTarget": False}}]},
        ]}})


def level(key, name, sky, fog_start, fog_end, layers):
    mine_ids = []
    groups = []
    for g in range(TURRETS):
        layer_objects = []
        for k, kind in enumerate(layers):
            radius = RING_FIRST_RADIUS + RING_STEP * k
            count = max(6, round(2 * math.pi * radius / RING_STEP))
            mines = []
            for j in range(count):
                angle = 2 * math.pi * j / count
                mine_id = f"m{g}_{k}_{j}"
                mine_ids.append(mine_id)
                mines.append({"prefab": "prefabs/mine.json", "name": f"Mine_{k}_{j}", "id": mine_id,
                              "transform": {"position": [round(radius * math.cos(angle), 3), 0,
                                                         round(radius * math.sin(angle), 3)]},
                              "overrides": [{"type": "MineActor", "fields": {
                                  "mineDataSO": f"data/mines/{kind.lower()}.json", "parentIndex": k}}]})
            layer_objects.append({"name": f"Layer_{k}", "children": mines})
        groups.append({"name": f"MineGroup_{g}", "transform": {"position": [turret_x(g), 0, 0]},
                       "components": [{"type": "MineController", "fields": {
                           "mineMaterials": [f"materials/mine_{kind.lower()}.json" for kind in layers]}}],
                       "children": layer_objects})
    write(f"prefabs/levels/{key}.json", {"prefab": name, "root": {
        "components": [{"type": "GameLevelActor"}],
        "children": [{"name": "Mines", "components": [{"type": "GlobalMineController",
                                                        "fields": {"mineActors": mine_ids}}],
                      "children": groups}]}})
    write(f"data/levels/{key}.json", {"asset": "GameLevel", "fields": {
        "name": name, "prefab_Level": f"prefabs/levels/{key}.json",
        "changeSolidColor": True, "cameraSolidColor": sky, "useFog": True,
        "fogSettings": {"fogMode": "Linear", "fogColor": sky, "fogStartDistance": fog_start,
                        "fogEndDistance": fog_end}}})


if __name__ == "__main__":
    mine_kinds()
    lasers()
    mine_template()
    for group in LEVELS.values():
        for entry in group:
            level(*entry)
