"""Each level's surroundings, generated from its own layout (start, zone, route, props, trailer,
crossing car), so they follow any change to the level table: painted bays in rows beside the zone
with cars parked in some, kerbed pavements along the way the rig takes and kerbed islands at the
rows (bordillos.py), lane lines, and the place's life around it: lamp posts, planters with trees,
parked trucks and cars, signs, cones and barriers, container stacks, pallets, and a building with
dock doors close by, each map with its own mix and colours.

Everything a rig could strike is solid (a static box collider on the props layer, so a touch
counts); kerbs lie on the ground layer, which wheels climb and a touch never counts. All of it
stands clear of the level's way: outside a corridor round the route and the crossing car's lap, and
clear of the start, the trailer and the zone with the longest rig on them. Paint lies flat and has
no collider. Items are a few boxes each: a level adds two to three hundred renderers, drawn
instanced by shape."""
import math

from catalogo import CAMIONES, REMOLQUES, huella
from zona import HOLGURAS
from bordillos import Rect, acera, franjas, isla

PROP = 0
# Half width of the way kept clear round every route leg: the widest swing of a turning rig's tail
# with room to spare.
CORREDOR = 8.0
# The rig on its start, trailer or zone: its longest length behind and ahead of the point.
LARGO_RIG = max(huella(c, True)[0] for c in CAMIONES) + 2.0
LIMITE = 86.0  # inside the map's wall (at 90 m)
ALCANCE = 42.0  # how far from the level's way the dressing reaches

MAPAS = [
    # The port: white paint, container stacks, lamp towers, parked tractors with boxes.
    {"pintura": "#f1f3f5", "lineas": "#f1f3f5", "edificio": "#adb5bd", "puertas": "#1d4e89",
     "mezcla": ["contenedores", "farola", "contenedores", "camion", "barreras", "contenedores", "conos", "farola",
                "senal", "coche"]},
    # The logistics yard: yellow paint, pallets, planters, parked rigs at the dock.
    {"pintura": "#ffd60a", "lineas": "#ffd60a", "edificio": "#ddbea9", "puertas": "#3d405b",
     "mezcla": ["tarimas", "farola", "camion", "jardinera", "tarimas", "coche", "conos", "farola", "senal",
                "camion"]},
    # The industrial estate: white paint, planters and trees, parked cars, lamps lit for the evening.
    {"pintura": "#e9ecef", "lineas": "#e9ecef", "edificio": "#b5838d", "puertas": "#4a4e69",
     "mezcla": ["jardinera", "coche", "farola", "jardinera", "camion", "coche", "barreras", "farola", "senal",
                "conos"]},
]
COCHES = ["#e63946", "#457b9d", "#f1faee", "#2b2d42", "#8d99ae", "#e9c46a", "#2a9d8f"]
CABINAS = ["#d62828", "#1d6fb8", "#f4f4f4", "#2a9d8f", "#f77f00", "#6a4c93"]
CONTENEDORES = ["#d62828", "#1d4e89", "#2a9d8f", "#f77f00", "#6a4c93", "#5c677d"]


def _r(v):
    return round(v, 3)


def _adelante(h):
    a = math.radians(h)
    return math.sin(a), math.cos(a)


def _a_mundo(x, z, h, lx, lz):
    """A point given in the frame of a pose (x, z, heading) in world coordinates."""
    fx, fz = _adelante(h)
    # Right of the heading is (fz, -fx): the frame turns +x with +z.
    return x + lx * fz + lz * fx, z - lx * fx + lz * fz


def _dist_segmento(px, pz, a, b):
    ax, az = a
    bx, bz = b
    dx, dz = bx - ax, bz - az
    l2 = dx * dx + dz * dz
    t = 0.0 if l2 < 1e-9 else max(0.0, min(1.0, ((px - ax) * dx + (pz - az) * dz) / l2))
    return math.hypot(px - ax - t * dx, pz - az - t * dz)


def centro_zona(lay):
    """The middle of the zone as the longest rig's template lays it (anchors shift the template)."""
    x, z, h = lay["zona"]
    largo = max(huella(c, lay["remolque"] is not None)[0] for c in CAMIONES) + max(m[0] for m in HOLGURAS.values())
    d = {"centro": 0.0, "fondo": largo / 2, "frente": -largo / 2}[lay["ancla"]]
    fx, fz = _adelante(h)
    return x + fx * d, z + fz * d, largo


class Camino:
    """The level's way as segments, each with the half width kept clear round it."""

    def __init__(self, lay):
        sx, sz, sh = lay["salida"]
        zx, zz, largo = centro_zona(lay)
        zh = lay["zona"][2]
        fx, fz = _adelante(sh)
        self.tramos = []  # (a, b, half width)
        self.zona = (zx, zz, zh, largo)
        # The rig on its start: the truck ahead, a trailer's length behind.
        self.tramos.append(((sx + fx * 6, sz + fz * 6), (sx - fx * LARGO_RIG, sz - fz * LARGO_RIG), CORREDOR))
        gx, gz = _adelante(zh)
        medio = largo / 2 + 4
        self.tramos.append(((zx + gx * medio, zz + gz * medio), (zx - gx * medio, zz - gz * medio), CORREDOR))
        if lay["remolque"]:
            rx, rz, rh = lay["remolque"]
            qx, qz = _adelante(rh)
            self.tramos.append(((rx + qx * 10, rz + qz * 10), (rx - qx * 10, rz - qz * 10), CORREDOR))
        prev = (sx, sz)
        for seg in lay["ruta"]:
            puntos = [(zx, zz) if q == "Z" else (q[0], q[1]) for q in seg[1]]
            if "Z" in seg[1]:
                self._a_la_zona(prev, puntos[:-1], seg, zh)
                prev = (zx, zz)
                continue
            for p in puntos:
                self.tramos.append((prev, p, CORREDOR))
                prev = p
            if seg[0] == "A" and lay["remolque"]:
                p = (lay["remolque"][0], lay["remolque"][1])
                self.tramos.append((prev, p, CORREDOR))
                prev = p
        if lay.get("cruce"):
            vuelta = lay["cruce"] + [lay["cruce"][0]]
            for a, b in zip(vuelta, vuelta[1:]):
                self.tramos.append((tuple(a), tuple(b), 5.0))
        # The level's own props: the dressing keeps off them.
        self.props = [(pr[1], pr[2], 4.5 if pr[0] != "muro" and pr[0] != "valla" else 0.5 * pr[4] + 1.5)
                      for pr in lay["props"]]
        # Parked vehicles among them: they stand in bays, so paint may run round them.
        self.aparcados = [r for r, pr in zip(self.props, lay["props"]) if pr[0] in ("coche", "camion")]

    def _a_la_zona(self, prev, puntos, seg, zh):
        """The last leg as a driver takes it with each truck: the points short of the zone, then a
        straight run in down the zone's axis, long as the rig and more, and on through the zone."""
        zx, zz = self.zona[0], self.zona[1]
        atras = seg[0] != "D"
        fx, fz = _adelante(zh)
        for c in CAMIONES:
            for con_remolque in (False, True):
                largo = c["frente"] - (c["engancheZ"] - 12 if con_remolque else c["cola"])
                recta = seg[2] if len(seg) > 2 else (10 + 0.6 * largo if atras else 12 + largo)
                s = 1 if atras else -1
                entrada = (zx + s * fx * recta, zz + s * fz * recta)
                quedan = [p for p in puntos if math.hypot(p[0] - zx, p[1] - zz) >= recta + 2]
                a = prev
                for p in quedan + [entrada, (zx, zz), (zx - s * fx * 8, zz - s * fz * 8)]:
                    self.tramos.append((a, p, CORREDOR))
                    a = p

    def holgura(self, x, z):
        """How far a point lies outside everything kept clear (negative: inside)."""
        d = min(_dist_segmento(x, z, a, b) - w for a, b, w in self.tramos)
        for px, pz, r in self.props:
            d = min(d, math.hypot(x - px, z - pz) - r)
        return d


def _huella_libre(camino, x, z, h, hx, hz, margen=0.0):
    """A rectangle (centre, heading, half sizes) clear of the way at its corners, edges and middle,
    and inside the map's wall."""
    for lx in (-hx, 0.0, hx):
        for lz in (-hz, -hz / 2, 0.0, hz / 2, hz):
            wx, wz = _a_mundo(x, z, h, lx, lz)
            if abs(wx) > LIMITE or abs(wz) > LIMITE or camino.holgura(wx, wz) < margen:
                return False
    return True


# --- pieces -----------------------------------------------------------------------------------

def caja(name, pos, size, colour, shadows=True, rot=None, **extra):
    r = {"type": "MeshRenderer", "shape": extra.pop("shape", "Box"), "size": [_r(v) for v in size], "color": colour,
         "castShadows": shadows}
    r.update(extra)
    o = {"name": name, "position": [_r(v) for v in pos], "components": [r]}
    if rot:
        o["rotation"] = rot
    return o


def solido(size, centro=(0, 0, 0)):
    return {"type": "BoxCollider", "size": [_r(v) for v in size], "center": [_r(v) for v in centro], "layer": PROP}


def grupo(name, x, z, h, children, collider=None):
    """One object for a piece: parts that sit square to it become its own renderers, placed by
    their offsets (every object costs the scene's loading); only turned parts stay children."""
    o = {"name": name, "position": [_r(x), 0, _r(z)], "rotation": [0, _r(h % 360), 0]}
    comps = [collider] if collider else []
    hijos = []
    for c in children:
        if "rotation" in c or c.get("children") or len(c.get("components", [])) != 1:
            hijos.append(c)
            continue
        r = dict(c["components"][0])
        r["offset"] = c["position"]
        comps.append(r)
    # Components before children: the scene loader streams an object's own parts first.
    if comps:
        o["components"] = comps
    if hijos:
        o["children"] = hijos
    return o


def farola(name, x, z, h, m):
    lit = 1.0 if m == 2 else 0.8
    return grupo(name, x, z, h, [
        caja("Poste", [0, 4.0, 0], [0.22, 8.0, 0.22], "#495057", shape="Cylinder"),
        caja("Base", [0, 0.3, 0], [0.5, 0.6, 0.5], "#343a40"),
        caja("Brazo", [0, 7.9, 0.7], [0.12, 0.12, 1.4], "#495057"),
        caja("Luz", [0, 7.78, 1.3], [0.45, 0.16, 0.75], "#fff1c1", shadows=False, emission=lit),
    ], solido([0.5, 8.0, 0.5], (0, 4.0, 0)))


def jardinera(name, x, z, h, k):
    """A kerbed planter with a tree: kerb, soil, trunk and a two-tier crown."""
    verde = ["#52796f", "#588157", "#3a5a40"][k % 3]
    return grupo(name, x, z, h, [
        caja("Bordillo", [0, 0.2, 0], [2.4, 0.4, 4.4], "#ced4da"),
        caja("Tierra", [0, 0.41, 0], [2.0, 0.02, 4.0], "#6b4f3a", shadows=False),
        caja("Tronco", [0, 1.4, 0], [0.25, 2.2, 0.25], "#6f4e37", shape="Cylinder"),
        caja("Copa", [0, 3.3, 0], [2.6, 2.4, 2.6], verde, shape="Sphere"),
        caja("Copa2", [0.3, 4.3, -0.2], [1.7, 1.6, 1.7], verde, shape="Sphere"),
    ], solido([2.4, 0.6, 4.4], (0, 0.3, 0)))


def coche(name, x, z, h, k):
    c = COCHES[k % len(COCHES)]
    return grupo(name, x, z, h, [
        caja("Carroceria", [0, 0.62, 0], [1.8, 0.62, 4.3], c),
        caja("Techo", [0, 1.17, -0.25], [1.6, 0.48, 2.1], c),
        caja("Lunas", [0, 1.17, -0.25], [1.64, 0.36, 2.14], "#1f2a36"),
        caja("Ruedas", [0, 0.33, 1.35], [1.86, 0.62, 0.62], "#1b1b1b", shape="Wheel"),
        caja("Ruedas2", [0, 0.33, -1.35], [1.86, 0.62, 0.62], "#1b1b1b", shape="Wheel"),
    ], solido([1.8, 1.4, 4.3], (0, 0.72, 0)))


def camion_aparcado(name, x, z, h, k, m):
    """A parked rig: a cab with its windscreen, a box or container behind, wheels, all in one solid
    box."""
    cab = CABINAS[k % len(CABINAS)]
    carga = CONTENEDORES[(k * 3 + m) % len(CONTENEDORES)] if m == 0 else ["#f1faee", "#dee2e6", "#e9ecef"][k % 3]
    return grupo(name, x, z, h, [
        caja("Cabina", [0, 1.9, 4.1], [2.45, 2.5, 2.1], cab),
        caja("Parabrisas", [0, 2.45, 5.16], [2.2, 0.9, 0.04], "#1f2a36", shadows=False),
        caja("Parachoques", [0, 0.7, 5.15], [2.45, 0.4, 0.1], "#343a40"),
        caja("Chasis", [0, 0.8, -0.5], [1.2, 0.35, 10.0], "#212529"),
        caja("Caja", [0, 2.4, -1.2], [2.5, 2.7, 7.8], carga),
        caja("RuedasD", [0, 0.5, 3.9], [2.4, 1.0, 1.0], "#1b1b1b", shape="Wheel"),
        caja("RuedasT", [0, 0.5, -3.6], [2.4, 1.0, 1.0], "#1b1b1b", shape="Wheel"),
        caja("RuedasT2", [0, 0.5, -4.9], [2.4, 1.0, 1.0], "#1b1b1b", shape="Wheel"),
    ], solido([2.5, 3.8, 10.6], (0, 1.9, -0.1)))


def contenedores(name, x, z, h, k):
    alto = 1 + k % 3
    hijos = []
    for c in range(2):
        for n in range(alto - (c if alto > 1 else 0)):
            hijos.append(caja(f"C{c}{n}", [c * 2.55 - 1.275, 1.3 + n * 2.6, 0], [2.45, 2.55, 6.06],
                              CONTENEDORES[(k * 5 + c * 3 + n) % len(CONTENEDORES)]))
    return grupo(name, x, z, h, hijos, solido([5.1, 2.6 * alto, 6.1], (0, 1.3 * alto, 0)))


def tarimas(name, x, z, h, k):
    hijos = []
    for c in range(2):
        for n in range(1 + (k + c) % 2):
            hijos.append(caja(f"T{c}{n}", [c * 1.3 - 0.65, 0.08 + n * 1.05, 0], [1.2, 0.16, 1.0], "#bc6c25"))
            hijos.append(caja(f"L{c}{n}", [c * 1.3 - 0.65, 0.6 + n * 1.05, 0], [1.1, 0.86, 0.95],
                              "#dda15e" if (n + c) % 2 else "#e9edc9"))
    return grupo(name, x, z, h, hijos, solido([2.5, 2.2, 1.0], (0, 1.1, 0)))


def barreras(name, x, z, h, k):
    hijos = [caja(f"B{j}", [0, 0.45, j * 2.1 - 2.1], [0.6, 0.9, 2.0], "#e63946" if (j + k) % 2 else "#f1faee")
             for j in range(3)]
    return grupo(name, x, z, h, hijos, solido([0.6, 0.9, 6.2], (0, 0.45, 0)))


def conos(name, x, z, h, k):
    hijos = []
    for j in range(4):
        hijos.append(caja(f"Cono{j}", [0, 0.36, j * 1.6 - 2.4], [0.45, 0.72, 0.45], "#f77f00", shape="Cone"))
        hijos.append(caja(f"Banda{j}", [0, 0.42, j * 1.6 - 2.4], [0.3, 0.1, 0.3], "#f8f9fa", shape="Cylinder"))
    return grupo(name, x, z, h, hijos, solido([0.5, 0.75, 5.3], (0, 0.375, 0)))


def senal(name, x, z, h, k):
    """A sign on a post: a blue panel with a white P, or a red-ringed speed limit."""
    if k % 2:
        cara = [caja("Panel", [0, 2.6, 0.06], [0.9, 0.9, 0.06], "#1d6fb8", shadows=False),
                caja("P", [-0.08, 2.6, 0.1], [0.14, 0.6, 0.02], "#f8f9fa", shadows=False),
                caja("P2", [0.08, 2.78, 0.1], [0.26, 0.24, 0.02], "#f8f9fa", shadows=False)]
    else:
        # A disc stands on y: turned over, it faces the way.
        cara = [caja("Anillo", [0, 2.6, 0.06], [0.9, 0.06, 0.9], "#d00000", shape="Cylinder", shadows=False,
                     rot=[90, 0, 0]),
                caja("Centro", [0, 2.6, 0.1], [0.6, 0.6, 0.02], "#f8f9fa", shadows=False)]
    return grupo(name, x, z, h, [caja("Poste", [0, 1.3, 0], [0.1, 2.6, 0.1], "#adb5bd", shape="Cylinder")] + cara,
                 solido([0.3, 3.1, 0.3], (0, 1.55, 0)))


def edificio(name, x, z, h, largo, m, k):
    """A building facing its -z side towards the level, with dock doors, their bumpers and lamps."""
    mp = MAPAS[m]
    fondo, alto = 14.0, 8.5 + 2 * (k % 2)
    hijos = [
        caja("Nave", [0, alto / 2, fondo / 2], [largo, alto, fondo], mp["edificio"]),
        caja("Tejado", [0, alto + 0.3, fondo / 2], [largo + 0.5, 0.6, fondo + 0.5], "#6c757d"),
        caja("Zocalo", [0, 0.6, -0.04], [largo, 1.2, 0.12], "#6c757d", shadows=False),
    ]
    puertas = max(1, int(largo // 5.5))
    paso = largo / puertas
    for j in range(puertas):
        dx = -largo / 2 + paso * (j + 0.5)
        hijos += [
            caja(f"Puerta{j}", [dx, 2.0, -0.05], [3.2, 3.4, 0.08], mp["puertas"], shadows=False),
            caja(f"Marco{j}", [dx, 3.8, -0.08], [3.6, 0.25, 0.1], "#ffd60a", shadows=False),
            caja(f"Tope{j}", [dx, 1.05, -0.2], [3.2, 0.3, 0.35], "#212529", shadows=False),
            caja(f"Foco{j}", [dx, 4.4, -0.25], [0.6, 0.22, 0.45], "#fff1c1", shadows=False,
                 emission=1.0 if m == 2 else 0.7),
        ]
    return grupo(name, x, z, h, hijos, solido([largo, alto, fondo], (0, alto / 2, fondo / 2)))


# Footprint half sizes (across, along) of each item, for the clearance tests.
HUELLAS = {"farola": (0.6, 1.5), "jardinera": (1.3, 2.3), "coche": (1.0, 2.3), "camion": (1.4, 5.4),
           "contenedores": (2.6, 3.1), "tarimas": (1.3, 0.6), "barreras": (0.4, 3.2), "conos": (0.4, 2.8),
           "senal": (0.4, 0.4)}


def pieza(kind, name, x, z, h, k, m):
    return {"farola": lambda: farola(name, x, z, h, m), "jardinera": lambda: jardinera(name, x, z, h, k),
            "coche": lambda: coche(name, x, z, h, k), "camion": lambda: camion_aparcado(name, x, z, h, k, m),
            "contenedores": lambda: contenedores(name, x, z, h, k), "tarimas": lambda: tarimas(name, x, z, h, k),
            "barreras": lambda: barreras(name, x, z, h, k), "conos": lambda: conos(name, x, z, h, k),
            "senal": lambda: senal(name, x, z, h, k)}[kind]()


# --- paint ------------------------------------------------------------------------------------

def raya(name, a, b, ancho, colour):
    (ax, az), (bx, bz) = a, b
    largo = math.hypot(bx - ax, bz - az)
    o = caja(name, [(ax + bx) / 2, 0.018, (az + bz) / 2], [ancho, 0.02, largo], colour, shadows=False)
    o["rotation"] = [0, _r(math.degrees(math.atan2(bx - ax, bz - az)) % 360), 0]
    return o


def bahias(camino, m, ancho, lados=(-1, 1)):
    """Painted bays in rows on both sides of the zone, the zone's own width apart: side lines and a
    head line for each bay that neither runs under one of the level's props (its parked vehicles
    stand in bays, so paint goes round them) nor leaves the map. Returns the paint, each bay's
    rectangle and, per row, the offsets across the zone of its first and last lines and the
    bays' length."""
    zx, zz, zh, largo = camino.zona
    paint = MAPAS[m]["pintura"]
    out = []
    largo_b = min(largo, 14.0)
    plazas, filas = [], []
    estorbos = [p for p in camino.props if p not in camino.aparcados]
    for lado in lados:
        def linea(k):
            return lado * (ancho * k - ancho / 2 + 0.3)

        buenas = []
        for k in range(1, 1 + int(26 / ancho)):
            ok = True
            for lz in (-largo_b / 2, 0, largo_b / 2):
                for lx in (linea(k), linea(k) + lado * ancho / 2, linea(k) + lado * ancho):
                    px, pz = _a_mundo(zx, zz, zh, lx, lz)
                    if abs(px) > LIMITE or abs(pz) > LIMITE:
                        ok = False
                    elif any(math.hypot(px - qx, pz - qz) < r - 1.5 for qx, qz, r in estorbos):
                        ok = False
            if not ok and (buenas or k > 2):
                break
            if ok:
                buenas.append(k)
        for k in buenas:
            lx = linea(k)
            if k - 1 not in buenas:
                a0 = _a_mundo(zx, zz, zh, lx, -largo_b / 2)
                b0 = _a_mundo(zx, zz, zh, lx, largo_b / 2)
                out.append(raya(f"Bahia{'ID'[lado > 0]}{k - 1}", a0, b0, 0.15, paint))
            a = _a_mundo(zx, zz, zh, lx + lado * ancho, -largo_b / 2)
            b = _a_mundo(zx, zz, zh, lx + lado * ancho, largo_b / 2)
            out.append(raya(f"Bahia{'ID'[lado > 0]}{k}", a, b, 0.15, paint))
            h0 = _a_mundo(zx, zz, zh, lx, largo_b / 2)
            h1 = _a_mundo(zx, zz, zh, lx + lado * ancho, largo_b / 2)
            out.append(raya(f"Cabeza{'ID'[lado > 0]}{k}", h0, h1, 0.15, paint))
            cx, cz = _a_mundo(zx, zz, zh, lx + lado * ancho / 2, 0)
            plazas.append(Rect(cx, cz, zh, ancho / 2, largo_b / 2))
        if buenas:
            filas.append((lado, linea(buenas[0]), linea(buenas[-1]) + lado * ancho))
    return out, plazas, filas, largo_b


def carriles(camino, lay, m):
    """Lane lines either side of the way the rig drives, 6 m out, in 1 m pieces kept only where they
    stay outside every other leg's lane and off the props and the zone; consecutive pieces merge."""
    paint = MAPAS[m]["lineas"]
    zx, zz, zh, largo = camino.zona
    tramos, vistos = [], set()
    for a, b, w in camino.tramos[2 + (1 if lay["remolque"] else 0):]:
        clave = (round(a[0]), round(a[1]), round(b[0]), round(b[1]))
        if w == CORREDOR and clave not in vistos:
            vistos.add(clave)
            tramos.append((a, b, w))
    out = []
    off = 6.0
    for n, (a, b, _) in enumerate(tramos):
        dx, dz = b[0] - a[0], b[1] - a[1]
        l = math.hypot(dx, dz)
        if l < 3:
            continue
        ux, uz = dx / l, dz / l
        for lado in (-1, 1):
            nx, nz = -uz * lado * off, ux * lado * off
            run = None
            piezas = int(l)
            for j in range(piezas + 1):
                t = min(l, j + 0.5)
                px, pz = a[0] + ux * t + nx, a[1] + uz * t + nz
                bien = (abs(px) < LIMITE and abs(pz) < LIMITE
                        and all(_dist_segmento(px, pz, p, q) >= off - 0.3 for p, q, w in tramos)
                        and all(math.hypot(px - qx, pz - qz) > r - 1.0 for qx, qz, r in camino.props)
                        and math.hypot(px - zx, pz - zz) > largo / 2 + 2)
                if bien and j < piezas:
                    run = (run[0] if run else j, j + 1)
                elif run:
                    if run[1] - run[0] >= 3:
                        p0 = (a[0] + ux * run[0] + nx, a[1] + uz * run[0] + nz)
                        p1 = (a[0] + ux * run[1] + nx, a[1] + uz * run[1] + nz)
                        out.append(raya(f"Carril{n}{'ID'[lado > 0]}{len(out)}", p0, p1, 0.14, paint))
                    run = None
    return out


# --- placing ------------------------------------------------------------------------------------

def _hash(*v):
    h = 2166136261
    for x in v:
        h = ((h ^ (int(x) & 0xffffffff)) * 16777619) & 0xffffffff
    return h


def _lado_hacia(a, b, dx, dz):
    """The side of the line a -> b (1 right, -1 left) that faces the direction (dx, dz)."""
    ux, uz = b[0] - a[0], b[1] - a[1]
    return 1 if uz * dx - ux * dz >= 0 else -1


def bordes(i, camino, m, filas, largo_b, evitar):
    """The kerbs of a level: an island closing each bay row's end, a pavement behind the row's
    heads, and pavements along the edges of the way's legs (about two edges in three: the others
    open onto the yard), each where it stands clear.
    Returns the objects, their footprints (added to `evitar`) and spots on them for furniture:
    (x, z, heading towards the road)."""
    zx, zz, zh, largo = camino.zona
    fx, fz = _adelante(zh)
    out, sitios = [], []

    def libre(x, z):
        return (abs(x) < LIMITE - 1 and abs(z) < LIMITE - 1 and camino.holgura(x, z) >= 0.5
                and not any(r.dentro(x, z, 0.6) for r in evitar))

    for lado, interior, exterior in filas:
        # The island past the row's last bay, as long as the bays.
        lx = exterior + lado * 1.9
        x, z = _a_mundo(zx, zz, zh, lx, 0)
        r = Rect(x, z, zh, 0.9, largo_b / 2)
        if all(libre(px, pz) for px, pz in r.esquinas() + [(x, z)]):
            o, r = isla(f"Isla{'ID'[lado > 0]}", x, z, zh, 1.8, largo_b, m)
            out.append(o)
            evitar.append(r)
            sitios.append((x, z, zh + 90 * lado))
        # The pavement behind the bays' heads, the row's length.
        a = _a_mundo(zx, zz, zh, interior, largo_b / 2)
        b = _a_mundo(zx, zz, zh, exterior + lado * 2.4, largo_b / 2)
        s = _lado_hacia(a, b, fx, fz)
        for run in franjas(libre, a, b, s, 0.8, 2.4):
            o, r = acera(f"AceraCabeza{len(out)}", a, b, s, 0.8, 2.4, run, m)
            out.append(o)
            evitar.append(r)
    # Along the way: each leg once, the longest first, both edges just outside the way kept clear.
    tramos, vistos = [], set()
    for a, b, w in camino.tramos:
        clave = (round(a[0]), round(a[1]), round(b[0]), round(b[1]))
        if w == CORREDOR and clave not in vistos and (clave[2], clave[3], clave[0], clave[1]) not in vistos:
            vistos.add(clave)
            tramos.append((a, b))
    tramos.sort(key=lambda t: -math.hypot(t[1][0] - t[0][0], t[1][1] - t[0][1]))
    ancho = 3.0 if m == 2 else 2.4
    desde = CORREDOR + 0.6
    for n, (a, b) in enumerate(tramos):
        for s in (1, -1):
            if _hash(i, n, s + 31) % 3 == 0:
                continue
            for run in franjas(libre, a, b, s, desde, ancho, 6.0):
                o, r = acera(f"Acera{len(out)}", a, b, s, desde, ancho, run, m)
                out.append(o)
                r.acera = True
                evitar.append(r)
                # Furniture along its back edge, facing the road, every 18 m.
                largo_t = math.hypot(b[0] - a[0], b[1] - a[1])
                ux, uz = (b[0] - a[0]) / largo_t, (b[1] - a[1]) / largo_t
                rx, rz = uz * s, -ux * s
                t = run[0] + 3.0
                while t <= run[1] - 3.0:
                    d = desde + ancho - 0.5
                    sitios.append((a[0] + ux * t + rx * d, a[1] + uz * t + rz * d,
                                   math.degrees(math.atan2(-rx, -rz))))
                    t += 18.0
    return out, sitios


def arbol(name, x, z, h, k):
    """A street tree: trunk and a two-tier crown."""
    verde = ["#52796f", "#588157", "#3a5a40"][k % 3]
    return grupo(name, x, z, h, [
        caja("Tronco", [0, 1.3, 0], [0.25, 2.6, 0.25], "#6f4e37", shape="Cylinder"),
        caja("Copa", [0, 3.4, 0], [2.4, 2.2, 2.4], verde, shape="Sphere"),
        caja("Copa2", [0.3, 4.3, -0.2], [1.6, 1.5, 1.6], verde, shape="Sphere"),
    ], solido([0.4, 3.0, 0.4], (0, 1.5, 0)))


def _frente_libre(camino, zx, zz, zh, lejos, lado, eje, anchob):
    """Whether a building `lejos` ahead of the zone on that side and axis stands clear of the way."""
    hb = (zh + eje + (180 if lado < 0 else 0)) % 360
    fx, fz = _adelante(hb)
    cx, cz = zx + fx * (lejos + 7), zz + fz * (lejos + 7)
    return _huella_libre(camino, cx, cz, hb, anchob / 2 + 0.5, 7.5, 0.5)


def entorno(i, lay):
    """The dressing of level i: one object holding the paint and the solid pieces."""
    m = i // 12
    camino = Camino(lay)
    zx, zz, zh, largo = camino.zona
    mix = MAPAS[m]["mezcla"]
    colocados = []  # (x, z, radius)
    # Each lot its own bays: car-wide, van-wide or truck-wide, in rows on both sides of the zone
    # or on one, the other side left to the yard's own life.
    pintura, plazas, filas, largo_b = bahias(camino, m, (3.0, 3.6, 4.2)[_hash(i, 5) % 3],
                                             ((-1, 1), (-1,), (1,))[_hash(i, 23) % 3])
    hijos = pintura + carriles(camino, lay, m)
    # What kerbs and loose furniture keep off: the painted bays, the building and its apron, kerbs.
    evitar = list(plazas)

    def libre(x, z, r):
        return all(math.hypot(x - px, z - pz) >= r + pr + 0.8 for px, pz, pr in colocados)

    # A building with dock doors close by, square to the zone, on the nearest side that takes it;
    # which side is tried first, and how wide it is, is each level's own.
    lados = [(1, 0), (1, 90), (-1, 0), (-1, 90)]
    giro = _hash(i, 17) % 4
    lados = lados[giro:] + lados[:giro]
    anchob = (22.0, 26.0, 30.0)[_hash(i, 19) % 3]
    sitio = next(((lejos, lado, eje) for lejos in (24.0, 30.0, 36.0, 42.0) for lado, eje in lados
                  if _frente_libre(camino, zx, zz, zh, lejos, lado, eje, anchob)), None)
    if sitio:
        lejos, lado, eje = sitio
        hb = (zh + eje + (180 if lado < 0 else 0)) % 360
        fx, fz = _adelante(hb)
        bx, bz = zx + fx * lejos, zz + fz * lejos
        # The building's footprint lies from its front face 0 to 14 m behind it; its front (-z)
        # faces the level.
        cx, cz = bx + fx * 7, bz + fz * 7
        hijos.append(edificio("Edificio", bx, bz, hb, anchob, m, i))
        colocados.append((cx, cz, 14.5))
        # The apron before the dock doors stays open.
        evitar.append(Rect(cx - fx * 3, cz - fz * 3, hb, anchob / 2 + 0.5, 10.5))

    bordillos, sitios = bordes(i, camino, m, filas, largo_b, evitar)
    hijos += bordillos
    # Lamps on the pavements and islands; on the estate every other one a tree.
    for j, (x, z, h) in enumerate(sitios):
        if not libre(x, z, 0.6):
            continue
        k = _hash(i, j, 7)
        if m == 2 and j % 2:
            hijos.append(arbol(f"EntornoArbol{j}", x, z, h, k))
        else:
            hijos.append(farola(f"EntornoFarola{j}", x, z, h, m))
        colocados.append((x, z, 0.6))

    # Parked cars in some of the painted bays clear of the way, nose in or out, never quite square.
    aparcados = []
    lleno = (6, 12, 18)[_hash(i, 13) % 3]  # in twentieths: each lot as busy as it is
    for j, r in enumerate(plazas):
        k = _hash(i, j, 11)
        if k % 20 >= lleno:
            continue
        h = (zh + (180 if k % 2 else 0) + ((k >> 5) % 7 - 3)) % 360
        x, z = _a_mundo(r.x, r.z, zh, ((k >> 8) % 5 - 2) * 0.12 * (r.hx - 1.0), ((k >> 11) % 5 - 2) * 1.0)
        if _huella_libre(camino, x, z, h, *HUELLAS["coche"], 0.3) and libre(x, z, 2.5):
            hijos.append(coche(f"EntornoAparcado{j}", x, z, h, k >> 3))
            aparcados.append((x, z, 2.5))
    # Each in its own bay, they keep apart by the paint; the rest keeps off them.
    colocados += aparcados

    def en_bordillo(kind, x, z, h, hx, hz):
        # Lamps and signs may stand on a pavement; nothing else stands on a kerb or in a bay.
        caja_ = Rect(x, z, h, hx, hz)
        calle = kind in ("farola", "senal")
        return any(caja_.solapa(r, 0.4) for r in evitar if not (calle and r.acera))

    # The rest on a grid square to the zone, nearest the way first, until the budget is spent.
    # The grid's origin shifts with the level, so no two levels stand their furniture alike.
    paso = 7.0
    ox, oz = (_hash(i, 1) % 70) / 10, (_hash(i, 2) % 70) / 10
    celdas = []
    for gx in range(-9, 10):
        for gz in range(-9, 10):
            x, z = _a_mundo(zx, zz, zh, gx * paso + ox, gz * paso + oz)
            d = camino.holgura(x, z)
            if 0 < d < ALCANCE:
                celdas.append((d, gx, gz, x, z))
    celdas.sort()
    cuenta, senales = 0, []
    for d, gx, gz, x, z in celdas:
        if cuenta >= 40:
            break
        k = _hash(i, gx, gz)
        kind = mix[k % len(mix)]
        # Near the way, low furniture and lamps; bulky things further out.
        if d < 4 and kind in ("contenedores", "camion"):
            kind = "farola" if k % 3 else "senal"
        hx, hz = HUELLAS[kind]
        h = (zh + (90 if (k >> 8) % 2 and kind not in ("farola", "senal") else 0) + (180 if (k >> 9) % 2 else 0)) % 360
        if kind in ("farola", "senal"):
            # Lamps and signs face the way; one sign is enough near any other.
            h = zh
            if kind == "senal" and any(math.hypot(x - sx, z - sz) < 25 for sx, sz in senales):
                kind, hx, hz = "farola", *HUELLAS["farola"]
        r = math.hypot(hx, hz)
        if not libre(x, z, r) or not _huella_libre(camino, x, z, h, hx, hz, 0.3) or en_bordillo(kind, x, z, h, hx, hz):
            continue
        if kind == "senal":
            senales.append((x, z))
        # Names of their own: the level's props and the player's rig are looked up by name.
        hijos.append(pieza(kind, f"Entorno{kind.capitalize()}{cuenta}", x, z, h, k >> 4, m))
        colocados.append((x, z, r))
        cuenta += 1
    return {"name": "Entorno", "children": hijos}
