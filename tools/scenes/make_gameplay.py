#!/usr/bin/env python3
"""Writes the gameplay scene (content/scenes/Gameplay.json), the machine
prefabs, their part models and track clips: terrain basins, HUD placement,
joint limits. The mission tasks come after it in the chain
(tools/tasks/fit_machines.py gives the machine prefabs their task parts,
tools/tasks/place_missions.py puts the ten missions into the scene), so run
the whole chain with tools/scenes/generate_all.py. The scene's sun, render
settings and hand-placed props are kept in tools/scenes/src/gameplay_objects.json.
"""
import json
import math

import machines as M
import scenejson


# ---------------------------------------------------------------- terrain --
SWAMP = (20.0, 22.0, 9.0)     # centre x, z and radius of the swamp basin
LAKE = (-22.0, 24.0, 12.0)    # centre x, z and radius of the lake
SWAMP_FLOOR = -1.4
LAKE_FLOOR = -4.0
WATER_LEVEL = -0.2


def basin(x, z, cx, cz, r, depth):
    d = math.hypot(x - cx, z - cz)
    if d >= r:
        return 0.0
    t = d / r
    return depth * (1 - t * t * (3 - 2 * t)) if t > 0.45 else depth


def height(x, z):
    h = basin(x, z, *SWAMP, SWAMP_FLOOR) + basin(x, z, *LAKE, LAKE_FLOOR)
    d = math.hypot(x, z - 10)
    if d > 55:  # hills around the site
        s = min(1.0, (d - 55) / 40)
        h += s * (4 + 3 * math.sin(x * 0.07) * math.cos(z * 0.05) + 2 * math.sin((x + z) * 0.11))
    return round(h, 3)


def terrain():
    n, size = 97, 240.0
    step = size / (n - 1)
    heights = [height(-120 + c * step, -120 + r * step) for r in range(n) for c in range(n)]
    return {"name": "Terrain", "transform": {"position": [-120, 0, -120]}, "layer": 0,
            "components": [{"type": "HeightfieldCollider", "columns": n, "rows": n, "size": [size, 1, size],
                            "heights": heights, "friction": 0.9},
                           {"type": "MeshFilter", "mesh": "Heightfield"},
                           {"type": "MeshRenderer", "materials": ["Materials/Grass"]}]}


def surfaces():
    sx, sz, sr = SWAMP
    lx, lz, lr = LAKE
    return [
        M.obj("Swamp", [sx, 0, sz], None, [
            {"type": "BoxCollider", "isTrigger": True, "center": [0, -0.6, 0], "size": [sr * 1.7, 1.6, sr * 1.7]}],
            [M.obj("Mud", [0, -0.05, 0], None, [
                {"type": "MeshFilter", "mesh": "Cylinder", "params": {"radius": sr * 0.92, "height": 0.02, "segments": 40}},
                {"type": "MeshRenderer", "materials": ["Materials/Swamp"], "castShadows": False}])], tag="Swamp"),
        M.obj("Lake", [lx, 0, lz], None, [
            {"type": "BoxCollider", "isTrigger": True, "center": [0, -2.0, 0], "size": [lr * 1.6, 4.4, lr * 1.6]}],
            [M.obj("Water Surface", [0, WATER_LEVEL, 0], None, [
                {"type": "MeshFilter", "mesh": "Cylinder", "params": {"radius": lr * 0.97, "height": 0.02, "segments": 48}},
                {"type": "MeshRenderer", "materials": ["Materials/Water"], "castShadows": False, "receiveShadows": False},
                {"type": "WaterMovement", "scrollSpeed": 0.05}])], tag="Water"),
        M.obj("Dig Site", [-4, 0.02, 10], None, [
            {"type": "MeshFilter", "mesh": "Cylinder", "params": {"radius": 7, "height": 0.02, "segments": 32}},
            {"type": "MeshRenderer", "materials": ["Materials/Dirt"], "castShadows": False}]),
    ]


# --------------------------------------------------------------------- UI --
def rt(anchor, size, pos=(0, 0), pivot=(0.5, 0.5)):
    return {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor), "pivot": list(pivot),
            "sizeDelta": list(size), "anchoredPosition": list(pos)}


def stretch():
    return {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}


def call(target, typ, method, arg=None):
    c = {"target": target, "type": typ, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


def text(name, s, size, anchor=(0.5, 0.5), box=(400, 80), pos=(0, 0), font=40, color="#FFFFFF", outline=None):
    t = {"type": "Text", "text": s, "fontSize": font, "alignment": 4, "color": color}
    if outline:  # (colour, width)
        t.update({"outline": True, "outlineColor": outline[0], "outlineWidth": outline[1]})
    t["raycastTarget"] = False
    return M.obj(name, None, None, [rt(anchor, box, pos), t])


# The smallest button side, in canvas units: 48 dp (a thumb) on the widest
# phones the 1920x1080 canvas is laid out on (112 units at 2400x1080 on a
# 6.3-inch screen), with a little to spare.
MIN_TARGET = 116

# Button colours dark or light enough for their labels to read at 4.5:1:
# white on this green, dark ink on the yellow.
GO = "#1B8636"
YELLOW = "#FFC31A"
INK = "#1B2233"


def button(name, anchor, size, pos, on_click=None, label=None, icon=None, color="#2F8CFF", press=None, release=None,
           active=None, sprite="UI/Buttons/Round", extra=None, children=None, font=None):
    size = (max(size[0], MIN_TARGET), max(size[1], MIN_TARGET))
    b = {"type": "Button", "pressedSprite": "UI/Buttons/RoundPressed" if sprite == "UI/Buttons/Round" else sprite}
    if on_click:
        b["onClick"] = on_click
    if press:
        b["onPress"] = press
    if release:
        b["onRelease"] = release
    kids = []
    if icon:
        kids.append(M.obj("Icon", None, None, [rt((0.5, 0.5), (size[0] * 0.55, size[1] * 0.55)),
                                                {"type": "Image", "sprite": icon, "raycastTarget": False,
                                                 "preserveAspect": True}]))
    if label:
        kids.append(text("Label", label, 0, box=(size[0] - 10, size[1] - 10), font=font or min(44, int(size[1] * 0.38)),
                         color=INK if color == YELLOW else "#FFFFFF"))
    kids += children or []
    comps = [rt(anchor, size, pos), {"type": "Image", "sprite": sprite, "color": color}, b] + (extra or [])
    return M.obj(name, None, None, comps, kids, active=active)


def panel(name, title, children, active=False, size=(900, 620), extra=None):
    body = M.obj("Panel", None, None, [rt((0.5, 0.5), size), {"type": "Image", "sprite": "UI/Panels/Dark",
                                                              "imageType": 1, "color": "#FFFFFF"}],
                 [text("Title", title, 0, anchor=(0.5, 1), box=(size[0] - 60, 100), pos=(0, -70), font=60,
                       color="#FFC31A")] + children)
    return M.obj(name, None, None, [stretch(), {"type": "Image", "color": [0, 0, 0, 0.55]}] + (extra or []), [body],
                 active=active)


UI = "Canvas/UI"  # the mission UI manager's object
VIC = "Driving Input"  # carries the driving input
MACH = "Machines/"


def slider(name, machine, handler, pos, vertical=True, panel_path=""):
    size = (MIN_TARGET, 360) if vertical else (620, MIN_TARGET)
    anchor = (1, 0) if vertical else (0.5, 0)
    target = MACH + machine
    # The slider stretches its knob across the track: a round knob 110 across.
    knob = (110 - MIN_TARGET, 110) if vertical else (110, 110 - MIN_TARGET)
    handle = M.obj("Handle", None, None, [rt((0.5, 0.5), knob),
                                          {"type": "Image", "sprite": "UI/Slider/Knob", "raycastTarget": False}])
    label = text("Label", name, 0, anchor=(0.5, 1) if vertical else (0, 0.5), box=(200, 50),
                 pos=(0, 40) if vertical else (-110, 0), font=30, outline=(INK, 2))  # reads on grass and sky
    return M.obj(name, None, None, [
        rt(anchor, size, pos), {"type": "Image", "sprite": "UI/Panels/Dark", "imageType": 1, "color": [1, 1, 1, 0.8]},
        {"type": "Slider", "minValue": -1, "maxValue": 1, "value": 0, "direction": 2 if vertical else 0,
         "handleRect": panel_path + name + "/Handle",
         "onPress": [call(target, "CraneOperator", handler, True)],
         "onRelease": [call(target, "CraneOperator", handler, False)]}], [handle, label])


def crane_panel(kind, machine, tool_slider, extra=None):
    p = "Canvas/HUD/Crane/" + kind + "/"
    # The swing slider runs along the bottom edge, the joints' sliders stand
    # clear above it and below the mini-map.
    kids = [slider("Swing", machine, "Body_SliderPressed", (0, 64), vertical=False, panel_path=p),
            slider("Boom", machine, "Elevate_SliderPressed", (-130, 310), panel_path=p),
            slider("Stick", machine, "Bend_SliderPressed", (-290, 310), panel_path=p)]
    kids += [slider(n, machine, h, (-450 - 160 * i, 310), panel_path=p) for i, (n, h) in enumerate(tool_slider)]
    kids += extra or []
    return M.obj(kind, None, None, [stretch()], kids, active=False)


def tool_button(name, machine, part, on, off):
    tgt = MACH + machine + "/" + part
    return button(name, (0, 0), (220, 220), (210, 230), label=name.split()[0].upper(), color="#E2462F",
                  press=[call(tgt, "ArmController", on)], release=[call(tgt, "ArmController", off)])


def hud():
    stars = [M.obj("Star %d" % (i + 1), None, None, [rt((0, 1), (70, 70), (60 + 80 * i, -190)),
                                                     {"type": "Image", "sprite": "UI/Icons/StarEmpty",
                                                      "raycastTarget": False}],
                   [M.obj("On", None, None, [rt((0.5, 0.5), (70, 70)),
                                             {"type": "Image", "sprite": "UI/Icons/StarFull", "raycastTarget": False}])])
             for i in range(3)]
    tank_ui = M.obj("TankUI", None, None, [stretch()], [
        M.obj("Steering Wheel", None, None, [rt((0, 0), (330, 330), (230, 230)),
                                             {"type": "Image", "sprite": "UI/Icons/SteeringWheel"},
                                             {"type": "SteeringWheel", "maxAngle": 200, "returnSpeed": 500}]),
        M.obj("Steering Buttons", None, None, [stretch()], [
            button("Left", (0, 0), (200, 200), (150, 190), label="<",
                   press=[call(VIC, "VehicleInputController", "ButtonLeftSteering", True)],
                   release=[call(VIC, "VehicleInputController", "ButtonLeftSteering", False)]),
            button("Right", (0, 0), (200, 200), (390, 190), label=">",
                   press=[call(VIC, "VehicleInputController", "ButtonRightSteering", True)],
                   release=[call(VIC, "VehicleInputController", "ButtonRightSteering", False)])], active=False),
        button("Accelerator", (1, 0), (210, 270), (-150, 200), icon="UI/Icons/Accelerator", color=GO,
               press=[call(VIC, "VehicleInputController", "Race", True)],
               release=[call(VIC, "VehicleInputController", "Race", False)]),
        button("Brake", (1, 0), (180, 180), (-390, 150), icon="UI/Icons/Brake", color="#E2462F",
               press=[call(VIC, "VehicleInputController", "Brake", True)],
               release=[call(VIC, "VehicleInputController", "Brake", False)]),
        button("Forward", (1, 0), (150, 110), (-590, 300), label="F", color="#5A6270",
               on_click=[call(VIC, "VehicleInputController", "MoveForward")],
               children=[M.obj("Lit", None, None, [rt((0.5, 0), (120, 12), (0, 10)),
                                                    {"type": "Image", "color": "#3DBB4A", "raycastTarget": False}])]),
        button("Reverse", (1, 0), (150, 110), (-590, 160), label="R", color="#5A6270",
               on_click=[call(VIC, "VehicleInputController", "MoveReverse")],
               children=[M.obj("Lit", None, None, [rt((0.5, 0), (120, 12), (0, 10)),
                                                    {"type": "Image", "color": "#E2462F", "raycastTarget": False}],
                               active=False)]),
    ])
    switch = M.obj("Switch Bar", None, None, [rt((0.5, 1), (460, 110), (0, -70))], [
        button("Tank Off", (0, 0.5), (220, 100), (110, 0), label="DRIVE", color="#5A6270",
               on_click=[call(UI, "LevelsUIManager", "SwitchToTank")], active=False),
        button("Tank On", (0, 0.5), (220, 100), (110, 0), label="DRIVE", color="#FFC31A"),
        button("Crane Off", (1, 0.5), (220, 100), (-110, 0), label="CRANE", color="#5A6270",
               on_click=[call(UI, "LevelsUIManager", "SwitchToCrane")]),
        button("Crane On", (1, 0.5), (220, 100), (-110, 0), label="CRANE", color="#FFC31A", active=False)])
    crane = M.obj("Crane", None, None, [stretch()], [
        crane_panel("Scoop", "Scoop Excavator", [("Bucket", "Scoop_SliderPressed")]),
        crane_panel("Drilling", "Drilling Excavator", [("Drill", "Drill_SliderPressed")],
                    [tool_button("Drill Button", "Drilling Excavator", "Upper/Boom/Stick/Drill/Drill Mount/Drill Bit",
                                 "TurnOnDrill", "TurnOffDrill")]),
        crane_panel("Cutter", "Cutter Excavator", [("Saw", "Cutter_SliderPressed")],
                    [tool_button("Cut Button", "Cutter Excavator", "Upper/Boom/Stick/Cutter/Saw Mount/Saw",
                                 "TurnOnCutter", "TurnOffCutter")]),
        crane_panel("Claw", "Claw Excavator", [("Claw", "Claw_SliderPressed"), ("Grapple", "Grapple_SliderPressed")]),
    ])
    parking = M.obj("ParkingBar", None, None, [
        rt((0.5, 1), (620, 56), (0, -200)), {"type": "Image", "sprite": "UI/Panels/Dark", "imageType": 1},
        {"type": "Animation", "clip": "Animations/ParkingBarFill"}, {"type": "ParkingBarLoaded"}],
        [M.obj("Fill", None, None, [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1],
                                     "sizeDelta": [-16, -16]},
                                    {"type": "Image", "color": "#3DBB4A", "imageType": 3, "fillMethod": 0,
                                     "fillAmount": 0, "raycastTarget": False}]),
         text("Label", "HOLD ON...", 0, box=(600, 50), font=30)], active=False)
    return M.obj("HUD", None, None, [stretch()], [
        M.obj("Timer", None, None, [rt((0, 1), (260, 80), (160, -60)), {"type": "Image", "sprite": "UI/Panels/Dark",
                                                                      "imageType": 1},
                                    {"type": "Timer", "LevelCompleteTimer": "Canvas/Screens/Level Complete/Panel/Time",
                                     "LevelCompleteBestTime": "Canvas/Screens/Level Complete/Panel/Best",
                                     "BestTime": "Canvas/HUD/Best Time"}],
              [text("Clock", "00 : 00", 0, box=(250, 70), font=48)]),
        # On a dark plate: yellow on the bright sky is unreadable.
        M.obj("Best Time", None, None, [rt((0, 1), (260, 50), (160, -125)),
                                        {"type": "Image", "sprite": "UI/Panels/Dark", "imageType": 1, "raycastTarget": False}],
              [text("Text", "00 : 00", 0, box=(250, 50), font=30, color="#FFC31A",
                     outline=("#1B2233", 2))]),  # dark edge: reads against the sky
        M.obj("Stars", None, None, [stretch()], stars),
        button("Pause", (1, 1), (110, 110), (-80, -80), label="II", color="#5A6270",
               on_click=[call(UI, "LevelsUIManager", "Pause")]),
        button("Camera", (1, 1), (110, 110), (-210, -80), label="CAM", color="#5A6270",
               on_click=[call(UI, "LevelsUIManager", "ChangeCamera")]),
        M.obj("MiniMap", None, None, [rt((1, 1), (240, 240), (-150, -290)),
                                      {"type": "MiniMap", "target": MACH + "Scoop Excavator", "worldRadius": 45,
                                       "updateInterval": 2}]),
        switch, tank_ui, crane, parking,
        button("Done", (0.5, 1), (300, 100), (0, -320), label="TASK DONE", color=GO,
               on_click=[call("Canvas/HUD/Done", "ChangeTaskCallerScript", "ChangeTask")],
               extra=[{"type": "ChangeTaskCallerScript"}], active=False),
    ])


def end_buttons(screen, with_next=True):
    b = []
    names = (["NEXT"] if with_next else []) + ["RESTART", "MENU"]
    n = len(names)
    for i, nm in enumerate(names):
        b.append(button(nm.title(), (0.5, 0), (240, 110), ((i - (n - 1) / 2) * 270, 90), label=nm,
                        color=GO if nm == "NEXT" else "#2F8CFF",
                        on_click=[call("Canvas/Screens/" + screen, "LevelCompleteButtonClicked", "LevelCompleteBtnClick", nm),
                                  call("Canvas/Screens/" + screen, "LevelCompleteButtonClicked",
                                       "ContinueFromLevelComplete")]))
    return b


def screens():
    stars = [M.obj("Star %d" % (i + 1), None, None, [rt((0.5, 0.5), (110, 110), ((i - 1) * 130, 110)),
                                                     {"type": "Image", "sprite": "UI/Icons/StarEmpty"}],
                   [M.obj("On", None, None, [rt((0.5, 0.5), (110, 110)),
                                             {"type": "Image", "sprite": "UI/Icons/StarFull"},
                                             {"type": "Animator", "controller": "Animations/StarAnimator"}])])
             for i in range(3)]
    times = [M.obj("Time", None, None, [rt((0.5, 0.5), (600, 60), (0, -10))],
                   [text("Text", "00 : 00", 0, box=(300, 60), pos=(100, 0), font=44),
                    text("Caption", "TIME LEFT", 0, box=(300, 60), pos=(-150, 0), font=34, color="#C8D0DC")]),
             M.obj("Best", None, None, [rt((0.5, 0.5), (600, 60), (0, -80))],
                   [text("Text", "00 : 00", 0, box=(300, 60), pos=(100, 0), font=44, color="#FFC31A"),
                    text("Caption", "BEST", 0, box=(300, 60), pos=(-150, 0), font=34, color="#C8D0DC")])]
    ui = "Canvas/UI"
    steering = [button(n, (0.5, 0.5), (200, 90), ((i - 1) * 230, -40), label=n.upper(), color="#5A6270",
                       font=36,  # BUTTONS on one line
                       on_click=[call(ui, "LevelsUIManager", "SetSteeringMode", i)])
                for i, n in enumerate(["Wheel", "Buttons", "Tilt"])]
    highlights = M.obj("Steering Options", None, None, [stretch()], [
        M.obj(n, None, None, [rt((0.5, 0.5), (210, 12), ((i - 1) * 230, -108)), {"type": "Image", "color": "#FFC31A"}],
              active=(i == 0)) for i, n in enumerate(["Wheel", "Buttons", "Tilt"])])
    return M.obj("Screens", None, None, [stretch()], [
        panel("Pause", "PAUSED", [
            text("Steering Caption", "STEERING", 0, box=(400, 50), pos=(0, 40), font=32, color="#C8D0DC")] + steering +
              [highlights,
               button("Resume", (0.5, 0), (240, 110), (-270, 90), label="RESUME", color=GO,
                      on_click=[call(ui, "LevelsUIManager", "Resume")]),
               button("Restart", (0.5, 0), (240, 110), (0, 90), label="RESTART",
                      on_click=[call(ui, "LevelsUIManager", "Restart")]),
               button("Menu", (0.5, 0), (240, 110), (270, 90), label="MENU",
                      on_click=[call(ui, "LevelsUIManager", "GotoMainMenu")])]),
        panel("Level Complete", "MISSION COMPLETE", [M.obj("Stars", None, None, [stretch()], stars)] + times +
              end_buttons("Level Complete"), extra=[{"type": "LevelCompleteButtonClicked"}]),
        panel("Last Level Complete", "ALL MISSIONS DONE", [
            text("Message", "Every mission is complete. Well dug!", 0, box=(800, 120), pos=(0, 60), font=40)] +
              [M.obj("Times", None, None, [stretch()], times)] + end_buttons("Last Level Complete", with_next=False),
              extra=[{"type": "LevelCompleteButtonClicked"}]),
        panel("Rate Us", "ENJOYING THE WORK?", [
            text("Message", "Tell us how the missions feel.", 0, box=(800, 120), pos=(0, 60), font=40),
            button("Like", (0.5, 0), (240, 110), (-270, 90), label="LIKE IT", color=GO,
                   on_click=[call(ui, "LevelsUIManager", "RateUsLikeIt")]),
            button("Rate", (0.5, 0), (240, 110), (0, 90), label="RATE", on_click=[call(ui, "LevelsUIManager", "RateUs")]),
            button("Later", (0.5, 0), (240, 110), (270, 90), label="LATER", color="#5A6270",
                   on_click=[call(ui, "LevelsUIManager", "RateUsDismiss")])]),
        panel("Instructions", "HOW TO DRIVE", [
            text("Message", "Hold the green pedal to drive. Steer with the wheel.\n"
                            "CRANE gives the boom sliders: hold a slider off centre to move a joint.", 0,
                 box=(820, 260), pos=(0, 20), font=34),
            button("Close", (0.5, 0), (240, 110), (0, 90), label="OK",
                   on_click=[call(ui, "LevelsUIManager", "DeactiveScreen", 4)])]),
        panel("Times Up", "TIME IS UP", [
            text("Message", "The clock ran out.", 0, box=(800, 120), pos=(0, 60), font=40),
            button("Restart", (0.5, 0), (240, 110), (-140, 90), label="RESTART",
                   on_click=[call(ui, "LevelsUIManager", "Restart")]),
            button("Menu", (0.5, 0), (240, 110), (140, 90), label="MENU",
                   on_click=[call(ui, "LevelsUIManager", "GotoMainMenu")])]),
        panel("Rewarded Video", "NEED MORE TIME?", [
            text("Message", "Watch a short video for two more minutes.", 0, box=(800, 120), pos=(0, 60), font=40),
            button("Watch", (0.5, 0), (240, 110), (-140, 90), label="WATCH", color=GO,
                   on_click=[call(ui, "LevelsUIManager", "WatchVideo")]),
            button("No Thanks", (0.5, 0), (240, 110), (140, 90), label="NO", color="#5A6270",
                   on_click=[call(ui, "LevelsUIManager", "NoRewardForUser")])]),
    ])


MISSIONS = [  # machine, budget in seconds, objective text
    ("Scoop Excavator", 180, "Drive the scoop excavator to the dig site and try the bucket."),
    ("Drilling Excavator", 180, "Take the drilling excavator out and run the drill."),
    ("Cutter Excavator", 180, "Bring the tree cutter to the wood and spin the saw."),
    ("Claw Excavator", 180, "Work the claw: open and close the grapple."),
    ("Dumper Truck", 150, "Drive the dumper truck around the site."),
    ("Scoop Excavator", 150, "Cross the swamp with the scoop excavator."),
    ("Drilling Excavator", 150, "Float the drilling excavator across the lake."),
    ("Cutter Excavator", 120, "Swing the cutter's boom from side to side."),
    ("Claw Excavator", 120, "Drive the claw excavator through the swamp."),
    ("Dumper Truck", 120, "Back the dumper truck up to the dig site."),
]


def objective_panel():
    kids = [M.obj("Level %d" % (i + 1), None, None, [stretch()], [
        text("Title", "MISSION %d" % (i + 1), 0, anchor=(0.5, 0.5), box=(800, 90), pos=(0, 175), font=64,
             color="#FFC31A"),
        text("Text", t, 0, box=(800, 200), pos=(0, 20), font=40),
        button("OK", (0.5, 0.5), (260, 120), (0, -190), label="START", color=GO,
               on_click=[call("Canvas/UI", "ObjectiveManager", "ok")])], active=False)
            for i, (_, _, t) in enumerate(MISSIONS)]
    return M.obj("Objective", None, None, [stretch(), {"type": "Image", "color": [0.05, 0.07, 0.1, 0.88]}], kids)


def canvas():
    ui = M.obj("UI", None, None, [
        {"type": "LevelsUIManager",
         "Screens": [{"_ScreenName": 0, "ScreenObject": "Canvas/Screens/Pause"},
                     {"_ScreenName": 1, "ScreenObject": "Canvas/Screens/Level Complete"},
                     {"_ScreenName": 2, "ScreenObject": "Canvas/Screens/Last Level Complete"},
                     {"_ScreenName": 3, "ScreenObject": "Canvas/Screens/Rate Us"},
                     {"_ScreenName": 4, "ScreenObject": "Canvas/Screens/Instructions"},
                     {"_ScreenName": 5, "ScreenObject": "Canvas/Screens/Times Up"},
                     {"_ScreenName": 6, "ScreenObject": "Canvas/Screens/Rewarded Video"}],
         "cuttingButton": "Canvas/HUD/Crane/Cutter/Cut Button", "drillButton": "Canvas/HUD/Crane/Drilling/Drill Button",
         "SteeringWheelUI": "Canvas/HUD/TankUI/Steering Wheel",
         "SteeringButtonsUI": "Canvas/HUD/TankUI/Steering Buttons", "miniMapScript": "Canvas/HUD/MiniMap",
         "SteeringOptionsParent": "Canvas/Screens/Pause/Panel/Steering Options", "ParkingBar": "Canvas/HUD/ParkingBar",
         "m_VehicleCameraController": "Main Camera", "SwitchBarObject": "Canvas/HUD/Switch Bar",
         "SwitchtoTankOnButton": "Canvas/HUD/Switch Bar/Tank On",
         "SwitchtoTankOffButton": "Canvas/HUD/Switch Bar/Tank Off",
         "SwitchtoCraneOnButton": "Canvas/HUD/Switch Bar/Crane On",
         "SwitchtoCraneOffButton": "Canvas/HUD/Switch Bar/Crane Off", "TankUI": "Canvas/HUD/TankUI"},
        {"type": "ObjectiveManager", "LoadingScreenUI": "Canvas/Loading", "ObjectiveUI": "Canvas/Objective",
         "_AudioSources": ["Audio/Sfx", "Audio/Engine", "Audio/Crane", "Audio/Drill", "Audio/Saw"],
         "_MusicAudioSources": ["Audio/Music"]}])
    loading = M.obj("Loading", None, None, [stretch(), {"type": "Image", "color": "#10141A"}],
                    [text("Text", "LOADING...", 0, box=(600, 100), font=56)])
    return M.obj("Canvas", None, None, [
        {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
        {"type": "BackKey", "onBack": [call("Canvas/UI", "LevelsUIManager", "Back")]},
        {"type": "MachineKeyboard", "ui": "Canvas/UI", "input": VIC, "objective": "Canvas/UI"}],
        [ui, hud(), screens(), objective_panel(), loading])


# ----------------------------------------------------------------- scene --
def levels():
    out = []
    for i, (machine, _, _) in enumerate(MISSIONS):
        task = M.obj("Task 1 TankMove", None, None, [
            {"type": "MachineTaskStarter", "machine": MACH + machine, "finishButton": "Canvas/HUD/Done"}],
            active=False)
        out.append(M.obj("Level %d" % (i + 1), None, None, None, [task], active=False))
    return out


# Solid scenery stops a machine: each tree has a collider round its trunk (a
# little wider than the bark, so a machine stops at the tree rather than in
# it), each log of the pile one along its length. Pebbles and the sand heaps
# stay soft: tracks roll over them. Trees that stood on a mission's way stand
# aside (TREES_MOVED), so no route runs into one.
TREE_COLLIDER = {"type": "CapsuleCollider", "radius": 0.4, "height": 4.5, "direction": 1, "center": [0, 2.25, 0]}
LOG_COLLIDER = {"type": "CapsuleCollider", "radius": 0.3, "height": 4, "direction": 1}
LOG_PILE_SHIFT = (5.0, 8.66)  # metres along x and z
TREES_MOVED = {
    "Tree 1": [-18.79, 0, 14.25],
    "Tree 2": [15.56, 0, 23.06],
    "Tree 4": [-18.29, 0, 16.58],
    "Tree 7": [23.7, 0, 15.43],
    "Tree 11": [11.19, 0, 32.32],
    "Tree 12": [-16.94, 0, 30.0],
    "Tree 16": [13.46, 0, 22.14],
    "Tree 18": [-17.35, 0, 21.62],
    "Tree 22": [25.4, 0, 31.98],
    "Tree 23": [-34.0, 0, 1.17],
    "Tree 24": [-17.0, 0, 10.77],
    "Tree 25": [32.97, 0, 23.85],
    "Tree 28": [12.73, 0, 37.85],
    "Tree 29": [22.16, 0, 36.9],
    "Tree 30": [-27.02, 0, 16.94],
}


def solid(group, collider, moved=None):
    group = json.loads(json.dumps(group))
    for c in group.get("children", []):
        c["components"] = [x for x in c.get("components", []) if x.get("type") != collider["type"]] + [dict(collider)]
        if moved and c["name"] in moved:
            c["transform"]["position"] = list(moved[c["name"]])
    return group


def props(old):
    keep = [o for o in old["objects"] if o["name"] in ("Stones", "Trees", "Log Pile", "Sand Pile", "Sand Pile Small",
                                                        "Parking Zone", "Dust")]
    out = []
    for o in keep:
        if o["name"] == "Trees":
            o = solid(o, TREE_COLLIDER, TREES_MOVED)
        elif o["name"] == "Log Pile":
            # Solid, it stands off the claw's log of mission 6, whose grapple
            # would close on it, and off every route.
            o = solid(o, LOG_COLLIDER)
            for c in o["children"]:
                p = c["transform"]["position"]
                c["transform"]["position"] = [round(p[0] + LOG_PILE_SHIFT[0], 2), p[1], round(p[2] + LOG_PILE_SHIFT[1], 2)]
        out.append(o)
    return out


def main():
    old = scenejson.source("gameplay_objects.json")
    placed = {
        "Scoop Excavator": ([0, 0.05, 2], [0, 0, 0]),
        "Drilling Excavator": ([-9, 0.05, -4], [0, 20, 0]),
        "Cutter Excavator": ([9, 0.05, -6], [0, -25, 0]),
        "Claw Excavator": ([-14, 0.05, 6], [0, 60, 0]),
    }
    machines = []
    for idx, kind in enumerate(["Scoop", "Drilling", "Cutter", "Claw"]):
        name = kind + " Excavator"
        pos, rot = placed[name]
        machines.append({"prefab": "Prefabs/Machines/" + kind + "Excavator", "name": name,
                         "transform": {"position": pos, "rotation": rot},
                         "overrides": {".": {"components": {
                             "PlayerUIConfig": {"UIParent": ["Canvas/HUD/Crane/" + kind]},
                             "CraneOperator": crane_sliders(kind)}},
                             "Surface Detector": {}}})
    machines.append({"prefab": "Prefabs/Machines/DumperTruck", "name": "Dumper Truck",
                     "transform": {"position": [8, 0.3, 6], "rotation": [0, 200, 0]}})
    objs = [
        M.obj("Main Camera", [-8, 5, -6], [14, 40, 0], [
            {"type": "Camera", "fieldOfView": 55, "nearClipPlane": 0.3, "farClipPlane": 600},
            {"type": "AudioListener"},
            {"type": "VehicleCameraController", "target": MACH + "Scoop Excavator", "mode": 1, "distance": 11,
             "height": 5, "lookHeight": 1.8, "orbitDistance": 13, "pitch": 25}], tag="MainCamera"),
    ] + [o for o in old["objects"] if o["name"] in ("Sun", "Render Settings")] + [
        terrain()] + surfaces() + props(old) + [
        M.obj("Machines", None, None, None, machines),
        M.obj("Scene Controller", None, None, [{"type": "SceneController", "currentLevel": 1}]),
        M.obj("Event Hub", None, None, [{"type": "EventManagerVuxel"}], tag="GameController"),
        M.obj("Game Manager", None, None, [
            {"type": "GameManager", "glowMaterial": "Materials/Highlight", "sandTexture": "Textures/Terrain/Sand",
             "treeTexture": "Textures/Props/Bark", "rockTexture": "Textures/Terrain/Rock",
             "parkingBarImage": "Canvas/HUD/ParkingBar/Fill", "sandParticles": "Dust",
             "playerManagerScript": "Game Manager"},
            {"type": "StarController", "Stars": "Canvas/HUD/Stars",
             "LevelCompleteStarUI": "Canvas/Screens/Level Complete/Panel/Stars"},
            {"type": "PlayerManager", "m_player": MACH + "Scoop Excavator", "ScoopTank": MACH + "Scoop Excavator",
             "DrillingTank": MACH + "Drilling Excavator", "CutterTank": MACH + "Cutter Excavator",
             "ClawTank": MACH + "Claw Excavator", "DumperTruck": MACH + "Dumper Truck"},
],
              [M.obj("Levels", None, None, [
                  {"type": "LevelsController", "bestTime": [b for _, b, _ in MISSIONS],
                   "_timerScript": "Canvas/HUD/Timer", "m_VehicleInputController": VIC}], levels())]),
        M.obj("Driving Input", None, None, [
            {"type": "VehicleInputController", "ForwardUI": "Canvas/HUD/TankUI/Forward/Lit",
             "ReverseUI": "Canvas/HUD/TankUI/Reverse/Lit", "steeringWheelScript": "Canvas/HUD/TankUI/Steering Wheel"}]),
        audio(),
        M.obj("Sound Manager", None, None, [{
            "type": "SoundManagerExcavator", "_AudioSources": ["Audio/Sfx", "Audio/Engine", "Audio/Crane", "Audio/Drill",
                                                                "Audio/Saw"],
            "_MusicAudioSources": ["Audio/Music"], "SoundAudioSource": "Audio/Sfx", "TankEngineAudioSource": "Audio/Engine",
            "CraneOperatingAudioSource": "Audio/Crane", "DrillerAudioSource": "Audio/Drill",
            "TreeCuttingAudioSource": "Audio/Saw",
            "AchievementSound": "Sounds/UI/Achievement", "LevelCompleteClip": "Sounds/UI/LevelComplete",
            "PressureBrakeClip": "Sounds/Excavator/AirBrake"}]),
        canvas(),
    ]
    scenejson.write("content/scenes/Gameplay.json", {"name": "Gameplay", "objects": objs})

    res = "content/resources/"
    for name, model in M.models().items():
        scenejson.write(res + "Models/Machines/" + name + ".json", model)
    for idx, kind in enumerate(["Scoop", "Drilling", "Cutter", "Claw"]):
        scenejson.write(res + "Prefabs/Machines/" + kind + "Excavator.json", M.excavator(kind, idx))
    scenejson.write(res + "Prefabs/Machines/DumperTruck.json", M.dumper())
    for name, clip in M.clips().items():
        scenejson.write(res + "Animations/" + name + ".json", clip)


def crane_sliders(kind):
    base = "Canvas/HUD/Crane/" + kind + "/"
    f = {"RotatingBodyUI": base + "Swing", "RotatingElevateUI": base + "Boom", "RotatingBendUI": base + "Stick"}
    f.update({"Scoop": {"RotatingScoopUI": base + "Bucket"}, "Drilling": {"RotatingDrillUI": base + "Drill"},
              "Cutter": {"RotatingCutterUI": base + "Saw"},
              "Claw": {"RotatingClawUI": base + "Claw", "operatingGrappleUI": base + "Grapple"}}[kind])
    return f


def audio():
    def src(name, clip, loop=False, vol=1.0):
        c = {"type": "AudioSource", "clip": clip, "playOnAwake": False, "loop": loop, "volume": vol}
        return M.obj(name, None, None, [c])
    return M.obj("Audio", None, None, None, [
        src("Sfx", "Sounds/UI/Click"), src("Engine", "Sounds/Excavator/EngineIdle", True, 0.35),
        src("Crane", "Sounds/Excavator/Hydraulics", True, 0.5), src("Drill", "Sounds/Excavator/Drill", True, 0.6),
        src("Saw", "Sounds/Excavator/Chainsaw", True, 0.6), src("Music", "Sounds/Music/Menu", True, 0.3)])


if __name__ == "__main__":
    main()
