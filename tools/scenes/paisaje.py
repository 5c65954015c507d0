"""Each map's place: its paved surface, the barrier round the driving area, painted markings along
it, and scenery outside it, so the port, the logistics yard and the industrial estate read as
places of their own (own palette, sky and haze). Scenery past the barrier has no colliders: the rig
cannot reach it and the chase camera's casts need not see it. Low-poly boxes and cylinders only;
a map stays within a few hundred renderers so the software renderer keeps its frame rate."""
import math

from ui import obj

HALF = 90  # the barrier's distance from the centre
PROP = 0

PLACES = [
    # A morning port: the sun low in the east over the water, golden, the sky hazy blue.
    {"sky": "#9cc8e4", "fog": 0.0055, "ground": "#7f8794", "pattern": "Asphalt", "barrier": "#adb5bd",
     "paint": "#f8f9fa",
     "sun": {"azimuth": 70, "elevation": 24, "color": "#b8987a", "skyAmbient": "#8c9fbd", "groundAmbient": "#7a7266"}},
    # A noon yard: a high white sun, short shadows, a clear sky.
    {"sky": "#a2d2ff", "fog": 0.0035, "ground": "#b9b4a8", "pattern": "Concrete", "barrier": "#e9c46a",
     "paint": "#ffd60a",
     "sun": {"azimuth": -150, "elevation": 64, "color": "#a8a192", "skyAmbient": "#98a3b5", "groundAmbient": "#7a756b"}},
    # An evening estate: the sun low in the west, orange, long shadows, lamps lit against a dusky sky;
    # a light haze, so the far end of a long drive still reads.
    {"sky": "#d9a98a", "fog": 0.005, "ground": "#958c86", "pattern": "Asphalt", "barrier": "#6c757d",
     "paint": "#f8f9fa",
     "sun": {"azimuth": -105, "elevation": 15, "color": "#d28e5c", "skyAmbient": "#85839e", "groundAmbient": "#76645a"}},
]
CONTAINERS = ["#d62828", "#1d4e89", "#2a9d8f", "#f77f00", "#6a4c93", "#e9c46a", "#5c677d"]


def vis(name, pos, size, colour, shape="Box", rot=0.0, shadows=True, **extra):
    r = {"type": "MeshRenderer", "shape": shape, "size": size, "color": colour, "castShadows": shadows}
    r.update(extra)
    o = obj(name, [r], position=[round(v, 3) for v in pos])
    if rot:
        o["rotation"] = [0, rot, 0]
    return o


def group(name, children, pos=(0, 0, 0), rot=0.0):
    o = obj(name, children=children, position=list(pos))
    if rot:
        o["rotation"] = [0, rot, 0]
    return o


def barrier(m):
    """The wall round the driving area: a low visible barrier, a collider a little taller so the rig
    stays in."""
    place = PLACES[m]
    parts = []
    for j, (x, z, sx, sz) in enumerate([(0, HALF, 2 * HALF, 1), (0, -HALF, 2 * HALF, 1), (HALF, 0, 1, 2 * HALF),
                                        (-HALF, 0, 1, 2 * HALF)]):
        parts.append(obj(f"Muro{j}", [
            {"type": "MeshRenderer", "shape": "Box", "size": [sx, 1.1, sz], "offset": [0, -0.95, 0],
             "color": place["barrier"]},
            {"type": "BoxCollider", "size": [sx, 3, sz], "layer": PROP},
        ], position=[x, 1.5, z]))
    return parts


def markings(m):
    """A dashed lane painted round the yard inside the barrier."""
    paint = PLACES[m]["paint"]
    parts, r, dash, gap = [], HALF - 7, 3.0, 3.0
    n = int(2 * r / (dash + gap))
    for side, (ax, az) in enumerate([(1, 0), (0, 1), (-1, 0), (0, -1)]):
        for k in range(n):
            t = -r + (k + 0.5) * (dash + gap)
            # Sides along x at z = +-r, and along z at x = +-r.
            x, z, size = (t, az * r, [dash, 0.02, 0.15]) if ax == 0 else (ax * r, t, [0.15, 0.02, dash])
            parts.append(vis(f"Raya{side}_{k}", [x, 0.012, z], size, paint, shadows=False))
    return parts


def container_stack(name, x, z, rot, rows, cols, high, seed):
    parts = []
    for c in range(cols):
        for r_ in range(rows):
            h = high - ((seed + c + r_) % 2 if high > 1 else 0)
            for k in range(h):
                colour = CONTAINERS[(seed * 3 + c * 5 + r_ * 2 + k) % len(CONTAINERS)]
                parts.append(vis(f"C{c}{r_}{k}", [c * 2.6, 1.3 + k * 2.6, r_ * 6.3], [2.45, 2.55, 6.1], colour))
    return group(name, parts, (x, 0, z), rot)


def gantry(name, x, z, rot, colour="#e76f51"):
    """A quay crane: four legs, a portal beam and a boom out over the water."""
    legs = [vis(f"Pata{i}", [sx * 8, 14, sz * 6], [1.2, 28, 1.2], colour) for i, (sx, sz) in
            enumerate([(-1, -1), (1, -1), (-1, 1), (1, 1)])]
    return group(name, legs + [
        vis("Portico", [0, 28.5, 0], [18, 2, 14], colour),
        vis("Pluma", [0, 30.5, 14], [3, 1.6, 52], colour),
        vis("Cabina", [0, 28, 10], [3, 2.4, 3], "#f1faee"),
        vis("Tirante", [0, 36, -2], [1, 12, 1], colour),
        vis("Viga", [0, 24, -6], [16, 1.2, 1.2], colour),
        vis("Viga2", [0, 24, 6], [16, 1.2, 1.2], colour),
    ], (x, 0, z), rot)


def light_tower(name, x, z, height=22):
    return group(name, [
        vis("Mastil", [0, height / 2, 0], [0.6, height, 0.6], "#6c757d", shape="Cylinder"),
        vis("Focos", [0, height + 0.5, 0], [3, 1, 1], "#fff3b0", emission=0.8),
    ], (x, 0, z))


def port(m):
    parts = []
    # The north side is the quay: its edge, bollards along it, water beyond and cranes over it.
    quay = HALF + 4
    parts.append(vis("Muelle", [0, -0.9, quay], [260, 1.8, 0.8], "#495057"))
    parts.append(vis("Agua", [0, -1.6, quay + 80], [400, 0.05, 160], "#2a6f97", shadows=False, pattern="Water"))
    for k in range(-9, 10):
        parts.append(vis(f"Bolardo{k + 9}", [k * 12, 0.35, quay - 0.9], [0.5, 0.7, 0.5], "#212529", shape="Cylinder"))
    for k, x in enumerate((-60, -10, 40)):
        parts.append(gantry(f"Grua{k}", x, quay - 2, 0))
    parts.append(vis("Barco", [-20, 2, quay + 34], [120, 8, 22], "#264653"))
    parts.append(vis("Puente", [-55, 9, quay + 34], [14, 8, 18], "#f1faee"))
    parts.append(container_stack("CargaBarco", 10, quay + 26, 90, 2, 8, 2, 3))
    # Container stacks behind the other three sides.
    stacks = [(-70, -HALF - 14, 90, 3), (-20, -HALF - 14, 90, 4), (35, -HALF - 14, 90, 3),
              (HALF + 8, -50, 0, 3), (HALF + 8, 10, 0, 2), (-HALF - 20, -30, 0, 3), (-HALF - 20, 30, 0, 4)]
    for k, (x, z, rot, high) in enumerate(stacks):
        parts.append(container_stack(f"Pila{k}", x, z, rot, 2, 4, high, k))
    for k, (x, z) in enumerate([(-HALF - 4, -HALF - 4), (HALF + 4, -HALF - 4), (-HALF - 4, HALF - 8),
                                (HALF + 4, HALF - 8)]):
        parts.append(light_tower(f"Torre{k}", x, z))
    return parts


def warehouse(name, x, z, rot, length, depth=24, height=11, doors=6, colour="#ddbea9"):
    """A warehouse facing -z (towards the yard) with a row of dock doors and their bumpers."""
    parts = [
        vis("Nave", [0, height / 2, depth / 2], [length, height, depth], colour),
        vis("Tejado", [0, height + 0.4, depth / 2], [length + 0.6, 0.8, depth + 0.6], "#6b705c"),
        vis("Zocalo", [0, 0.6, -0.05], [length, 1.2, 0.2], "#6c757d"),
    ]
    step = length / doors
    for k in range(doors):
        dx = -length / 2 + step * (k + 0.5)
        parts += [
            vis(f"Puerta{k}", [dx, 2.3, -0.06], [3.2, 3.6, 0.1], "#3d405b"),
            vis(f"Marco{k}", [dx, 4.25, -0.1], [3.6, 0.3, 0.12], "#ffd60a"),
            vis(f"Tope{k}", [dx, 1.1, -0.25], [3.4, 0.3, 0.4], "#212529"),
            vis(f"Lampara{k}", [dx, 4.9, -0.3], [0.6, 0.25, 0.5], "#fff3b0", emission=0.7, shadows=False),
        ]
    return group(name, parts, (x, 0, z), rot)


def pallet_stack(name, x, z, high):
    parts = []
    for k in range(high):
        parts.append(vis(f"Tarima{k}", [0, 0.08 + k * 1.05, 0], [1.2, 0.16, 1.0], "#bc6c25"))
        parts.append(vis(f"Carga{k}", [0, 0.6 + k * 1.05, 0], [1.1, 0.86, 0.95], "#dda15e" if k % 2 else "#e9edc9"))
    return group(name, parts, (x, 0, z))


def forklift(name, x, z, rot):
    return group(name, [
        vis("Cuerpo", [0, 0.8, 0], [1.2, 1.0, 2.0], "#f4a261"),
        vis("Techo", [0, 2.2, -0.2], [1.2, 0.08, 1.4], "#212529"),
        vis("Poste", [-0.5, 1.5, -0.8], [0.08, 1.4, 0.08], "#212529"),
        vis("Poste2", [0.5, 1.5, -0.8], [0.08, 1.4, 0.08], "#212529"),
        vis("Mastil", [0, 1.4, 1.15], [0.9, 2.6, 0.15], "#343a40"),
        vis("Horquilla", [0, 0.15, 1.8], [0.7, 0.08, 1.1], "#343a40"),
        vis("RuedaI", [-0.6, 0.3, 0.6], [0.25, 0.6, 0.6], "#1b1b1b", shape="Wheel"),
        vis("RuedaD", [0.6, 0.3, 0.6], [0.25, 0.6, 0.6], "#1b1b1b", shape="Wheel"),
    ], (x, 0, z), rot)


def lamp_post(name, x, z, rot):
    return group(name, [
        vis("Poste", [0, 4.5, 0], [0.25, 9, 0.25], "#495057", shape="Cylinder"),
        vis("Brazo", [0, 8.9, 0.8], [0.15, 0.15, 1.6], "#495057"),
        vis("Luz", [0, 8.75, 1.5], [0.5, 0.2, 0.8], "#fff3b0", emission=0.8, shadows=False),
    ], (x, 0, z), rot)


def logistics(m):
    parts = [
        warehouse("NaveNorte", 0, HALF + 6, 0, 150, doors=10),
        warehouse("NaveEste", HALF + 6, -10, 90, 110, doors=7, colour="#cb997e"),
        warehouse("NaveOeste", -HALF - 6, 0, -90, 130, doors=8, colour="#e8d5c4"),
        vis("Oficinas", [-30, 6, -HALF - 14], [40, 12, 16], "#f1faee"),
        vis("Ventanas", [-30, 7, -HALF - 5.95], [36, 6, 0.1], "#457b9d"),
        vis("Cubierta", [40, 3.5, -HALF - 18], [50, 7, 22], "#a5a58d"),
    ]
    for k, (x, z, high) in enumerate([(-60, -HALF - 4, 3), (-57, -HALF - 4, 2), (60, -HALF - 4, 3),
                                       (HALF + 3, 55, 2), (HALF + 3, 58, 3), (-HALF - 3, -60, 3),
                                       (-HALF - 3, 60, 2), (20, -HALF - 4, 2)]):
        parts.append(pallet_stack(f"Tarimas{k}", x, z, high))
    for k, (x, z, rot) in enumerate([(-45, HALF + 2.5, 30), (55, HALF + 2.5, -60), (HALF + 3, -45, 120),
                                     (-HALF - 3, 25, 200)]):
        parts.append(forklift(f"Carretilla{k}", x, z, rot))
    # Just outside the barrier, leaning over it: they have no colliders, so none stands in the yard.
    for k in range(8):
        a = k / 8 * 2 * math.pi + math.pi / 8
        x, z = (HALF + 1.5) * math.cos(a), (HALF + 1.5) * math.sin(a)
        x, z = max(-HALF - 1.5, min(HALF + 1.5, x * 1.3)), max(-HALF - 1.5, min(HALF + 1.5, z * 1.3))
        parts.append(lamp_post(f"Farola{k}", x, z, math.degrees(math.atan2(-x, -z))))
    return parts


def silo(name, x, z, r=4.0, h=20.0, colour="#dee2e6"):
    return group(name, [
        vis("Cuerpo", [0, h / 2, 0], [2 * r, h, 2 * r], colour, shape="Cylinder"),
        vis("Techo", [0, h + 1.5, 0], [2 * r, 3, 2 * r], colour, shape="Cone"),
        vis("Escalera", [r + 0.2, h / 2, 0], [0.2, h, 0.6], "#495057"),
    ], (x, 0, z))


def tank(name, x, z, r=7.0, h=7.0):
    return group(name, [
        vis("Cuerpo", [0, h / 2, 0], [2 * r, h, 2 * r], "#f1faee", shape="Cylinder"),
        vis("Banda", [0, h * 0.7, 0], [2 * r + 0.1, 0.6, 2 * r + 0.1], "#e63946", shape="Cylinder"),
        vis("Tapa", [0, h + 0.4, 0], [2 * r, 0.8, 2 * r], "#ced4da", shape="Cylinder"),
    ], (x, 0, z))


def chimney(name, x, z, h=36.0):
    parts = [vis("Fuste", [0, h / 2, 0], [3, h, 3], "#9c6644", shape="Cylinder")]
    for k in range(3):
        parts.append(vis(f"Franja{k}", [0, h - 1.5 - k * 4, 0], [3.1, 1.5, 3.1], "#e63946" if k % 2 == 0 else "#f8f9fa",
                         shape="Cylinder"))
    return group(name, parts, (x, 0, z))


def pipe_rack(name, x, z, rot, length=60):
    posts = int(length / 10) + 1
    parts = []
    for k in range(posts):
        dz = -length / 2 + k * 10
        parts += [vis(f"Poste{k}I", [-2, 3, dz], [0.35, 6, 0.35], "#6c757d"),
                  vis(f"Poste{k}D", [2, 3, dz], [0.35, 6, 0.35], "#6c757d"),
                  vis(f"Travesano{k}", [0, 6, dz], [4.4, 0.35, 0.35], "#6c757d")]
    for k, (dx, colour) in enumerate([(-1.3, "#adb5bd"), (0, "#e9c46a"), (1.3, "#2a9d8f")]):
        # Cylinders stand on y; the pipe is laid along z by turning it over.
        o = vis(f"Tubo{k}", [dx, 6.55, 0], [0.7, length, 0.7], colour, shape="Cylinder")
        o["rotation"] = [90, 0, 0]
        parts.append(o)
    return group(name, parts, (x, 0, z), rot)


def fence(m):
    """A wire fence just outside the barrier: posts and two rails a side."""
    parts = []
    r = HALF + 2
    for side, (ax, az) in enumerate([(0, 1), (0, -1), (1, 0), (-1, 0)]):
        for k in range(-9, 10, 2):
            t = k * 10
            x, z = (t, az * r) if ax == 0 else (ax * r, t)
            parts.append(vis(f"Poste{side}_{k + 9}", [x, 1.25, z], [0.12, 2.5, 0.12], "#495057", shadows=False))
        size = [2 * r, 0.06, 0.06] if ax == 0 else [0.06, 0.06, 2 * r]
        for h in (1.2, 2.4):
            x, z = (0, az * r) if ax == 0 else (ax * r, 0)
            parts.append(vis(f"Riel{side}_{h}", [x, h, z], size, "#495057", shadows=False))
    return parts


def industrial(m):
    parts = fence(m)
    for k, (x, z) in enumerate([(-40, HALF + 14), (-30, HALF + 14), (-20, HALF + 14), (-35, HALF + 23),
                                (-25, HALF + 23)]):
        parts.append(silo(f"Silo{k}", x, z))
    for k, (x, z) in enumerate([(HALF + 16, -40), (HALF + 16, -20), (HALF + 30, -30), (30, HALF + 18)]):
        parts.append(tank(f"Tanque{k}", x, z))
    parts += [chimney("Chimenea0", 55, HALF + 26), chimney("Chimenea1", 62, HALF + 30, 30),
              chimney("Chimenea2", -HALF - 24, -55, 40)]
    parts += [pipe_rack("Tuberia0", 20, HALF + 6, 90, 80), pipe_rack("Tuberia1", HALF + 6, 30, 0, 60),
              pipe_rack("Tuberia2", -HALF - 6, 10, 0, 100)]
    parts += [
        vis("Fabrica", [-10, 7, -HALF - 20], [70, 14, 24], "#b5838d"),
        vis("Dientes", [-10, 15, -HALF - 20], [70, 2, 24], "#6d6875"),
        vis("Hangar", [50, 5, -HALF - 18], [30, 10, 20], "#a8a29e"),
        vis("Nave", [-HALF - 20, 6, 45], [18, 12, 40], "#9a8c98"),
    ]
    return parts


def place(m):
    """The map's own children: its paved surface, the barrier, markings and scenery."""
    p = PLACES[m]
    ground = obj("Pavimento", [
        {"type": "MeshRenderer", "shape": "Box", "size": [240, 0.02, 240], "color": p["ground"], "castShadows": False,
         "pattern": p["pattern"]},
    ], position=[0, -0.01, 0])
    if m == 0:
        # The quay ends the land on the north side.
        quay = HALF + 4.4
        ground = obj("Pavimento", [
            {"type": "MeshRenderer", "shape": "Box", "size": [260, 0.02, 120 + quay], "color": p["ground"],
             "castShadows": False, "pattern": p["pattern"]},
        ], position=[0, -0.01, round((quay - 120) / 2, 3)])
    scenery = [port, logistics, industrial][m](m)
    return [ground, obj("Ambiente", [{"type": "AmbienteMapa", "cielo": p["sky"], "niebla": p["fog"]}]),
            obj("Sol", [dict({"type": "SunLight"}, **p["sun"])])] + \
        barrier(m) + markings(m) + scenery
