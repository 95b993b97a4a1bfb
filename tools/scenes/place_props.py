#!/usr/bin/env python3
"""Puts the world props into the scenes the earlier generators wrote: the
computer-driven trucks and their routes, skid marks, the menus' orbit
cameras, spinners, pulses, meters, relays, pop-up effects, markers and the
frame-rate display. Runs last in the chain (it reads every scene back) and
writes the two truck prefabs.

Where things stand is chosen to keep clear of the missions: the gameplay
trucks loop on a haul road south of the site, at least 14 m from every
mission's work area, zone and route (those reach z = -34 at the south), and
nothing placed in the gameplay scene draws random numbers, so a recorded
session plays the same with the props in.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import make_gameplay  # noqa: E402  (the terrain's heights)
import scenejson  # noqa: E402  (the shared writer)

HAULER = "Prefabs/Props/AiHauler"
RUNNER = "Prefabs/Props/AiRunner"


# ---------------------------------------------------------------- helpers


def node(name, components=None, children=None, transform=None, active=True, tag=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if transform:
        o["transform"] = transform
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def rect(anchor_min, anchor_max, pivot, size, pos):
    return {"type": "RectTransform", "anchorMin": anchor_min, "anchorMax": anchor_max, "pivot": pivot,
            "sizeDelta": size, "anchoredPosition": pos}


def centred(size, pos, anchor=(0.5, 0.5)):
    a = list(anchor)
    return rect(a, a, [0.5, 0.5], size, pos)


def full():
    return rect([0, 0], [1, 1], [0.5, 0.5], [0, 0], [0, 0])


def call(target, type_, method, arg=None):
    c = {"target": target, "type": type_, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def mesh(kind, params, material, shadows=True):
    return [{"type": "MeshFilter", "mesh": kind, "params": params},
            {"type": "MeshRenderer", "materials": [material], "castShadows": shadows}]


def child(o, path):
    for name in path.split("/"):
        o = next(c for c in o.get("children", []) if c.get("name") == name)
    return o


def root(scene, name):
    return next(o for o in scene["objects"] if o.get("name") == name)


def component(o, type_):
    return next(c for c in o.get("components", []) if c["type"] == type_)


# ---------------------------------------------------------------- trucks


def truck(name, drivers):
    """A two-axle haul truck on the car physics (the dumper truck's models,
    in its own colours), lamp beacon on the cab, tyre marks on every wheel.
    No bed trigger and no tag: mission rules never take it for theirs."""
    wheels = []
    for wname, x, z, steer in (("Wheel FL", -1.05, 1.7, True), ("Wheel FR", 1.05, 1.7, True),
                               ("Wheel RL", -1.05, -1.5, False), ("Wheel RR", 1.05, -1.5, False)):
        wheels.append(node(wname, [
            {"type": "WheelCollider", "radius": 0.6, "suspensionDistance": 0.3, "steer": steer, "handbrake": not steer,
             "model": wname + "/Pivot"},
            {"type": "WheelSkidmarks"}],
            [node("Pivot", children=[node("Tyre", [{"type": "MeshFilter", "model": "Models/Machines/DumperWheel"},
                                                    {"type": "MeshRenderer"}])])],
            transform={"position": [x, 0.6, z]}))
    hauler = "Materials/Props/Hauler"
    return node(name, [
        {"type": "Rigidbody", "mass": 1800, "automaticCenterOfMass": False, "centerOfMass": [0, 0.6, 0]},
        {"type": "CarController", "maxEngineForce": 8000, "maxSpeed": 34, "engineRunning": False},
        {"type": "EnableRccController"},
    ] + drivers, [
        node("Chassis", [{"type": "MeshFilter", "model": "Models/Machines/DumperChassis"},
                         {"type": "MeshRenderer", "materials": ["Materials/MachineDark", hauler]},
                         {"type": "BoxCollider", "center": [0, 0.9, 0], "size": [1.8, 0.4, 5.2]},
                         {"type": "BoxCollider", "center": [0, 1.75, 1.9], "size": [2.2, 1.3, 1.5]}]),
        node("Bed", [{"type": "MeshFilter", "model": "Models/Machines/DumperBed"},
                     {"type": "MeshRenderer", "materials": ["Materials/MachineSteel"] * 5},
                     {"type": "BoxCollider", "center": [0, 0.5, 0], "size": [2.4, 1.1, 3.4]}],
             transform={"position": [0, 1.35, -0.85]}),
        # The beacon holder stands upright whatever the truck does on a slope;
        # the lamp inside it turns.
        node("Beacon", [{"type": "StayVertical"}], [
            node("Base", mesh("Cylinder", {"radius": 0.14, "height": 0.08, "segments": 12}, "Materials/MachineDark",
                              shadows=False)),
            node("Lamp", mesh("Box", {"size": [0.22, 0.16, 0.1]}, "Materials/Lamp", shadows=False) + [{"type": "Rotate"}],
                 transform={"position": [0, 0.1, 0]}),
        ], transform={"position": [0, 2.45, 2.1]}),
    ] + wheels)


def hauler_prefab():
    return truck("AI Hauler", [{"type": "AICarControllerVuxel", "nextWaypointPassRadius": 9, "wideRayLength": 14,
                                "tightRayLength": 16, "sideRayLength": 3}])


def runner_prefab():
    return truck("AI Runner", [{"type": "VehicleParent"}, {"type": "VehicleAssist"},
                               {"type": "FollowAIVuxel", "followDistance": 4, "rollResetTime": 3}])


def route(name, points, marker_material, extra=None):
    """A looped waypoint path with its route markers (seen only while laying
    the route out: each marker hides its own mesh when the game starts)."""
    markers = [node("Point %d" % (i + 1), mesh("Cylinder", {"radius": 0.35, "height": 1.2, "segments": 10},
                                                marker_material, shadows=False) + [{"type": "Waypoint"}],
                    transform={"position": p}) for i, p in enumerate(points)]
    return node(name, [{"type": "WaypointPath", "loop": True}, {"type": "WeaponSystemWaypointManager"}] + (extra or []),
                markers)


def debug_hud():
    """The frame-rate display: F3 or the DebugHUD setting shows it (never in
    release builds)."""
    return node("Debug HUD", [{"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5,
                               "sortOrder": 90},
                              {"type": "DebugHUD", "debugHUD": "Debug HUD/Panel", "text": "Debug HUD/Panel/Fps"}], [
        node("Panel", [rect([0.5, 1], [0.5, 1], [0.5, 1], [180, 34], [0, 0]),
                       {"type": "Image", "sprite": "UI/Panels/Dark", "imageType": "Sliced", "color": "#000000A0",
                        "raycastTarget": False}], [
            node("Fps", [full(), {"type": "Text", "text": "", "fontSize": 24, "color": "#7CFF6B",
                                  "alignment": "MiddleCenter", "fontStyle": "Bold", "raycastTarget": False}])],
             active=False)])


# ---------------------------------------------------------------- gameplay

# Two haul roads, one truck each: a loop in the foothills north of the site
# (given as angle from +z and distance from the site's centre at (0, 10))
# and one south of it (x, z). Both keep 15 m or more from every mission's
# zones and routes even where a truck cuts a corner. One truck a road, and no
# trigger on them: trucks meeting each other or a trigger would come and go
# in the physics world's contact pairs while a mission plays, and its
# machines' contacts would then be solved in another order.
HAUL_ROAD = [(-35, 72), (-12, 73), (12, 73), (35, 72), (30, 64), (0, 63), (-30, 64)]
QUARRY_ROAD = [(-10, -55), (14, -55), (36, -60), (26, -71), (0, -72), (-10, -66)]


def on_ground(x, z, lift):
    return [round(x, 2), round(make_gameplay.height(x, z) + lift, 3), round(z, 2)]


def haul_point(angle, radius, lift=0.6):
    a = math.radians(angle)
    return on_ground(radius * math.sin(a), 10 + radius * math.cos(a), lift)


def truck_between(prefab, name, route_name, points, start, overrides=None):
    """A truck halfway from waypoint start - 1 to waypoint start, facing it."""
    pa, pb = points[start - 1], points[start]
    mid = on_ground((pa[0] + pb[0]) / 2, (pa[2] + pb[2]) / 2, 1.4)
    yaw = round(math.degrees(math.atan2(pb[0] - pa[0], pb[2] - pa[2])) % 360, 1)
    fields = {"waypointsContainer": route_name, "currentWaypoint": start}
    fields.update(overrides or {})
    return {"prefab": prefab, "name": name, "transform": {"position": mid, "rotation": [0, yaw, 0]},
            "overrides": {".": {"components": {"AICarControllerVuxel": fields}}}}


def gameplay(scene):
    objs = scene["objects"]
    objs.append(node("Skidmarks", [{"type": "Skidmarks", "capacity": 1024, "width": 0.45}]))
    haul = [haul_point(a, r) for a, r in HAUL_ROAD]
    quarry = [on_ground(x, z, 0.6) for x, z in QUARRY_ROAD]
    objs.append(route("Haul Road", haul, "Materials/Hazard"))
    objs.append(route("Quarry Road", quarry, "Materials/Hazard"))
    objs.append(truck_between(HAULER, "Haul Truck 1", "Haul Road", haul, 1, {"nextWaypointPassRadius": 7}))
    objs.append(truck_between(HAULER, "Haul Truck 2", "Quarry Road", quarry, 1, {"nextWaypointPassRadius": 7}))
    # A site camera on a pole that keeps watching the loading excavator.
    objs.append(node("Site Camera", [], [
        node("Pole", mesh("Cylinder", {"radius": 0.09, "height": 5, "segments": 10}, "Materials/MachineSteel"),
             transform={"position": [0, 2.5, 0]}),
        node("Head", [{"type": "LookAtScript", "target": "Machines/Scoop Excavator"}], [
            node("Body", mesh("Box", {"size": [0.34, 0.3, 0.7]}, "Materials/MachineDark")),
            node("Lens", mesh("Cylinder", {"radius": 0.1, "height": 0.08, "segments": 12}, "Materials/Glass",
                              shadows=False), transform={"position": [0, 0, 0.38], "rotation": [90, 0, 0]}),
        ], transform={"position": [0, 5.1, 0]}),
    ], transform={"position": [-30, 0, -22]}))

    canvas = root(scene, "Canvas")
    screens = child(canvas, "Screens")
    # Pop-up effects over the end screens: stars burst and confetti falls.
    pops = []
    for i, (x, y) in enumerate(((-600, 140), (600, 160), (0, 425))):
        pops.append(node("Star_%d" % (i + 1), [
            centred([170, 170], [x, y]),
            {"type": "Image", "sprite": "UI/Icons/StarFull", "color": "#FFD640", "raycastTarget": False,
             "preserveAspect": True},
            {"type": "TweenAnimation", "animation": "scale", "endValue": [1.35], "duration": 0.45, "ease": "OutBack",
             "loops": 2, "loopType": "yoyo",
             "onComplete": [call("Canvas/Pops/Star_%d" % (i + 1), "DisableObjectAfterAnimation", "DisableObject")]},
            {"type": "DisableObjectAfterAnimation", "objectToDisable": "Canvas/Pops/Star_%d" % (i + 1)}], active=False))
    # A name without "_" is a group of its own: the screen's flash.
    pops.append(node("Flash", [
        full(), {"type": "Image", "color": [1, 0.95, 0.7, 0.35], "raycastTarget": False},
        {"type": "TweenAnimation", "animation": "fade", "endValue": [0], "duration": 0.5, "ease": "OutQuad",
         "onComplete": [call("Canvas/Pops/Flash", "DisableObjectAfterAnimation", "DisableObject")]},
        {"type": "DisableObjectAfterAnimation", "objectToDisable": "Canvas/Pops/Flash"}], active=False))
    canvas["children"].append(node("Pops", [full(), {"type": "GamePops", "popsParent": "Canvas/Pops"}], pops))
    # Every star at once: nothing in this scene draws from the random
    # sequence the missions' stones use.
    celebrate = [call("Canvas/Pops", "GamePops", "PlayEveryPop", "Star"),
                 call("Canvas/Pops", "GamePops", "PlayEveryPop", "Flash")]
    child(screens, "Level Complete")["components"].append({"type": "EnableDisableScript", "whenIEnable": celebrate})
    child(screens, "Last Level Complete")["components"].append({"type": "EnableDisableHelper", "onEnable": celebrate})
    # The next mission's button pulses on the end screen.
    child(screens, "Level Complete/Panel/Next/Label")["components"].append({"type": "Pulsator"})
    # The minimap stands down under the pause screen (and comes back with play).
    child(screens, "Pause")["components"].append({"type": "PanelSetting", "obj": "Canvas/HUD/MiniMap"})
    objs.append(debug_hud())
    return scene


def dumper_with_skidmarks(prefab):
    for c in prefab["children"]:
        if c["name"].startswith("Wheel ") and not any(x["type"] == "WheelSkidmarks" for x in c["components"]):
            c["components"].append({"type": "WheelSkidmarks"})
    return prefab


# ---------------------------------------------------------------- menus

BACK_LOT = [[-16, 0.5, 28], [0, 0.5, 25], [16, 0.5, 28], [20, 0.5, 40], [0, 0.5, 46], [-20, 0.5, 40]]


def arena_menu(scene):
    objs = scene["objects"]
    cam = root(scene, "Main Camera")
    # The garage preview: drag anywhere off the panels to look round the bike.
    cam["components"].append({"type": "MouseOrbitScript", "target": "Stage/Turntable", "distance": 8.3,
                              "offset": [0.6, 1.1, 0], "xSpeed": 120, "ySpeed": 60, "yMinLimit": 2, "yMaxLimit": 28,
                              "eventTrigger": "Canvas/Vignette"})
    canvas = root(scene, "Canvas")
    vignette = child(canvas, "Vignette")
    component(vignette, "Image")["raycastTarget"] = True
    vignette["components"].append({"type": "EventTrigger"})
    objs.append(node("Skidmarks", [{"type": "Skidmarks", "capacity": 512, "width": 0.45}]))
    # Behind the stage, in the fog: a yard where two trucks do their rounds.
    # (It starts beyond the stage's floor disc, 16 m round, so the two never
    # fight over the same pixels.)
    objs.append(node("Back Lot", [{"type": "BoxCollider", "size": [90, 1, 50], "center": [0, -0.5, 0]}], [
        node("Floor", mesh("Plane", {"size": [90, 50]}, "Materials/ArenaFloor")),
    ], transform={"position": [0, 0, 44]}))
    objs.append(route("Back Lot Route", BACK_LOT, "Materials/ArenaGlowCyan"))
    # A gate on the far side of the yard where the trucks slow to a crawl.
    objs.append(node("Yard Gate", [{"type": "BoxCollider", "isTrigger": True, "size": [8, 3, 7], "center": [0, 1.5, 0]},
                                   {"type": "BrakeZone", "targetSpeed": 8}], [
        node("Post L", mesh("Box", {"size": [0.3, 3.2, 0.3]}, "Materials/ArenaTrimCyan"), transform={"position": [0, 1.6, -3.6]}),
        node("Post R", mesh("Box", {"size": [0.3, 3.2, 0.3]}, "Materials/ArenaTrimCyan"), transform={"position": [0, 1.6, 3.6]}),
        node("Beam", mesh("Box", {"size": [0.3, 0.3, 7.5]}, "Materials/ArenaTrimMagenta"), transform={"position": [0, 3.3, 0]}),
    ], transform={"position": [0, 0, 46], "rotation": [0, 90, 0]}))
    objs.append({"prefab": HAULER, "name": "Yard Truck", "transform": {"position": [-12, 1.4, 27], "rotation": [0, 80, 0]},
                 "overrides": {".": {"components": {"AICarControllerVuxel": {
                     "waypointsContainer": "Back Lot Route", "currentWaypoint": 1, "nextWaypointPassRadius": 6}}}}})
    objs.append({"prefab": RUNNER, "name": "Yard Runner",
                 "transform": {"position": [14, 1.4, 42], "rotation": [0, 250, 0]},
                 "overrides": {".": {"tag": "Ship", "components": {
                     "FollowAIVuxel": {"pathContainer": "Back Lot Route"}}}}})
    # A dust cloud that follows the yard truck.
    objs.append(node("Truck Dust", [
        {"type": "ParticleSystem", "emissionRate": 14, "startLifetime": [1.2, 2.0], "startSpeed": [0.3, 0.9],
         "startSize": [0.6, 1.3], "sizeOverLifetime": [1, 2.4], "startColor": [0.45, 0.4, 0.6, 0.35],
         "colorOverLifetime": [[1, 1, 1, 0], [1, 1, 1, 1], [1, 1, 1, 0]], "coneAngle": 50, "shapeRadius": 0.8,
         "gravity": -0.02, "drag": 0.6, "seed": 9},
        {"type": "CameraController", "player": "Yard Truck", "offset": [0, 0.4, 0]}]))
    # Spike strips either side of the stage, rising and sinking in turn.
    for side, x in (("L", -4.6), ("R", 4.6)):
        spikes = [node("Spike %d" % i, mesh("Cylinder", {"radius": 0.06, "height": 0.5, "segments": 6},
                                             "Materials/ArenaTrimMagenta"),
                       transform={"position": [0, 0, (i - 4) * 0.4]}) for i in range(9)]
        objs.append(node("Spike Strip " + side, [], [
            node("Base", mesh("Box", {"size": [0.4, 0.04, 3.8]}, "Materials/ArenaTrimCyan", shadows=False),
                 transform={"position": [0, 0.01, 0]}),
            # Sunk into the floor until they rise.
            node("Spikes", [{"type": "TweenAnimation", "animation": "localMove", "endValue": [0, 0.5, 0],
                             "duration": 0.35, "ease": "OutBack", "autoPlay": False},
                            {"type": "SpikesScript", "spikesWaitTime": 2.5 if side == "L" else 3}],
                 spikes, transform={"position": [0, -0.27, 0]}),
        ], transform={"position": [x, 0, 3.5]}))
    # The home panel: the play button's icon pulses, and a yard radar shows
    # the runner (tagged "Ship"), its needle swinging with the two trucks.
    home = child(canvas, "MainPanel")
    buttons = child(home, "Buttons")
    play = next((c for c in buttons["children"] if c["name"] in ("Play", "Campaign")), buttons["children"][0])
    # The icon pulses, not the whole button: at 1.2 times its size the button
    # would run off the screen's edge and over its neighbours.
    icon = next((c for c in play.get("children", []) if c["name"] == "Icon"), play)
    icon["components"].append({"type": "Pulsator"})
    home["children"].append(node("Yard Radar", [rect([0, 0], [0, 0], [0, 0], [220, 220], [40, 40]),
                                                {"type": "Image", "sprite": "UI/Buttons/Round", "color": "#0B1026C0",
                                                 "raycastTarget": False},
                                                {"type": "MiniMapCurrentCarTarget", "minimap": "Canvas/MainPanel/Yard Radar/Map",
                                                 "minimapCompass": "Canvas/MainPanel/Yard Radar/Compass"}], [
        node("Map", [centred([190, 190], [0, 0]),
                     {"type": "MiniMap", "worldRadius": 30, "updateInterval": 3, "textureSize": 128, "shape": 0}]),
        node("Compass", [centred([30, 30], [0, 80]),
                         {"type": "Image", "sprite": "UI/Icons/ArrowRight", "color": "#FFC21A", "raycastTarget": False},
                         {"type": "MiniMapCompass", "map": "Canvas/MainPanel/Yard Radar/Map"}]),
        node("Needle", [centred([6, 80], [0, 0]), {"type": "Image", "color": "#3FE0FF", "raycastTarget": False},
                        {"type": "LookAtTwoDUI", "player": "Yard Truck", "toLookAt": "Yard Runner"}]),
    ]))
    # Two faint cogs behind the title, set to a new angle every few seconds.
    logo = child(home, "Logo")
    for i, (x, y, size, every) in enumerate(((-60, 10, 260, 4), (180, -70, 150, 3))):
        logo["children"].insert(0, node("Cog %d" % (i + 1), [
            rect([0, 0.5], [0, 0.5], [0.5, 0.5], [size, size], [x, y]),
            {"type": "Image", "sprite": "UI/Icons/Settings", "color": [0.3, 0.9, 1.0, 0.12], "raycastTarget": False,
             "preserveAspect": True},
            {"type": "RandomRotationAfter", "time": every}]))
    # The spike strips stand down while the garage is open (they would sit
    # right beside the bike being dressed) and come back with the home panel.
    strips = ["Spike Strip L", "Spike Strip R"]
    child(canvas, "GaragePanel")["components"].append({"type": "DisableObjectsOnEnable", "objectsToEnable": strips})
    home["components"].append({"type": "EnableObjectsOnEnable", "objectsToEnable": strips})
    objs.append(debug_hud())
    return scene


def vehicle_menu(scene):
    objs = scene["objects"]
    cam = root(scene, "Main Camera")
    cam["components"].append({"type": "MouseOrbitScript", "target": "Stage/Turntable", "distance": 13.75,
                              "offset": [0, 0.68, 0], "xSpeed": 120, "ySpeed": 60, "yMinLimit": 3, "yMaxLimit": 35,
                              "eventTrigger": "Canvas/VehiclePanel/Drag Area"})
    canvas = root(scene, "Canvas")
    vehicle = child(canvas, "VehiclePanel")
    vehicle["children"].insert(0, node("Drag Area", [full(), {"type": "Image", "color": "#00000000"},
                                                     {"type": "EventTrigger"}]))
    # A hint over the preview, shown with the panel and fading out.
    vehicle["components"].append({"type": "EnableObjectOnEnable", "objectToEnable": "Canvas/Drag Hint"})
    vehicle["components"].append({"type": "DisableObjectOnDisable", "objectToDisable": "Canvas/Drag Hint"})
    canvas["children"].append(node("Drag Hint", [
        centred([640, 70], [0, -300]), {"type": "CanvasGroup"},
        {"type": "Text", "text": "DRAG TO LOOK AROUND", "fontSize": 40, "color": "#FFFFFF", "alignment": "MiddleCenter",
         "fontStyle": "Bold", "outline": True, "outlineColor": "#00000088", "raycastTarget": False},
        {"type": "TweenAnimation", "animation": "fade", "endValue": [0], "duration": 1.2, "delay": 2.5,
         "onComplete": [call("Canvas/Drag Hint", "DisableObjectAfterAnimation", "DisableObject")]},
        {"type": "DisableObjectAfterAnimation", "objectToDisable": "Canvas/Drag Hint"}], active=False))
    # Opening the settings or the exit dialog hides the hint.
    for dialog in ("Settings", "Exit"):
        child(canvas, dialog)["components"].append({"type": "DisableObjectOnEnable", "objectToDisable": "Canvas/Drag Hint"})
    # The terms dialog keeps its pages in an info panel.
    terms = child(canvas, "Terms")
    terms["components"].append({"type": "InfoPanel", "childPanels": ["Canvas/Terms/" + c["name"] for c in terms["children"]
                                                                     if c["name"] != "Dim"]})
    child(canvas, "MainPanel/Play/Icon")["components"].append({"type": "Pulsator"})
    objs.append(debug_hud())
    return scene


def loading(scene):
    canvas = root(scene, "Canvas")
    panel = child(canvas, "Panel")
    spinner = child(panel, "Spinner")
    spinner["components"] = [c for c in spinner["components"] if c["type"] != "Turntable"] + [
        {"type": "LoadingWheel", "speed": -4}]
    # A bar that keeps filling while the mission loads.
    panel["children"].append(node("Progress", [rect([0.5, 0], [0.5, 0], [0.5, 0], [620, 18], [0, 24]),
                                               {"type": "Image", "sprite": "UI/Bars/Track", "imageType": "Sliced",
                                                "raycastTarget": False}], [
        node("Fill", [full(), {"type": "Image", "sprite": "UI/Bars/Fill", "imageType": "Filled", "fillMethod": 0,
                               "color": "#FFC21A", "raycastTarget": False}, {"type": "ButtonFillTweener"}])]))
    scene["objects"].append(debug_hud())
    return scene


def splash(scene):
    canvas = root(scene, "Canvas")
    spinner = child(canvas, "Spinner")
    turn = next((c for c in spinner["components"] if c["type"] == "Turntable"), None)
    speed = -4
    if turn:
        speed = round(turn.get("degreesPerSecond", -240) / 60.0, 3)
    spinner["components"] = [c for c in spinner["components"] if c["type"] != "Turntable"] + [
        {"type": "LoadingWheel", "speed": speed}]
    scene["objects"].append(debug_hud())
    return scene


def with_debug_hud(scene):
    scene["objects"].append(debug_hud())
    return scene


def arena(scene):
    scene["objects"].append(node("Skidmarks", [{"type": "Skidmarks", "capacity": 1024, "width": 0.22}]))
    # The NOS button spends the nitro gauge while held (once a frame, through
    # the hold relay); the gauge refills by itself and an empty one locks the
    # button until it is full again. The boost script is the gauge's only writer.
    nos = child(root(scene, "HUD"), "Nitro")
    nos["components"] += [
        {"type": "ButtonHoldRelay", "button": "HUD/Nitro", "whileHeld": [call("HUD/Nitro", "CarBoostScript", "UpdateBoost")]},
        {"type": "CarBoostScript", "boostButton": "HUD/Nitro", "boostImage": "HUD/Nitro Gauge/Fill"}]
    return with_debug_hud(scene)


def bike_with_skidmarks(prefab):
    """Tyre marks under both wheels of a bike (whatever its children are called)."""
    def walk(o):
        comps = o.get("components", [])
        if any(c["type"] == "WheelCollider" for c in comps) and not any(c["type"] == "WheelSkidmarks" for c in comps):
            comps.append({"type": "WheelSkidmarks", "startSlipValue": 0.3})
        for c in o.get("children", []):
            walk(c)
    walk(prefab)
    return prefab


# ---------------------------------------------------------------- main


def patch(rel, fn):
    scenejson.write(rel, fn(scenejson.read(rel)))


def main():
    scenejson.write("content/resources/" + HAULER + ".json", hauler_prefab())
    runner = runner_prefab()
    runner["components"].append({"type": "UnbreakableCollider", "colliderKillTime": 4, "colliderResolution": 0.25})
    scenejson.write("content/resources/" + RUNNER + ".json", runner)
    patch("content/scenes/Gameplay.json", gameplay)
    patch("content/resources/Prefabs/Machines/DumperTruck.json", dumper_with_skidmarks)
    patch("content/scenes/MainMenu.json", arena_menu)
    patch("content/scenes/VXMainMenu.json", vehicle_menu)
    patch("content/scenes/Loading.json", loading)
    patch("content/scenes/Splash.json", splash)
    patch("content/scenes/UserConsent.json", with_debug_hud)
    patch("content/scenes/Arena.json", arena)
    for i in range(16):
        rel = "content/resources/Players/vehicle_%d.json" % i
        if os.path.exists(os.path.join(scenejson.out_root(), rel)) or os.path.exists(os.path.join(scenejson.ROOT, rel)):
            patch(rel, bike_with_skidmarks)


if __name__ == "__main__":
    main()
