"""The 36 levels on three maps: start point, parking-zone point and obstacles of each level.

Difficulty rises within each map: open bays, bays between parked containers or cars, reverse bays
against a wall, slaloms between cones, a trailer to couple in the last levels of each map."""
import math

import paisaje
from ui import obj

GROUND, TRIGGER, PROP = 1, 4, 0

MAPS = [
    {"name": "Puerto", "ground": "#8d99ae", "accent": "#457b9d", "prop": "container"},
    {"name": "Logistica", "ground": "#a5a58d", "accent": "#6b705c", "prop": "pallet"},
    {"name": "Industrial", "ground": "#9a8c98", "accent": "#4a4e69", "prop": "block"},
]
CONTAINER_COLOURS = ["#e63946", "#457b9d", "#2a9d8f", "#f4a261", "#8338ec", "#e9c46a"]


def static_box(name, pos, size, colour, rot=0, shape="Box", layer=PROP):
    return obj(name, [
        {"type": "MeshRenderer", "shape": shape, "size": size, "color": colour},
        {"type": "BoxCollider", "size": size, "layer": layer},
    ], position=pos, rotation=[0, rot, 0])


def cone(name, x, z):
    return obj(name, [
        {"type": "MeshRenderer", "shape": "Cone", "size": [0.5, 0.75, 0.5], "color": "#f77f00"},
        {"type": "BoxCollider", "size": [0.45, 0.75, 0.45]},
    ], position=[x, 0.375, z])


def prop(kind, name, x, z, rot, i):
    if kind == "container":
        return static_box(name, [x, 1.3, z], [2.45, 2.6, 6.1], CONTAINER_COLOURS[i % len(CONTAINER_COLOURS)], rot)
    if kind == "pallet":
        return static_box(name, [x, 0.75, z], [2.2, 1.5, 2.2], "#bc6c25" if i % 2 else "#dda15e", rot)
    return static_box(name, [x, 2.0, z], [4.0, 4.0, 4.0], "#6d6875" if i % 2 else "#b5838d", rot)


def map_object(m):
    # The ground's collider is shared and always there (the truck lands before the map is shown);
    # each map draws the ground's surface itself, once: a second full-screen layer halves the frame
    # rate on software renderers.
    return obj(MAPS[m]["name"], children=paisaje.place(m), shown=False)


def ground():
    return obj("Suelo", [
        {"type": "BoxCollider", "size": [240, 0.2, 240], "layer": GROUND},
    ], position=[0, -0.1, 0])


def level_layout(i):
    """Returns (start (x, z, heading), zone (x, z, heading), obstacles, trailer position or None)."""
    m, k = divmod(i, 12)
    side = 1 if k % 2 == 0 else -1
    kind = MAPS[m]["prop"]
    start = (0.0, -40.0, 0.0)
    obstacles = []
    trailer = None
    if k < 3:  # open bay ahead, a little further and more to the side each time
        zone = (side * (6 + 4 * k), 5 + 8 * k, 0.0)
    elif k < 6:  # a bay between two props
        zx, zz = side * (8 + 3 * (k - 3)), 12 + 6 * (k - 3)
        zone = (zx, zz, 0.0)
        gap = 3.4 - 0.25 * (k - 3)
        for s in (-1, 1):
            obstacles.append(prop(kind, f"Vecino{s + 1}", zx + s * (gap + 1.25), zz, 0, i + s))
    elif k < 9:  # reverse bay against a back wall: the front must end facing away from it
        zx, zz = side * (10 + 2 * (k - 6)), 22 + 4 * (k - 6)
        zone = (zx, zz, 180.0)
        obstacles.append(static_box("FondoBahia", [zx, 1.5, zz + 7.5], [8, 3, 0.6], MAPS[m]["accent"]))
        for s in (-1, 1):
            obstacles.append(prop(kind, f"Vecino{s + 1}", zx + s * 3.9, zz, 0, i + s))
    else:  # slalom between cones, then the bay; a trailer waits on the way in the last levels
        zone = (0.0, 40.0, 180.0 if k == 11 else 0.0)
        for j in range(4 + k - 9):
            z = -20 + j * 12
            x = 4.5 if j % 2 == 0 else -4.5
            obstacles += [cone(f"Cono{j}a", x - 1.0, z), cone(f"Cono{j}b", x + 1.0, z)]
        if k >= 10:
            trailer = (0.0, -53.0, 0.0)  # behind the truck: back onto its drawbar
    # A passive car parked near the start of every level.
    obstacles.append({"template": "coches/coche0", "name": "Coche", "position": [side * 9.0, 0.3, -34.0],
                      "rotation": [0, 10.0 * side, 0]})
    return start, zone, obstacles, trailer
