#!/usr/bin/env python3
"""Fits the machine prefabs (content/resources/Prefabs/Machines/*.json) with
the task parts: the guidance arrow's script, the scoop bucket's load area and
cutting edge, the drill's and saw's tool tags, the claw's grip and ray frame,
and the truck's load and stone point. Safe to run again: parts already
fitted are left as they are. It runs after make_gameplay.py in
tools/scenes/generate_all.py."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenes"))
import scenejson  # noqa: E402  (the shared writer)

MACHINES = "content/resources/Prefabs/Machines/"


def child(o, path):
    for name in path.split("/") if path else []:
        o = next((c for c in o.get("children", []) if c["name"] == name), None)
        if o is None:
            return None
    return o


def has(o, typ):
    return any(c["type"] == typ for c in o.get("components", []))


def add_comp(o, comp):
    if not has(o, comp["type"]):
        o.setdefault("components", []).append(comp)


def add_child(o, c, first=False):
    if child(o, c["name"]) is None:
        kids = o.setdefault("children", [])
        kids.insert(0, c) if first else kids.append(c)


def arrow(root):
    """The arrow object turns towards the target; its first child is the mesh."""
    a = child(root, "Arrow")
    if a is None or has(a, "PlayerArrowScript"):
        return
    mesh = {"name": "Mesh", "active": False, "components": [c for c in a.get("components", [])]}
    a["components"] = [{"type": "PlayerArrowScript"}]
    a.pop("active", None)
    a["children"] = [mesh] + a.get("children", [])


def scoop(root):
    bucket = child(root, "Upper/Boom/Stick/Bucket")
    stones = [{"name": "Stone %d" % i, "transform": {"position": p, "rotation": [0, 40 * i, 0], "scale": [0.45, 0.45, 0.45]},
               "components": [{"type": "MeshFilter", "model": "Models/Stone"}, {"type": "MeshRenderer"}]}
              for i, p in enumerate([[-0.25, 0, 0.35], [0.2, 0.05, 0.45], [0, 0.1, 0.25], [0.3, 0, 0.2]])]
    load_area = {"name": "Load Area", "transform": {"position": [0, -0.15, 0.45]}, "components": [
        {"type": "BoxCollider", "isTrigger": True, "size": [1.1, 0.7, 0.9]},
        {"type": "ScoopController"}],
        "children": [{"name": "Load", "active": False, "children": stones}] +
                    [{"name": "Point %d" % i, "transform": {"position": p}} for i, p in
                     enumerate([[-0.25, 0.05, -0.1], [0.25, 0.05, -0.1], [-0.2, 0.1, 0.15], [0.2, 0.1, 0.15]], 1)]}
    add_child(bucket, load_area)
    add_child(bucket, {"name": "Edge", "transform": {"position": [0, -0.4, 0.9], "rotation": [60, 0, 0]},
                       "components": [{"type": "SphereCollider", "isTrigger": True, "radius": 0.3},
                                      {"type": "EnableParticlesOnTrigger", "particlesOffset": [0, 0.2, 0]}]})


def tool(root, head, tag):
    h = child(root, "Upper/Boom/Stick/" + head)
    if h is not None:
        h["tag"] = tag


def claw(root):
    base = "Upper/Boom/Stick/Claw/Pulley"
    pulley = child(root, base)
    # The ray of the grip runs along the frame's up axis: down between the jaws,
    # from just under the pulley block so the block's own collider is not in its way.
    add_child(pulley, {"name": "Grip Frame", "transform": {"position": [0, 0, -1.0], "rotation": [-90, 0, 0]}})
    for jaw in ("Front Jaw", "Back Jaw"):
        add_comp(child(pulley, jaw), {"type": "BoxCollider", "center": [0, 0, -0.45], "size": [0.7, 0.12, 0.8]})
    add_comp(root, {"type": "ClawController", "clawPulleyObject": base + "/Grip Frame",
                    "clawFrontObject": base + "/Front Jaw", "clawBackObject": base + "/Back Jaw"})


def truck(root):
    bed = child(root, "Bed")
    add_child(bed, {"name": "Stone Point", "transform": {"position": [0, 0.3, 0]}})
    load = {"name": "Load", "active": False,
            "components": [{"type": "MeshFilter", "model": "Models/SandHeap"}, {"type": "MeshRenderer"}],
            "transform": {"position": [0, 1.45, -0.85], "scale": [0.6, 0.9, 0.85]}}
    # DumperMove shows the truck's last child: the load rides last.
    kids = [c for c in root.get("children", []) if c["name"] != "Load"]
    root["children"] = kids + [load]


FITTERS = {
    "ScoopExcavator": [arrow, scoop],
    "DrillingExcavator": [arrow, lambda r: tool(r, "Drill", "Drill")],
    "CutterExcavator": [arrow, lambda r: tool(r, "Cutter", "Cutter")],
    "ClawExcavator": [arrow, claw],
    "DumperTruck": [arrow, truck],
}


def main():
    for name, fitters in FITTERS.items():
        rel = MACHINES + name + ".json"
        doc = scenejson.read(rel)
        for f in fitters:
            f(doc)
        scenejson.write(rel, doc)


if __name__ == "__main__":
    main()
