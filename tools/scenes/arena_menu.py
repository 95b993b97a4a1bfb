#!/usr/bin/env python3
"""Writes the arena menu scene (content/scenes/MainMenu.json) and its prefabs:
the campaign map's section icon, the quick list's arena cell, and the cells
the scene repeats (the garage's list cell for bikes, riders, skins and guns,
the section popup's heat cell), placed as prefab instances with overrides.

The scene is laid out in code because it repeats: one display object per
bike and rider, one cell per bike, rider, skin, weapon and campaign level.
Counts come from the shipped catalogue, so a catalogue that grows gets its
cells on the next run of tools/scenes/generate_all.py.
"""
import os
import plistlib

import scenejson

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
CONTENT = os.path.join(ROOT, "content")

with open(os.path.join(CONTENT, "streaming", "StaticData.plist"), "rb") as f:
    CATALOGUE = plistlib.load(f)

CARS = CATALOGUE["Cars"]["allCars"]
RIDERS = CATALOGUE["Players"]["allplayers"]
WEAPONS = CATALOGUE["Weapons"]
LEVELS = CATALOGUE["Levels"]
N_BIKES = len(CARS)
N_RIDERS = len(RIDERS)
N_WEAPONS = len(WEAPONS)
N_BIKE_SKINS = max(len(c["Skins"]) for c in CARS)
N_RIDER_SKINS = max(len(r["Skins"]) for r in RIDERS)
# Campaign order: sections by key, then levels by key text (as the game walks them).
CAMPAIGN = [(s, l) for s in sorted(LEVELS) for l in sorted(LEVELS[s])]

CYAN = "#2EE6FF"
MAGENTA = "#FF3FD2"
GOLD = "#FFC21A"
DARK = "#0B1026"
INK = "#0D1620"

# ---------------------------------------------------------------- helpers


def rect(amin=(0.5, 0.5), amax=None, pivot=(0.5, 0.5), size=(100, 100), pos=(0, 0)):
    return {"type": "RectTransform", "anchorMin": list(amin), "anchorMax": list(amax or amin),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def fill():
    return rect((0, 0), (1, 1), size=(0, 0))


def image(sprite=None, color=None, sliced=False, raycast=False, **extra):
    c = {"type": "Image"}
    if sprite:
        c["sprite"] = sprite
    if color:
        c["color"] = color
    if sliced:
        c["imageType"] = "Sliced"
    if not raycast:
        c["raycastTarget"] = False
    c.update(extra)
    return c


# Style table order: HeadingA..C, ContentA..C, ButtonA..C. None is under 30
# canvas units: 12 sp, the smallest text a phone user reads, on the widest
# phones the 1920x1080 canvas is laid out on.
STYLE_SIZE = [60, 46, 34, 34, 30, 30, 52, 40, 30]

# The smallest side of anything a finger presses, in canvas units: 48 dp on
# those phones (112 units at 2400x1080 on a 6.3-inch screen), with a little to spare.
MIN_TARGET = 116


def min_target(r):
    """The rect grown to MIN_TARGET along each axis it does not stretch."""
    r = dict(r)
    size = list(r["sizeDelta"])
    for axis in (0, 1):
        if r["anchorMin"][axis] == r["anchorMax"][axis]:
            size[axis] = max(size[axis], MIN_TARGET)
    r["sizeDelta"] = size
    return r


def text(t, style, align="MiddleCenter", **extra):
    c = {"type": "Text", "text": t, "fontSize": STYLE_SIZE[style], "alignment": align, "fontStyle": "Bold",
         "raycastTarget": False, "wrap": False}
    c.update(extra)
    return [c, {"type": "StyleApplier", "myStyle": style}]


def node(name, comps=(), children=(), active=True, transform=None):
    n = {"name": name}
    if not active:
        n["active"] = False
    if transform:
        n["transform"] = transform
    if comps:
        n["components"] = list(comps)
    if children:
        n["children"] = list(children)
    return n


def call(target, typ, method, arg=None):
    c = {"target": target, "type": typ, "method": method}
    if arg is not None:
        c["arg"] = arg
    return c


CLICK = call("Audio/Click", "AudioSource", "Play")


def button(name, r, colour, label, calls, style=7, icon=None, active=True, extra_children=()):
    """A 9-slice game button: colour is Green, Blue, Purple, Yellow, Red, Gray."""
    children = []
    if icon:
        children.append(node("Icon", [rect((0, 0.5), pivot=(0, 0.5), size=(56, 56), pos=(26, 0)),
                                      image("UI/Icons/" + icon, preserveAspect=True)]))
    if label is not None:
        # White does not read on the yellow face (under 2:1): its labels are
        # dark ink, at the style's size but not in its colour.
        styled = (text(label, style, color=INK)[:1] if colour == "Yellow" else
                  text(label, style, outline=True, outlineColor="#00000066"))
        children.append(node("Label", [rect((0, 0), (1, 1), size=(-100 if icon else -24, 0),
                                            pos=(36 if icon else 0, 3))] + styled))
    children.extend(extra_children)
    return node(name, [min_target(r), image("UI/Buttons/" + colour, sliced=True, raycast=True),
                       {"type": "Button", "pressedSprite": "UI/Buttons/" + colour + "Pressed",
                        "onClick": list(calls) + [CLICK]}], children, active=active)


def back_key(close):
    """Back (Escape, the Android back key) on a popup presses its close button:
    the popup opened last answers, and closes the way its button does."""
    return {"type": "BackKey", "onBack": [call(close, "Button", "Press")]}


def round_button(name, r, colour, icon, calls, active=True):
    return node(name, [min_target(r), image("UI/Buttons/Round", color=colour, raycast=True, preserveAspect=True),
                       {"type": "Button", "pressedSprite": "UI/Buttons/RoundPressed",
                        "onClick": list(calls) + [CLICK]}],
                [node("Icon", [rect(size=(58, 58)), image("UI/Icons/" + icon, preserveAspect=True)])], active=active)


def panel_bg(name, r, colour="#0B1026E6", children=(), active=True, comps=()):
    return node(name, [r, image("UI/Panels/Dark", color=colour, sliced=True, raycast=True)] + list(comps),
                children, active=active)


def label(name, r, t, style, align="MiddleCenter", **extra):
    return node(name, [r] + text(t, style, align, **extra))


def mat(tex=None, colour=(1, 1, 1), emission=None, gloss=0.5, shader="Lit"):
    m = {"shader": shader, "properties": {"_Color": list(colour), "_Glossiness": gloss}}
    if tex:
        m["properties"]["_MainTex"] = tex
    if emission:
        m["keywords"] = ["_EMISSION"]
        m["properties"]["_EmissionColor"] = emission
        if tex:
            m["properties"]["_EmissionMap"] = tex
    return m


def mesh(name, kind, params, material, pos=(0, 0, 0), rot=(0, 0, 0), scale=None, children=(), comps=()):
    t = {"position": list(pos), "rotation": list(rot)}
    if scale is not None:
        t["scale"] = scale
    return node(name, [{"type": "MeshFilter", "mesh": kind, "params": params},
                       {"type": "MeshRenderer", "materials": [material]}] + list(comps), children, transform=t)


# ---------------------------------------------------------------- the turntable


def load(path):
    return scenejson.read("content/resources/" + path + ".json")


def part_materials(model, by_material):
    """The renderer's materials for a model: part i takes by_material[its material], or its own."""
    return [by_material.get(p.get("material")) for p in load(model)["parts"]]


def strip_components(n, keep=("MeshFilter", "MeshRenderer")):
    n = dict(n)
    n["components"] = [c for c in n.get("components", []) if c["type"] in keep]
    if not n["components"]:
        del n["components"]
    n["children"] = [strip_components(c, keep) for c in n.get("children", [])]
    if not n["children"]:
        del n["children"]
    return n


# The tints of the skin cells' one template picture, skin by skin: each
# skin's neon colour (the colour its textures glow in, tools/assetgen).
SKIN_TINTS = ["#25E6FF", "#FF7A1A", "#FF2BD6", "#4DFF6A", "#FFE23A"]


def bike(v):
    """Light-bike v as the match rides it (its model and wheels), in the body
    and trim materials its skin textures go on, with a gun rack on its nose."""
    path = "Stage/Turntable/Bikes/Bike %d" % v
    body = mat("BikesTex/Textures/%d/0" % v, emission=[0.6, 0.6, 0.6], gloss=0.75)
    trim = mat("BodyTex/Textures/%d/0" % v, emission=[0.9, 0.9, 0.9], gloss=0.6)
    # Body and trim parts wear one skinned material (the renderer's first), so
    # re-skinning the model's own copy re-skins all of them; wheels keep theirs.
    skinned = {"Materials/Arena/BikeBody": body, "Materials/Arena/BikeTrim": body}
    prefab = load("Players/vehicle_%d" % v)
    visual = next(c for c in prefab["children"] if c["name"] == "Body")
    wheels = [c for c in visual["children"] if "Wheel Visual" in c["name"]]
    children = [node("Model", [{"type": "MeshFilter", "model": "Models/Bikes/LightBike_%d" % v},
                               {"type": "MeshRenderer",
                                "materials": part_materials("Models/Bikes/LightBike_%d" % v, skinned)}])]
    for w in wheels:
        children.append(node(w["name"], [{"type": "MeshFilter", "model": "Models/Bikes/Wheel_%d" % v},
                                         {"type": "MeshRenderer"}], transform=w.get("transform")))
    weapons = []
    for w in range(N_WEAPONS):
        barrel = 0.45 + 0.12 * w
        weapons.append(node("Weapon %d" % w, children=[
            mesh("Mount", "Box", {"size": [0.22, 0.14, 0.3]}, mat(colour=(0.15, 0.16, 0.2), gloss=0.7),
                 pos=(0, 0.0, 0)),
            mesh("Barrel", "Cylinder", {"radius": 0.05 + 0.012 * w, "height": barrel, "segments": 12},
                 mat(colour=(0.2, 0.22, 0.26), emission=[0.2 + 0.15 * (w % 3), 0.8, 1.0], gloss=0.8),
                 pos=(0, 0.02, barrel / 2), rot=(90, 0, 0))],
            active=(w == 0), transform={"position": [0.3, 1.0, 0.55]}))
    children.append(node("Weapons", children=weapons))
    return node("Bike %d" % v, [{"type": "MatHandler", "ObjectIndex": v,
                                 "MyMaterials": path + "/Model",
                                 "tireMaterialIndex": [0, 1, 2, 3, 4, 0],
                                 "AllWeapons": [path + "/Weapons/Weapon %d" % w for w in range(N_WEAPONS)],
                                 "colorOrder": [0, 1, 2, 3, 4], "colors": SKIN_TINTS}], children, active=(v == 0))


def rider(r):
    """Rider r in the match's seated pose, in its suit's skin texture."""
    suit = mat("PlayersTex/Textures/%d/0" % r, emission=[0.5, 0.5, 0.5], gloss=0.6)
    prefab = load("Players/vehicle_0")
    visual = next(c for c in prefab["children"] if c["name"] == "Body")
    pose = strip_components(next(c for c in visual["children"] if c["name"] == "Rider"))

    def dress(n):
        for c in n.get("components", []):
            if c["type"] == "MeshRenderer":
                c["materials"] = [suit if m == "Materials/Arena/RiderSuit" else m for m in c.get("materials", [])]
        for ch in n.get("children", []):
            dress(ch)
        return n

    return node("Rider %d" % r, [{"type": "MatHandler", "ObjectIndex": r,
                                  "MyMaterials": "Stage/Turntable/Riders/Rider %d/Torso" % r}],
                dress(pose).get("children", []), active=(r == 0))


def stage():
    return node("Stage", children=[
        mesh("Ground", "Cylinder", {"radius": 16, "height": 0.1, "segments": 64},
             "Materials/ArenaFloor", pos=(0, -0.05, 0)),
        node("Turntable", [{"type": "Turntable", "degreesPerSecond": 16}],
             [mesh("Platform", "Cylinder", {"radius": 3.2, "height": 0.3, "segments": 64}, "Materials/ArenaBlock",
                   pos=(0, 0.15, 0)),
              mesh("Rim", "Cylinder", {"radius": 3.35, "height": 0.12, "segments": 64}, "Materials/ArenaGlowCyan",
                   pos=(0, 0.1, 0)),
              node("Bikes", children=[bike(v) for v in range(N_BIKES)], transform={"position": [0, 0.3, 0]}),
              node("Riders", children=[rider(r) for r in range(N_RIDERS)], transform={"position": [0, 0.3, 0]})],
             transform={"rotation": [0, 35, 0]}),
    ])


# ---------------------------------------------------------------- cells


LIST_CELL = "Prefabs/Menus/ListCell"
LEVEL_CELL = "Prefabs/Menus/LevelCell"


def list_cell_prefab():
    """A list cell of the garage (bikes, riders, skins, guns): background,
    picture (child "Image"), selected frame, lock and price tag. Where it sits
    and what its button calls belong to the list that places it."""
    return node("ListCell", [rect(), {"type": "GaragePanelBikeCell", "bgImage": "BG", "selectedSprite": "Selected",
                                      "lockedIconSprite": "Locked", "PriceTag": "PriceTag"},
                             image("UI/Panels/Dark", color="#00000001", raycast=True), {"type": "Button"}],
                [node("Selected", [rect((0, 0), (1, 1), size=(16, 16)),
                                   image("UI/Panels/Panel", color=CYAN, sliced=True)], active=False),
                 node("BG", [fill(), image("UI/Panels/Dark", color="#1A2550", sliced=True)]),
                 node("Image", [rect(size=(200, 130), pos=(0, 8)), image(preserveAspect=True)]),
                 node("Locked", [rect((1, 1), pivot=(1, 1), size=(52, 52), pos=(-8, -8)),
                                 image("UI/Icons/Lock", color="#FFFFFF", preserveAspect=True)], active=False),
                 node("PriceTag", [rect((0.5, 0), pivot=(0.5, 0), size=(150, 40), pos=(0, 8)),
                                   image("UI/Panels/Dark", color="#000000B0", sliced=True)],
                      [label("Price", fill(), "$0", 5, color=GOLD)], active=False)])


def without_type(r):
    return {k: v for k, v in r.items() if k != "type"}


def cell(name, index, r, handler, method, thumb_size=(200, 130)):
    """One list cell: where it sits, what its button calls (then the click sound)."""
    ov = {".": {"components": {"RectTransform": without_type(r),
                               "Button": {"onClick": [call(handler[0], handler[1], method, index), CLICK]}}}}
    if tuple(thumb_size) != (200, 130):
        ov["Image"] = {"components": {"RectTransform": {"sizeDelta": list(thumb_size)}}}
    return {"name": name, "prefab": LIST_CELL, "overrides": ov}


def cell_list(name, r, count, cell_path, handler, method, cell_w=240, cell_h=190, thumb=(200, 130), active=True,
              scroll_calls=()):
    content_w = count * (cell_w + 16) + 16
    cells = []
    for i in range(count):
        cells.append(cell("Cell %d" % i, i, rect((0, 0.5), pivot=(0, 0.5), size=(cell_w, cell_h),
                                                 pos=(16 + i * (cell_w + 16), 0)),
                          handler, method, thumb_size=thumb))
    base = cell_path + "/" + name
    return node(name, [r, image("UI/Panels/Dark", color="#070B1ACC", sliced=True, raycast=True),
                       {"type": "ScrollRect", "content": base + "/Viewport/Content", "viewport": base + "/Viewport",
                        "vertical": False, "movementType": "Clamped",
                        "onValueChanged": list(scroll_calls)}],
                [node("Viewport", [fill(), {"type": "RectMask2D"}],
                      [node("Content", [rect((0, 0), (0, 1), pivot=(0, 0.5), size=(content_w, 0))], cells)])],
                active=active)


# ---------------------------------------------------------------- panels

MENU = ("Menu", "MainMenuUIHandler")
HOME = ("Canvas/MainPanel", "MainMenuPanelHandler")
GARAGE = ("Canvas/GaragePanel", "GaragePanelHandler")
SKINS = ("Canvas/GaragePanel", "SkinPanelHandler")
WEAPONS = ("Canvas/GaragePanel/Tabs/Content/Weapons", "WeaponPanelHandler")
SECTIONS = ("Canvas/SectionPanel", "SectionPanelHandler")


def title(t):
    return label("Title", rect((0, 1), pivot=(0, 1), size=(900, 80), pos=(160, -150)), t, 0, "MiddleLeft",
                 color=GOLD, outline=True, outlineColor=INK)


def main_panel():
    return node("MainPanel", [fill(), {"type": "MainMenuPanelHandler",
                                       "mainMenuObjects": ["Canvas/MainPanel/Buttons"],
                                       "garageObjects": [],
                                       "mainMenuVideoButtons": ["Canvas/MainPanel/Buttons/Tutorial"]}],
                [node("Logo", [rect((0, 1), pivot=(0, 1), size=(900, 200), pos=(50, -150))],
                      [label("Name", rect((0, 1), (1, 1), pivot=(0, 1), size=(0, 110)), "LIGHT ARENA", 0,
                             "MiddleLeft", color=CYAN, outline=True, outlineColor=INK, fontSize=96),
                       label("Tag", rect((0, 0), (1, 0), pivot=(0, 0), size=(0, 60), pos=(6, 20)),
                             "RIDE THE GRID. CARRY THE FLAG.", 3, "MiddleLeft", color="#D9E4FF")]),
                 node("Buttons", [rect((1, 0), pivot=(1, 0), size=(460, 770), pos=(-40, 40))], [
                     button("Campaign", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 170), pos=(0, 0)), "Green",
                            "CAMPAIGN", [call(*HOME, "buttonPressed", 0)], style=6, icon="Play"),
                     button("Garage", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 130), pos=(0, -190)), "Blue",
                            "GARAGE", [call(*HOME, "buttonPressed", 2)], style=7, icon="Settings"),
                     button("Arenas", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 130), pos=(0, -340)), "Purple",
                            "QUICK ARENA", [call(*MENU, "openPanel", 2)], style=7, icon="Trophy"),
                     # The way to the tutorial: its video, then the tutorial heat.
                     button("Tutorial", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 130), pos=(0, -490)), "Yellow",
                            "TUTORIAL", [call(*MENU, "openPanel", 3)], style=7, icon="Play"),
                     button("Exit", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 110), pos=(0, -640)), "Red",
                            "EXCAVATORS", [call("Canvas/MainPanel/Buttons/Exit", "SceneLink", "Load")], style=7,
                            icon="Back", extra_children=()),
                 ]),
                 ], active=True)


def garage_panel():
    g = "Canvas/GaragePanel"
    tabs = g + "/Tabs"
    skin_price = button("SkinBuy", rect((0.5, 0), pivot=(0.5, 0), size=(360, 100), pos=(0, 20)), "Yellow", None,
                        [call(*SKINS, "BuyBikePlayerPressed")], active=False,
                        extra_children=[label("Buy", fill(), "BUY $0", 7, outline=True, outlineColor="#00000066")])
    weapon_price = button("WeaponBuy", rect((0.5, 0), pivot=(0.5, 0), size=(360, 100), pos=(0, 20)), "Yellow", None,
                          [call(*WEAPONS, "buyWeaponPressed")], active=False,
                          extra_children=[label("Buy", fill(), "BUY $0", 7, outline=True, outlineColor="#00000066")])
    tab_buttons = []
    for i, (name, t) in enumerate([("Upgrades", "TUNING"), ("BikeSkins", "PAINT"),
                                   ("RiderSkins", "SUITS"), ("Weapons", "GUNS")]):
        tab_buttons.append(button(name, rect((0, 1), pivot=(0, 1), size=(170, 80), pos=(i * 178, 0)),
                                  "Blue" if i != 3 else "Purple", t, [call(*SKINS, "PlayerBikeToggle", i)], style=8))
    content = tabs + "/Content"
    upgrades = node("Upgrades", [fill()], [
        label("Text", rect(size=(640, 200)), "Upgrades arrive with the next season.", 4, color="#AFC0E6", wrap=True)],
                    active=False)
    bike_skins = cell_list("BikeSkinList", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 200), pos=(0, 0)),
                           N_BIKE_SKINS, content, SKINS, "carButtonClicked", cell_w=170, cell_h=180,
                           thumb=(150, 100), active=False)
    rider_skins = cell_list("RiderSkinList", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 200), pos=(0, 0)),
                            N_RIDER_SKINS, content, SKINS, "playerSkinButtonClicked", cell_w=170, cell_h=180,
                            thumb=(150, 100), active=False)
    weapon_list = cell_list("WeaponList", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 200), pos=(0, 0)),
                            N_WEAPONS, content + "/Weapons", WEAPONS, "WeaponButtonClicked", cell_w=170, cell_h=180,
                            thumb=(150, 100), active=False, scroll_calls=[])
    weapons = node("Weapons", [fill(), {
        "type": "WeaponPanelHandler",
        "AllWeaponPanelItems": [content + "/Weapons/WeaponList"],
        "PriceTag": content + "/Weapons/WeaponBuy",
        "allWeaponCells": [content + "/Weapons/WeaponList/Viewport/Content/Cell %d" % i for i in range(N_WEAPONS)],
        "scrollRect": content + "/Weapons/WeaponList"}], [weapon_list, weapon_price])
    tab_area = node("Tabs", [rect((1, 1), pivot=(1, 1), size=(720, 420), pos=(-40, -150))], [
        node("Buttons", [rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, MIN_TARGET))], tab_buttons),
        node("Content", [rect((0, 0), (1, 1), size=(0, -MIN_TARGET - 20), pos=(0, -(MIN_TARGET + 20) / 2))],
             [upgrades, bike_skins, rider_skins, weapons, skin_price]),
    ])
    bikes = cell_list("BikeList", rect((0, 0), (1, 0), pivot=(0.5, 0), size=(-560, 230), pos=(-240, 30)), N_BIKES, g,
                      GARAGE, "carButtonClicked", scroll_calls=[call(*GARAGE, "scrollTouched")])
    riders = cell_list("RiderList", rect((0, 0), (1, 0), pivot=(0.5, 0), size=(-560, 230), pos=(-240, 30)), N_RIDERS,
                       g, GARAGE, "playerButtonClicked", active=False)
    tag_text = lambda t: [label("Buy", rect((0, 0.5), (1, 1), size=(-20, 0)), t, 7, outline=True,
                                outlineColor="#00000066"),
                          label("Price", rect((0, 0), (1, 0.5), size=(-20, 0)), "", 5, color=GOLD)]
    return node("GaragePanel", [fill(), {
        "type": "GaragePanelHandler",
        "AllPlayerPanelItems": [g + "/RiderList"], "AllCarPanelItems": [g + "/BikeList"],
        "nextButton": g + "/Next", "lockSprite": g + "/Lock", "PriceTag": g + "/BuyBike",
        "AvailableAtTag": g + "/AvailableAt", "AvailableTagPlayer": g + "/RiderLocked",
        "PriceTagPlayer": g + "/BuyRider", "SelectGImage": g + "/Selected", "BikeToggleButtons": g + "/Toggle",
        "allBikeCells": [g + "/BikeList/Viewport/Content/Cell %d" % i for i in range(N_BIKES)],
        "allPlayerCells": [g + "/RiderList/Viewport/Content/Cell %d" % i for i in range(N_RIDERS)],
        "scrollRectBikes": g + "/BikeList", "ScrollRectPlayer": g + "/RiderList", "skinPanel": g}, {
        "type": "SkinPanelHandler", "nextButton": g + "/Next",
        "AllPlayerPanelItems": [content + "/RiderSkinList"], "AllCarPanelItems": [content + "/BikeSkinList"],
        "UpgradePanelItems": [content + "/Upgrades"], "PriceTag": content + "/SkinBuy",
        "allBikeCells": [content + "/BikeSkinList/Viewport/Content/Cell %d" % i for i in range(N_BIKE_SKINS)],
        "allPlayerCells": [content + "/RiderSkinList/Viewport/Content/Cell %d" % i for i in range(N_RIDER_SKINS)],
        "scrollRectBikes": content + "/BikeSkinList", "ScrollRectPlayer": content + "/RiderSkinList",
        "garagePanel": g}], [
        title("GARAGE"),
        node("Toggle", [rect((0, 1), pivot=(0, 1), size=(370, MIN_TARGET), pos=(520, -145))], [
            button("Bikes", rect((0, 0), (0.5, 1), size=(-8, 0)), "Blue", "BIKES",
                   [call(*GARAGE, "showBikeSide", True)], style=8),
            button("Riders", rect((0.5, 0), (1, 1), size=(-8, 0)), "Blue", "RIDERS",
                   [call(*GARAGE, "showBikeSide", False)], style=8)]),
        tab_area, bikes, riders,
        node("Lock", [rect((0.5, 0.5), size=(110, 110), pos=(-150, 120)),
                      image("UI/Icons/Lock", color="#FFFFFFDD", preserveAspect=True)], active=False),
        node("Selected", [rect((0.5, 0), pivot=(0.5, 0), size=(10, 10), pos=(0, 0))]),
        button("BuyBike", rect((0.5, 0), pivot=(0.5, 0), size=(420, 110), pos=(-240, 290)), "Yellow", None,
               [call(*GARAGE, "BuyBikePlayerPressed")], active=False,
               extra_children=[node("Coin", [rect((0, 0.5), pivot=(0, 0.5), size=(64, 64), pos=(24, 0)),
                                             image("UI/Icons/Gold", preserveAspect=True)]),
                               label("Buy", rect((0, 0), (1, 1), size=(-100, 0), pos=(36, 3)), "0", 7,
                                     outline=True, outlineColor="#00000066")]),
        panel_bg("AvailableAt", rect((0.5, 0), pivot=(0.5, 0), size=(460, 130), pos=(-240, 280)),
                 "#300A3AE6", tag_text("REQUIRES LEVEL 0"), active=False),
        button("BuyRider", rect((0.5, 0), pivot=(0.5, 0), size=(420, 110), pos=(-240, 290)), "Yellow", None,
               [call(*GARAGE, "BuyBikePlayerPressed")], active=False,
               extra_children=[label("Buy", fill(), "BUY $0", 7, outline=True, outlineColor="#00000066")]),
        panel_bg("RiderLocked", rect((0.5, 0), pivot=(0.5, 0), size=(460, 130), pos=(-240, 280)), "#300A3AE6",
                 tag_text("REQUIRES LEVEL 0"), active=False),
        button("Next", rect((1, 0), pivot=(1, 0), size=(420, 150), pos=(-40, 50)), "Green", "DONE",
               [call(*GARAGE, "nextButtonPressed")], style=6, icon="Next"),
    ], active=False)


def arena_panel():
    a = "Canvas/ArenaPanel"
    return node("ArenaPanel", [fill(), {"type": "ArenaSelectionPanelHandler",
                                        "cellPrefab": "Prefabs/Menus/ArenaCell", "scrollRect": a + "/List"}], [
        title("QUICK ARENA"),
        node("List", [rect((0, 0.5), (1, 0.5), size=(-80, 520), pos=(0, -40)),
                      image("UI/Panels/Dark", color="#070B1A99", sliced=True, raycast=True),
                      {"type": "ScrollRect", "content": a + "/List/Viewport/Content", "viewport": a + "/List/Viewport",
                       "vertical": False, "movementType": "Clamped"}],
             [node("Viewport", [fill(), {"type": "RectMask2D"}],
                   [node("Content", [rect((0, 0), (0, 1), pivot=(0, 0.5), size=(6 * 400 + 40, 0)),
                                     {"type": "HorizontalLayoutGroup", "spacing": 30, "paddingLeft": 30,
                                      "paddingRight": 30, "childAlignment": "MiddleLeft",
                                      "childForceExpandWidth": False, "childForceExpandHeight": False}])])]),
    ], active=False)


def tutorial_panel():
    t = "Canvas/TutorialPanel"
    return node("TutorialPanel", [fill(), {"type": "TutorialUIManager", "player": t + "/Screen/Video",
                                           "tutorialPanel": t, "skipButton": t + "/Skip", "tipsPanel": t + "/Tips",
                                           "tipsText": t + "/Tips/Text", "firstClip": "Videos/TutorialFlag",
                                           "secondClip": "Videos/TutorialTrail"}], [
        title("TUTORIAL"),
        # The lesson's video, then the tutorial heat (or SKIP straight to it).
        panel_bg("Screen", rect(size=(960, 540), pos=(0, -10)), children=[
            node("Video", [rect(size=(920, 518)), image(color="#FFFFFF"), {"type": "VideoPlayer"}])]),
        panel_bg("Tips", rect((0.5, 0), pivot=(0.5, 0), size=(1040, 150), pos=(0, 40)), active=False, children=[
            label("Text", fill(), "", 3, wrap=True)]),
        button("Skip", rect((1, 0), pivot=(1, 0), size=(260, 120), pos=(-60, 60)), "Green", "SKIP",
               [call(t, "TutorialUIManager", "skipButtonPressed")], style=7),
    ], active=False)


def level_cell_prefab():
    """A campaign heat's cell in the section popup: the rival's portrait, the
    heat's number, a lock and a selected frame."""
    return node("LevelCell", [
        rect((0, 0.5), pivot=(0, 0.5), size=(150, 170)),
        {"type": "SmallLevelCellUI", "characterThumbNail": "Thumb", "LockImage": "Lock",
         "CurrentSelected": "Selected"}], [
        node("Selected", [rect((0, 0), (1, 1), size=(14, 14)), image("UI/Panels/Panel", color=CYAN + "CC",
                                                                     sliced=True)], active=False),
        node("Thumb", [fill(), image("UI/Panels/Dark", color="#1A2550", sliced=True, raycast=True),
                       {"type": "Button"}],
             [node("Portrait", [rect(size=(120, 120), pos=(0, 14)), image(preserveAspect=True)]),
              label("Number", rect((0, 0), (1, 0), pivot=(0.5, 0), size=(0, 36), pos=(0, 4)), "", 5,
                    color="#D9E4FF")]),
        node("Lock", [fill(), image("UI/Panels/Dark", color="#000000AA", sliced=True)],
             [node("Icon", [rect(size=(64, 64)), image("UI/Icons/Lock", preserveAspect=True)])], active=False),
    ])


def level_cells(popup):
    cells = []
    w, gap, group_gap = 150, 14, 60
    x = 30
    last_section = None
    n = len(CAMPAIGN)
    for i, (s, l) in enumerate(CAMPAIGN):
        if last_section is not None and s != last_section:
            x += group_gap
        last_section = s
        cells.append({"name": "Level %s_%s" % (s, l), "prefab": LEVEL_CELL, "overrides": {
            ".": {"components": {
                "RectTransform": {"anchoredPosition": [x, -10]},
                "SmallLevelCellUI": {"sectionPopup": popup, "ScrollBarValues": [i / (n - 1) if n > 1 else 0, 0.5]}}},
            "Thumb": {"components": {"Button": {"onClick": [CLICK]}}},
            "Thumb/Portrait": {"components": {"Image": {"sprite": "HenchManThumb/" + LEVELS[s][l]["henchmanThumb"]}}},
            "Thumb/Number": {"components": {"Text": {"text": "HEAT %d" % (int(l) + 1)}}}}})
        x += w + gap
    return cells, x + 30


def section_panel():
    sp = "Canvas/SectionPanel"
    popup = sp + "/Popup"
    cells, content_w = level_cells(popup)
    dialog = sp + "/StartDialog"
    info = popup + "/Info"
    stat = lambda name, icon, y, x=24: node(name, [rect((0, 1), pivot=(0, 1), size=(300, 56), pos=(x, y))], [
        node("Icon", [rect((0, 0.5), pivot=(0, 0.5), size=(48, 48)), image("UI/Icons/" + icon, preserveAspect=True)]),
        label("Value", rect((0, 0), (1, 1), size=(-64, 0), pos=(32, 0)), "0", 3, "MiddleLeft")])
    return node("SectionPanel", [fill(), {
        "type": "SectionPanelHandler", "scrollView": sp + "/Map", "sectionIconPrefab": "Prefabs/Menus/SectionIcon",
        "sectionPopup": popup, "StartMissionDialogItem": dialog + "/Card", "StartMissionDialogBG": dialog + "/BG",
        "TutorialItem": dialog + "/Card/Tutorial", "NotTutorialItem": dialog + "/Card/Versus",
        "FlagText": dialog + "/Card/Versus/Flags/Value", "EnemyText": dialog + "/Card/Versus/Enemies/Value",
        "EnemyNameText": dialog + "/Card/Versus/EnemyName", "HeadingText": dialog + "/Card/Heading",
        "PlayerImage": dialog + "/Card/Versus/Player", "EnemyImage": dialog + "/Card/Versus/Enemy",
        "SectionPanelItems": [sp + "/Map"]}], [
        node("Map", [fill(), {"type": "ScrollRect", "content": sp + "/Map/Content", "horizontal": False,
                              "vertical": False}],
             [node("Grid", [fill(), image("UI/Panels/Dark", color="#0A0F2A88", sliced=True)]),
              node("Content", [rect((0, 0), pivot=(0, 0), size=(1920, 1080))])]),
        title("CAMPAIGN"),
        panel_bg("Popup", rect((1, 0), pivot=(1, 0), size=(1280, 800), pos=(-30, 30)), "#0B1026F2", comps=[{
            "type": "SectionPopup", "arenaThumb": info + "/Arena", "bikeName": info + "/BikeName",
            "BikeThumbNail": info + "/Bike", "scrollView": popup + "/Levels",
            "StartMissionText": popup + "/Start/Label", "StartMissionImage": popup + "/Start",
            "GreenSprite": "UI/Buttons/Green", "GraySprite": "UI/Buttons/Gray", "BgImage": popup,
            "UnlockButton": popup + "/Unlock", "UnlockCostText": popup + "/Unlock/Label", "sectionPanel": sp,
            "EnemyText": info + "/Enemies/Value", "FlagText": info + "/Flags/Value",
            "RewardText": info + "/Reward/Value", "ArenaText": info + "/ArenaName",
            "allCells": [popup + "/Levels/Viewport/Content/Level %s_%s" % c for c in CAMPAIGN]},
            back_key(popup + "/Close")], children=[
            node("Levels", [rect((0, 1), (1, 1), pivot=(0.5, 1), size=(-160, 220), pos=(-50, -20)),
                            image("UI/Panels/Dark", color="#050816", sliced=True, raycast=True),
                            {"type": "ScrollRect", "content": popup + "/Levels/Viewport/Content",
                             "viewport": popup + "/Levels/Viewport", "vertical": False, "movementType": "Clamped"}],
                 [node("Viewport", [fill(), {"type": "RectMask2D"}],
                       [node("Content", [rect((0, 0), (0, 1), pivot=(0, 0.5), size=(content_w, 0))], cells)])]),
            node("Info", [rect((0, 0), (1, 1), size=(-40, -280), pos=(0, -120))], [
                node("Arena", [rect((0, 1), pivot=(0, 1), size=(520, 300), pos=(0, 0)), image(preserveAspect=True)]),
                label("ArenaName", rect((0, 1), pivot=(0, 1), size=(560, 70), pos=(540, 0)), "", 1, "MiddleLeft",
                      color=GOLD, outline=True, outlineColor=INK),
                node("Stats", [rect((0, 1), pivot=(0, 1), size=(600, 200), pos=(520, -80))], []),
                stat("Enemies", "Shield", -90, 560), stat("Flags", "Trophy", -150, 560), stat("Reward", "Gold", -210, 560),
                node("Bike", [rect((0, 1), pivot=(0, 1), size=(180, 120), pos=(900, -80)),
                              image(preserveAspect=True)]),
                label("BikeName", rect((0, 1), pivot=(0, 1), size=(260, 40), pos=(860, -200)), "", 5, color=CYAN),
            ]),
            button("Start", rect((1, 0), pivot=(1, 0), size=(420, 130), pos=(-30, 30)), "Green", "PLAY MISSION",
                   [call(*SECTIONS, "openStartMissionDialog")], style=7, icon="Play"),
            button("Unlock", rect((1, 0), pivot=(1, 0), size=(360, 110), pos=(-470, 40)), "Yellow", "UNLOCK",
                   [call(*SECTIONS, "UnlockThisLevel")], style=8, icon="Lock", active=False),
            button("Garage", rect((0, 0), pivot=(0, 0), size=(300, 110), pos=(30, 40)), "Blue", "GARAGE",
                   [call(*SECTIONS, "OnGarageClick")], style=8, icon="Settings"),
            round_button("Close", rect((1, 1), size=(90, 90), pos=(-70, -70)), "#E5484D", "Back",
                         [call(*SECTIONS, "closePopup")]),
        ], active=False),
        node("StartDialog", [fill()], [
            node("BG", [fill(), image(color="#000000D0", raycast=True, imageType="Filled",
                                      fillMethod="Radial360", fillAmount=0)], active=False),
            panel_bg("Card", rect(size=(1100, 620)), "#101838F8", comps=[back_key(dialog + "/Card/Cancel")], children=[
                label("Heading", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(-40, 100), pos=(0, -20)), "", 1,
                      color=GOLD, outline=True, outlineColor=INK),
                node("Versus", [rect((0, 0), (1, 1), size=(0, -240), pos=(0, 10))], [
                    node("Player", [rect((0, 0.5), size=(220, 220), pos=(220, 0)),
                                    image("PlayersTex/Thumbnail/0/0", preserveAspect=True)]),
                    label("VS", rect(size=(200, 120)), "VS", 0, color=MAGENTA, outline=True, outlineColor=INK),
                    node("Enemy", [rect((1, 0.5), size=(220, 220), pos=(-220, 0)), image(preserveAspect=True)]),
                    # Just under the picture, clear of the RIDE button below it. The
                    # dialog writes the heat's name on opening; the scene holds the
                    # longest one so that layout checks measure a real name.
                    label("EnemyName", rect((1, 0.5), pivot=(0.5, 1), size=(360, 50), pos=(-220, -112)),
                          "Throne of Static", 4),
                    stat("Flags", "Trophy", 40), stat("Enemies", "Shield", -20)]),
                node("Tutorial", [rect((0, 0), (1, 1), size=(0, -240), pos=(0, 10))], [
                    label("Text", fill(), "Learn to ride, grab the flag and score.", 3)], active=False),
                button("Play", rect((1, 0), pivot=(1, 0), size=(360, 120), pos=(-30, 30)), "Green", "RIDE",
                       [call(*SECTIONS, "startMissionButtonPressed")], style=7, icon="Play"),
                button("Cancel", rect((0, 0), pivot=(0, 0), size=(300, 110), pos=(30, 35)), "Gray", "CLOSE",
                       [call(*SECTIONS, "closeStartMissionDialog")], style=8),
            ], active=False),
        ]),
    ], active=False)


# ---------------------------------------------------------------- the overlay


def hud():
    h = "PermanentUI/HUD"
    bar = h + "/Bar"
    counter = lambda name, icon, x, colour, calls=(): node(name, [
        rect((1, 0.5), pivot=(1, 0.5), size=(230, MIN_TARGET if calls else 80), pos=(x, 0)),
        image("UI/Panels/Dark", color="#050816", sliced=True, raycast=bool(calls))] +
        ([{"type": "Button", "onClick": list(calls) + [CLICK]}] if calls else []), [
        node("Icon", [rect((0, 0.5), pivot=(0, 0.5), size=(60, 60), pos=(8, 0)),
                      image("UI/Icons/" + icon, preserveAspect=True)]),
        label("Value", rect((0, 0), (1, 1), size=(-84, 0), pos=(34, 0)), "0", 2, "MiddleLeft", color=colour)])
    settings = h + "/Settings/Card"
    row = MIN_TARGET
    toggle = lambda name, t, y, method: node(name, [rect((0, 1), (1, 1), pivot=(0.5, 1), size=(-80, row), pos=(0, y))], [
        label("Label", rect((0, 0), (0.6, 1), pivot=(0, 0.5)), t, 3, "MiddleLeft"),
        node("Box", [rect((1, 0.5), pivot=(1, 0.5), size=(MIN_TARGET, MIN_TARGET)),
                     image("UI/Panels/Dark", color="#1A2550", sliced=True, raycast=True),
                     {"type": "Toggle", "isOn": True, "graphic": settings + "/" + name + "/Box/Check",
                      "onValueChanged": [call("PermanentUI", "SettingHandler", method), CLICK]}],
             [node("Check", [rect(size=(54, 54)), image("UI/Icons/StarFull", color=CYAN, preserveAspect=True)])])])
    # A level slider with its on/off box: both also drive the arena sound manager.
    slider = lambda name, t, y, method, level, switch: node(name, [rect((0, 1), (1, 1), pivot=(0.5, 1),
                                                                         size=(-80, row), pos=(0, y))], [
        label("Label", rect((0, 0), (0.3, 1), pivot=(0, 0.5)), t, 3, "MiddleLeft"),
        node("Box", [rect((1, 0.5), pivot=(1, 0.5), size=(MIN_TARGET, MIN_TARGET)),
                     image("UI/Panels/Dark", color="#1A2550", sliced=True, raycast=True),
                     {"type": "Toggle", "isOn": True, "graphic": settings + "/" + name + "/Box/Check",
                      "onValueChanged": [call("PermanentUI/HUD/Settings", "SettingOfSoundManager", switch), CLICK]}],
             [node("Check", [rect(size=(54, 54)), image("UI/Icons/StarFull", color=CYAN, preserveAspect=True)])]),
        # The track takes touches a thumb high; its groove and fill are drawn 24 high.
        node("Track", [rect((0.3, 0.5), (0.8, 0.5), size=(0, MIN_TARGET)), image(color="#00000001", raycast=True),
                       {"type": "Slider", "value": 0, "fillRect": settings + "/" + name + "/Track/Fill",
                        "handleRect": settings + "/" + name + "/Track/Handle",
                        "onValueChanged": [call("PermanentUI", "SettingHandler", method),
                                           call("PermanentUI/HUD/Settings", "SettingOfSoundManager", level)]}],
             [node("Groove", [rect((0, 0.5), (1, 0.5), size=(0, 24)), image("UI/Panels/Dark", color="#1A2550", sliced=True)]),
              node("Fill", [rect((0, 0), (0, 1), pivot=(0, 0.5), size=(0, 24 - MIN_TARGET)),
                            image("UI/Panels/Panel", color=CYAN, sliced=True)]),
              node("Handle", [rect((0, 0.5), size=(56, 80 - MIN_TARGET)), image("UI/Slider/Knob")])])])
    return node("HUD", [fill(), {
        "type": "HudPanelHandler", "coinText": bar + "/Gold/Value", "livesText": bar + "/Lives/Value",
        "fuelText": bar + "/Fuel/Value", "xpLevelText": bar + "/Xp/Level", "XpLoading": bar + "/Xp/Bar/Fill",
        "hudPanel": bar, "backButton": bar + "/Back", "SettingPanel": h + "/Settings", "windowTitle": bar,
        "livesPanel": h + "/Lives", "livesPanelText": h + "/Lives/Card/Count", "AdNotAvailableDialog": h + "/NoAd"}], [
        panel_bg("Bar", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(-40, MIN_TARGET + 8), pos=(0, -12)), "#0B1026EE", children=[
            round_button("Back", rect((0, 0.5), size=(92, 92), pos=(62, 0)), "#E5484D", "Back",
                         [call("PermanentUI/HUD", "HudPanelHandler", "backButtonPressed")], active=False),
            node("Xp", [rect((0, 0.5), pivot=(0, 0.5), size=(520, 80), pos=(130, 0))], [
                node("Badge", [rect((0, 0.5), pivot=(0, 0.5), size=(80, 80)),
                               image("UI/Buttons/Round", color=MAGENTA, preserveAspect=True)]),
                label("Level", rect((0, 0.5), pivot=(0, 0.5), size=(80, 80)), "0", 2, color="#FFFFFF",
                      outline=True, outlineColor=INK),
                label("Caption", rect((0, 1), pivot=(0, 1), size=(300, 36), pos=(96, 0)), "LEVEL", 5, "MiddleLeft",
                      color="#D9E4FF"),
                node("Bar", [rect((0, 0), pivot=(0, 0), size=(400, 26), pos=(96, 8)),
                             image("UI/Panels/Dark", color="#050816", sliced=True)], [
                    node("Fill", [fill(), image("UI/Panels/Panel", color=CYAN, imageType="Filled",
                                                fillMethod="Horizontal", fillOrigin=0, fillAmount=0)])])]),
            counter("Fuel", "Fuel", -140, "#8CF5FF"),
            counter("Lives", "Heart", -390, "#FF8FA8", [call(h, "HudPanelHandler", "showLivesPanel")]),
            counter("Gold", "Gold", -640, GOLD),
            round_button("Settings", rect((1, 0.5), size=(92, 92), pos=(-62, 0)), "#2F8CFF", "Settings",
                         [call("PermanentUI/HUD/Settings", "ShowHide", "Show")]),
        ]),
        # Shown on demand, so the sound binding reads the sound manager's state each time it opens.
        # More lives: a rewarded video, or gold.
        node("Lives", [fill(), image(color="#000000B0", raycast=True), back_key(h + "/Lives/Card/Close")], [
            panel_bg("Card", rect(size=(860, 560)), "#101838F8", children=[
                label("Title", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 100), pos=(0, -10)), "MORE LIVES", 1,
                      color=GOLD, outline=True, outlineColor=INK),
                node("Heart", [rect((0.5, 1), size=(110, 110), pos=(0, -170)),
                               image("UI/Icons/Heart", preserveAspect=True)]),
                label("Count", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 60), pos=(0, -240)), "", 3),
                button("Ad", rect((0.5, 0), pivot=(1, 0), size=(360, 110), pos=(-15, 140)), "Purple", "WATCH +2",
                       [call(h, "HudPanelHandler", "ShowAdForAddLives")], style=8, icon="Play"),
                button("Buy", rect((0.5, 0), pivot=(0, 0), size=(360, 110), pos=(15, 140)), "Yellow", "3 FOR $300",
                       [call(h, "HudPanelHandler", "BuyLivesWithGold")], style=8, icon="Gold"),
                button("Close", rect((0.5, 0), pivot=(0.5, 0), size=(300, 100), pos=(0, 24)), "Gray", "CLOSE",
                       [call(h, "HudPanelHandler", "hideLivesPanel")], style=8),
            ])], active=False),
        node("NoAd", [fill(), image(color="#000000B0", raycast=True), {"type": "ShowHide"},
                      back_key(h + "/NoAd/Card/Close")], [
            panel_bg("Card", rect(size=(760, 360)), "#101838F8", children=[
                label("Text", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(-60, 180), pos=(0, -20)),
                      "No video is ready right now.\nPlease try again later.", 3),
                button("Close", rect((0.5, 0), pivot=(0.5, 0), size=(300, 100), pos=(0, 24)), "Green", "OK",
                       [call(h + "/NoAd", "ShowHide", "Hide")], style=8),
            ])], active=False),
        node("Settings", [fill(), image(color="#000000B0", raycast=True), {"type": "ShowHide"},
                          back_key(h + "/Settings/Card/Close"),
                          {"type": "SettingOfSoundManager", "audioSound": settings + "/Music/Box",
                           "sfxSound": settings + "/Effects/Box", "musicBar": settings + "/Music/Track",
                           "sfxBar": settings + "/Effects/Track"}], [
            panel_bg("Card", rect(size=(900, 780)), "#101838F8", children=[
                label("Title", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(0, 100), pos=(0, -10)), "SETTINGS", 1,
                      color=GOLD, outline=True, outlineColor=INK),
                slider("Music", "MUSIC", -110, "OnSoundChange", "OnSoundValueChangeSlider", "OnMusicValueChange"),
                slider("Effects", "EFFECTS", -240, "OnSfxChange", "OnSfxValueSlider", "OnSfxValueChange"),
                toggle("AutoAim", "AUTO AIM", -370, "OnToggleAutoAim"),
                toggle("AutoShoot", "AUTO SHOOT", -500, "OnToggleAutoShoot"),
                button("Close", rect((0.5, 0), pivot=(0.5, 0), size=(300, 100), pos=(0, 24)), "Green", "DONE",
                       [call("PermanentUI/HUD/Settings", "ShowHide", "Hide")], style=8),
            ])], active=False),
    ])


def stats_panel():
    s = "PermanentUI/Stats"
    dial = lambda name, t, y, colour: node(name, [rect((0, 1), (1, 1), pivot=(0.5, 1), size=(-40, 60), pos=(0, y))], [
        # The label column fits HANDLING at 12 sp, clear of the bar.
        label("Label", rect((0, 0), (0.46, 1), pivot=(0, 0.5)), t, 5, "MiddleLeft", color="#D9E4FF"),
        node("Track", [rect((0.48, 0.5), (1, 0.5), size=(0, 22)), image("UI/Panels/Dark", color="#050816", sliced=True)],
             [node("Fill", [fill(), image("UI/Panels/Panel", color=colour, imageType="Filled",
                                          fillMethod="Horizontal", fillAmount=0)])])])
    return panel_bg("Stats", rect((0, 0.5), pivot=(0, 0.5), size=(440, 500), pos=(40, 20)), "#0B1026DD", comps=[{
        "type": "CarStatePanelHandler", "carName": s + "/Name", "LivesText": s + "/Lives/Value",
        "powerSprite": s + "/Power/Track/Fill", "durabilitySprite": s + "/Durability/Track/Fill",
        "speedSprite": s + "/Speed/Track/Fill", "nitroSprite": s + "/Nitro/Track/Fill",
        "handlingSprite": s + "/Handling/Track/Fill"}], children=[
        label("Name", rect((0, 1), (1, 1), pivot=(0.5, 1), size=(-30, 80), pos=(0, -10)), "", 2, color=CYAN,
              outline=True, outlineColor=INK),
        dial("Speed", "SPEED", -100, "#2EE6FF"), dial("Power", "POWER", -160, "#FF3FD2"),
        dial("Durability", "ARMOUR", -220, "#FFC21A"), dial("Handling", "HANDLING", -280, "#7CFF6B"),
        dial("Nitro", "NITRO", -340, "#8C7CFF"),
        node("Lives", [rect((0, 1), (1, 1), pivot=(0.5, 1), size=(-40, 70), pos=(0, -410))], [
            node("Icon", [rect((0, 0.5), pivot=(0, 0.5), size=(56, 56)), image("UI/Icons/Heart", preserveAspect=True)]),
            label("Value", rect((0, 0), (1, 1), size=(-70, 0), pos=(35, 0)), "0", 3, "MiddleLeft")])],
                    active=False)


def permanent_ui():
    return node("PermanentUI", [
        {"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5, "sortOrder": 20},
        {"type": "PermenentUIPanelHandler", "hud": "PermanentUI/HUD", "carStatsPanel": "PermanentUI/Stats",
         "loadingScreen": "PermanentUI/Loading"},
        {"type": "SettingHandler", "SoundSlider": "PermanentUI/HUD/Settings/Card/Music/Track",
         "SfxSlider": "PermanentUI/HUD/Settings/Card/Effects/Track",
         "AutoAimToggle": "PermanentUI/HUD/Settings/Card/AutoAim/Box",
         "AutoShootToggle": "PermanentUI/HUD/Settings/Card/AutoShoot/Box"}], [
        stats_panel(), hud(),
        node("Loading", [fill(), image("UI/Panels/Dark", color="#05081AFA", raycast=True)], [
            label("Text", rect(size=(900, 120)), "LOADING ARENA...", 0, color=CYAN, outline=True, outlineColor=INK),
            node("Spinner", [rect(size=(120, 120), pos=(0, -140)), image("UI/Spinner", color=MAGENTA),
                             {"type": "TweenAnimation", "animation": "localRotate", "endValue": [0, 0, -360],
                              "duration": 1.2, "ease": "Linear", "loops": -1, "relative": True}])], active=False),
    ])


# ---------------------------------------------------------------- styles


def styles():
    s = lambda size, colour, outline=None, shadow=None: {
        "fontSize": size, "fontColor": colour, "ifOutline": outline is not None, "outlineColor": outline or "#000000",
        "ifShadow": shadow is not None, "shadowColor": shadow or "#00000080"}
    return [s(60, GOLD, INK, "#00000099"), s(46, "#FFFFFF", INK), s(34, CYAN, INK),
            s(34, "#FFFFFF"), s(STYLE_SIZE[4], "#D9E4FF"), s(STYLE_SIZE[5], "#AFC0E6"),
            s(52, "#FFFFFF", "#00000066"), s(40, "#FFFFFF", "#00000066"), s(30, "#FFFFFF", "#00000066")]


# ---------------------------------------------------------------- the scene


def scene():
    panels = ["Canvas/" + p for p in ("MainPanel", "GaragePanel", "ArenaPanel", "TutorialPanel", "SectionPanel")]
    return {"name": "MainMenu", "objects": [
        {"name": "Main Camera", "tag": "MainCamera",
         "transform": {"position": [0.6, 2.4, -8.2], "rotation": [9, 0, 0]},
         "components": [{"type": "Camera", "fieldOfView": 38, "nearClipPlane": 0.1, "farClipPlane": 200}]},
        node("Sun", [{"type": "Light", "color": [0.8, 0.85, 1.0], "intensity": 1.0, "shadows": True,
                      "shadowStrength": 0.5, "shadowDistance": 30, "ambient": [0.3, 0.32, 0.5]}],
             transform={"rotation": [40, -25, 0]}),
        node("Render Settings", [{"type": "RenderSettings", "fog": True, "fogMode": 1, "fogColor": [0.04, 0.05, 0.14],
                                  "fogStartDistance": 12, "fogEndDistance": 60, "skyTopColor": [0.01, 0.02, 0.08],
                                  "skyHorizonColor": [0.16, 0.08, 0.32], "skyGroundColor": [0.02, 0.02, 0.05]}]),
        stage(),
        node("GameManager", [{"type": "GlobalGameManager"}, {"type": "GlobalDataHandler"}, {"type": "MenuDataLoader"}]),
        node("Styles", [{"type": "GameUIStyleManager", "styles": styles()}]),
        node("Audio", [{"type": "SoundManager", "bgAudioSource": "Audio/Music", "sfxAudioSource": "Audio/Sfx",
                        "mainMenuBg": "Sounds/Music/Menu", "gamePlayBg": "Sounds/Music/Arena"}],
             [node("Click", [{"type": "AudioSource", "clip": "Sounds/UI/Click", "playOnAwake": False, "volume": 0}]),
              node("Music", [{"type": "AudioSource", "loop": True, "playOnAwake": False, "volume": 0.45}]),
              node("Sfx", [{"type": "AudioSource", "playOnAwake": False}])]),
        node("Menu", [{"type": "MainMenuUIHandler", "allPanels": panels, "SkinPanel": "Canvas/GaragePanel/Tabs",
                       "allBikes": ["Stage/Turntable/Bikes/Bike %d" % v for v in range(N_BIKES)],
                       "allRiders": ["Stage/Turntable/Riders/Rider %d" % r for r in range(N_RIDERS)],
                       "plate": "Stage/Turntable", "garagePanel": "Canvas/GaragePanel",
                       "mainMenuPanel": "Canvas/MainPanel", "arenaSelectionPanel": "Canvas/ArenaPanel",
                       "tutorialPanel": "Canvas/TutorialPanel", "sectionPanelHandler": "Canvas/SectionPanel",
                       "skinPanelHandler": "Canvas/GaragePanel",
                       "weaponPanelHandler": "Canvas/GaragePanel/Tabs/Content/Weapons",
                       "ButtonAS": "Audio/Click"}]),
        node("Canvas", [{"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5},
                        {"type": "BackKey", "onBack": [call("Menu", "MainMenuUIHandler", "backPressed")]}],
             [node("Vignette", [fill(), image("UI/Vignette", color="#000000AA")]),
              main_panel(), garage_panel(), arena_panel(), tutorial_panel(), section_panel()]),
        permanent_ui(),
    ]}


def with_exit_link(s):
    """The home panel's way out to the excavator menu."""
    canvas = next(o for o in s["objects"] if o["name"] == "Canvas")
    home = next(c for c in canvas["children"] if c["name"] == "MainPanel")
    buttons = next(c for c in home["children"] if c["name"] == "Buttons")
    exit_button = next(c for c in buttons["children"] if c["name"] == "Exit")
    exit_button["components"].append({"type": "SceneLink", "sceneName": "VXMainMenu"})
    return s


# ---------------------------------------------------------------- prefabs


def section_icon_prefab():
    return node("SectionIcon", [rect((0, 0), pivot=(0.5, 0.5), size=(320, 320)),
                                {"type": "SectionIcon", "titleText": "Title", "mainThumb": "Thumb",
                                 "selected": "Selected", "nonSelected": "Glow", "henchManScroll": "Glow",
                                 "lockedSprite": "Locked", "DefeatedImage": "Defeated"},
                                image("UI/Buttons/Round", color="#00000001", raycast=True),
                                {"type": "Button", "onClick": [call(".", "SectionIcon", "buttonPressed")]}], [
        node("Glow", [rect(size=(300, 300)), image("UI/Buttons/Round", color=CYAN + "55", preserveAspect=True),
                      {"type": "TweenAnimation", "animation": "scale", "endValue": [1.08], "duration": 0.9,
                       "ease": "InOutSine", "loops": -1, "loopType": "yoyo"}]),
        node("Selected", [rect(size=(300, 300)), image("UI/Buttons/Round", color=MAGENTA + "66",
                                                       preserveAspect=True)], active=False),
        node("Thumb", [rect(size=(240, 240)), image(preserveAspect=True)]),
        node("Locked", [rect(size=(240, 240)), image("UI/Buttons/Round", color="#000000B0", preserveAspect=True)],
             [node("Icon", [rect(size=(100, 100)), image("UI/Icons/Lock", preserveAspect=True)])], active=False),
        node("Defeated", [rect((1, 1), size=(96, 96), pos=(-50, -50)), image("UI/Icons/Trophy", color=GOLD,
                                                                             preserveAspect=True)], active=False),
        node("Title", [rect((0.5, 0), pivot=(0.5, 1), size=(420, 64), pos=(0, 10))] +
             text("", 2, outline=True, outlineColor=INK)),
    ])


def arena_cell_prefab():
    return node("ArenaCell", [rect(size=(380, 460)), {"type": "LayoutElement", "preferredWidth": 380,
                                                      "preferredHeight": 460},
                              {"type": "ArenaSelectionUICell", "videoUnlockBtn": "Locked", "playNowBtn": "Play",
                               "levelImage": "Picture", "titleText": "Title", "tweenAnimation": "."},
                              {"type": "TweenAnimation", "animation": "scale", "endValue": [0.01], "isFrom": True,
                               "duration": 0.35, "ease": "OutBack", "autoPlay": False},
                              image("UI/Panels/Dark", color="#141C40", sliced=True, raycast=True)], [
        node("Picture", [rect((0.5, 1), pivot=(0.5, 1), size=(340, 230), pos=(0, -20)), image(preserveAspect=True)]),
        node("Title", [rect((0, 0), (1, 0), pivot=(0.5, 0), size=(-20, 60), pos=(0, 150))] +
             text("", 2, outline=True, outlineColor=INK)),
        button("Play", rect((0.5, 0), pivot=(0.5, 0), size=(300, 110), pos=(0, 24)), "Green", "PLAY", [], style=7,
               icon="Play"),
        node("Locked", [rect((0.5, 0), pivot=(0.5, 0), size=(300, 110), pos=(0, 24)),
                        image("UI/Buttons/Gray", sliced=True, raycast=True), {"type": "Button"}],
             [node("Icon", [rect(size=(60, 60)), image("UI/Icons/Lock", preserveAspect=True)])], active=False),
    ])


def fix_prefab_clicks(n):
    """Prefab buttons play no scene sound (the scene's audio is not theirs)."""
    for c in n.get("components", []):
        if c.get("type") == "Button":
            c["onClick"] = [x for x in c.get("onClick", []) if x is not CLICK]
    for ch in n.get("children", []):
        fix_prefab_clicks(ch)
    return n


if __name__ == "__main__":
    scenejson.write("content/scenes/MainMenu.json", with_exit_link(scene()))
    scenejson.write("content/resources/Prefabs/Menus/SectionIcon.json", fix_prefab_clicks(section_icon_prefab()))
    scenejson.write("content/resources/Prefabs/Menus/ArenaCell.json", fix_prefab_clicks(arena_cell_prefab()))
    scenejson.write("content/resources/" + LIST_CELL + ".json", list_cell_prefab())
    scenejson.write("content/resources/" + LEVEL_CELL + ".json", level_cell_prefab())
