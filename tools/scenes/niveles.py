"""The three maps and the props the levels are built from.

The levels themselves are rows of niveles_tabla; this module dresses them: the maps' ground, walls
and props."""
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
TRUCK_COLOURS = ["#f1faee", "#264653", "#bc4749"]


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


def pieza(kind, name, x, z, rot, i, largo=None, *resto):
    """One prop of a level's layout, as the map dresses it."""
    if kind == "camion":
        # A truck standing in a dock: its box body on the ground, the rig's own height.
        return static_box(name, [x, 1.8, z], [2.6, 3.6, largo], TRUCK_COLOURS[i % len(TRUCK_COLOURS)], rot)
    if kind == "rampa":
        # A slab on the ground's layer (wheels roll on it, it is never a touch): `largo` along the
        # slope, rising `alto` towards its far end, `resto` its width.
        alto, ancho = resto
        pendiente = math.atan2(alto, largo)
        grueso = 0.4
        y = alto / 2 - grueso / 2 * math.cos(pendiente)
        atras = grueso / 2 * math.sin(pendiente)  # the slab's middle lies below its top's middle
        h = math.radians(rot)
        return obj(name, [
            {"type": "MeshRenderer", "shape": "Box", "size": [ancho, grueso, math.hypot(largo, alto)], "color": "#adb5bd"},
            {"type": "BoxCollider", "size": [ancho, grueso, math.hypot(largo, alto)], "layer": GROUND},
        ], position=[round(x + math.sin(h) * atras, 3), round(y, 3), round(z + math.cos(h) * atras, 3)],
            rotation=[round(-math.degrees(pendiente), 3), rot, 0])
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
    if kind == "valla":
        # A fence as high as a barrier block: it stops the rig but leaves the bay behind it in view.
        return static_box(name, [x, 0.55, z], [0.3, 1.1, largo], "#ffb703", rot)
    if kind == "coche":
        return {"template": "coches/coche0", "name": name, "position": [x, 0.3, z], "rotation": [0, rot, 0]}
    raise ValueError(f"unknown prop kind {kind}")


def map_object(m):
    # The ground's collider is shared and always there (the truck lands before the map is shown);
    # each map draws the ground's surface itself, once: a second full-screen layer halves the frame
    # rate on software renderers.
    return obj(MAPS[m]["name"], children=paisaje.place(m), shown=False)


def ground():
    return obj("Suelo", [
        {"type": "BoxCollider", "size": [240, 0.2, 240], "layer": GROUND},
    ], position=[0, -0.1, 0])
