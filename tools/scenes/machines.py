"""The five mission machines as prefabs of separate moving parts.

Each moving part is its own object with its own model (content/resources/
Models/Machines/*.json: procedural boxes and cylinders merged per material)
and, where it can touch the world, its own collider. Their task parts
(arrow, bucket load area, tool tags, grip frame) are added after this by
tools/tasks/fit_machines.py.
"""

YELLOW = "Materials/MachineYellow"
DARK = "Materials/MachineDark"
STEEL = "Materials/MachineSteel"
TRACK = "Materials/MachineTrack"
GLASS = "Materials/Glass"
LAMP = "Materials/Lamp"
TYRE = "Materials/Tyre"
HAZARD = "Materials/Hazard"
ARROW = "Materials/GuidanceArrow"


def box(name, size, pos, mat, rot=None):
    p = {"name": name, "mesh": "Box", "params": {"size": size}, "position": pos, "material": mat}
    if rot:
        p["rotation"] = rot
    return p


def cyl(name, radius, height, pos, mat, rot=None, segments=16):
    p = {"name": name, "mesh": "Cylinder", "params": {"radius": radius, "height": height, "segments": segments},
         "position": pos, "material": mat}
    if rot:
        p["rotation"] = rot
    return p


def models():
    m = {}
    m["ExcavatorUndercarriage"] = [
        box("Frame", [1.6, 0.45, 2.8], [0, 0.6, 0], DARK),
        cyl("Turntable", 0.95, 0.25, [0, 0.92, 0], DARK, segments=24),
        box("Track Guard L", [0.76, 0.06, 4.0], [-1.15, 0.83, 0], YELLOW),
        box("Track Guard R", [0.76, 0.06, 4.0], [1.15, 0.83, 0], YELLOW),
    ]
    m["ExcavatorBelt"] = [box("Belt", [0.7, 0.8, 4.2], [0, 0.4, 0], TRACK)]
    m["ExcavatorRoller"] = [cyl("Roller", 0.22, 0.74, [0, 0, 0], DARK, rot=[0, 0, 90], segments=12),
                            box("Spoke", [0.76, 0.06, 0.3], [0, 0, 0], STEEL)]
    m["ExcavatorUpper"] = [
        box("Body", [2.6, 0.9, 3.0], [0, 0.56, -0.2], YELLOW),
        box("Counterweight", [2.6, 0.85, 0.6], [0, 0.53, -1.95], DARK),
        box("Hood", [1.3, 0.4, 1.5], [0.55, 1.21, -0.95], YELLOW),
        cyl("Exhaust", 0.06, 0.6, [0.95, 1.63, -1.3], DARK, segments=8),
        box("Cab", [1.1, 0.5, 1.3], [-0.7, 1.26, 0.55], YELLOW),
        box("Cab Glass", [1.06, 0.85, 1.26], [-0.7, 1.93, 0.55], GLASS),
        box("Cab Pillar FL", [0.08, 0.85, 0.08], [-1.22, 1.93, 1.18], YELLOW),
        box("Cab Pillar FR", [0.08, 0.85, 0.08], [-0.18, 1.93, 1.18], YELLOW),
        box("Cab Pillar BL", [0.08, 0.85, 0.08], [-1.22, 1.93, -0.08], YELLOW),
        box("Cab Pillar BR", [0.08, 0.85, 0.08], [-0.18, 1.93, -0.08], YELLOW),
        box("Cab Roof", [1.2, 0.1, 1.4], [-0.7, 2.4, 0.55], YELLOW),
        box("Lamp", [0.2, 0.12, 0.1], [-0.45, 2.52, 1.15], LAMP),
        box("Boom Foot", [0.7, 0.5, 0.6], [0.4, 1.0, 1.1], DARK),
        box("Stripe", [2.62, 0.12, 0.62], [0, 0.75, -1.95], HAZARD),
    ]
    # Boom and stick point along +Z from their pivot.
    m["ExcavatorBoom"] = [
        box("Boom", [0.45, 0.5, 3.5], [0, 0, 1.7], YELLOW),
        cyl("Boom Ram", 0.09, 2.0, [0, -0.4, 1.2], STEEL, rot=[90, 0, 0], segments=10),
        cyl("Pin", 0.16, 0.6, [0, 0, 3.4], DARK, rot=[0, 0, 90], segments=12),
    ]
    m["ExcavatorStick"] = [
        box("Stick", [0.36, 0.4, 2.5], [0, 0, 1.25], YELLOW),
        cyl("Stick Ram", 0.07, 1.4, [0, 0.35, 0.9], STEEL, rot=[90, 0, 0], segments=10),
        cyl("Pin", 0.12, 0.5, [0, 0, 2.5], DARK, rot=[0, 0, 90], segments=12),
    ]
    m["ExcavatorBucket"] = [
        box("Back", [1.0, 0.08, 0.75], [0, 0.0, 0.35], STEEL, rot=[-60, 0, 0]),
        box("Floor", [1.0, 0.08, 0.6], [0, -0.42, 0.45], STEEL),
        box("Side L", [0.06, 0.55, 0.7], [-0.5, -0.2, 0.4], DARK),
        box("Side R", [0.06, 0.55, 0.7], [0.5, -0.2, 0.4], DARK),
        box("Teeth", [1.0, 0.06, 0.22], [0, -0.42, 0.82], DARK),
    ]
    m["ExcavatorDrillHead"] = [box("Housing", [0.5, 0.5, 0.5], [0, 0, 0.2], DARK),
                               cyl("Motor", 0.2, 0.5, [0, 0.35, 0.2], YELLOW, segments=12)]
    m["ExcavatorDrillBit"] = [cyl("Bit", 0.12, 1.6, [0, -0.8, 0], STEEL, segments=10),
                              cyl("Flute", 0.16, 0.2, [0, -0.3, 0], DARK, segments=10),
                              cyl("Tip", 0.06, 0.2, [0, -1.7, 0], DARK, segments=8)]
    m["ExcavatorSawHead"] = [box("Frame", [0.9, 0.3, 0.5], [0, 0, 0.2], YELLOW),
                             box("Guard", [1.1, 0.1, 1.1], [0, -0.2, 0.55], DARK)]
    m["ExcavatorSaw"] = [cyl("Blade", 0.6, 0.05, [0, 0, 0], STEEL, segments=32),
                         cyl("Hub", 0.12, 0.12, [0, 0, 0], DARK, segments=10)]
    m["ExcavatorClawHead"] = [box("Rotator", [0.35, 0.35, 0.35], [0, 0, 0.1], DARK)]
    m["ExcavatorPulley"] = [cyl("Cable", 0.03, 0.7, [0, 0, -0.35], STEEL, rot=[90, 0, 0], segments=6),
                            box("Block", [0.5, 0.3, 0.35], [0, 0, -0.8], YELLOW)]
    m["ExcavatorJaw"] = [box("Jaw", [0.7, 0.1, 0.8], [0, 0, -0.4], DARK),
                         box("Tine", [0.7, 0.35, 0.08], [0, -0.13, -0.8], STEEL)]  # hooks inwards
    # Lifted clear of the raised boom and tipped 35 degrees nose-down, so the
    # chase camera behind the machine sees its face rather than its edge.
    m["GuidanceArrow"] = [box("Shaft", [0.5, 0.16, 1.6], [0.0, 0.829, -0.328], ARROW, rot=[35.0, 0.0, 0.0]),
                          box("Head L", [0.24, 0.16, 1.2], [-0.36, 0.256, 0.491], ARROW, rot=[28.02, 40.52, 21.88]),
                          box("Head R", [0.24, 0.16, 1.2], [0.36, 0.256, 0.491], ARROW, rot=[28.02, -40.52, -21.88])]
    m["DumperChassis"] = [
        box("Chassis", [1.8, 0.4, 5.2], [0, 0.9, 0], DARK),
        box("Cab", [2.2, 1.3, 1.5], [0, 1.75, 1.9], YELLOW),
        box("Windscreen", [2.0, 0.6, 0.05], [0, 2.05, 2.66], GLASS),
        box("Bumper", [2.3, 0.3, 0.2], [0, 0.85, 2.65], HAZARD),
        box("Fender FL", [0.6, 0.1, 1.3], [-1.05, 1.3, 1.7], DARK),
        box("Fender FR", [0.6, 0.1, 1.3], [1.05, 1.3, 1.7], DARK),
        box("Lamp L", [0.3, 0.15, 0.05], [-0.8, 1.2, 2.76], LAMP),
        box("Lamp R", [0.3, 0.15, 0.05], [0.8, 1.2, 2.76], LAMP),
    ]
    m["DumperBed"] = [
        box("Bed Floor", [2.4, 0.15, 3.4], [0, 0, 0], YELLOW),
        box("Bed Left", [0.12, 1.0, 3.4], [-1.14, 0.55, 0], YELLOW),
        box("Bed Right", [0.12, 1.0, 3.4], [1.14, 0.55, 0], YELLOW),
        box("Bed Front", [2.4, 1.3, 0.12], [0, 0.7, 1.7], YELLOW),
        box("Bed Back", [2.4, 0.8, 0.12], [0, 0.45, -1.65], YELLOW),
    ]
    m["DumperWheel"] = [cyl("Tyre", 0.6, 0.5, [0, 0, 0], TYRE, rot=[0, 0, 90], segments=18),
                        cyl("Hub", 0.3, 0.52, [0, 0, 0], STEEL, rot=[0, 0, 90], segments=10)]
    return {k: {"parts": v} for k, v in m.items()}


def mf(model, material_free=True):
    return [{"type": "MeshFilter", "model": "Models/Machines/" + model}, {"type": "MeshRenderer"}]


def obj(name, pos=None, rot=None, comps=None, children=None, active=None, tag=None, layer=None):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    t = {}
    if pos:
        t["position"] = pos
    if rot:
        t["rotation"] = rot
    if t:
        o["transform"] = t
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def rollers(side, x):
    kids = []
    for i, z in enumerate([1.5, 0.5, -0.5, -1.5]):
        kids.append(obj("Roller %d" % i, [x, 0.22, z], None, mf("ExcavatorRoller")))
    return obj(side + " Rollers", None, None, None, kids)


def tool(kind):
    """The tool at the end of the stick and the CraneOperator fields it adds."""
    if kind == "Scoop":
        return (obj("Bucket", [0, 0, 2.5], [40, 0, 0], mf("ExcavatorBucket") +
                    [{"type": "BoxCollider", "center": [0, -0.2, 0.45], "size": [1.0, 0.5, 0.75]}]),
                {"hasScoop": True, "RotatingScoopObject": "Upper/Boom/Stick/Bucket", "rotationScoopSpeed": 2,
                 "minScoopRotation": -40, "maxScoopRotation": 110})
    if kind == "Drilling":
        bit = obj("Drill Bit", None, None, mf("ExcavatorDrillBit") + [{"type": "ArmController", "speed": 12}])
        mount = obj("Drill Mount", [0, 0, -0.65], [90, 0, 0], None, [bit])
        head = obj("Drill", [0, 0, 2.5], [10, 0, 0], mf("ExcavatorDrillHead") +
                   [{"type": "BoxCollider", "center": [0, 0, 0.2], "size": [0.5, 0.5, 0.5]}], [mount])
        return head, {"hasDrilling": True, "RotatingDrillObject": "Upper/Boom/Stick/Drill", "rotationDrillSpeed": 1.5,
                      "minDrillRotation": -60, "maxDrillRotation": 60}
    if kind == "Cutter":
        saw = obj("Saw", None, None, mf("ExcavatorSaw") + [{"type": "ArmController", "speed": 25}])
        mount = obj("Saw Mount", [0, -0.35, -0.65], None, None, [saw])
        head = obj("Cutter", [0, 0, 2.5], [20, 0, 0], mf("ExcavatorSawHead") +
                   [{"type": "BoxCollider", "center": [0, -0.2, 0.55], "size": [1.1, 0.2, 1.1]}], [mount])
        return head, {"hasCutter": True, "RotatingCutterObject": "Upper/Boom/Stick/Cutter", "rotationCutterSpeed": 1.5,
                      "minCutterRotation": -60, "maxCutterRotation": 80}
    if kind == "Claw":
        # The back jaw is the front one turned half round the pulley's vertical axis,
        # so the same slider turns them against each other and the limits fit both.
        front = obj("Front Jaw", [0, 0.12, -0.85], [-10, 0, 0], mf("ExcavatorJaw"))
        back = obj("Back Jaw", [0, -0.12, -0.85], [10, 0, 180], mf("ExcavatorJaw"))
        pulley = obj("Pulley", [0, 0, 0.15], [-90, 0, 0], mf("ExcavatorPulley") +
                     [{"type": "BoxCollider", "center": [0, 0, -0.8], "size": [0.5, 0.3, 0.35]}], [front, back])
        head = obj("Claw", [0, 0, 2.5], [0, 0, 0], mf("ExcavatorClawHead"), [pulley])
        base = "Upper/Boom/Stick/Claw"
        return head, {"hasClaw": True, "RotatingClawObject": base, "GrapplePulleyHolderObject": base + "/Pulley",
                      "rotationClawSpeed": 1.5, "minClawRotation": -60, "maxClawRotation": 60,
                      "GrappleFrontTeeth": base + "/Pulley/Front Jaw", "GrappleBackTeeth": base + "/Pulley/Back Jaw",
                      "operatingGrappleSpeed": 1.5, "minGrappleRotation": -45, "maxGrappleRotation": 45}
    raise ValueError(kind)


def excavator(kind, index):
    head, tool_fields = tool(kind)
    stick = obj("Stick", [0, 0, 3.4], [80, 0, 0], mf("ExcavatorStick") +
                [{"type": "BoxCollider", "center": [0, 0, 1.25], "size": [0.36, 0.4, 2.5]}], [head])
    # The claw's boom starts higher, so its hanging jaws clear a log on the ground.
    boom = obj("Boom", [0.4, 1.0, 1.2], [-42 if kind == "Claw" else -38, 0, 0], mf("ExcavatorBoom") +
               [{"type": "BoxCollider", "center": [0, 0, 1.7], "size": [0.45, 0.5, 3.5]}], [stick])
    upper = obj("Upper", [0, 0.92, 0], None, mf("ExcavatorUpper") +
                [{"type": "BoxCollider", "center": [0, 0.75, -0.3], "size": [2.5, 1.2, 2.8]}], [boom])
    tracks = obj("Tracks", None, None, mf("ExcavatorUndercarriage"), [
        obj("Left Belt", [-1.15, 0, 0], None, mf("ExcavatorBelt")),
        obj("Right Belt", [1.15, 0, 0], None, mf("ExcavatorBelt")),
        rollers("Left", -1.15), rollers("Right", 1.15)])
    detector = obj("Surface Detector", [0, 0.3, 0], None, [
        {"type": "BoxCollider", "isTrigger": True, "size": [2.4, 0.6, 3.6]},
        {"type": "SurfaceDetector", "LeftCylinders": "Tracks/Left Rollers", "RightCylinders": "Tracks/Right Rollers",
         "defaultMaterial": DARK, "dirtMaterial": "Materials/Swamp",
         "playerLandSettings": {"rigidbodyMass": 20, "tankSpeed": 6, "tankRotateSpeed": 1.2},
         "playerWaterSettings": {"rigidbodyMass": 1, "tankSpeed": 3, "tankRotateSpeed": 0.8},
         "playerSwampSettings": {"rigidbodyMass": 28, "tankSpeed": 2, "tankRotateSpeed": 0.6}}])
    arrow = obj("Arrow", [0, 4.6, 0], None, mf("GuidanceArrow"), active=False)
    crane = {"type": "CraneOperator",
             "RotatingBodyObject": "Upper", "rotationBodySpeed": 1.5, "minBodyRotation": -170, "maxBodyRotation": 170,
             "RotatingElevateObject": "Upper/Boom", "rotationElevateSpeed": -1, "minElevateRotation": -60,
             "maxElevateRotation": 5,
             "RotatingBendObject": "Upper/Boom/Stick", "rotationBendSpeed": -1.2, "minBendRotation": 20,
             "maxBendRotation": 140}
    crane.update(tool_fields)
    root = obj(kind + " Excavator", None, None, [
        {"type": "Rigidbody", "mass": 20, "drag": 0.5, "angularDrag": 2, "automaticCenterOfMass": False,
         "centerOfMass": [0, 0.5, 0]},
        {"type": "BoxCollider", "center": [0, 0.45, 0], "size": [3.0, 0.9, 4.2], "friction": 0.8},
        {"type": "Animation", "clip": "Animations/ExcavatorBothRails",
         "clips": ["Animations/ExcavatorBothRails", "Animations/ExcavatorLeftRails", "Animations/ExcavatorRightRails"]},
        {"type": "TankMovement", "speed": 6, "rotationSpeed": 1.2, "animationSpeed": 0.12},
        crane,
        {"type": "MatHandler", "ObjectIndex": index, "MyMaterials": "Upper", "tireMaterial": "Tracks"},
        {"type": "PlayerUIConfig", "enabled": False},
        {"type": "TankFloater", "enabled": False, "waterLevel": -0.2, "floatHeight": 1.6, "bounceDamp": 0.4,
         "buoyancyCentreOffset": [0, 0.3, 0], "floatingSpeed": 2},
        {"type": "TankDrown", "enabled": False, "waterLevel": -1.2, "floatHeight": 0.8, "bounceDamp": 0.6,
         "buoyancyCentreOffset": [0, 0.2, 0]},
    ], [tracks, upper, detector, arrow], tag="Vehicle")
    return root


def dumper():
    wheels = []
    for name, x, z, steer in [("FL", -1.05, 1.7, True), ("FR", 1.05, 1.7, True), ("RL", -1.05, -1.5, False),
                              ("RR", 1.05, -1.5, False)]:
        wheels.append(obj("Wheel " + name, [x, 0.6, z], None, [
            {"type": "WheelCollider", "radius": 0.6, "suspensionDistance": 0.3, "steer": steer, "handbrake": not steer,
             "model": "Dumper Truck/Wheel %s/Pivot" % name}],
            [obj("Pivot", None, None, None, [obj("Tyre", None, None, mf("DumperWheel"))])]))
    bed = obj("Bed", [0, 1.35, -0.85], None, mf("DumperBed") + [
        {"type": "BoxCollider", "center": [0, 0, 0], "size": [2.4, 0.15, 3.4]},
        {"type": "BoxCollider", "center": [-1.14, 0.55, 0], "size": [0.12, 1.0, 3.4]},
        {"type": "BoxCollider", "center": [1.14, 0.55, 0], "size": [0.12, 1.0, 3.4]},
        {"type": "BoxCollider", "center": [0, 0.7, 1.7], "size": [2.4, 1.3, 0.12]},
        {"type": "BoxCollider", "center": [0, 0.45, -1.65], "size": [2.4, 0.8, 0.12]}],
        [obj("Bed Trigger", [0, 0.5, 0], None, [{"type": "BoxCollider", "isTrigger": True, "size": [2.2, 0.9, 3.2]}],
             tag="DumperBase")])
    return obj("Dumper Truck", None, None, [
        {"type": "Rigidbody", "mass": 1800, "automaticCenterOfMass": False, "centerOfMass": [0, 0.6, 0]},
        {"type": "CarController", "maxEngineForce": 9000, "maxSpeed": 40},
        {"type": "VehicleStandardInput"},
        {"type": "PlayerUIConfig", "enabled": False},
        {"type": "MatHandler", "ObjectIndex": 4, "MyMaterials": "Chassis", "tireMaterial": "Wheel FL/Pivot/Tyre"},
    ], [obj("Chassis", None, None, mf("DumperChassis") + [
        {"type": "BoxCollider", "center": [0, 0.9, 0], "size": [1.8, 0.4, 5.2]},
        {"type": "BoxCollider", "center": [0, 1.75, 1.9], "size": [2.2, 1.3, 1.5]}]), bed] + wheels +
       [obj("Arrow", [0, 4.0, 0], None, mf("GuidanceArrow"), active=False)], tag="DumperTruck")


def track_clip(name, left, right):
    """A loop of one second: belts scroll by `left`/`right` texture lengths, rollers turn."""
    curves = []
    for side, turns in (("Left", left), ("Right", right)):
        curves.append({"path": "Tracks/%s Belt" % side, "property": "material._MainTex.offset.y",
                       "keys": [[0, 0], [1, turns]]})
        for i in range(4):
            curves.append({"path": "Tracks/%s Rollers/Roller %d" % (side, i), "property": "localEulerAngles.x",
                           "keys": [[0, 0], [0.5, 180 * turns], [1, 360 * turns]]})
    return {"name": name, "wrap": "loop", "curves": curves}


def clips():
    return {"ExcavatorBothRails": track_clip("ExcavatorBothRails", 1, 1),
            "ExcavatorLeftRails": track_clip("ExcavatorLeftRails", -1, 1),
            "ExcavatorRightRails": track_clip("ExcavatorRightRails", 1, -1)}
