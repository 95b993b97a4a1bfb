#!/usr/bin/env python3
"""Writes the arena match's scene and templates (content/scenes/Arena.json,
content/resources/Players/vehicle_N.json, content/resources/Prefabs/Arena/*,
content/resources/Models/Bikes/*, the arena materials) from the tables below.
After changing them rerun the whole chain (tools/scenes/generate_all.py:
the arena menu reads the bikes written here); the outputs are committed,
and the build checks them like every other content file."""
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scenes"))
import scenejson  # noqa: E402  (the shared writer)

VEHICLES = 8  # as many as the catalogue's vehicles (assetgen counts::kVehicles)


def write(rel, doc):
    scenejson.write(rel, doc)


def obj(name, components=None, children=None, **kw):
    o = {"name": name}
    o.update(kw)
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def xf(pos=None, rot=None, scale=None):
    t = {}
    if pos is not None:
        t["position"] = pos
    if rot is not None:
        t["rotation"] = rot
    if scale is not None:
        t["scale"] = scale
    return t


def mesh(kind, params=None, material=None, shadows=True):
    c = [{"type": "MeshFilter", "mesh": kind}]
    if params:
        c[0]["params"] = params
    r = {"type": "MeshRenderer", "materials": [material]}
    if not shadows:
        r["castShadows"] = False
    c.append(r)
    return c


def model(path, shadows=True):
    r = {"type": "MeshRenderer"}
    if not shadows:
        r["castShadows"] = False
    return [{"type": "MeshFilter", "model": path}, r]


# ---------------------------------------------------------------- materials
RIDER_COLOURS = {
    "Player": [0.2, 0.9, 1.0],
    "Enemy": [1.0, 0.35, 0.1],
}


def materials():
    m = {}
    m["Materials/Arena/BikeBody"] = {
        "shader": "Lit", "keywords": ["_EMISSION"],
        "properties": {"_Color": [1, 1, 1], "_MainTex": {"texture": "BikesTex/Textures/0/0"},
                       "_EmissionColor": [1, 1, 1], "_EmissionMap": {"texture": "BikesTex/Textures/0/0"},
                       "_Glossiness": 0.8}}
    m["Materials/Arena/BikeTrim"] = {
        "shader": "Lit", "properties": {"_Color": [1, 1, 1], "_MainTex": {"texture": "BodyTex/Textures/0/0"},
                                        "_Glossiness": 0.6}}
    m["Materials/Arena/Tyre"] = {"shader": "Lit", "properties": {"_Color": [0.05, 0.05, 0.07], "_Glossiness": 0.2}}
    m["Materials/Arena/RiderSuit"] = {
        "shader": "Lit", "properties": {"_Color": [1, 1, 1], "_MainTex": {"texture": "PlayersTex/Textures/0/0"},
                                        "_Glossiness": 0.5}}
    m["Materials/Arena/EnemySuit"] = {
        "shader": "Lit", "properties": {"_Color": [1, 1, 1], "_MainTex": {"texture": "PlayersTex/Textures/1/0"},
                                        "_Glossiness": 0.5}}
    m["Materials/Arena/Visor"] = {"shader": "Lit", "keywords": ["_EMISSION"],
                                  "properties": {"_Color": [0.05, 0.05, 0.08], "_EmissionColor": [0.3, 0.9, 1.0],
                                                 "_Glossiness": 0.95}}
    for who, c in RIDER_COLOURS.items():
        m["Materials/Arena/%sGlow" % who] = {"shader": "Lit", "keywords": ["_EMISSION"],
                                             "properties": {"_Color": c, "_EmissionColor": [c[0] * 1.6, c[1] * 1.6, c[2] * 1.6]}}
        m["Materials/Arena/%sTrail" % who] = {"shader": "Particles", "keywords": ["_ADDITIVE"],
                                              "properties": {"_Color": c + [1]}}
    m["Materials/Arena/FlagCloth"] = {"shader": "Lit", "keywords": ["_EMISSION"],
                                      "properties": {"_Color": [1, 0.85, 0.1], "_EmissionColor": [1.4, 1.0, 0.1]}}
    m["Materials/Arena/Pole"] = {"shader": "Lit", "properties": {"_Color": [0.8, 0.8, 0.85], "_Glossiness": 0.9}}
    m["Materials/Arena/GoalRing"] = {"shader": "Lit", "keywords": ["_EMISSION"],
                                     "properties": {"_Color": [0.2, 1.0, 0.3], "_EmissionColor": [0.3, 1.6, 0.4]}}
    m["Materials/Arena/GoalBeam"] = {"shader": "Particles", "keywords": ["_ADDITIVE"], "properties": {"_Color": [0.2, 1.0, 0.3, 0.35]}}
    m["Materials/Arena/Shield"] = {"shader": "Particles", "keywords": ["_ADDITIVE"], "properties": {"_Color": [0.3, 0.6, 1.0, 0.35]}}
    m["Materials/Arena/Flame"] = {"shader": "Particles", "keywords": ["_ADDITIVE"], "properties": {"_Color": [1.0, 0.5, 0.1, 0.9]}}
    m["Materials/Arena/Explosion"] = {"shader": "Particles", "keywords": ["_ADDITIVE"], "properties": {"_Color": [1.0, 0.4, 0.1, 0.8]}}
    m["Materials/Arena/Portal"] = {"shader": "Particles", "keywords": ["_ADDITIVE"],
                                   "properties": {"_Color": [0.7, 0.3, 1.0, 0.8], "_MainTex": {"texture": "Textures/Arena/Portal"}}}
    for name, c in {"Shield": [0.3, 0.6, 1.0], "Life": [1.0, 0.2, 0.4], "Boost": [1.0, 0.6, 0.1], "Coins": [1.0, 0.85, 0.2],
                    "Surprise": [0.8, 0.3, 1.0], "Health": [0.2, 1.0, 0.4], "Bullets": [0.9, 0.9, 0.9]}.items():
        m["Materials/Arena/Powerup%s" % name] = {"shader": "Lit", "keywords": ["_EMISSION"],
                                                "properties": {"_Color": c, "_EmissionColor": [c[0] * 1.2, c[1] * 1.2, c[2] * 1.2]}}
    return m


# ---------------------------------------------------------------- models
def bike_model(v):
    """A light bike: two big wheels with glowing rims, a long hull between
    them, a fairing over the front wheel, seat, tail fin and handlebars.
    Each vehicle index varies the proportions a little."""
    k = v / max(1, VEHICLES - 1)
    hull_len = 2.0 + 0.3 * k
    r = 0.42 + 0.04 * (v % 3)
    wz = 0.95 + 0.1 * k
    body = "Materials/Arena/BikeBody"
    trim = "Materials/Arena/BikeTrim"
    glow = "Materials/Arena/PlayerGlow"
    parts = [
        {"name": "Hull", "mesh": "Capsule", "params": {"radius": 0.28, "height": hull_len},
         "position": [0, 0.72, 0], "rotation": [90, 0, 0], "scale": [1.0, 1.0, 0.8], "material": body},
        {"name": "Fairing", "mesh": "Box", "params": {"size": [0.5, 0.35, 0.9]}, "position": [0, 0.95, wz * 0.55],
         "rotation": [-14, 0, 0], "material": body},
        {"name": "Windscreen", "mesh": "Box", "params": {"size": [0.42, 0.05, 0.5]}, "position": [0, 1.15, wz * 0.35],
         "rotation": [-35, 0, 0], "material": "Materials/Arena/Visor"},
        {"name": "Seat", "mesh": "Box", "params": {"size": [0.36, 0.14, 0.7]}, "position": [0, 1.0, -0.3], "material": trim},
        {"name": "Tail", "mesh": "Box", "params": {"size": [0.42, 0.3, 0.7]}, "position": [0, 0.92, -wz * 0.75],
         "rotation": [12, 0, 0], "material": body},
        {"name": "Fin", "mesh": "Box", "params": {"size": [0.05, 0.28, 0.5]}, "position": [0, 1.15, -wz * 0.8], "material": glow},
        {"name": "Bars", "mesh": "Cylinder", "params": {"radius": 0.035, "height": 0.8, "segments": 8},
         "position": [0, 1.12, wz * 0.45], "rotation": [0, 0, 90], "material": trim},
        {"name": "Stripe L", "mesh": "Box", "params": {"size": [0.03, 0.06, hull_len * 0.9]}, "position": [-0.25, 0.75, 0], "material": glow},
        {"name": "Stripe R", "mesh": "Box", "params": {"size": [0.03, 0.06, hull_len * 0.9]}, "position": [0.25, 0.75, 0], "material": glow},
        {"name": "Headlight", "mesh": "Sphere", "params": {"radius": 0.09}, "position": [0, 0.98, wz * 0.98], "material": glow},
        {"name": "Fork", "mesh": "Box", "params": {"size": [0.32, 0.08, 0.55]}, "position": [0, r + 0.12, wz * 0.8],
         "rotation": [-40, 0, 0], "material": trim},
        {"name": "Swingarm", "mesh": "Box", "params": {"size": [0.32, 0.08, 0.6]}, "position": [0, r + 0.1, -wz * 0.7],
         "rotation": [20, 0, 0], "material": trim},
    ]
    return {"parts": parts}, r, wz


def wheel_model(r, glow):
    return {"parts": [
        {"name": "Tyre", "mesh": "Cylinder", "params": {"radius": r, "height": 0.2, "segments": 24}, "rotation": [0, 0, 90],
         "material": "Materials/Arena/Tyre"},
        {"name": "Rim", "mesh": "Cylinder", "params": {"radius": r * 0.8, "height": 0.22, "segments": 24}, "rotation": [0, 0, 90],
         "material": glow},
        {"name": "Hub", "mesh": "Cylinder", "params": {"radius": r * 0.55, "height": 0.24, "segments": 16}, "rotation": [0, 0, 90],
         "material": "Materials/Arena/Tyre"},
    ]}


def rider_parts(suit, prefix=""):
    """Rider body parts, each its own child (RiderAnimation throws them loose)."""
    return [
        obj("Torso", mesh("Box", {"size": [0.42, 0.55, 0.26]}, suit), transform=xf([0, 1.42, -0.12], [38, 0, 0])),
        obj("Head", mesh("Sphere", {"radius": 0.16}, suit), transform=xf([0, 1.78, 0.12]),
            children=[obj("Visor", mesh("Box", {"size": [0.26, 0.08, 0.06]}, "Materials/Arena/Visor"),
                          transform=xf([0, 0.02, 0.14]))]),
        obj("Arm L", mesh("Capsule", {"radius": 0.06, "height": 0.6}, suit), transform=xf([-0.24, 1.38, 0.18], [70, 0, 0])),
        obj("Arm R", mesh("Capsule", {"radius": 0.06, "height": 0.6}, suit), transform=xf([0.24, 1.38, 0.18], [70, 0, 0])),
        obj("Leg L", mesh("Capsule", {"radius": 0.08, "height": 0.7}, suit), transform=xf([-0.18, 1.02, -0.05], [-60, 0, 0])),
        obj("Leg R", mesh("Capsule", {"radius": 0.08, "height": 0.7}, suit), transform=xf([0.18, 1.02, -0.05], [-60, 0, 0])),
    ]


def flag_model_obj(name, active):
    return obj(name, transform=xf([0, 1.9, -0.7], scale=[0.6, 0.6, 0.6]), active=active,
               children=[obj("Pole", mesh("Cylinder", {"radius": 0.04, "height": 1.6}, "Materials/Arena/Pole"), transform=xf([0, 0.8, 0])),
                         obj("Cloth", mesh("Box", {"size": [0.05, 0.5, 0.8]}, "Materials/Arena/FlagCloth"), transform=xf([0, 1.35, -0.4]))])


def particles(name, colour, material, rate=40, size=(0.3, 0.7), life=(0.3, 0.8), speed=(1, 3), active=False, pos=None):
    return obj(name, [{"type": "ParticleSystem", "emissionRate": rate, "startLifetime": list(life), "startSpeed": list(speed),
                       "startSize": list(size), "startColor": colour, "colorOverLifetime": [[1, 1, 1, 1], [1, 1, 1, 0]],
                       "coneAngle": 40, "material": material}],
               transform=xf(pos or [0, 0.8, 0]), active=active)


def write_bikes():
    mats = materials()
    for path, doc in mats.items():
        write("content/resources/%s.json" % path, doc)
    for v in range(VEHICLES):
        m, r, wz = bike_model(v)
        write("content/resources/Models/Bikes/LightBike_%d.json" % v, m)
        write("content/resources/Models/Bikes/Wheel_%d.json" % v, wheel_model(r, "Materials/Arena/PlayerGlow"))
        write("content/resources/Players/vehicle_%d.json" % v, player_bike_prefab(v, r, wz))
    m, r, wz = bike_model(3)
    enemy = json.loads(json.dumps(m).replace("BikeBody", "BikeTrim").replace("PlayerGlow", "EnemyGlow"))
    write("content/resources/Models/Bikes/EnemyBike.json", enemy)
    write("content/resources/Models/Bikes/EnemyWheel.json", wheel_model(r, "Materials/Arena/EnemyGlow"))
    write("content/resources/Prefabs/Arena/AiRider.json", ai_rider_prefab(r, wz))


def body_children(model_path, wheel_path, r, wz, suit):
    return [
        obj("Model", model(model_path)),
        obj("Front Wheel Visual", model(wheel_path), transform=xf([0, r, wz])),
        obj("Rear Wheel Visual", model(wheel_path), transform=xf([0, r, -wz])),
    ]


# The player's bike on the car physics. Its mass is what the jump and the
# push down while airborne are made for: 50,000 N s up and 10,000 forward
# lift 5,000 kg by 10 m/s and 2 m/s, and 30,000 N on top of gravity bring it
# down from about 3.2 m within 1.3 s, low enough to stay under the arena's
# 4 m boundary wall from the floor. The engine, brakes and tyres are sized for
# that mass: full throttle reaches the 108 km/h top speed (30 m/s) in about
# three seconds, and the two in-line wheels (roll is held by the bike's
# control, not by outriggers) drive both, so a held throttle rides straight.
# The bike's origin lies where its tyres meet the floor, so its centre of mass
# sits above that (0.3 m on the ground, 0.4 m in the air): below the contact,
# the tyres' drive would tip it onto its nose under throttle.
BIKE_MASS = 5000
BIKE_TOP_SPEED_KMH = 108


def player_bike_prefab(v, r, wz):
    wheel_colliders = []
    layout = [("Wheel Front", 0.0, wz, True), ("Wheel Rear", 0.0, -wz, False)]
    for n, x, z, steer in layout:
        wheel_colliders.append(obj(n, [{"type": "WheelCollider", "radius": r, "suspensionDistance": 0.3, "steer": steer,
                                        "motor": True, "grip": 5.0, "rollInfluence": 0.0, "suspensionStiffness": 90,
                                        "dampingCompression": 6, "dampingRelaxation": 9}],
                                   transform=xf([x, r + 0.05, z])))
    name = "vehicle_%d" % v
    root_components = [
        {"type": "Rigidbody", "mass": BIKE_MASS, "drag": 0.05, "angularDrag": 3, "automaticCenterOfMass": False,
         "centerOfMass": [0, 0.4, 0]},
        {"type": "BoxCollider", "size": [0.6, 0.9, 2.2 + 0.3 * v / 7], "center": [0, 0.95, 0], "friction": 0},
        {"type": "CarController", "maxEngineForce": 70000, "maxBrakeForce": 60000, "maxSpeed": BIKE_TOP_SPEED_KMH,
         "maxSteerAngle": 26, "steerSpeed": 140},
        {"type": "BikeControl", "activeControl": True, "mainBody": name + "/Body", "myRigidbody": name,
         "wheels": [name + "/Wheel Front", name + "/Wheel Rear"], "jumpUpImpulse": 50000, "jumpForwardImpulse": 10000,
         "airDownForce": 30000, "shiftCentre": [0, 0.3, 0], "airCentre": [0, 0.4, 0],
         "jumpSound": name + "/Audio/Jump", "lowCrash": name + "/Audio/Land"},
        {"type": "MotorCycleTilter", "bike": name, "maxTilt": 0.8},
        {"type": "TrovikPlayerScript", "jumpParticle": name + "/Effects/Jump", "deadParticle": name + "/Effects/Dead",
         "invulnerableParticle": name + "/Effects/Shield", "landParticle": name + "/Effects/Land",
         "boostParticle": name + "/Effects/Boost", "flagObject": name + "/Body/Carried Flag", "headFollow": name + "/Head Follow",
         "riderAnimation": name + "/Body/Rider"},
        {"type": "DamageManager", "isPlayer": True, "HP": 100},
    ]
    children = [
        obj("Body", children=body_children("Models/Bikes/LightBike_%d" % v, "Models/Bikes/Wheel_%d" % v, r, wz, None) + [
            obj("Rider", [{"type": "RiderAnimation", "bikeBody": name, "ragdollLayer": 15}], children=rider_parts("Materials/Arena/RiderSuit")),
            flag_model_obj("Carried Flag", False)]),
        obj("Trail Emitter", [{"type": "TrailAndColliderScript", "colliderWaitTime": 0.1, "colliderLifeTime": 3,
                               "layerMask": "PlayerTrailCollider", "tagOfTrail": "DeathTrigger"}], transform=xf([0, 0.5, -1.3])),
        obj("Ribbon", [{"type": "TrailRenderer", "time": 3, "minVertexDistance": 0.4, "startWidth": 1.2, "endWidth": 1.0,
                        "alignment": 1, "startColor": [0.3, 0.95, 1, 1], "endColor": [0.1, 0.6, 1, 0.15],
                        "material": "Materials/Arena/PlayerTrail"}], transform=xf([0, 0.75, -1.2])),
        obj("Trail Sensor", [{"type": "BoxCollider", "isTrigger": True, "size": [0.7, 1.4, 2.0], "center": [0, 1.0, 0.2]}],
            layer="TrailSensor"),
        obj("Weapons", [{"type": "WeaponController", "owner": name, "autoAim": True, "aimAngle": 20,
                         "targetMask": ["EnemyBike"]}], transform=xf([0, 1.1, 0.9]),
            children=[weapon_obj(i) for i in range(6)]),
        obj("Arrow", [{"type": "GuidanceArrow", "model": name + "/Arrow/Pointer"}], transform=xf([0, 2.6, 0]),
            children=[obj("Pointer", mesh("Box", {"size": [0.12, 0.08, 0.9]}, "Materials/Arena/FlagCloth", False), active=False,
                          children=[obj("Tip", mesh("Box", {"size": [0.4, 0.08, 0.4]}, "Materials/Arena/FlagCloth", False),
                                        transform=xf([0, 0, 0.45], [0, 45, 0]))])]),
        obj("Head Follow", transform=xf([0, 1.8, 0])),
        obj("Effects", children=[
            particles("Jump", [0.4, 0.9, 1, 1], "Materials/Arena/PlayerTrail", pos=[0, 0.2, -1]),
            particles("Land", [0.6, 0.9, 1, 1], "Materials/Arena/PlayerTrail", rate=80, pos=[0, 0.1, 0]),
            particles("Boost", [1, 0.6, 0.2, 1], "Materials/Arena/Flame", rate=90, pos=[0, 0.8, -1.4], speed=(3, 6)),
            particles("Dead", [1, 0.5, 0.1, 1], "Materials/Arena/Explosion", rate=160, size=(0.6, 1.6), speed=(3, 8)),
            obj("Shield", mesh("Sphere", {"radius": 1.7}, "Materials/Arena/Shield", False), transform=xf([0, 1.0, 0]), active=False),
        ]),
        obj("Audio", children=[
            obj("Jump", [{"type": "AudioSource", "clip": "Sounds/Arena/Boost", "playOnAwake": False, "volume": 0.6}]),
            obj("Land", [{"type": "AudioSource", "clip": "Sounds/World/StoneDrop", "playOnAwake": False, "volume": 0.5}]),
            obj("Engine", [{"type": "AudioSource", "clip": "Sounds/Arena/BikeEngine", "loop": True, "volume": 0.35}]),
        ]),
    ] + wheel_colliders
    return obj(name, root_components, children, tag="Player", layer="PlayerBike")


WEAPONS = [
    # (kind, damage, interval, ammo, speed, splash)
    ("ProjectileWeapon", 10, 0.12, 120, 90, 0),
    ("ProjectileWeapon", 18, 0.25, 80, 110, 0),
    ("HitScanWeapon", 8, 0.08, 200, 0, 0),
    ("ProjectileWeapon", 40, 0.9, 20, 60, 4),
    ("HitScanWeapon", 25, 0.5, 40, 0, 0),
    ("ProjectileWeapon", 60, 1.5, 10, 50, 6),
]


def weapon_obj(i):
    kind, dmg, interval, ammo, speed, splash = WEAPONS[i]
    w = {"type": kind, "damage": dmg, "fireInterval": interval, "AmmoMax": ammo, "range": 90,
         "hitMask": ["Default", "EnemyBike", "EnemyTrailCollider", "PlayerTrailCollider"]}
    if splash:
        w["splashRadius"] = splash
    if kind == "ProjectileWeapon":
        w["speed"] = speed
        w["lifetime"] = 1.5
        w["poolSize"] = 12
    x = 0.3 if i % 2 == 0 else -0.3
    return obj("Gun %d" % i, [w], transform=xf([x, 0, 0]),
               children=[obj("Barrel", mesh("Cylinder", {"radius": 0.05 + 0.01 * i, "height": 0.5}, "Materials/Arena/BikeTrim"),
                             transform=xf([0, 0, 0.2], [90, 0, 0]))])


def ai_rider_prefab(r, wz):
    name = "AiRider"
    comps = [
        {"type": "Rigidbody", "mass": 800, "useGravity": True},
        {"type": "BoxCollider", "size": [0.7, 1.2, 2.2], "center": [0, 0.9, 0]},
        {"type": "NavMeshAgent", "speed": 10, "angularSpeed": 240, "acceleration": 14, "stoppingDistance": 5, "radius": 0.8,
         "height": 2},
        {"type": "PathMover", "playOnStart": False, "moveToPath": True, "reachDistance": 4},
        {"type": "DamageManager", "HP": 100, "deathEffect": name + "/Effects/Dead"},
        {"type": "TrovikAiVehicle", "flagObject": name + "/Body/Carried Flag", "deadParticles": name + "/Effects/Dead",
         "canvas": name + "/Name Tag", "thumbImage": name + "/Name Tag/Avatar", "nameText": name + "/Name Tag/Label"},
    ]
    children = [
        obj("Body", children=[obj("Model", model("Models/Bikes/EnemyBike")),
                              obj("Front Wheel Visual", model("Models/Bikes/EnemyWheel"), transform=xf([0, r, wz])),
                              obj("Rear Wheel Visual", model("Models/Bikes/EnemyWheel"), transform=xf([0, r, -wz])),
                              obj("Rider", children=rider_parts("Materials/Arena/EnemySuit")),
                              flag_model_obj("Carried Flag", False)]),
        obj("Trail Emitter", [{"type": "TrailAndColliderScript", "colliderWaitTime": 0.1, "colliderLifeTime": 3,
                               "layerMask": "EnemyTrailCollider", "tagOfTrail": "DeathTrigger", "aiVehicle": name}],
            transform=xf([0, 0.5, -1.3])),
        obj("Ribbon", [{"type": "TrailRenderer", "time": 3, "minVertexDistance": 0.4, "startWidth": 1.2, "endWidth": 1.0,
                        "alignment": 1, "startColor": [1, 0.45, 0.1, 1], "endColor": [1, 0.2, 0.05, 0.15],
                        "material": "Materials/Arena/EnemyTrail"}], transform=xf([0, 0.75, -1.2])),
        obj("Trail Sensor", [{"type": "BoxCollider", "isTrigger": True, "size": [0.7, 1.4, 2.0], "center": [0, 1.0, 0.2]}],
            layer="TrailSensor"),
        obj("TrackingPoint", transform=xf([0, 1.5, 0])),
        obj("Effects", children=[particles("Dead", [1, 0.5, 0.1, 1], "Materials/Arena/Explosion", rate=160, size=(0.6, 1.6), speed=(3, 8))]),
        obj("Name Tag", [{"type": "RectTransform", "sizeDelta": [260, 64]}, {"type": "Canvas", "renderMode": "WorldSpace"},
                         {"type": "CanvasLookAt"}],
            transform=xf([0, 2.7, 0], scale=[0.01, 0.01, 0.01]),
            children=[obj("Plate", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
                                    {"type": "Image", "color": "#0D1620C0", "cornerRadius": 16, "raycastTarget": False}]),
                      obj("Avatar", [{"type": "RectTransform", "anchorMin": [0, 0.5], "anchorMax": [0, 0.5], "sizeDelta": [56, 56],
                                      "anchoredPosition": [34, 0]},
                                     {"type": "Image", "sprite": "Avatars/0", "raycastTarget": False}]),
                      obj("Label", [{"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [-70, 0],
                                     "anchoredPosition": [35, 0]},
                                    {"type": "Text", "text": "AI", "fontSize": 30, "fontStyle": "Bold", "alignment": "MiddleCenter",
                                     "color": "#FF9A5A", "raycastTarget": False}])]),
    ]
    return obj(name, comps, children, tag="Enemy", layer="EnemyBike")


# ---------------------------------------------------------------- pick-ups
POWERUPS = [("Shield", 0, 5), ("Life", 1, 1), ("Boost", 2, 5), ("Coins", 3, 5), ("Surprise", 4, 5), ("Health", 5, 5), ("Bullets", 6, 5)]


def write_pickups():
    write("content/resources/Prefabs/Arena/Flag.json", obj("Flag", [
        {"type": "BoxCollider", "isTrigger": True, "size": [11, 4, 11], "center": [0, 2, 0]}, {"type": "TrovikFlagScript"},
        {"type": "TweenAnimation", "animation": "localRotate", "endValue": [0, 360, 0], "duration": 4, "loops": -1, "ease": "Linear",
         "relative": True}],
        [obj("Pole", mesh("Cylinder", {"radius": 0.08, "height": 3.6}, "Materials/Arena/Pole"), transform=xf([0, 1.8, 0])),
         obj("Cloth", mesh("Box", {"size": [0.08, 1.1, 1.7]}, "Materials/Arena/FlagCloth"), transform=xf([0, 3.0, 0.85])),
         obj("Base", mesh("Cylinder", {"radius": 1.2, "height": 0.1, "segments": 24}, "Materials/Arena/FlagCloth"), transform=xf([0, 0.05, 0]))]))
    write("content/resources/Prefabs/Arena/Goal.json", obj("Goal", [
        {"type": "BoxCollider", "isTrigger": True, "size": [6, 5, 6], "center": [0, 2.5, 0]}, {"type": "TrovikGoalScript"}],
        [obj("Ring", mesh("Cylinder", {"radius": 3.2, "height": 0.15, "segments": 32}, "Materials/Arena/GoalRing"), transform=xf([0, 0.08, 0])),
         obj("Beam", mesh("Cylinder", {"radius": 2.8, "height": 8, "segments": 32}, "Materials/Arena/GoalBeam", False), transform=xf([0, 4, 0])),
         obj("Post L", mesh("Box", {"size": [0.3, 4, 0.3]}, "Materials/Arena/GoalRing"), transform=xf([-3, 2, 0])),
         obj("Post R", mesh("Box", {"size": [0.3, 4, 0.3]}, "Materials/Arena/GoalRing"), transform=xf([3, 2, 0])),
         obj("Bar", mesh("Box", {"size": [6.3, 0.3, 0.3]}, "Materials/Arena/GoalRing"), transform=xf([0, 4, 0]))]))
    for name, kind, value in POWERUPS:
        write("content/resources/Prefabs/Arena/Powerup%s.json" % name, obj("Powerup " + name, [
            {"type": "BoxCollider", "isTrigger": True, "size": [2.4, 3, 2.4], "center": [0, 1.5, 0]},
            {"type": "GenericPowerup", "powerUpType": kind, "powerupValue": value}],
            [obj("Gem", mesh("Box", {"size": [0.9, 0.9, 0.9]}, "Materials/Arena/Powerup%s" % name), transform=xf([0, 1.4, 0], [45, 0, 45])),
             obj("Spin", [{"type": "TweenAnimation", "target": "Powerup %s/Gem" % name, "animation": "localRotate",
                           "endValue": [0, 360, 0], "duration": 3, "loops": -1, "ease": "Linear", "relative": True}])]))
    write("content/resources/Prefabs/Arena/Portal.json", obj("Portal", [{"type": "PortalScript", "Holo": "Portal/Holo"}],
        [obj("Holo", mesh("Cylinder", {"radius": 2.5, "height": 0.1, "segments": 32}, "Materials/Arena/Portal", False),
             transform=xf([0, 0, 0], [90, 0, 0]))]))


# ---------------------------------------------------------------- the scene
def rt(anchor, size, pos, pivot=None, amin=None, amax=None):
    c = {"type": "RectTransform", "anchorMin": amin or anchor, "anchorMax": amax or anchor, "sizeDelta": size, "anchoredPosition": pos}
    if pivot:
        c["pivot"] = pivot
    return c


def text(t, size=40, colour="#FFFFFF", align="MiddleCenter", bold=True):
    c = {"type": "Text", "text": t, "fontSize": size, "alignment": align, "color": colour, "raycastTarget": False}
    if bold:
        c["fontStyle"] = "Bold"
    return c


def label(name, t, size=40, colour="#FFFFFF", align="MiddleCenter"):
    return obj(name, [rt([0, 0], [0, 0], [0, 0], amin=[0, 0], amax=[1, 1]), text(t, size, colour, align)])


def call(method, arg=None, target="HUD", type_="TrovikGamePlayUIManager", dynamic=False):
    c = {"target": target, "type": type_, "method": method}
    if arg is not None:
        c["arg"] = arg
    if dynamic:
        c["dynamic"] = True
    return c


# The smallest side of anything a finger presses, in canvas units: 48 dp on
# the widest phones the 1920x1080 canvas is laid out on (112 units at
# 2400x1080 on a 6.3-inch screen), with a little to spare.
MIN_TARGET = 116


def button(name, anchor, size, pos, caption, on_click=None, hold=None, colour="#2F8CFF", icon=None, highlight=False):
    size = [max(size[0], MIN_TARGET), max(size[1], MIN_TARGET)]
    comps = [rt(anchor, size, pos), {"type": "Image", "sprite": "UI/Buttons/Round", "color": colour, "preserveAspect": True}]
    b = {"type": "Button", "pressedSprite": "UI/Buttons/RoundPressed"}
    if on_click:
        b["onClick"] = on_click
    if hold:
        b["onPress"] = [dict(hold, dynamic=True)]
        b["onRelease"] = [dict(hold, dynamic=True)]
    comps.append(b)
    ch = []
    if icon:
        ch.append(obj("Icon", [rt([0.5, 0.5], [size[0] * 0.55, size[1] * 0.55], [0, 0]),
                               {"type": "Image", "sprite": icon, "raycastTarget": False, "preserveAspect": True}]))
    else:
        # Dark ink on the orange face: white on it reads at barely 2:1.
        ch.append(label("Label", caption, int(size[1] * 0.28), "#0D1620" if colour == "#FF9A2F" else "#FFFFFF"))
    if highlight:
        ch.append(highlight_obj(size))
    return obj(name, comps, ch)


def highlight_obj(size):
    return obj("Highlight", [rt([0.5, 0.5], [size[0] * 1.25, size[1] * 1.25], [0, 0]),
                             {"type": "Image", "sprite": "UI/Buttons/Round", "color": "#FFE14D80", "raycastTarget": False},
                             {"type": "TweenAnimation", "animation": "scale", "endValue": [1.15], "duration": 0.5, "loops": -1,
                              "loopType": "yoyo", "ease": "InOutSine"}], active=False)


def panel_box(name, anchor, size, pos, colour="#0D1620E6"):
    return [rt(anchor, size, pos), {"type": "Image", "sprite": "UI/Panels/Dark", "imageType": "Sliced", "color": colour}]


def message_panel(name, kind, size, initial, final, with_ok, with_close=False, heading=True, y_off=0.0, colour="#0D1620E6",
                  content_colour="#FFFFFF", duration=0.35):
    comps = panel_box(name, [0.5, 0.5], size, [0, 0], colour) + [
        {"type": "CanvasGroup"},
        {"type": "QELUIPanel", "messageType": kind, "initialPlacement": initial, "finalPlacement": final, "yOffset": y_off,
         "transitionDuration": duration, "startAlpha": 0, "endAlpha": 1, "canvasGroup": "Messages/" + name}]
    ch = []
    if heading:
        ch.append(obj("heading", [rt([0.5, 1], [size[0] - 40, 70], [0, -50]), text("", 44, "#25E6FF")]))
    ch.append(obj("content", [rt([0.5, 0.5], [size[0] - 60, size[1] - (200 if with_ok else 40)], [0, 30 if with_ok else 0]),
                              text("", 34 if heading else 40, content_colour)]))
    if with_ok:
        ch.append(obj("ok", [rt([0.5, 0], [220, MIN_TARGET], [0 if not with_close else -130, 70]),
                             {"type": "Image", "sprite": "UI/Buttons/Gray", "imageType": "Sliced", "color": "#2FBF5A"},
                             {"type": "Button", "pressedSprite": "UI/Buttons/GrayPressed"}],
                      [obj("ok", [rt([0, 0], [0, 0], [0, 0], amin=[0, 0], amax=[1, 1]), text("OK", 38)])]))
    if with_close:
        ch.append(obj("close", [rt([0.5, 0], [220, MIN_TARGET], [130, 70]),
                                {"type": "Image", "sprite": "UI/Buttons/Gray", "imageType": "Sliced", "color": "#D04040"},
                                {"type": "Button", "pressedSprite": "UI/Buttons/GrayPressed"}],
                         [obj("close", [rt([0, 0], [0, 0], [0, 0], amin=[0, 0], amax=[1, 1]), text("CLOSE", 34)])]))
    return obj(name, comps, ch)


PANEL_MESSAGE, EDGE_BUTTON, EDGE, ONSCREEN = 0, 1, 2, 3
TOP, MIDDLE, BOTTOM, NONE = 0, 5, 6, 9


def messages_canvas():
    panels = [
        message_panel("Panel_Ok_Cross", PANEL_MESSAGE, [900, 460], BOTTOM, MIDDLE, True, True),
        # The objective, flag and goal messages and the HUD tour's hints rest
        # a little above the middle: clear of the pedals and action buttons
        # below (FIRE, NOS) and of the scores and flag count above, on every
        # screen from 4:3 to 20:9.
        message_panel("EdgeMessageCenter", EDGE_BUTTON, [1000, 400], TOP, MIDDLE, True, y_off=0.12),
        message_panel("EdgeMessageCenterFlag", EDGE_BUTTON, [1000, 400], TOP, MIDDLE, True, y_off=0.12),
        message_panel("EdgeMessageCenterGoal", EDGE_BUTTON, [1000, 400], TOP, MIDDLE, True, y_off=0.12),
        message_panel("EdgeMessageTutorial", EDGE, [1100, 220], BOTTOM, MIDDLE, False, y_off=0.12),
        message_panel("EdgeMessageBottom", EDGE, [800, 110], BOTTOM, BOTTOM, False, heading=False, y_off=0.12),
        message_panel("OnScreenMessageCenter", ONSCREEN, [800, 110], NONE, NONE, False, heading=False, colour="#0D162099",
                      content_colour="#FFE14D", duration=0.2),
        message_panel("OnScreenMessageCenterGreen", ONSCREEN, [800, 110], NONE, NONE, False, heading=False, colour="#0D162099",
                      content_colour="#5AFF7A", duration=0.2),
        message_panel("OnScreenMessageCenterRed", ONSCREEN, [800, 110], NONE, NONE, False, heading=False, colour="#0D162099",
                      content_colour="#FF5A5A", duration=0.2),
    ]
    # On-screen messages stand a little above the middle.
    for p in panels[6:]:
        p["components"][0]["anchoredPosition"] = [0, 200]
    return obj("Messages", [{"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5, "sortOrder": 20},
                            {"type": "QelMessagingSystem"}], panels, layer=5)


def hud_canvas():
    H = "HUD"
    held = lambda m: call(m)
    ch = [
        obj("DamageFlash", [rt([0, 0], [0, 0], [0, 0], amin=[0, 0], amax=[1, 1]),
                            {"type": "Image", "color": "#FF000000", "raycastTarget": False}]),
        # Top bar: lives, goals of both sides, flags left.
        obj("Lives", panel_box("Lives", [0, 1], [200, 90], [130, -70]) , [
            obj("Icon", [rt([0, 0.5], [56, 56], [45, 0]), {"type": "Image", "sprite": "UI/Icons/Heart", "raycastTarget": False}]),
            obj("Value", [rt([1, 0.5], [110, 80], [-60, 0]), text("0", 44)]), highlight_obj([200, 90])]),
        obj("Own Goals", panel_box("Own Goals", [0.5, 1], [240, 100], [-170, -70], "#0D3040E6"), [
            obj("Caption", [rt([0.5, 1], [240, 36], [0, -20]), text("YOU", 30, "#25E6FF")]),
            obj("Score", [rt([0.5, 0.5], [230, 56], [0, -18]), text("0", 52, "#25E6FF")]), highlight_obj([240, 100])]),
        obj("Ai Goals", panel_box("Ai Goals", [0.5, 1], [240, 100], [170, -70], "#401A10E6"), [
            obj("Caption", [rt([0.5, 1], [240, 36], [0, -20]), text("ENEMY", 30, "#FF9A5A")]),
            obj("Score", [rt([0.5, 0.5], [230, 56], [0, -18]), text("0", 52, "#FF9A5A")]), highlight_obj([240, 100])]),
        obj("Enemy Thumb", [rt([0.5, 1], [90, 90], [0, -70]), {"type": "Image", "sprite": "Avatars/0", "raycastTarget": False}]),
        # The number under the rival's picture, named so a new player knows what it counts.
        obj("Flags Left", [rt([0.5, 1], [500, 40], [0, -150])], [
            obj("Caption", [rt([0, 0.5], [330, 40], [165, 0]), text("FLAGS LEFT", 30, "#FFE14D", "MiddleRight")]),
            obj("Value", [rt([1, 0.5], [150, 40], [-75, 0]), text("0", 30, "#FFE14D", "MiddleLeft")])]),
        obj("Health", panel_box("Health", [0, 1], [360, 44], [430, -70]), [
            obj("Fill", [rt([0, 0], [-16, -16], [0, 0], amin=[0, 0], amax=[1, 1]),
                         {"type": "Image", "color": "#2FFF6A", "imageType": "Filled", "fillMethod": "Horizontal", "raycastTarget": False}])]),
        obj("Bullets", [rt([1, 1], [260, 60], [-160, -60]), text("0", 40, "#FFFFFF", "MiddleRight")]),
        obj("Weapon", [rt([1, 1], [140, 80], [-340, -60]), {"type": "Image", "sprite": "Weapons/Shadows/0", "preserveAspect": True,
                                                            "raycastTarget": False}]),
        # What is switched on: each icon says what it stands for.
        obj("Indicators Row", [rt([1, 1], [380, 60], [-220, -140])], [
            obj(name, [rt([0, 0.5], [50, 50], [60 + 130 * i, 0]), {"type": "Image", "sprite": icon, "color": "#25E6FF"}],
                [obj("Label", [rt([0.5, 0.5], [130, 36], [0, -45]), dict(text(caption, 30, "#25E6FF"), wrap=False)])])
            for i, (name, icon, caption) in enumerate([("AutoAim", "UI/Icons/Shield", "AIM"), ("AutoShoot", "UI/Icons/Trophy", "SHOOT"),
                                                       ("Cruise", "UI/Icons/Accelerator", "CRUISE")])]),
        # Speed and dial sit over the middle, clear of the steering buttons on a 4:3 screen too.
        obj("Speed", [rt([0.5, 0], [300, 70], [0, 68]), text("0 Kmh", 44, "#25E6FF")]),
        obj("Tachometer", [rt([0.5, 0], [120, 120], [0, 170])], [
            obj("Dial", [rt([0.5, 0.5], [120, 120], [0, 0]), {"type": "Image", "sprite": "UI/Buttons/Round", "color": "#0D1620C0",
                                                             "raycastTarget": False}]),
            obj("Needle", [rt([0.5, 0.5], [8, 54], [0, 0], pivot=[0.5, 0]), {"type": "Image", "color": "#FF5A5A", "raycastTarget": False}])]),
        obj("Nitro Gauge", panel_box("Nitro Gauge", [0.5, 0], [300, 24], [0, 20]), [
            obj("Fill", [rt([0, 0], [-8, -8], [0, 0], amin=[0, 0], amax=[1, 1]),
                         {"type": "Image", "color": "#FF9A2F", "imageType": "Filled", "fillMethod": "Horizontal", "raycastTarget": False}])]),
        obj("MiniMap Frame", [rt([0, 0], [300, 300], [180, 180]), {"type": "Image", "sprite": "UI/Buttons/Round", "color": "#0D1620C0",
                                                                   "raycastTarget": False}], [
            obj("MiniMap", [rt([0.5, 0.5], [280, 280], [0, 0]),
                            {"type": "MiniMap", "worldRadius": 70, "rotateWithTarget": True, "textureSize": 256, "updateInterval": 4,
                             "groundColor": [0.05, 0.08, 0.18]}])]),
        # Touch controls: steering on the left, pedals and actions on the right.
        button("Left", [0, 0], [170, 170], [430, 130], "<", hold=held("leftPressed")),
        button("Right", [0, 0], [170, 170], [630, 130], ">", hold=held("rightPressed")),
        button("Brake", [1, 0], [160, 160], [-470, 110], "", hold=held("brakePressed"), colour="#D04040", icon="UI/Icons/Brake"),
        button("Throttle", [1, 0], [190, 190], [-260, 130], "", hold=held("throttlePressed"), colour="#2FBF5A", icon="UI/Icons/Accelerator"),
        button("Jump", [1, 0], [140, 140], [-120, 330], "JUMP", on_click=[call("jumpPressed")], highlight=True),
        button("Nitro", [1, 0], [140, 140], [-290, 360], "NOS", hold=held("nitroPressed"), colour="#FF9A2F", highlight=True),
        button("Fire", [1, 0], [140, 140], [-460, 330], "FIRE", hold=held("firePressed"), colour="#D04040"),
        button("Camera", [1, 1], [100, 100], [-80, -270], "CAM", on_click=[call("cameraPressed")], colour="#6A6AFF", highlight=True),
        button("Relocate", [1, 1], [100, 100], [-210, -270], "RST", on_click=[call("relocatePressed")], colour="#6A6AFF"),
        button("Pause", [0, 1], [100, 100], [80, -180], "II", on_click=[call("pauseButtonPressed")], colour="#6A6AFF"),
        button("Next Gun", [1, 1], [80, 80], [-480, -60], ">", on_click=[call("EquipNextGun")], colour="#444A66"),
        button("Skip Tutorial", [1, 0.5], [220, 90], [-150, 0], "SKIP", on_click=[call("skipPressedTutorial")], colour="#FF9A2F"),
        obj("Reward Text", [rt([0.5, 0.5], [700, 80], [0, -150]), text("", 48, "#5AFF7A")], active=False),
        pause_panel(), end_panel(), fail_panel(), lives_panel(), rate_panel(), popup("Xp Popup", "LEVEL UP!", True),
        popup("Vehicle Popup", "NEW BIKE UNLOCKED!", False),
        obj("Sparkles", [{"type": "ParticleSystem", "emissionRate": 60, "startLifetime": [0.6, 1.4], "startSpeed": [2, 6],
                          "startSize": [0.2, 0.5], "startColor": [1, 0.9, 0.3, 1], "colorOverLifetime": [[1, 1, 1, 1], [1, 1, 1, 0]]}],
            active=False),
    ]
    for c in ch:
        if c["name"] == "Skip Tutorial":
            c["active"] = False
    hud = {"type": "TrovikGamePlayUIManager", "playerScore": H + "/Own Goals/Score", "aiScore": H + "/Ai Goals/Score",
           "leftFlag": H + "/Flags Left/Value", "livesText": H + "/Lives/Value", "speedNumber": H + "/Speed", "TachometerNeedle": H + "/Tachometer/Needle",
           "skipTutorialButton": H + "/Skip Tutorial", "XpLevelText": H + "/Xp Popup/Value", "PlayerHealthBar": H + "/Health/Fill",
           "BulletText": H + "/Bullets", "RewardText": H + "/Reward Text", "WeaponImage": H + "/Weapon",
           "AutoAimImage": H + "/Indicators Row/AutoAim", "AutoShootImage": H + "/Indicators Row/AutoShoot",
           "CruiseSpeedImage": H + "/Indicators Row/Cruise",
           "pausePanel": H + "/Pause Panel", "gameSuccessPanel": H + "/Level End Panel", "gameFailPanel": H + "/Fail Panel",
           "livesPanel": H + "/Lives Panel", "rateUsPanel": H + "/Rate Panel", "enemyThumb": H + "/Enemy Thumb",
           "xplevelPopup": H + "/Xp Popup", "VehiclePopup": H + "/Vehicle Popup", "Sparkles": H + "/Sparkles"}
    return obj(H, [{"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5, "sortOrder": 5}, hud,
                   {"type": "PlayerShootingScript"}], ch, layer=5)


def wide_button(name, pos, caption, method, colour="#2F8CFF"):
    return obj(name, [rt([0.5, 0], [300, MIN_TARGET], pos), {"type": "Image", "sprite": "UI/Buttons/Gray", "imageType": "Sliced", "color": colour},
                      {"type": "Button", "pressedSprite": "UI/Buttons/GrayPressed", "onClick": [call(method)]}],
               [label("Label", caption, 36)])


def pause_panel():
    return obj("Pause Panel", panel_box("Pause Panel", [0.5, 0.5], [700, 520], [0, 0]), [
        obj("Title", [rt([0.5, 1], [600, 90], [0, -70]), text("PAUSED", 64, "#25E6FF")]),
        wide_button("Resume", [0, 345], "RESUME", "pauseResumePressed", "#2FBF5A"),
        wide_button("Restart", [0, 220], "RESTART", "pauseRestartButtonPressed"),
        wide_button("Home", [0, 95], "MENU", "pauseHomeButtonPressed", "#D04040")], active=False)


def end_panel():
    rows = [("Position", "POSITION"), ("Kills", "ENEMIES KILLED"), ("Flags", "FLAGS"), ("Goals", "GOALS"), ("Total", "TOTAL GOLD"),
            ("TotalXp", "TOTAL XP")]
    ch = [obj("Title", [rt([0.5, 1], [800, 90], [0, -60]), text("MATCH RESULT", 60, "#25E6FF")]),
          obj("Level", [rt([0.5, 1], [300, 60], [-250, -140]), text("1", 44, "#FFE14D")]),
          obj("Xp Bar", panel_box("Xp Bar", [0.5, 1], [420, 30], [100, -140]), [
              obj("Fill A", [rt([0, 0], [-8, -8], [0, 0], amin=[0, 0], amax=[1, 1]),
                             {"type": "Image", "color": "#25E6FF", "imageType": "Filled", "fillMethod": "Horizontal", "raycastTarget": False}]),
              obj("Fill B", [rt([0, 0], [-8, -8], [0, 0], amin=[0, 0], amax=[1, 1]),
                             {"type": "Image", "color": "#25E6FF40", "imageType": "Filled", "fillMethod": "Horizontal", "raycastTarget": False}])])]
    for i, (n, cap) in enumerate(rows):
        y = -220 - 60 * i
        ch.append(obj(n + " Caption", [rt([0.5, 1], [400, 50], [-160, y]), text(cap, 32, "#AFC4DA", "MiddleLeft")]))
        ch.append(obj(n, [rt([0.5, 1], [200, 50], [220, y]), text("0", 36, "#FFFFFF", "MiddleRight")]))
    ch += [wide_button("Home", [-330, 60], "MENU", "successHomeButtonPressed", "#2FBF5A"),
           wide_button("Restart", [0, 60], "RESTART", "successRestartButtonPressed"),
           wide_button("Gift", [330, 60], "GIFT", "successGiftPressed", "#FF9A2F")]
    P = "HUD/Level End Panel/"
    comps = panel_box("Level End Panel", [0.5, 0.5], [1100, 760], [0, 0]) + [
        {"type": "RewardsPanelUIManager", "xpLevelText": P + "Level", "positionText": P + "Position", "enemiesKilledText": P + "Kills",
         "FlagText": P + "Flags", "GoalText": P + "Goals", "totalScore": P + "Total", "TotalXp": P + "TotalXp",
         "XpLoading": [P + "Xp Bar/Fill A", P + "Xp Bar/Fill B"]}]
    return obj("Level End Panel", comps, ch, active=False)


def fail_panel():
    return obj("Fail Panel", panel_box("Fail Panel", [0.5, 0.5], [700, 420], [0, 0]), [
        obj("Title", [rt([0.5, 1], [600, 90], [0, -70]), text("YOU LOST", 60, "#FF5A5A")]),
        wide_button("Restart", [0, 200], "RESTART", "failedRestartButtonPressed"),
        wide_button("Home", [0, 80], "MENU", "failedHomeButtonPressed", "#D04040")], active=False)


def lives_panel():
    return obj("Lives Panel", panel_box("Lives Panel", [0.5, 0.5], [700, 420], [0, 0]), [
        obj("Title", [rt([0.5, 1], [600, 90], [0, -70]), text("GET 3 LIVES?", 52, "#25E6FF")]),
        wide_button("Ok", [-170, 80], "YES", "getLivesOkPressed", "#2FBF5A"),
        wide_button("No", [170, 80], "NO", "getLivesNoPressedPressed", "#D04040")], active=False)


def rate_panel():
    return obj("Rate Panel", panel_box("Rate Panel", [0.5, 0.5], [760, 420], [0, 0]), [
        obj("Title", [rt([0.5, 1], [700, 140], [0, -90]), text("ENJOYING THE ARENA?\nRATE US!", 46, "#25E6FF")]),
        wide_button("Yes", [-170, 80], "RATE", "rateUsYesPressed", "#2FBF5A"),
        wide_button("No", [170, 80], "LATER", "rateUsNoPressed", "#D04040")], active=False)


def popup(name, caption, with_value):
    ch = [obj("Title", [rt([0.5, 1], [700, 90], [0, -70]), text(caption, 54, "#FFE14D")]),
          wide_button("Ok", [0, 70], "OK", "successHomeButtonPressed", "#2FBF5A")]
    if with_value:
        ch.append(obj("Value", [rt([0.5, 0.5], [300, 120], [0, 10]), text("1", 96, "#25E6FF")]))
    # Opaque: nothing of the result panel below shows through a popup.
    return obj(name, panel_box(name, [0.5, 0.5], [760, 440], [0, 0], "#0D1620FF"), ch, active=False)


def gift_popup():
    G = "GlobalGiftManager/Gift Canvas/"
    gifts = [("Lives", "+2 LIVES", "UI/Icons/Heart"), ("Fuel", "+200 FUEL", "UI/Icons/Fuel"), ("Gold", "+500 GOLD", "UI/Icons/Gold")]
    panels = [obj("Gift " + n, [rt([0.5, 0.5], [500, 300], [0, 0])],
                  [obj("Icon", [rt([0.5, 0.5], [160, 160], [0, 50]), {"type": "Image", "sprite": icon, "raycastTarget": False}]),
                   obj("Caption", [rt([0.5, 0.5], [500, 80], [0, -50]), text(cap, 48, "#FFE14D")])], active=False)
              for n, cap, icon in gifts]
    canvas = obj("Gift Canvas", [{"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5, "sortOrder": 30}], [
        obj("Dim", [rt([0, 0], [0, 0], [0, 0], amin=[0, 0], amax=[1, 1]), {"type": "Image", "color": "#000000A0"}]),
        obj("Frame", panel_box("Frame", [0.5, 0.5], [900, 440], [0, 0], "#0D1620FF"), [
            obj("Title", [rt([0.5, 1], [800, 90], [0, -60]), text("A GIFT FOR YOU!", 56, "#25E6FF")])]),
        obj("Gift Image", [rt([0.5, 0.5], [160, 160], [0, 0]), {"type": "Image", "sprite": "UI/Icons/Trophy", "raycastTarget": False}],
            active=False),
        obj("Claim Text", [rt([0.5, 0.5], [800, 80], [0, 40]), text("TAP CLAIM TO OPEN YOUR GIFT", 36)], active=False),
        obj("Claim", [rt([0.5, 0.5], [300, 90], [-170, -130]), {"type": "Image", "sprite": "UI/Buttons/Gray", "imageType": "Sliced",
                                                               "color": "#2FBF5A"},
                      {"type": "Button", "pressedSprite": "UI/Buttons/GrayPressed",
                       "onClick": [{"target": "GlobalGiftManager", "type": "GlobalGiftManager", "method": "claimButtonPressed"}]}],
            [label("Label", "CLAIM", 38)], active=False),
        obj("Close", [rt([0.5, 0.5], [300, 90], [170, -130]), {"type": "Image", "sprite": "UI/Buttons/Gray", "imageType": "Sliced",
                                                              "color": "#D04040"},
                      {"type": "Button", "pressedSprite": "UI/Buttons/GrayPressed",
                       "onClick": [{"target": "GlobalGiftManager", "type": "GlobalGiftManager", "method": "closeButtonPressed"}]}],
            [label("Label", "NO THANKS", 34)], active=False),
        obj("Timer", [rt([0.5, 0.5], [300, 80], [0, -130])], [obj("Value", [rt([0.5, 0.5], [300, 80], [0, 0]), text("-", 44)])],
            active=False),
    ] + panels, active=False, layer=5)
    return obj("GlobalGiftManager", [{"type": "GlobalGiftManager", "canvas": G[:-1], "giftImage": G + "Gift Image",
                                      "giftClaimText": G + "Claim Text", "giftClaimButton": G + "Claim", "closeButton": G + "Close",
                                      "timerPanel": G + "Timer", "timerText": G + "Timer/Value",
                                      "giftPanels": [G + "Gift Lives", G + "Gift Fuel", G + "Gift Gold"]}], [canvas])


# The chase camera's views (near, far, low): each stays well above the
# bike's origin (2 m and more) where light-trail ribbons reach 1.35 m, so
# riding along a trail, or swinging round over the one just laid after a wall
# turned the bike, never puts the camera inside one or lets one fill the
# view; a wall behind the bike lifts the camera over itself rather than
# pulling it into the bike.
CHASE_VIEWS = [
    {"distance": 6.0, "height": 2.8, "lookHeight": 1.2, "fieldOfView": 60},
    {"distance": 10.0, "height": 4.4, "lookHeight": 1.4, "fieldOfView": 60},
    {"distance": 4.0, "height": 2.0, "lookHeight": 1.0, "fieldOfView": 70},
]


def indicators():
    styles = [{"color": "#FF9A5A", "size": 40}, {"color": "#FF6A3A", "size": 40}, {"color": "#FFB07A", "size": 40},
              {"color": "#5AFF7A", "size": 56, "showDistance": True},   # goal (third from the end)
              {"color": "#FFE14D", "size": 56, "showDistance": True},   # flag (second from the end)
              {"color": "#FF3030", "size": 64, "showDistance": True}]   # rider with the flag (last)
    return obj("Indicators", [{"type": "Canvas", "referenceResolution": [1920, 1080], "matchWidthOrHeight": 0.5, "sortOrder": 4},
                              {"type": "OffScreenIndicator", "edgeMargin": 64, "indicators": styles, "camera": "Main Camera"}], layer=5)


def write_scene():
    old = scenejson.source("arena_objects.json")
    keep = [o for o in old["objects"] if o["name"] in ("Sun", "Render Settings")]
    camera = obj("Main Camera", [{"type": "Camera", "fieldOfView": 60, "farClipPlane": 600},
                                 {"type": "BikeCamera", "obstacleMask": ["Default"], "views": CHASE_VIEWS, "keepClear": 3.5,
                                  "minDistance": 2.5}, {"type": "AudioListener"}],
                 tag="MainCamera", transform=xf([0, 20, -40], [25, 0, 0]))
    game = obj("Game", [
        {"type": "TrovikGameManager", "minNumberOfEnemies": 0, "livesTransform": "HUD/Lives", "ownGoalsTransform": "HUD/Own Goals",
         "aiGoalsTransform": "HUD/Ai Goals", "nitroButtonTransform": "HUD/Nitro", "jumpButtonTransform": "HUD/Jump",
         "cameraButtonTransform": "HUD/Camera", "miniMap": "HUD/MiniMap Frame/MiniMap"},
        {"type": "TrovikFlagManager", "flagPrefab": "Prefabs/Arena/Flag"},
        {"type": "TrovikGoalManager", "goalPrefab": "Prefabs/Arena/Goal"},
        {"type": "TrovikScoreManager"},
        {"type": "TrovikArenaManager"},
        {"type": "TrovikAiManager", "aiPrefab": "Prefabs/Arena/AiRider"},
        {"type": "PlayerSpawnManager", "bikeCamera": "Main Camera", "vehicleCamera": "Main Camera"},
        {"type": "GamePowerupsManager", "powerups": ["Prefabs/Arena/Powerup%s" % n for n, _, _ in POWERUPS]},
        {"type": "VuxelGameManager", "damageImage": "HUD/DamageFlash"},
    ], [obj("Portals", [{"type": "PortalHandler", "PortalsPrefab": "Prefabs/Arena/Portal"}])])
    sound = obj("Sound", [{"type": "SoundManager", "bgAudioSource": "Sound/Music", "sfxAudioSource": "Sound/Sfx",
                           "mainMenuBg": "Sounds/Music/Menu", "gamePlayBg": "Sounds/Music/Arena"}],
                [obj("Music", [{"type": "AudioSource", "playOnAwake": False, "loop": True, "volume": 0.4}]),
                 obj("Sfx", [{"type": "AudioSource", "playOnAwake": False, "volume": 0.9}])])
    data = obj("GlobalGameManager", [{"type": "GlobalGameManager"}, {"type": "GlobalDataHandler"}])
    scene = {"name": "Arena", "objects": [camera] + keep + [sound, data, game, hud_canvas(), indicators(), messages_canvas(), gift_popup()]}
    write("content/scenes/Arena.json", scene)


if __name__ == "__main__":
    write_bikes()
    write_pickups()
    write_scene()
