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


# Margins (length, width) added to the rig's footprint: generous early, tight late.
HOLGURAS = {"facil": (1.5, 1.0), "media": (1.0, 0.7), "dificil": (0.6, 0.45)}
ANCHO_RIG = 2.5  # the cab, the narrowest body part at either end
CORNER_HALF_X = 0.2


ANCLAS = ("centro", "fondo", "frente")


def zona_para(name, largo_rig, clase, ancla="centro"):
    """A zone that the rig's body covers at all four corners only when it lies wholly inside.

    A corner trigger at distance c from the centre, with half depth h, is reached by a rig of length L
    whose centre is off by d while L/2 - |d| > c - h; so c = L - Z/2 + h lets the rig slide by exactly
    the zone's slack (Z - L)/2 each way. The same holds across the width.

    The anchor is where the template's root lies: the zone's centre, its rear end ("fondo", for bays
    backed against a wall or dock, so every truck's zone meets the wall) or its front end ("frente")."""
    margen_l, margen_w = HOLGURAS[clase]
    largo, ancho = largo_rig + margen_l, ANCHO_RIG + margen_w
    hz = min(0.4, margen_l / 2)
    corner_z = largo_rig - largo / 2 + hz
    corner_x = ANCHO_RIG - ancho / 2 + CORNER_HALF_X
    # The end triggers take the front and rear colliders anywhere the rig may slide to.
    end_depth = min(1.6, max(0.6, margen_l + 0.3))
    z = zona(name, round(largo, 3), round(ancho, 3), round(corner_x, 3), round(corner_z, 3),
             corner_half=(CORNER_HALF_X, hz), end_depth=round(end_depth, 3))
    desplazamiento = {"centro": 0.0, "fondo": largo / 2, "frente": -largo / 2}[ancla]
    for hijo in z["children"]:
        hijo["position"][2] = round(hijo["position"][2] + desplazamiento, 3)
    return z
