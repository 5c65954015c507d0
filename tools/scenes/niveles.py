"""The three maps and the props the levels are built from.

The levels themselves are rows of niveles_tabla; this module dresses them: the maps' ground, walls
and props."""
import math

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


def pieza(kind, name, x, z, rot, i, largo=None):
    """One prop of a level's layout, as the map dresses it."""
    if kind == "contenedor":
        return static_box(name, [x, 1.3, z], [2.45, 2.6, 6.1], CONTAINER_COLOURS[i % len(CONTAINER_COLOURS)], rot)
    if kind == "rack":
        return static_box(name, [x, 1.5, z], [1.4, 3.0, 4.0], "#bc6c25" if i % 2 else "#dda15e", rot)
    if kind == "bloque":
        return static_box(name, [x, 1.5, z], [3.0, 3.0, 3.0], "#6d6875" if i % 2 else "#b5838d", rot)
    if kind == "cono":
        return cone(name, x, z)
    if kind == "barrera":
        return static_box(name, [x, 0.55, z], [0.6, 1.1, 2.0], "#e63946" if i % 2 else "#f1faee", rot)
    if kind == "muro":
        return static_box(name, [x, 1.25, z], [0.5, 2.5, largo], "#2b2d42", rot)
    if kind == "coche":
        return {"template": "coches/coche0", "name": name, "position": [x, 0.3, z], "rotation": [0, rot, 0]}
    raise ValueError(f"unknown prop kind {kind}")


def map_object(m):
    mapa = MAPS[m]
    g = mapa["ground"]
    # The ground's collider is shared and always there (the truck lands before the map is shown);
    # each map draws the ground's surface itself, once: a second full-screen layer halves the frame
    # rate on software renderers.
    children = [
        obj("Pavimento", [
            {"type": "MeshRenderer", "shape": "Box", "size": [240, 0.02, 240], "color": g, "castShadows": False},
        ], position=[0, -0.01, 0]),
    ]
    # A ring of walls keeps the rig on the map.
    for j, (x, z, sx, sz) in enumerate([(0, 90, 180, 1), (0, -90, 180, 1), (90, 0, 1, 180), (-90, 0, 1, 180)]):
        children.append(static_box(f"Muro{j}", [x, 1.5, z], [sx, 3, sz], mapa["accent"]))
    # Scenery outside the driving area, one look per map.
    for j in range(16):
        a = j / 16 * 2 * math.pi
        x, z = 75 * math.cos(a), 75 * math.sin(a)
        if m == 0:
            children.append(static_box(f"Pila{j}", [x, 2.6, z], [2.45, 5.2, 6.1],
                                       CONTAINER_COLOURS[j % 6], rot=math.degrees(-a)))
        elif m == 1:
            children.append(static_box(f"Nave{j}", [x, 4, z], [14, 8, 10], "#cb997e" if j % 2 else "#ddbea9",
                                       rot=math.degrees(-a)))
        else:
            children.append(obj(f"Chimenea{j}", [
                {"type": "MeshRenderer", "shape": "Cylinder", "size": [2, 14, 2], "color": "#6d6875"},
                {"type": "CylinderCollider", "radius": 1, "height": 14},
            ], position=[x, 7, z]))
    return obj(mapa["name"], children=children, shown=False)


def ground():
    return obj("Suelo", [
        {"type": "BoxCollider", "size": [240, 0.2, 240], "layer": GROUND},
    ], position=[0, -0.1, 0])
