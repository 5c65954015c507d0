"""Parking-zone templates: the rig's footprint plus a margin, four corner triggers inside the corners,
front and rear direction triggers at the two ends, the marker slab, painted bay lines, an arrow that
shows the way the front must face (+z), and a sign over the bay that repeats the marker's state as a
shape (a tick when parked, a cross when the wrong way round)."""
from ui import obj

TRIGGER = 4  # collision layer of trigger volumes
MARKER = "#e9c46a"  # the approaching colour, so the slab never changes shade on first contact
# The arrow dark on the light marker, so it reads in the evening's orange light as at noon.
PAINT, FRONT_PAINT, ARROW = "#f8f9fa", "#ffd60a", "#1d3557"
SIGN = "#1d3557"
BEACON = "#ffd60a8c"  # the front line's yellow, see-through


def flat(name, pos, size, colour, rot=0.0):
    return obj(name, [{"type": "MeshRenderer", "shape": "Box", "size": size, "color": colour, "castShadows": False}],
               position=pos, rotation=[0, rot, 0])


def box_trigger(name, comp, x, z, sx, sz, h=3.0):
    return obj(name, [comp, {"type": "BoxCollider", "isTrigger": True, "layer": TRIGGER, "size": [sx, h, sz]}],
               position=[x, h / 2, z])


def sign_stroke(name, x, y, length, angle, colour=SIGN):
    # A bar in the sign's upright plane, drawn twice at right angles so it reads from any side.
    bar = {"type": "MeshRenderer", "shape": "Box", "size": [length, 0.5, 0.5], "color": colour,
           "castShadows": False}
    return obj(name, children=[
        obj("A", [bar], position=[x, y, 0], rotation=[0, 0, angle]),
        obj("B", [bar], position=[0, y, -x], rotation=[0, 90, angle]),
    ])


def sign(height):
    tick = obj("Visto", children=[
        sign_stroke("Corto", -0.7, -0.3, 1.4, -45),
        sign_stroke("Largo", 0.45, 0.25, 2.6, 50),
    ], position=[0, height, 0], shown=False)
    cross = obj("Cruz", children=[
        sign_stroke("Uno", 0, 0, 2.8, 45, "#d00000"),
        sign_stroke("Otro", 0, 0, 2.8, -45, "#d00000"),
    ], position=[0, height, 0], shown=False)
    return [tick, cross]


def bay_lines(length, width, line=0.22):
    half_l, half_w = length / 2, width / 2
    y = 0.026
    lines = [
        flat("LineaIzquierda", [-half_w, y, 0], [line, 0.02, length + line], PAINT),
        flat("LineaDerecha", [half_w, y, 0], [line, 0.02, length + line], PAINT),
        flat("LineaFondo", [0, y, -half_l], [width, 0.02, line], PAINT),
        # The end where the front must stop: a thick line in a colour of its own.
        flat("LineaFrente", [0, y, half_l], [width, 0.02, 2.2 * line], FRONT_PAINT),
    ]
    # Short ticks along the sides, like a painted bay's hatching, so the lines read at a distance.
    for i, z in enumerate((-half_l + 1.2, half_l - 1.2)):
        for s, side in ((-1, "I"), (1, "D")):
            lines.append(flat(f"Marca{side}{i}", [s * (half_w - 0.35), y, z], [0.7, 0.02, line], PAINT))
    return lines


def arrow(length):
    # A long arrow down the middle of the bay, pointing where the front goes; a second one on the
    # ground ahead of the front line leads the way in.
    a = min(4.5, length * 0.42)
    return [
        obj("Flecha", [{"type": "MeshRenderer", "shape": "Arrow", "size": [2.0, 0.02, a], "color": ARROW,
                        "castShadows": False}], position=[0, 0.03, length / 2 - a / 2 - 0.9]),
        obj("FlechaCola", [{"type": "MeshRenderer", "shape": "Box", "size": [0.6, 0.02, a * 0.7], "color": ARROW,
                            "castShadows": False}], position=[0, 0.03, length / 2 - a - 0.9 - a * 0.3]),
    ]


def beacon():
    """What marks the bay from afar: a tall see-through column of light rising over the props, and
    two crossed arrows floating over the bay, pointing down at it, so it reads from any side."""
    glow = lambda name, shape, pos, size, rot=None: obj(name, [
        {"type": "MeshRenderer", "shape": shape, "size": size, "color": BEACON, "castShadows": False,
         "emission": 1}], position=pos, **({"rotation": rot} if rot else {}))
    return obj("Baliza", position=[0, 0, 0], children=[
        glow("Columna", "Cylinder", [0, 16, 0], [0.9, 32, 0.9]),
        glow("Flecha", "Arrow", [0, 10, 0], [3.2, 0.05, 3.6], [90, 0, 0]),
        glow("FlechaCruzada", "Arrow", [0, 10, 0], [3.2, 0.05, 3.6], [90, 90, 0]),
    ])


def zona(name, length, width, corner_x, corner_z, corner_half=(0.2, 0.4), end_depth=1.6):
    hx, hz = corner_half
    half_l = length / 2
    corners = [
        (1, -corner_x, corner_z), (2, corner_x, corner_z), (3, corner_x, -corner_z), (4, -corner_x, -corner_z)]
    children = [
        obj("Marca", [{"type": "MeshRenderer", "shape": "Box", "size": [width, 0.02, length], "color": MARKER,
                       "castShadows": False}], tag="MarcaZonaParqueo", position=[0, 0.012, 0]),
    ] + arrow(length) + bay_lines(length, width) + sign(6.0) + [beacon()]
    for n, x, z in corners:
        children.append(box_trigger(f"Punto{n}", {"type": "PuntoParqueo", "puntoParqueo": n}, x, z, 2 * hx, 2 * hz))
    children.append(box_trigger("Frontal", {"type": "DireccionParqueo", "_Direccion": "Frontal"},
                                0, half_l - end_depth / 2 + 0.05, width - 0.6, end_depth))
    children.append(box_trigger("Trasera", {"type": "DireccionParqueo", "_Direccion": "Trasera"},
                                0, -half_l + end_depth / 2 - 0.05, width - 0.6, end_depth))
    return obj(name, [{"type": "IndicadorZona", "Aparcado": "Visto", "Contrario": "Cruz"}], children,
               tag="ZonaParqueo")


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
