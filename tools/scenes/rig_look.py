"""The visual detail of the player's trucks and trailers, built from primitives: glazing, grille,
lights, mirrors, steps, mudguards, rims, and rear lights that the driving model lights (brake with the
brake pedal, reverse in R). The templates' generator calls these with each model's measures, so a new
model of the catalogue gets the same detail without its own drawing code. Nothing here collides."""
from catalogo import PAINT
from ui import obj

GLASS, DARK, TRIM, CHROME = "#23395b", "#1b1b1e", "#2b2d42", "#ced4da"
HEADLIGHT, AMBER = "#fff6d5", "#ff9f1c"
BRAKE_OFF, REVERSE_OFF = "#5a0b0b", "#8d8d87"


def part(name, pos, size, colour, shape="Box", rot=None, material=None, shadows=False):
    r = {"type": "MeshRenderer", "shape": shape, "size": size, "color": colour, "castShadows": shadows}
    if material:
        r["sharedMaterial"] = material
    o = obj(name, [r], position=pos)
    if rot:
        o["rotation"] = rot
    return o


def pivot(frente, cola):
    """The chase camera's pivot: just behind the truck's tail, so from behind the truck fills the
    upper middle of the view with the road ahead above it, and a trailer coupled behind fills the
    lower middle."""
    return [0, 2.6, round(cola - 1.0, 3)]


def cab(y, alto, z0, z1, half_w=1.25):
    """Detail on a cab box centred at height y, alto tall, from z0 to z1 (its front face)."""
    top, floor = y + alto / 2, y - alto / 2
    front = z1 + 0.02
    glass_y = top - 0.55
    parts = [
        # A wide windscreen with a dark frame and a sun visor above it.
        part("Parabrisas", [0, glass_y, front], [2.2, 0.85, 0.04], GLASS),
        part("Visera", [0, top - 0.06, front + 0.1], [2.3, 0.12, 0.28], TRIM),
        part("VentanaI", [-half_w - 0.01, glass_y, z1 - 0.55], [0.04, 0.75, 0.85], GLASS),
        part("VentanaD", [half_w + 0.01, glass_y, z1 - 0.55], [0.04, 0.75, 0.85], GLASS),
        # Grille: a dark panel with bright slats, badge in the middle.
        part("Rejilla", [0, floor + 0.75, front], [1.5, 0.8, 0.04], DARK),
        part("Liston0", [0, floor + 0.55, front + 0.02], [1.4, 0.07, 0.03], CHROME),
        part("Liston1", [0, floor + 0.75, front + 0.02], [1.4, 0.07, 0.03], CHROME),
        part("Liston2", [0, floor + 0.95, front + 0.02], [1.4, 0.07, 0.03], CHROME),
        part("Parachoques", [0, floor + 0.02, front + 0.05], [2.55, 0.35, 0.22], TRIM),
        part("FaroI", [-0.98, floor + 0.42, front + 0.03], [0.38, 0.2, 0.04], HEADLIGHT),
        part("FaroD", [0.98, floor + 0.42, front + 0.03], [0.38, 0.2, 0.04], HEADLIGHT),
        part("IntermitenteI", [-1.2, floor + 0.42, front + 0.01], [0.1, 0.2, 0.04], AMBER),
        part("IntermitenteD", [1.2, floor + 0.42, front + 0.01], [0.1, 0.2, 0.04], AMBER),
        # Roof marker lights, steps under the doors.
        part("Galibo", [0, top + 0.04, z1 - 0.2], [1.2, 0.08, 0.1], AMBER),
        part("EstriboI", [-half_w - 0.05, floor - 0.2, z1 - 0.6], [0.22, 0.06, 0.55], TRIM),
        part("EstriboD", [half_w + 0.05, floor - 0.2, z1 - 0.6], [0.22, 0.06, 0.55], TRIM),
    ]
    for side, s in (("I", -1), ("D", 1)):
        # Mirror heads out on arms, ahead of the doors where the driver sees them.
        parts.append(part(f"Brazo{side}", [s * (half_w + 0.17), glass_y + 0.3, z1 - 0.2], [0.34, 0.05, 0.05], TRIM))
        parts.append(part(f"Espejo{side}", [s * (half_w + 0.34), glass_y + 0.05, z1 - 0.2], [0.08, 0.55, 0.24], TRIM,
                          shadows=True))
    return parts


def hub_cap(x, radius, width=0.4):
    """A dark hub cap on the outer face of a wheel model at half-track x (negative: the left side),
    over the painted rim."""
    s = -1 if x < 0 else 1
    return [part("Cubo", [s * (width / 2 + 0.02), 0, 0], [0.4 * radius, 0.04, 0.4 * radius], TRIM,
                 shape="Cylinder", rot=[0, 0, 90])]


def mudguards(axles, radius, half_track, width=0.5):
    """A mudguard over each axle group that is not under the cab: one plate across the tandem."""
    if not axles:
        return []
    groups, current = [], [axles[0]]
    for z in axles[1:]:
        if abs(z - current[-1]) < 1.6:
            current.append(z)
        else:
            groups.append(current)
            current = [z]
    groups.append(current)
    parts = []
    for i, g in enumerate(groups):
        zc, span = (max(g) + min(g)) / 2, max(g) - min(g) + 2 * radius + 0.3
        for side, s in (("I", -1), ("D", 1)):
            parts.append(part(f"Guardabarros{side}{i}", [s * half_track, 2 * radius + 0.12, zc], [width, 0.06, span],
                              DARK, shadows=True))
    return parts


def rear_lights(z, y, spread=1.0):
    """Brake and reverse lights across the rear face at z (facing -z), centred at height y."""
    return [
        part("PilotoI", [-spread, y, z - 0.02], [0.32, 0.2, 0.04], BRAKE_OFF),
        part("PilotoD", [spread, y, z - 0.02], [0.32, 0.2, 0.04], BRAKE_OFF),
        part("ReversaI", [-spread + 0.28, y, z - 0.02], [0.16, 0.2, 0.04], REVERSE_OFF),
        part("ReversaD", [spread - 0.28, y, z - 0.02], [0.16, 0.2, 0.04], REVERSE_OFF),
        part("IntermitenteTI", [-spread - 0.24, y, z - 0.02], [0.12, 0.2, 0.04], AMBER),
        part("IntermitenteTD", [spread + 0.24, y, z - 0.02], [0.12, 0.2, 0.04], AMBER),
    ]


def lights(prefix="", coupling=None):
    """The component that lights the rear lights built by rear_lights (under prefix)."""
    c = {"type": "LucesVehiculo", "Freno": [f"{prefix}PilotoI", f"{prefix}PilotoD"],
         "Reversa": [f"{prefix}ReversaI", f"{prefix}ReversaD"]}
    if coupling:
        c["Conexion"] = coupling
    return c


def box_details(z0, z1, y_bottom, alto, band="#e63946", material=PAINT):
    """A cargo box's trim: a painted band, corner posts and rear door hinges and handles."""
    zc, largo = (z0 + z1) / 2, z1 - z0
    parts = [
        part("Franja", [0, y_bottom + 0.35, zc], [2.57, 0.3, largo + 0.02], band, material=material),
        part("PuertaJunta", [0, y_bottom + alto / 2, z0 - 0.015], [0.04, alto - 0.2, 0.03], "#6c757d"),
        part("ManillaI", [-0.25, y_bottom + alto * 0.45, z0 - 0.03], [0.06, alto * 0.6, 0.04], CHROME),
        part("ManillaD", [0.25, y_bottom + alto * 0.45, z0 - 0.03], [0.06, alto * 0.6, 0.04], CHROME),
    ]
    for side, s in (("I", -1), ("D", 1)):
        parts.append(part(f"Poste{side}", [s * 1.27, y_bottom + alto / 2, z0 + 0.05], [0.06, alto, 0.1], "#adb5bd"))
    return parts


def feedback(wheel_names):
    """The impact and tyre-squeal component and its two sound sources, for a truck's root."""
    component = {"type": "Impacto", "RecursoGolpe": "SonidoGolpe", "RecursoChirrido": "SonidoChirrido",
                 "Ruedas": list(wheel_names)}
    sources = [
        obj("SonidoGolpe", [{"type": "AudioSource", "clip": "golpe"}]),
        obj("SonidoChirrido", [{"type": "AudioSource", "clip": "chirrido", "loop": True, "volume": 0}]),
    ]
    return component, sources


def contact_shadows(axles, half_track, radius=0.5):
    """A soft dark patch on the ground under each wheel: the sun's shadow map is too coarse to
    ground the tyres, and at quality 0 there is no shadow at all. Half transparent, never cast."""
    parts = []
    for i, z in enumerate(axles):
        for side, s in (("I", -1), ("D", 1)):
            parts.append(part(f"Contacto{side}{i}", [s * half_track, 0.05, z], [0.75, 0.01, 1.3 * radius],
                              "#00000059"))
    return parts


def cab_shape(y, alto, z0, z1, pintura, sleeper=False):
    """The cab's shape over its box: bevelled front corners and roof edge (dark-painted chamfer
    strips, wide enough to stay whole at a distance), a roof cap, a sleeper's air deflector, and
    wheel arches over the steered axle."""
    top, floor = y + alto / 2, y - alto / 2
    parts = [
        # The roof's front edge and the two front corners, turned 45 degrees: a bevel.
        part("BiselTecho", [0, top - 0.06, z1 - 0.06], [2.42, 0.26, 0.26], pintura, rot=[45, 0, 0], material=PAINT),
        part("BiselI", [-1.19, y + 0.1, z1 - 0.06], [0.26, alto - 0.4, 0.26], pintura, rot=[0, 45, 0], material=PAINT),
        part("BiselD", [1.19, y + 0.1, z1 - 0.06], [0.26, alto - 0.4, 0.26], pintura, rot=[0, 45, 0], material=PAINT),
        part("Tapa", [0, top + 0.05, (z0 + z1) / 2 - 0.1], [2.3, 0.1, z1 - z0 - 0.5], pintura, material=PAINT),
        # Door lines and handles.
        part("PuertaI", [-1.255, y - 0.1, z1 - 1.25], [0.02, alto - 0.5, 0.04], DARK),
        part("PuertaD", [1.255, y - 0.1, z1 - 1.25], [0.02, alto - 0.5, 0.04], DARK),
        part("ManijaI", [-1.27, y + 0.05, z1 - 1.1], [0.04, 0.06, 0.22], CHROME),
        part("ManijaD", [1.27, y + 0.05, z1 - 1.1], [0.04, 0.06, 0.22], CHROME),
    ]
    if sleeper:
        parts.append(part("Deflector", [0, top + 0.45, z0 + 0.9], [2.3, 0.7, 1.4], pintura, shape="Ramp",
                          rot=[0, 180, 0], material=PAINT, shadows=True))
    return parts


def wheel_arches(z, radius, half_w=1.27):
    """A dark arch over a wheel on each side: a crown and two haunches, set out from the body."""
    parts = []
    for side, s in (("I", -1), ("D", 1)):
        x = s * half_w
        parts += [
            part(f"Arco{side}", [x, 2 * radius + 0.18, z], [0.08, 0.1, 1.5 * radius], DARK),
            part(f"ArcoDelante{side}", [x, 1.5 * radius + 0.15, z + 0.85 * radius], [0.08, 0.1, 0.7 * radius], DARK,
                 rot=[-50, 0, 0]),
            part(f"ArcoDetras{side}", [x, 1.5 * radius + 0.15, z - 0.85 * radius], [0.08, 0.1, 0.7 * radius], DARK,
                 rot=[50, 0, 0]),
        ]
    return parts


def chassis_kit(z_front, z_back, y):
    """Between the axles: a fuel tank on the left, the battery box and air tanks on the right, and
    side guards below the frame."""
    zc, largo = (z_front + z_back) / 2, max(0.8, z_front - z_back - 0.4)
    tank = min(1.6, largo)
    return [
        part("Deposito", [-0.95, y - 0.2, zc], [0.55, tank, 0.55], CHROME, shape="Cylinder", rot=[90, 0, 0],
             shadows=True),
        part("Baterias", [0.95, y - 0.15, zc + 0.3], [0.45, 0.5, 0.7], DARK, shadows=True),
        part("Calderin", [0.9, y - 0.35, zc - 0.6], [0.3, 0.9, 0.3], "#adb5bd", shape="Cylinder", rot=[90, 0, 0]),
    ]


def drawbar(frente, ojo, y, half=0.6):
    """The drawbar: an A-frame from the chassis front to the eye, and the turntable ring under the
    front of the body."""
    import math
    largo = frente - 0.6
    parts = []
    for side, s in (("I", -1), ("D", 1)):
        dx, dz = half - 0.12, ojo - largo
        l = math.hypot(dx, dz)
        ang = math.degrees(math.atan2(dx, dz)) * s
        parts.append(part(f"Barra{side}", [s * (half / 2), y, (largo + ojo) / 2], [0.12, 0.12, l], "#3a3a3a",
                          rot=[0, -ang, 0], shadows=True))
    parts += [
        part("Ojo", [0, y, ojo], [0.3, 0.08, 0.3], CHROME, shape="Cylinder"),
        part("Corona", [0, y + 0.16, 2.6], [1.6, 0.12, 1.6], "#495057", shape="Cylinder", shadows=True),
    ]
    return parts


def semi_front(ojo, piso, frente):
    """Under a semi-trailer's nose: the kingpin and its plate, the air and light couplings on the
    front wall, and side guards along the frame."""
    return [
        part("PlacaPivote", [0, piso + 0.08, ojo], [1.4, 0.06, 1.4], "#495057"),
        part("Pivote", [0, piso - 0.05, ojo], [0.12, 0.2, 0.12], CHROME, shape="Cylinder"),
        part("Conexiones", [0, piso + 0.9, frente + 0.03], [0.5, 0.18, 0.06], "#e63946"),
    ]


def side_guards(z0, z1, y):
    zc, largo = (z0 + z1) / 2, z1 - z0
    return [part(f"Proteccion{side}", [s * 1.2, y, zc], [0.04, 0.16, largo], "#adb5bd") for side, s in
            (("I", -1), ("D", 1))]
