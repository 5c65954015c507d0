"""Parking-zone templates: the rig's footprint plus a margin, four corner triggers inside the corners,
front and rear direction triggers at the two ends, the marker slab, bay lines and an arrow that shows
the way the front must face (+z)."""
from ui import obj

TRIGGER = 4  # collision layer of trigger volumes


def box_trigger(name, comp, x, z, sx, sz, h=3.0):
    return obj(name, [comp, {"type": "BoxCollider", "isTrigger": True, "layer": TRIGGER, "size": [sx, h, sz]}],
               position=[x, h / 2, z])


def zona(name, length, width, corner_x, corner_z, corner_half=(0.2, 0.4), end_depth=1.6):
    hx, hz = corner_half
    half_l = length / 2
    line = 0.12
    corners = [
        (1, -corner_x, corner_z), (2, corner_x, corner_z), (3, corner_x, -corner_z), (4, -corner_x, -corner_z)]
    children = [
        obj("Marca", [{"type": "MeshRenderer", "shape": "Box", "size": [width, 0.02, length], "color": "#f4f1de",
                       "castShadows": False}], tag="MarcaZonaParqueo", position=[0, 0.012, 0]),
        obj("Flecha", [{"type": "MeshRenderer", "shape": "Arrow", "size": [1.2, 0.02, 2.4], "color": "#264653",
                        "castShadows": False}], position=[0, 0.03, half_l - 2.2]),
        obj("LineaIzquierda", [{"type": "MeshRenderer", "shape": "Box", "size": [line, 0.02, length], "color": "#ffffff",
                                "castShadows": False}], position=[-width / 2, 0.025, 0]),
        obj("LineaDerecha", [{"type": "MeshRenderer", "shape": "Box", "size": [line, 0.02, length], "color": "#ffffff",
                              "castShadows": False}], position=[width / 2, 0.025, 0]),
        obj("LineaFondo", [{"type": "MeshRenderer", "shape": "Box", "size": [width, 0.02, line], "color": "#ffffff",
                            "castShadows": False}], position=[0, 0.025, -half_l]),
        obj("LineaFrente", [{"type": "MeshRenderer", "shape": "Box", "size": [width, 0.02, line], "color": "#e9c46a",
                             "castShadows": False}], position=[0, 0.025, half_l]),
    ]
    for n, x, z in corners:
        children.append(box_trigger(f"Punto{n}", {"type": "PuntoParqueo", "puntoParqueo": n}, x, z, 2 * hx, 2 * hz))
    children.append(box_trigger("Frontal", {"type": "DireccionParqueo", "_Direccion": "Frontal"},
                                0, half_l - end_depth / 2 + 0.05, width - 0.6, end_depth))
    children.append(box_trigger("Trasera", {"type": "DireccionParqueo", "_Direccion": "Trasera"},
                                0, -half_l + end_depth / 2 - 0.05, width - 0.6, end_depth))
    return obj(name, children=children, tag="ZonaParqueo")
