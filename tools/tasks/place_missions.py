#!/usr/bin/env python3
"""Puts the ten missions into the gameplay scene (content/scenes/Gameplay.json):
the children of the LevelsController (each mission's task objects, named by
their task kind and laid out in the world), the time budget of each mission
(`bestTime`), the objective text of each mission, and the scoop bucket's
stone point in the truck bed. Everything else in the scene is left as it is.
It runs after make_gameplay.py in tools/scenes/generate_all.py.
"""
import json
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenes"))
import scenejson  # noqa: E402  (the shared writer)

SCENE = "content/scenes/Gameplay.json"
LEVELS = "Game Manager/Levels"
TRUCK = "Machines/Dumper Truck"
SWAMP = (20.0, 22.0)   # centre of the swamp basin (radius 9)
LAKE = (-22.0, 24.0)   # centre of the lake (radius 12)


def v(*p):
    return [round(float(x), 2) for x in p]


def heading(a, b):
    return round(math.degrees(math.atan2(b[0] - a[0], b[2] - a[2])), 1)


def point(name, pos, yaw=0.0):
    return {"name": name, "transform": {"position": v(*pos), "rotation": [0, yaw, 0]}}


def inst(name, prefab, pos, yaw=0.0, **kw):
    o = {"name": name, "prefab": "Prefabs/Tasks/" + prefab, "transform": {"position": v(*pos), "rotation": [0, yaw, 0]}}
    o.update(kw)
    return o


def marker(pos):
    return {"name": "Marker", "transform": {"position": v(pos[0], 3.2, pos[2])},
            "components": [{"type": "MeshFilter", "mesh": "Sphere", "params": {"radius": 0.35}},
                           {"type": "MeshRenderer", "materials": ["Materials/Checkpoint"], "castShadows": False}]}


def scoop(start, pile, truck_at):
    """0 start, 1 pile site (its child 1 the marker over the pile), 2 the drop marker, 3 where the truck stands."""
    return ("Scoop", [{"type": "ScoopTaskController", "hasStartingPoint": True},
                      {"type": "MyTaskCharacterController", "m_Characters": [
                          {"m_CharacterObject": TRUCK, "m_CharacterTransform": "@/Truck Point"}]}],
            [point("Start", start, heading(start, pile)),
             {"name": "Pile Site", "children": [inst("Stone Pile", "StonePile", pile), marker(pile)]},
             {"name": "Drop Marker", "components": [
                 {"type": "MeshFilter", "mesh": "Cylinder", "params": {"radius": 1.1, "height": 0.04, "segments": 24}},
                 {"type": "MeshRenderer", "materials": ["Materials/Zone"], "castShadows": False}]},
             point("Truck Point", truck_at, heading(start, pile) + 90)])


def dumper(start, bay, yaw=None):
    yaw = heading(start, bay) if yaw is None else yaw
    return ("DumperMove", [{"type": "DumperMoveTaskController", "hasStartingPoint": True}],
            [point("Start", start, yaw), inst("Unloading Bay", "DumperZone", bay, heading(start, bay),
                                              components=[{"type": "ParkingParentScript"}])])


def tankmove(zone, gates=()):
    kids = [point("Start", [0, 0, 0])]
    for i, g in enumerate(gates):
        nxt = "Checkpoint %d" % (i + 2) if i + 1 < len(gates) else "Parking Zone"
        ahead = gates[i + 1] if i + 1 < len(gates) else zone
        kids.append(inst("Checkpoint %d" % (i + 1), "Checkpoint", g, heading(g, ahead), active=(i == 0), overrides={
            ".": {"components": {"ParkingController": {"eventOnTrigger": [
                {"target": "@/" + nxt, "type": "GameObject", "method": "SetActive", "arg": True}]}}}}))
    kids.append(inst("Parking Zone", "TankZone", zone, 0, active=not gates))
    return ("TankMove", [{"type": "TankMoveTaskController", "hasStartingPoint": False}], kids)


def drilling(start, rock):
    return ("Drilling", [{"type": "DrillingTaskController", "hasStartingPoint": True}],
            [point("Start", start, heading(start, rock)), inst("Rock", "Rock", rock, 0, components=[{"type": "ParkingParentScript"}])])


def cutter(start, tree):
    # The task object stands at the tree: the guidance arrow points at the task itself.
    rel = [start[0] - tree[0], 0, start[2] - tree[2]]
    return ("Cutter", [{"type": "CutterTaskController", "hasStartingPoint": True}],
            [point("Start", rel, heading(start, tree)), inst("Tree", "CuttableTree", [0, 0, 0])], tree)


def claw(start, log, drop, people=()):
    """0 start, 1 the log (with its bystanders), 2 the drop zone. The log lies across the approach
    line: the grapple's jaws close fore and aft of the machine, so they take it by its sides."""
    log_obj = inst("Log", "Log", [log[0], 0.35, log[2]], heading(start, log), components=[
        {"type": "ParkingParentScript"},
        {"type": "MyTaskCharacterController",
         "m_Characters": [{"m_CharacterObject": "@/Bystander %d" % (i + 1)} for i in range(len(people))]}])
    kids = [point("Start", start, heading(start, log)), log_obj, inst("Drop Zone", "DropZone", drop, 0, active=False)]
    for i, p in enumerate(people):
        kids.append(inst("Bystander %d" % (i + 1), "Bystander", p, heading(p, log), active=False))
    return ("Claw", [{"type": "ClawTaskController", "hasStartingPoint": True}], kids)


S = lambda dx, dz: [SWAMP[0] + dx, 0, SWAMP[1] + dz]
L = lambda dx, dz: [LAKE[0] + dx, 0, LAKE[1] + dz]

# (budget in seconds, objective, tasks)
MISSIONS = [
    (150, "Drive to the stone pile, switch to crane mode, curl the bucket into the stones and tip them into the truck's bed.",
     [scoop([0, 0, -6], [0, 0, 5], [4.8, 0, 4])]),
    (120, "Drive the loaded dumper truck to the yellow unloading bay and stop inside it.",
     [dumper([13, 0, -4], [7, 0, 16])]),
    (240, "Load the truck with stones, then drive it to the unloading bay.",
     [scoop([20, 0, -16], [20, 0, -6], [24.8, 0, -7]), dumper([24.8, 0, -7], [26, 0, -34], 180)]),
    (210, "Take the drilling excavator to the rock, switch to crane mode, lower the drill onto it and drill until it breaks. "
          "Then drive through the checkpoint to the parking zone.",
     [drilling([-9, 0, -4], [-9, 0, -13]), tankmove([14, 0, -22], [[0, 0, -20]])]),
    (210, "Drive the cutter to the marked tree and saw it down. Then park in the green zone.",
     [cutter([9, 0, -6], [12, 0, -15]), tankmove([32, 0, 2], [[22, 0, -8]])]),
    (240, "Drive the claw up to the log, open the grapple, lower it over the log and close both jaws on it. "
          "Then carry the log to the blue drop zone.",
     [claw([-14, 0, 4], [-6, 0, 10], [-20, 0, -6], [[-3, 0, 12], [-8, 0, 13]])]),
    (420, "Load the truck and haul the stones to the bay. Then break the rock by the swamp and drive the driller "
          "across the swamp to the zone.",
     [scoop([30, 0, -8], [30, 0, 2], [34.8, 0, 1]), dumper([34.8, 0, 1], [38, 0, 20], 0),
      drilling([30, 0, 30], [32, 0, 38]), tankmove(S(-4, 24), [S(2, 0), S(-4, 12)])]),
    (420, "Fell the tree, carry the log to the drop zone, then take the claw excavator across the lake to the far shore.",
     [cutter([-6, 0, 26], [-4, 0, 34]), claw([-4, 0, 22], [-2, 0, 30], [4, 0, 38], [[2, 0, 28]]),
      tankmove(L(-20, 0), [L(10, 0), L(-8, 0)])]),
    (480, "Break the rock, drive the driller through the swamp, then load the truck and haul the stones to the bay.",
     [drilling([12, 0, -10], [18, 0, -2]), tankmove(S(0, 20), [S(0, -10), S(0, 4)]),
      scoop([-2, 0, -14], [-2, 0, -4], [2.8, 0, -5]), dumper([2.8, 0, -5], [-16, 0, -28], 200)]),
    (600, "The big job: fell the tree, move the log to the drop zone, cross the lake with the claw, "
          "then load the truck and haul the stones to the bay.",
     [cutter([-30, 0, -2], [-30, 0, 6]), claw([-28, 0, -4], [-24, 0, 4], [-36, 0, -10], [[-20, 0, 6], [-27, 0, 9]]),
      tankmove(L(0, 20), [L(0, -14), L(0, 4)]), scoop([6, 0, -12], [6, 0, -2], [10.8, 0, -3]),
      dumper([10.8, 0, -3], [24, 0, -26], 160)]),
]


def task_objects(level, tasks):
    out = []
    for k, t in enumerate(tasks, 1):
        kind, comps, kids = t[0], t[1], t[2]
        name = "Task %d %s" % (k, kind)
        path = "%s/Level %d/%s" % (LEVELS, level, name)
        o = {"name": name, "active": False, "components": comps, "children": kids}
        if len(t) > 3:
            o["transform"] = {"position": v(*t[3])}
        out.append(json.loads(json.dumps(o).replace('"@/', '"' + path + "/")))
    return out


def find(objs, path):
    names = path.split("/")
    o = next((x for x in objs if x.get("name") == names[0]), None)
    for n in names[1:]:
        o = next((c for c in (o or {}).get("children", []) if c.get("name") == n), None)
    return o


def main():
    scene = scenejson.read(SCENE)
    objs = scene["objects"]
    levels = find(objs, LEVELS)
    levels["children"] = [{"name": "Level %d" % (i + 1), "active": False, "children": task_objects(i + 1, tasks)}
                          for i, (_, _, tasks) in enumerate(MISSIONS)]
    for c in levels["components"]:
        if c["type"] == "LevelsController":
            c["bestTime"] = [b for b, _, _ in MISSIONS]
    objective = find(objs, "Canvas/Objective")
    for i, (_, text, _) in enumerate(MISSIONS):
        panel = find(objective.get("children", []), "Level %d/Text" % (i + 1)) if objective else None
        for c in (panel or {}).get("components", []):
            if c["type"] == "Text":
                c["text"] = text
    scoop_tank = find(objs, "Machines/Scoop Excavator")
    if scoop_tank is not None:
        ov = scoop_tank.setdefault("overrides", {})
        ov["Upper/Boom/Stick/Bucket/Load Area"] = {"components": {"ScoopController": {
            "StoneParkingInDumperTransform": TRUCK + "/Bed/Stone Point"}}}
    scenejson.write(SCENE, scene)


if __name__ == "__main__":
    main()
