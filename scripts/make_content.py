#!/usr/bin/env python3
"""Writes the shipped mine kinds, turret tuning, mine template and levels under assets/.

The balance numbers live here, in one place; run it again after changing them.
"""
import json
import math
import os

# QB_ASSETS writes a trial copy elsewhere, to try numbers without touching the shipped ones.
ASSETS = os.environ.get("QB_ASSETS") or os.path.join(os.path.dirname(__file__), "..", "assets")
MINE_LAYER = 6          # object layer of mine colliders, the one turrets detect
TURRET_SPACING = 16.0   # metres between neighbouring turrets along x; a shot's reach stays inside its own group
TURRETS = 5

# kind: (health, earn for the whole health, ideal damage per hit, colour)
# A block pays for the hits that leave it standing, not the one that breaks it, so its health
# stays several times the hits of the turrets that mine it. Richer kinds pay more a block but
# far less a point of health: a turret at its highest levels does about a thousand times the
# damage of a new one, and the price tables are fixed, so the later fields must pay out over
# hours rather than minutes (scripts/pacing measures it). The two richest kinds pay least a point:
# the last turrets mine them on every level, and their pay sets how soon everything is bought.
MINE_KINDS = {
    "Gold":     (4500.0,     8.0,   60.0, "#e8c547"),
    "Emerald":  (40000.0,   13.0,  150.0, "#2fbf71"),
    "Ruby":     (300000.0,  21.0,  300.0, "#d7263d"),
    "Amethyst": (1500000.0, 28.0,  600.0, "#9b5de5"),
    "Sapphire": (3000000.0, 45.0, 1000.0, "#1b6ae0"),
}
KIND_ORDER = list(MINE_KINDS)

# Turret tuning: (attack power, seconds per shot, turn speed); later turrets hit harder. The last
# is only a little stronger than the fourth: its field is all Sapphire on every level, and a
# stronger one would clear it long before the others and leave the rest of the level to them.
LASERS = [(100, 0.30, 10.0), (180, 0.28, 11.0), (320, 0.26, 12.0), (560, 0.24, 13.0), (650, 0.22, 14.0)]
# Money to unlock each turret; the first is free and each costs more than the last, but the
# wait for each stays within about three times the wait before it (the last two fields pay
# little a point of health, so the fifth turret costs less than twice the fourth).
UNLOCK_COSTS = [0, 500, 4000, 23000, 38000]

# Each won level's blocks have this many times the health of the level before and pay this many
# times as much, so the stronger turrets of later levels still take minutes over a field and
# the money keeps buying. Level n (counted from 0) has health x HEALTH^n and pay x EARN^n.
# Pay grows slower than health, but fast enough that the upgrades bought during a level keep
# income per minute about level while the last, dearest ones are saved for; each grown level lasts
# longer than the one before.
LEVEL_HEALTH_GROWTH = 2.05
LEVEL_EARN_GROWTH = 1.47
LEVEL_WON_DELAY = 1.0   # seconds from the last block's break to the success menu

# Levels: (file key, name, sky/fog colour, fog start, fog end, kinds by layer from the centre out)
# From Quarry C on, the lists are chosen so that every turret's field takes about as long as
# the fifth's and the two strongest finish last: when the fields end at once, income does not
# dwindle to one slow field for the last part of a level.
LEVELS = {
    "tutorial": [("tutorial", "Tutorial", [0.55, 0.75, 0.95, 1], 40, 90,
                  ["Gold", "Gold", "Emerald", "Emerald", "Ruby"])],
    "ordered": [
        ("quarry_a", "Quarry A", [0.60, 0.70, 0.85, 1], 45, 95, ["Emerald", "Gold", "Gold", "Emerald"]),
        ("quarry_b", "Quarry B", [0.70, 0.65, 0.80, 1], 50, 100, ["Ruby", "Emerald", "Gold", "Emerald"]),
        ("quarry_c", "Quarry C", [0.75, 0.60, 0.55, 1], 55, 105, ["Ruby", "Emerald", "Gold"]),
    ],
    "random": [
        ("basalt", "Basalt", [0.35, 0.40, 0.50, 1], 35, 85, ["Amethyst", "Emerald", "Gold", "Gold", "Emerald"]),
        ("granite", "Granite", [0.65, 0.55, 0.50, 1], 40, 90, ["Ruby", "Gold", "Emerald", "Gold", "Emerald"]),
        ("marble", "Marble", [0.85, 0.85, 0.90, 1], 60, 110, ["Emerald", "Gold", "Emerald", "Gold", "Emerald"]),
        ("slate", "Slate", [0.45, 0.50, 0.55, 1], 30, 80, ["Amethyst", "Gold", "Emerald", "Emerald", "Gold"]),
    ],
}
MINE_LABEL_COLOR = "#10131c"  # dark: reads on every kind's colour, with no rim to draw hundreds of times
# A dark rim round texts drawn over the field or the sky, so they read over any block.
OUTLINE = {"outlineColor": "#10131c", "outlineWidth": 0.15}
CAMERA_PITCH = 57        # degrees the turret cameras look down at the least zoom
# Metres from the turret's axis to the innermost layer: far enough from the muzzle that a shot
# is seen flying before it lands (SHOT_MIN_FRAMES).
RING_FIRST_RADIUS = 2.5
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
    # The label lives under the model: breaking hides the model, and the label with it.
    write("prefabs/mine.json", {"prefab": "Mine", "root": {
        "id": "mine",
        "components": [{"type": "MineActor", "fields": {
            "model": "mine/Model", "modelCollider": "mine/Collider", "meshRenderer": "mine/Model",
            "countText": "mine/Model/Count", "mineDataSO": "data/mines/gold.json",
            "vfx_brokingParticle": "mine/Spray"}}],
        "children": [
            # Sprays chips of the block towards the turret while it is hit: the mine wakes it,
            # turns it and opens its emission; at rest it sleeps.
            {"name": "Spray", "transform": {"position": [0, 0.25, 0]}, "active": False,
             "components": [{"type": "ParticleSystem", "fields": {
                 "loop": True, "playOnAwake": False, "duration": 1.0, "emissionRate": 1.5,
                 "emissionRateMultiplier": 0.0, "maxParticles": 24, "startSpeed": 3.0,
                 "startLifetime": 0.3, "spread": 0.6, "color": MINE_KINDS["Gold"][3]}}]},
            {"name": "Model", "transform": {"scale": [0.9, 0.9, 0.9]},
             "components": [{"type": "MeshFilter", "fields": {"mesh": "Cube"}},
                            {"type": "Renderer", "fields": {"materials": ["materials/mine_gold.json"]}}],
             "children": [
                 # Turned to face the cameras, which all look down at CAMERA_PITCH: a label
                 # standing upright is seen squashed and sinks into the block tops around it.
                 {"name": "Count", "transform": {"position": [0, 0.85, 0], "rotation": [CAMERA_PITCH, 0, 0]},
                  "components": [{"type": "Canvas", "fields": {"renderMode": "WorldSpace"}},
                                 {"type": "RectTransform", "fields": {"sizeDelta": [2.0, 0.7]}},
                                 {"type": "Label", "fields": {"fontSize": 0.34, "color": MINE_LABEL_COLOR,
                                                              "raycastTarget": False}}]}]},
            {"name": "Collider", "layer": MINE_LAYER,
             "components": [{"type": "BoxCollider", "fields": {"isTrigger": True, "size": [0.9, 0.9, 0.9]}},
                            {"type": "MineActorFinder", "fields": {"mineActor": "mine"}}]},
        ]}})


def check_layout(key, layer_count):
    """Every layer is seen hit by a flying shot, lies within reach, and no shot reaches the next group."""
    corner = 0.45 * math.sqrt(2)  # a block's nearest corner, on a diagonal, lies this much closer than its centre
    step = SHOT_SPEED / SHOT_CHECK_RATE
    for k in range(layer_count):
        gap = RING_FIRST_RADIUS + RING_STEP * k - corner - BALL_RADIUS - MUZZLE_FORWARD
        assert gap >= SHOT_MIN_FRAMES * step, (
            f"{key}: a shot reaches layer {k} after {gap / step:.1f} frames at {SHOT_CHECK_RATE} Hz, "
            f"fewer than {SHOT_MIN_FRAMES}")
    outer = RING_FIRST_RADIUS + RING_STEP * (layer_count - 1) + corner
    reach = SHOT_SPEED * BALL_FLIGHT_SECONDS
    assert outer + BALL_RADIUS < reach, f"{key}: the outer layer lies beyond a shot's reach"
    assert reach + BALL_RADIUS < TURRET_SPACING - outer, f"{key}: a shot reaches the next turret's group"


def level(key, name, sky, fog_start, fog_end, layers):
    mine_ids = []
    groups = []
    for g in range(TURRETS):
        layer_objects = []
        # Each further turret mines richer kinds, so its field pays for the next unlock.
        kinds = [KIND_ORDER[min(KIND_ORDER.index(kind) + g, len(KIND_ORDER) - 1)] for kind in layers]
        for k, kind in enumerate(kinds):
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
                                  "mineDataSO": f"data/mines/{kind.lower()}.json", "parentIndex": k}},
                                  {"object": "Model", "type": "Renderer", "fields": {
                                      "materials": [f"materials/mine_{kind.lower()}.json"]}},
                                  {"object": "Spray", "type": "ParticleSystem", "fields": {
                                      "color": MINE_KINDS[kind][3]}}]})
            layer_objects.append({"name": f"Layer_{k}", "children": mines})
        groups.append({"name": f"MineGroup_{g}", "transform": {"position": [turret_x(g), 0, 0]},
                       "components": [{"type": "MineController", "fields": {
                           "mineMaterials": [f"materials/mine_{kind.lower()}.json" for kind in kinds],
                           "laserID": g}}],
                       "children": layer_objects})
    check_layout(key, len(layers))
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


# --- the main scene ---

TAP_LAYER = 8           # turrets' tap targets, the layer the unlock canvas ray cast looks at
SHOT_LAYER = 9          # flying shots, which never meet each other
MUZZLE_HEIGHT = 0.0     # shots fly level through the middle of the blocks, inner layer first
BALL_RADIUS = 0.15
SHOT_SPEED = 11.25       # metres a second, the turrets' own
BALL_FLIGHT_SECONDS = 0.7  # at the shot's 11.25 m/s: 7.9 m, past the outer layer, short of the next group
MUZZLE_FORWARD = 0.95    # metres from the turret's axis to the barrel's tip, where shots start
SHOT_MIN_FRAMES = 4      # frames a shot is seen flying before it touches the nearest block
SHOT_CHECK_RATE = 60
UPGRADE_COLORS = ["#4cc9f0", "#80ed99", "#ffd166", "#ef476f", "#b388ff"]  # body accent per upgrade stage
NORMAL_LASER_COLORS = ["#a0e9ff", "#c7f9cc", "#ffe8a3", "#ffb3c6", "#dcc6ff"]  # beam per upgrade stage
# Camera views per zoom step: the first layers close up, the whole group once the outer one is reached.
# Looking down a little steeper than the line to the turret keeps the field above the stick.
MIN_ZOOM = {"offset": [0, 16.5, -11.5], "rotation": [CAMERA_PITCH, 0, 0], "fov": 60, "damping": [1, 1, 1]}
MAX_ZOOM = {"offset": [0, 19.5, -12.5], "rotation": [59, 0, 0], "fov": 64, "damping": [1, 1, 1]}
# Pool: (kind, template, start-up count); money text first, projectiles last.
POOL = [("MineEarnMoneyText", "prefabs/pool/money_text.json", 8),
        ("MineHitParticle", "prefabs/pool/hit_particle.json", 12),
        ("MineBrokeParticle", "prefabs/pool/broke_particle.json", 6),
        ("MineCollectedMoneyParticle", "prefabs/pool/money_particle.json", 6),
        ("Ball", "prefabs/pool/ball.json", 40)]
UI_REFERENCE = (1080, 1920)  # the HUD's layout size; the canvas scales it to the screen
JOYSTICK_SIZE = 320      # reference pixels across the stick's base
JOYSTICK_BOTTOM = 260    # reference pixels from the bottom edge to its centre
# The upgrade panel sits above the stick, and its close button above the row of upgrades, so
# no press meant for a button lands on the stick or a neighbour.
UPGRADE_PANEL_HEIGHT = 420
UPGRADE_PANEL_BOTTOM = JOYSTICK_BOTTOM + JOYSTICK_SIZE // 2 + 20
UPGRADE_ROW_Y = -40      # the upgrades' centres below the panel's
MENU_BUTTON_Y = -30     # play, continue and retry: from the centre, just above the open panel
UNLOCK_BOTTOM = 65      # in the corner right of the stick, off the field and the menus
# Light text on the dark panels and the sky, dark text on the light buttons.
TEXT_LIGHT = "#f5f7fa"
TEXT_DARK = "#1d2230"
TEXT_GOLD = "#ffd166"
PANEL_TINT = [0.06, 0.08, 0.12, 0.72]
# The combo ring's set points, in the stick's handle units. A point counts once the stick lies
# 2.4 from it, so a stick of length r reaches a point at radius R only when r >= 2.4 - R and
# within acos((2.4^2 - r^2 - R^2) / 2rR) of its opposite side. At 2.0 a thumb's swing of half
# the stick's travel reaches each point within +-41 deg (+-79 deg at full travel), so a circle
# walks the ring; a stick at rest or nudged less than 0.4 of its travel reaches nothing.
RING_RADIUS = 2.0
MATERIALS = {
    "turret_body": "#3a3f4b", "turret_accent": UPGRADE_COLORS[0], "turret_barrel": "#c9ced6",
    "turret_pivot": "#f4a259", "turret_base": "#22252b", "ball": "#fff3b0", "beam": NORMAL_LASER_COLORS[0],
    "particle": "#ffffff",
}


def rect(anchor_min=(0.5, 0.5), anchor_max=None, size=(0, 0), pos=(0, 0)):
    return {"type": "RectTransform", "fields": {"anchorMin": list(anchor_min),
                                                "anchorMax": list(anchor_max or anchor_min),
                                                "sizeDelta": list(size), "anchoredPosition": list(pos)}}


def ui(name, anchor_min=(0.5, 0.5), anchor_max=None, size=(0, 0), pos=(0, 0), components=(), children=(),
       active=True, id=None):
    o = {"name": name, "id": id or name, "components": [rect(anchor_min, anchor_max, size, pos), *components]}
    if not active:
        o["active"] = False
    if children:
        o["children"] = list(children)
    return o


def label(name, text, pos=(0, 0), size=(480, 80), font=48, anchor=(0.5, 0.5), color=TEXT_LIGHT, outline=False, **kw):
    fields = {"text": text, "fontSize": font, "color": color, "raycastTarget": False, **(OUTLINE if outline else {})}
    return ui(name, anchor, None, size, pos, [{"type": "Label", "fields": fields}], **kw)


def button(name, pos=(0, 0), size=(320, 110), sprite="button", anchor=(0.5, 0.5), children=(), extra=(),
           color=None):
    image = {"sprite": sprite, **({"color": color} if color else {})}
    return ui(name, anchor, None, size, pos, [{"type": "Image", "fields": image},
                                              {"type": "Button"}, *extra], children)


def panel(name, anchor_min=(0.5, 0.5), anchor_max=None, size=(0, 0), pos=(0, 0), children=(), components=()):
    return ui(name, anchor_min, anchor_max, size, pos,
              [{"type": "Image", "fields": {"sprite": "panel", "color": PANEL_TINT, "raycastTarget": False}},
               *components], children)


def shape(name, mesh, material, pos=(0, 0, 0), scale=(1, 1, 1), extra_materials=(), rotation=None, id=None):
    o = {"name": name, "transform": {"position": list(pos), "scale": list(scale)},
         "components": [{"type": "MeshFilter", "fields": {"mesh": mesh}},
                        {"type": "Renderer", "fields": {"materials": [f"materials/{m}.json"
                                                                      for m in (material, *extra_materials)]}}]}
    if rotation:
        o["transform"]["rotation"] = list(rotation)
    if id:
        o["id"] = id
    return o


def materials():
    for key, colour in MATERIALS.items():
        write(f"materials/{key}.json", {"asset": "Material", "fields": {"name": key, "color": colour}})


def particle_template(key, actor, colour, count_rate, **shape):
    effect = {"duration": 0.25, "loop": False, "playOnAwake": False, "emissionRate": count_rate,
              "startSizeMin": 0.05, "startSizeMax": 0.15, "startSpeed": 2.0, "startLifetime": 0.4, "color": colour}
    effect.update(shape)
    write(f"prefabs/pool/{key}.json", {"prefab": key, "root": {
        "id": "root",
        "components": [
            {"type": "ParticleSystem", "fields": effect},
            {"type": actor, "fields": {"IsManuelAvailable": True, "vfx_particle": "root"}},
            {"type": "ParticleEventHelper", "fields": {"script": "root"}}]}})


def pool_templates():
    write("prefabs/pool/money_text.json", {"prefab": "MoneyText", "root": {
        "id": "root",
        "components": [{"type": "Canvas", "fields": {"renderMode": "WorldSpace"}},
                       {"type": "RectTransform", "fields": {"sizeDelta": [2, 0.6]}},
                       {"type": "EarnMoneyTextIndicatorActor", "fields": {
                           "height": 1.2, "duration": 0.8, "color": "#7CFC00", "canvas": "root",
                           "txt_holder": "root/Text"}}],
        "children": [{"name": "Text", "components": [
            {"type": "RectTransform", "fields": {"sizeDelta": [2, 0.6]}},
            {"type": "Label", "fields": {"fontSize": 0.45, "raycastTarget": False, **OUTLINE}}]}]}})
    particle_template("hit_particle", "MineParticleActor", "#ffffff", 60)
    # A break throws chunks of the block's colour every way, then coins rise from where it stood.
    particle_template("broke_particle", "MineBrokeParticleActor", "#d9c4a0", 240, duration=0.12,
                      startSizeMin=0.12, startSizeMax=0.28, startSpeed=3.5, startLifetime=0.5, spread=1.0,
                      direction=[0, 1, 0])
    particle_template("money_particle", "MineCollectedMoneyParticleActor", "#ffd700", 60, duration=0.3,
                      startSizeMin=0.1, startSizeMax=0.18, startSpeed=2.2, startLifetime=0.7, spread=0.35,
                      direction=[0, 1, 0])
    write("prefabs/pool/ball.json", {"prefab": "Ball", "root": {
        "id": "root", "layer": SHOT_LAYER,
        "components": [{"type": "Rigidbody", "fields": {"mass": 1.0, "drag": 0.0, "useGravity": False}},
                       {"type": "SphereCollider", "fields": {"isTrigger": True, "radius": BALL_RADIUS}},
                       {"type": "BallActor", "fields": {"model": "root/Model",
                                                        "maxFlightSeconds": BALL_FLIGHT_SECONDS,
                                                        "playAreaRadius": 60.0, "splashRadius": SPLASH_RADIUS,
                                                        "splashShare": SPLASH_SHARE,
                                                        "ignoreOtherShots": True}}],
        "children": [shape("Model", "Sphere", "ball", scale=[2 * BALL_RADIUS] * 3)]}})


def turret(i):
    lid = f"laser{i}"
    return {
        "name": f"Laser_{i}", "id": lid, "transform": {"position": [turret_x(i), 0, 0]},
        "components": [
            {"type": "LaserComponentsHelper", "fields": {
                "laserDataSO": f"data/lasers/laser_{i}.json", "LaserActor": lid, "LaserMovementActor": f"{lid}/Body",
                "LaserAttackActor": lid, "unlockLaserCanvasActor": lid, "levelUpParticle": f"{lid}_levelUp",
                "laserModel": f"{lid}/Body/Pivot/Model", "laserMeshRenderer": f"{lid}/Body/Pivot/Model",
                "lookAtCameraActor": f"{lid}/UnlockCanvas", "upgradeColors": UPGRADE_COLORS, "LaserID": i}},
            {"type": "LaserActor", "fields": {"laserComponentsHelper": lid, "UnlockCost": UNLOCK_COSTS[i]}},
            {"type": "UnlockLaserCanvasActor", "fields": {
                "canvas": f"{lid}/UnlockCanvas", "holder": f"{lid}/UnlockCanvas/Holder", "layerMask": [TAP_LAYER],
                "costText": f"{lid}/UnlockCanvas/Holder/txt_Cost"}},
            {"type": "LaserAttackActor", "fields": {
                "normalLaserColors": NORMAL_LASER_COLORS, "laserComponentsHelper": lid,
                "laserLineRenderer": f"{lid}/Body/Beam", "laserStartTransform": f"{lid}/Body/Muzzle"}}],
        "children": [
            shape("Base", "Cylinder", "turret_base", pos=(0, -0.6, 0), scale=(1.1, 0.3, 1.1)),
            {"name": "Body", "transform": {"position": [0, MUZZLE_HEIGHT, 0]},
             "components": [{"type": "LaserMovementActor", "fields": {
                 "laserComponentsHelper": lid, "modelPivot": f"{lid}/Body/Pivot",
                 "cameraFollowTransform": f"{lid}/CameraTarget"}}],
             "children": [
                 {"name": "Pivot", "children": [
                     shape("Model", "Cylinder", "turret_body", scale=(0.8, 0.9, 0.8),
                           extra_materials=("turret_accent",)),
                     shape("Cap", "Sphere", "turret_pivot", pos=(0, 0.5, 0), scale=(0.55, 0.55, 0.55)),
                     shape("Barrel", "Cube", "turret_barrel", pos=(0, 0, 0.55), scale=(0.22, 0.22, 0.8))]},
                 {"name": "Muzzle", "transform": {"position": [0, 0, MUZZLE_FORWARD]}},
                 {"name": "Beam", "components": [
                     {"type": "LineRenderer", "fields": {"materials": ["materials/beam.json"], "width": 0.05}}]}]},
            {"name": "CameraTarget"},
            {"name": "TapTarget", "layer": TAP_LAYER,
             "components": [{"type": "BoxCollider", "fields": {"size": [1.4, 1.6, 1.4]}}]},
            {"name": "LevelUp", "transform": {"position": [0, 0.6, 0]},
             "components": [{"type": "ParticleSystem", "fields": {
                 "duration": 0.4, "loop": False, "playOnAwake": False, "emissionRate": 100, "startSpeed": 3.0,
                 "startLifetime": 0.5, "color": UPGRADE_COLORS[1]}},
                 {"type": "MineParticleActor", "id": f"{lid}_levelUp",
                  "fields": {"IsManuelAvailable": True, "vfx_particle": f"{lid}/LevelUp"}}]},
            {"name": "UnlockCanvas", "transform": {"position": [0, 1.6, 0]},
             "components": [{"type": "Canvas", "fields": {"renderMode": "WorldSpace"}},
                            {"type": "RectTransform", "fields": {"sizeDelta": [2.4, 1.2]}},
                            {"type": "LookAtCameraActor", "fields": {"holder": f"{lid}/UnlockCanvas/Holder"}}],
             "children": [{"name": "Holder", "components": [
                 {"type": "RectTransform", "fields": {"sizeDelta": [2.4, 1.2]}},
                 {"type": "Image", "fields": {"sprite": "panel", "color": PANEL_TINT, "raycastTarget": False}}],
                 "children": [{"name": "txt_Cost", "components": [
                     {"type": "RectTransform", "fields": {"sizeDelta": [2.4, 0.6]}},
                     {"type": "Label", "fields": {"fontSize": 0.4, "color": TEXT_GOLD, "raycastTarget": False}}]}]}]},
        ]}


def virtual_camera(i):
    return {"name": f"vcam_{i}", "id": f"vcam{i}", "transform": {"rotation": MIN_ZOOM["rotation"]},
            "components": [{"type": "VirtualCamera", "fields": {
                "priority": 11 if i == 0 else 1, "follow": f"laser{i}/CameraTarget",
                "lens": {"fieldOfView": MIN_ZOOM["fov"]},
                "body": {"followOffset": MIN_ZOOM["offset"], "damping": MIN_ZOOM["damping"]}}}]}


UPGRADE_NAMES = {"Income": "INCOME", "Power": "POWER", "AttackCapacity": "SHOTS", "TurnSpeed": "TURN",
                 "FireRate": "RATE"}
# What each card buys, in a few words under its name.
UPGRADE_INFO = {"Income": "more money a hit", "Power": "harder hits", "AttackCapacity": "hits splash nearby",
                "TurnSpeed": "spin & fire faster", "FireRate": "fire faster"}
# A hit's splash on the blocks round it, bought with SHOTS (radius factor f: 1 at the first
# level, 1.45 at the last): the blocks within SPLASH_RADIUS x f metres share
# SPLASH_SHARE x (f - 1) of its damage, so none at first and 90% at the last level.
SPLASH_RADIUS = 1.2
SPLASH_SHARE = 2.0


def upgrade_button(kind, index):
    name = f"btn_Upgrade_{kind}"
    return button(name, pos=(-440 + 220 * index, UPGRADE_ROW_Y), size=(200, 240), sprite="button_affordable",
                  extra=[{"type": "UpgradeMenuActor", "fields": {
                      "upgradeType": kind, "img_menu": name, "enoughMoneySprite": "button_affordable",
                      "notEnoughMoneySprite": "button_dear", "txt_price": f"{name}/txt_Price",
                      "txt_level": f"{name}/txt_Level", "holder": name, "btn_Buy": name}}],
                  children=[label("txt_Name", UPGRADE_NAMES[kind], pos=(0, 88), size=(200, 44), font=28, id=f"{name}_name"),
                            label("txt_Info", UPGRADE_INFO[kind], pos=(0, 52), size=(196, 30), font=19,
                                  id=f"{name}_info"),
                            label("txt_Level", "", pos=(0, 0), size=(200, 50), font=32, id=f"{name}_level"),
                            label("txt_Price", "", pos=(0, -80), size=(200, 50), font=32, id=f"{name}_price")])


def menu_button(name, text):
    return button(name, pos=(0, MENU_BUTTON_Y), size=(380, 130), sprite="button",
                  children=[label(f"txt_{name}", text, size=(380, 130), font=60, color=TEXT_DARK,
                                  id=f"{name}_text")])


def hud():
    ui_fields = {
        "menu_Home": "menu_Home", "menu_InGame": "menu_InGame", "menu_Success": "menu_Success",
        "menu_Fail": "menu_Fail", "pnl_Header": "pnl_Header", "btn_Play": "btn_Play", "btn_Continue": "btn_Continue",
        "btn_Retry": "btn_Retry", "txt_Level": "txt_Level", "obj_LevelCompleted": "obj_LevelCompleted",
        "txt_money": "txt_money", "infoText": "txt_Info", "mineNumberText": "txt_MineNumber",
        "positiveColor": "#7CFC00", "negativeColor": "#ff4d4d"}
    kinds = ["Income", "Power", "AttackCapacity", "TurnSpeed", "FireRate"]
    full = dict(anchor_min=(0, 0), anchor_max=(1, 1))
    return {"name": "Canvas", "id": "canvas",
            "components": [{"type": "Canvas", "fields": {"referenceResolution": list(UI_REFERENCE),
                                                          "matchWidthOrHeight": 0.5}},
                           {"type": "RectTransform"},
                           {"type": "GameUiActor", "fields": ui_fields}],
            "children": [
                ui("pnl_Header", (0, 1), (1, 1), (0, 140), (0, -70), children=[
                    label("txt_Level", "LEVEL 1", outline=True),
                    label("txt_MineNumber", "MINE 1", pos=(0, -70), size=(360, 60), font=36, color=TEXT_GOLD, outline=True)]),
                panel("pnl_Money", (1, 1), None, (360, 90), (-200, -190), children=[
                    label("txt_money", "<sprite=2> 0", size=(360, 90), font=52)]),
                ui("menu_Home", **full, children=[
                    panel("pnl_Title", pos=(0, 480), size=(820, 200), children=[
                        label("txt_Title", "QUARRYBEAM", size=(800, 120), font=96, color=TEXT_GOLD)]),
                    menu_button("btn_Play", "PLAY")]),
                ui("menu_InGame", **full),
                ui("menu_Success", **full, children=[
                    panel("pnl_Success", pos=(0, 170), size=(820, 160), children=[
                        label("txt_Success", "LEVEL COMPLETED", size=(800, 100), font=64, color=TEXT_GOLD)]),
                    menu_button("btn_Continue", "CONTINUE")]),
                ui("menu_Fail", **full, children=[
                    panel("pnl_Fail", pos=(0, 170), size=(820, 160), children=[
                        label("txt_Fail", "LEVEL FAILED", size=(800, 100), font=64, color="#ff8fa3")]),
                    menu_button("btn_Retry", "RETRY")]),
                label("txt_Info", "", pos=(0, 300), size=(800, 90), font=52, outline=True),
                ui("pnl_Combo", pos=(0, 420), size=(500, 100),
                   components=[{"type": "ComboUiActor", "fields": {"holder": "pnl_Combo",
                                                                    "txt_combo": "txt_Combo"}}],
                   children=[label("txt_Combo", "", size=(500, 100), font=44, color=TEXT_GOLD, outline=True)]),
                ui("pnl_Upgrade", **full, components=[{"type": "UpgradeMenuController", "fields": {
                    "upgradeMenuActors": [f"btn_Upgrade_{k}" for k in kinds], "menu": "pnl_Upgrade",
                    "redPopup": "img_UpgradeMarker", "holder": "pnl_UpgradeHolder",
                    "btn_UpgradeMenu": "btn_UpgradeMenu", "btn_UpgradeClose": "btn_UpgradeClose"}}], children=[
                    button("btn_UpgradeMenu", anchor=(0, 0), pos=(130, 130), size=(180, 180), sprite="button",
                           children=[label("txt_UpgradeMenu", "<sprite=3>", pos=(0, 20), size=(160, 90), font=72,
                                           color=TEXT_DARK),
                                     label("txt_UpgradeMenuName", "UPGRADE", pos=(0, -45), size=(170, 50), font=30,
                                           color=TEXT_DARK),
                                     ui("img_UpgradeMarker", (1, 1), None, (48, 48), (-20, -20), active=False,
                                        components=[{"type": "Image", "fields": {"sprite": "circle",
                                                                                  "color": "#ef476f",
                                                                                  "raycastTarget": False}}])]),
                    # Closed at load so the home screen shows the field; the opener shows it.
                    ui("pnl_UpgradeHolder", (0, 0), (1, 0), (0, UPGRADE_PANEL_HEIGHT),
                       (0, UPGRADE_PANEL_BOTTOM + UPGRADE_PANEL_HEIGHT // 2), active=False,
                       components=[{"type": "Image", "fields": {"sprite": "panel", "color": PANEL_TINT}}],
                       children=[*(upgrade_button(k, n) for n, k in enumerate(kinds)),
                                 button("btn_UpgradeClose", anchor=(1, 1), pos=(-60, -60), size=(90, 90),
                                        sprite="circle", color="#ef476f",
                                        children=[label("txt_UpgradeClose", "X", size=(90, 90), font=52)])])]),
                ui("pnl_Unlock", (1, 0), None, (360, 130), (-210, UNLOCK_BOTTOM + 65),
                   components=[{"type": "UnlockMenuActor", "fields": {
                       "costText": "txt_UnlockCost", "image": "btn_Unlock", "enoughMoneySprite": "button_affordable",
                       "notEnoughMoneySprite": "button_dear", "btn_Unlock": "btn_Unlock"}}],
                   children=[button("btn_Unlock", size=(360, 130), sprite="button_dear", children=[
                       label("txt_UnlockName", "UNLOCK", pos=(0, 28), size=(340, 50), font=36),
                       label("txt_UnlockCost", "", pos=(0, -25), size=(340, 60), font=44)])]),
                ui("Joystick", (0.5, 0), None, (JOYSTICK_SIZE, JOYSTICK_SIZE), (0, JOYSTICK_BOTTOM),
                   components=[{"type": "Image", "fields": {"sprite": "circle", "color": [1, 1, 1, 0]}},
                               {"type": "FixedJoystick", "fields": {
                                   "handleRange": 1.0, "deadZone": 0.0, "axisOptions": "Both",
                                   "background": "Joystick/Background", "handle": "Joystick/Background/Handle"}}],
                   children=[ui("Background", size=(JOYSTICK_SIZE, JOYSTICK_SIZE),
                                components=[{"type": "Image", "fields": {"sprite": "ring", "color": [1, 1, 1, 0.7],
                                                                         "raycastTarget": False}}],
                                children=[ui("Handle", size=(JOYSTICK_SIZE // 2.5, JOYSTICK_SIZE // 2.5),
                                             components=[{"type": "Image", "fields": {
                                                 "sprite": "circle", "color": [1, 1, 1, 0.85],
                                                 "raycastTarget": False}}])])]),
                {"name": "obj_LevelCompleted", "id": "obj_LevelCompleted"},
                # Clear until a cleared layer or a won level flashes it; never takes a press.
                ui("img_Flash", anchor_min=(0, 0), anchor_max=(1, 1), components=[
                    {"type": "Image", "fields": {"sprite": "", "color": [1, 1, 1, 0], "raycastTarget": False}},
                    {"type": "CelebrationActor", "fields": {"flash": "img_Flash"}}]),
                settings_menu(),
            ]}


def setting_button(name, pos_y, text, sprite="button", color=TEXT_DARK):
    return button(name, pos=(0, pos_y), size=(600, 130), sprite=sprite,
                  children=[label(f"txt_{name[4:]}", text, size=(580, 130), font=52, color=color, id=f"txt_{name[4:]}")])


def settings_menu():
    """The gear at the top left and the panel it opens, drawn over everything else."""
    full = dict(anchor_min=(0, 0), anchor_max=(1, 1))
    fields = {"btn_Settings": "btn_Settings", "holder": "pnl_Settings", "btn_Sound": "btn_Sound",
              "btn_Music": "btn_Music", "btn_Haptics": "btn_Haptics", "btn_SettingsClose": "btn_SettingsClose",
              "txt_Sound": "txt_Sound", "txt_Music": "txt_Music", "txt_Haptics": "txt_Haptics",
              "btn_ResetProgress": "btn_ResetProgress", "confirmHolder": "pnl_ResetConfirm",
              "btn_ResetConfirm": "btn_ResetConfirm"}
    return ui("Settings", **full, components=[{"type": "SettingsMenuActor", "fields": fields}], children=[
        button("btn_Settings", anchor=(0, 1), pos=(90, -190), size=(110, 110), sprite="gear", color=TEXT_LIGHT),
        # Closed at load; it takes every press while open, so play beneath it stays still.
        ui("pnl_Settings", **full, active=False,
           components=[{"type": "Image", "fields": {"sprite": "panel", "color": [0.04, 0.05, 0.08, 0.88]}}],
           children=[
               label("txt_SettingsTitle", "SETTINGS", pos=(0, 520), size=(800, 120), font=84, color=TEXT_GOLD),
               setting_button("btn_Sound", 330, "SOUND: ON"),
               setting_button("btn_Music", 170, "MUSIC: ON"),
               setting_button("btn_Haptics", 10, "HAPTICS: ON"),
               setting_button("btn_ResetProgress", -200, "RESET PROGRESS", sprite="button_dear", color=TEXT_LIGHT),
               ui("pnl_ResetConfirm", pos=(0, -420), size=(820, 260), active=False, children=[
                   label("txt_ResetWarning", "Money, upgrades, turrets and blocks start over.", pos=(0, 70),
                         size=(820, 70), font=34),
                   button("btn_ResetConfirm", pos=(0, -50), size=(480, 120), sprite="button", color="#ef476f",
                          children=[label("txt_ResetConfirm", "YES, START OVER", size=(470, 120), font=44)])]),
               button("btn_SettingsClose", anchor=(1, 1), pos=(-90, -190), size=(110, 110), sprite="circle",
                      color="#ef476f", children=[label("txt_SettingsClose", "X", size=(110, 110), font=60)])])])


def main_scene():
    ring = [{"targetDirection": d, "index": n}
            for n, d in enumerate([[0, RING_RADIUS], [RING_RADIUS, 0], [0, -RING_RADIUS], [-RING_RADIUS, 0]])]
    levels = {kind: [f"data/levels/{entry[0]}.json" for entry in LEVELS[kind]] for kind in LEVELS}
    manager = lambda name, type_, fields=None: {"name": name, "components": [
        {"type": type_, **({"fields": fields} if fields else {})}]}
    objects = [
        manager("GameManager", "GameManager"),
        manager("LevelManager", "LevelManagerOverride", {
            "tutorialLevels": levels["tutorial"], "orderedLevels": levels["ordered"],
            "randomLevels": levels["random"]}),
        manager("AnalyticsManager", "AnalyticsManager"),
        manager("VibrationManager", "VibrationManager"),
        manager("SoundManager", "SoundManager"),
        manager("SoundCues", "SoundCues"),
        manager("DataManager", "DataManager"),
        manager("LaserManager", "LaserManager"),
        manager("MineDataManager", "MineDataManager", {
            "levelHealthGrowth": LEVEL_HEALTH_GROWTH, "levelEarnGrowth": LEVEL_EARN_GROWTH,
            "levelWonDelay": LEVEL_WON_DELAY}),
        {"name": "PoolManager", "components": [{"type": "PoolManager", "fields": {"CreatablePoolItems": [
            {"PoolItemType": kind, "Prefab": path, "SpawnCount": count, "Parent": "pool"}
            for kind, path, count in POOL]}}]},
        {"name": "Pool", "id": "pool"},
        {"name": "Main Camera", "transform": {"position": [turret_x(0) + MIN_ZOOM["offset"][0], *MIN_ZOOM["offset"][1:]],
                                             "rotation": MIN_ZOOM["rotation"]},
         "components": [{"type": "Camera", "fields": {"isMain": True, "fieldOfView": MIN_ZOOM["fov"]}}]},
        {"name": "CameraController", "components": [
            {"type": "CameraController", "fields": {
                "virtualCameras": [f"vcam{i}" for i in range(TURRETS)],
                "minZoomCameraSystemProperty": MIN_ZOOM, "maxZoomCameraSystemProperty": MAX_ZOOM}},
            {"type": "CameraTargetSetter", "fields": {"targets": [f"laser{i}/CameraTarget"
                                                                  for i in range(TURRETS)]}}],
         "children": [virtual_camera(i) for i in range(TURRETS)]},
        {"name": "EventSystem", "components": [{"type": "EventSystem"}]},
        {"name": "DebugLevelKeys", "components": [{"type": "DebugLevelKeys"}]},
        {"name": "JoystickComboController", "components": [
            {"type": "JoystickComboController", "fields": {"nodes": ring, "joystick": "Joystick"}}]},
        {"name": "SwipeController", "components": [{"type": "SwipeController", "fields": {"joystick": "Joystick"}}]},
        hud(),
        {"name": "Lasers", "children": [turret(i) for i in range(TURRETS)]},
    ]
    write("scenes/main.json", {"scene": "Main", "objects": objects})
    write("resources/GameBase/gameBaseConfig.json", {"TargetFrameRate": 60})


if __name__ == "__main__":
    mine_kinds()
    lasers()
    mine_template()
    for group in LEVELS.values():
        for entry in group:
            level(*entry)
    materials()
    pool_templates()
    main_scene()
