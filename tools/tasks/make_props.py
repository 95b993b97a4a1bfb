#!/usr/bin/env python3
"""Writes the task props (content/resources/Prefabs/Tasks/*.json): stone piles,
rocks with fragments, trees with a falling upper trunk, logs, zones, the
checkpoint gate and bystanders. The outputs are checked in."""
import math, os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenes"))
import scenejson  # noqa: E402  (the shared writer)
OUT = "content/resources/Prefabs/Tasks/"
def mesh(m, params=None, material=None, shadows=True):
    f = {"type": "MeshFilter", "mesh": m}
    if params: f["params"] = params
    r = {"type": "MeshRenderer", "materials": [material]}
    if not shadows: r["castShadows"] = False
    return [f, r]
def model(path):
    return [{"type": "MeshFilter", "model": path}, {"type": "MeshRenderer"}]
def tr(pos=None, rot=None, scale=None):
    t = {}
    if pos: t["position"] = pos
    if rot: t["rotation"] = rot
    if scale: t["scale"] = scale
    return t
def obj(name, comps=None, children=None, t=None, **kw):
    o = {"name": name}
    o.update(kw)
    if t: o["transform"] = t
    if comps: o["components"] = comps
    if children: o["children"] = children
    return o
def pin(color):
    return {"type": "MiniMapItem", "sprite": "UI/Icons/MapPin", "color": color, "size": 26}
def save(name, o):
    scenejson.write(OUT + name + ".json", o)

# Stone pile: the root carries the minimap icon, "Pile" the detector whose
# children are loose stones on layer "Stones", "Heap" the sand mound.
stones = []
import random
rng = random.Random(12)
k = 0
for ring, (r, n) in enumerate([(0.0, 1), (0.7, 5), (1.3, 8)]):
    y = round(-2.4 + math.sqrt(9 - r * r) + 0.12, 2)  # on the heap's cap
    for i in range(n):
        a = 2 * math.pi * i / n + ring * 0.4
        s = round(0.55 + rng.random() * 0.25, 2)
        stones.append(obj("Stone %d" % (k + 1), layer="Stones", t=tr(
            [round(r * math.cos(a), 2), y, round(r * math.sin(a), 2)], [0, round(rng.random() * 360), 0], [s, s, s]),
            comps=model("Models/Stone") + [
                {"type": "SphereCollider", "radius": 0.4, "center": [0, 0.2, 0]},
                {"type": "Rigidbody", "mass": 15, "drag": 0.5, "angularDrag": 2}]))
        k += 1
save("StonePile", obj("Stone Pile", comps=[pin([0.95, 0.75, 0.2, 1])], children=[
    obj("Heap", tag="sand", t=tr([0, 0, 0]), comps=model("Models/SandHeap") + [
        {"type": "SphereCollider", "radius": 3.0, "center": [0, -2.4, 0]}, {"type": "TaskTargetGlow"}]),
    obj("Pile", t=tr([0, 0, 0]), comps=[{"type": "SphereCollider", "isTrigger": True, "radius": 2.2, "center": [0, 0.4, 0]},
                                         {"type": "StoneDetector"}], children=stones),
]))

# Rock: the boulder, its collider, and five fragments under child 0.
frags = []
for i in range(5):
    a = 2 * math.pi * i / 5
    frags.append(obj("Fragment %d" % (i + 1), active=False, t=tr(
        [round(0.55 * math.cos(a), 2), 0.6 + 0.15 * (i % 2), round(0.55 * math.sin(a), 2)], [i * 37, i * 71, i * 13], [0.9, 0.75, 0.8]),
        comps=model("Models/Stone") + [{"type": "SphereCollider", "radius": 0.45, "center": [0, 0.2, 0]}]))
save("Rock", obj("Rock", tag="rock", comps=[
    {"type": "MeshFilter", "model": "Models/Boulder"}, {"type": "MeshRenderer"},
    {"type": "SphereCollider", "radius": 1.15, "center": [0, 0.75, 0]},
    {"type": "RockDrilling"}, {"type": "TaskTargetGlow"}, pin([0.85, 0.85, 0.85, 1])],
    children=[obj("Fragments", children=frags)]))

# Tree to saw: child 0 the stump (tools act on it), child 1 the upper trunk.
save("CuttableTree", obj("Cuttable Tree", comps=[pin([0.3, 0.85, 0.3, 1])], children=[
    obj("Stump", tag="tree", comps=mesh("Cylinder", {"radius": 0.24, "height": 0.6, "segments": 10}, "Materials/Bark") + [
        {"type": "CapsuleCollider", "radius": 0.3, "height": 0.6, "direction": 1},
        # A second of sawing fells it, so the trunk is seen to fall while the
        # task's 3 s bar fills.
        {"type": "TreeCuttingController", "breakingTime": 1}, {"type": "TaskTargetGlow"}],
        t=tr([0, 0.3, 0]),
        children=[obj("Cut", t=tr([0, 0.305, 0]), comps=mesh("Cylinder", {"radius": 0.22, "height": 0.02, "segments": 10}, "Materials/SawnWood"))]),
    obj("Upper Trunk", t=tr([0, 0.62, 0]), comps=model("Models/TreeTop") + [
        {"type": "CapsuleCollider", "radius": 0.3, "height": 2.6, "direction": 1, "center": [0, 1.3, 0]}]),
]))

# Log to grab: layer "Trees", a body, a capsule lying along x, child 0 its mesh.
save("Log", obj("Log", layer="Trees", comps=[
    {"type": "Rigidbody", "mass": 60, "drag": 0.5, "angularDrag": 1},
    {"type": "CapsuleCollider", "radius": 0.3, "height": 4.6, "direction": 0},
    {"type": "TaskTargetGlow"}, pin([0.55, 0.35, 0.2, 1])], children=[
    obj("Mesh", tag="tree", t=tr(None, [0, 0, 90]), comps=mesh("Cylinder", {"radius": 0.3, "height": 4.0, "segments": 12}, "Materials/Log")),
    obj("Ends", comps=model("Models/LogEnds")),
]))

save("Bystander", obj("Bystander", comps=model("Models/Bystander")))

def flat(radius, material):
    return mesh("Cylinder", {"radius": radius, "height": 0.02, "segments": 40}, material, shadows=False)

save("TankZone", obj("Tank Zone", comps=[{"type": "BoxCollider", "isTrigger": True, "size": [6, 3, 6], "center": [0, 1.5, 0]},
                                          {"type": "TankParkingController"}, pin([0.3, 1, 0.4, 1])],
                     children=[obj("Mark", t=tr([0, 0.05, 0]), comps=flat(3.2, "Materials/Zone"))]))
save("DumperZone", obj("Dumper Zone", comps=[{"type": "BoxCollider", "isTrigger": True, "size": [6, 3, 9], "center": [0, 1.5, 0]},
                                              {"type": "DumperParking"}, pin([1, 0.85, 0.2, 1])],
                       children=[obj("Mark", t=tr([0, 0.05, 0], None, [6, 1, 9]), comps=mesh("Box", {"size": [1, 0.02, 1]}, "Materials/Bay", shadows=False))]))
save("DropZone", obj("Drop Zone", comps=[{"type": "BoxCollider", "isTrigger": True, "size": [7, 4, 7], "center": [0, 2, 0]},
                                          {"type": "ClawTreeParking"}, pin([0.3, 0.75, 1, 1])],
                     children=[obj("Mark", t=tr([0, 0.05, 0]), comps=flat(3.6, "Materials/DropZone"))]))
save("Checkpoint", obj("Checkpoint", comps=[{"type": "BoxCollider", "isTrigger": True, "size": [7, 4, 2], "center": [0, 2, 0]},
                                             {"type": "ParkingController"}, pin([1, 0.8, 0.1, 1])],
                       children=[
    obj("Post L", t=tr([-3.6, 1.6, 0]), comps=mesh("Cylinder", {"radius": 0.12, "height": 3.2, "segments": 8}, "Materials/Hazard")),
    obj("Post R", t=tr([3.6, 1.6, 0]), comps=mesh("Cylinder", {"radius": 0.12, "height": 3.2, "segments": 8}, "Materials/Hazard")),
    obj("Banner", t=tr([0, 2.9, 0], [0, 0, 0]), comps=mesh("Quad", {"size": [7.2, 0.9]}, "Materials/Checkpoint", shadows=False)),
    obj("Floor", t=tr([0, 0.05, 0], [0, 0, 0], [7, 1, 2]), comps=mesh("Box", {"size": [1, 0.02, 1]}, "Materials/Checkpoint", shadows=False)),
]))
