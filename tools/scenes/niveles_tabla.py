"""The 36 levels: a ladder of skills per map, each level one row of authored data.

A row names the skill's layout and places it (origin, turn, mirror), sets its tightness (lane and
gap widths, gates, neighbours), the zone's margin class, the time limit, the target time of the third
star, and extras such as a crossing car. The layouts are written in their own frame: the start near
the bottom (-z), the zone further up. Each also carries the route a good drive takes, which the
autopilot follows to prove the level: segments "D" (forward through points), "R" (reverse through
points) and "A" (back straight onto the trailer until it couples); "Z" stands for the zone's
centre."""
import math

TRUCK_WIDTH = 2.55


# --- building blocks, in the layout's own frame -------------------------------------------------

def _fila(kind, x0, z0, x1, z1, paso):
    """Props end to end along a line, each turned along it."""
    largo = math.hypot(x1 - x0, z1 - z0)
    n = max(1, int(round(largo / paso)))
    rot = math.degrees(math.atan2(x1 - x0, z1 - z0))
    out = []
    for j in range(n):
        t = (j + 0.5) / n
        out.append((kind, x0 + (x1 - x0) * t, z0 + (z1 - z0) * t, rot))
    return out


def fila(kind, x0, z0, x1, z1):
    return _fila(kind, x0, z0, x1, z1, LARGO[kind])


def barrera(x0, z0, x1, z1):
    """Road barrier blocks: tall enough to meet a truck's bumper, which rides above a cone."""
    return _fila("barrera", x0, z0, x1, z1, LARGO["barrera"])


def muro(x0, z0, x1, z1):
    return [("muro", (x0 + x1) / 2, (z0 + z1) / 2, math.degrees(math.atan2(x1 - x0, z1 - z0)),
             math.hypot(x1 - x0, z1 - z0))]


def coche(x, z, rot=0):
    return [("coche", x, z, rot)]


# Length along its own axis, per prop kind ("pared" is the map's own lane-side prop).
LARGO = {"contenedor": 6.2, "rack": 4.1, "bloque": 3.1, "barrera": 2.05, "coche": 4.6}


# --- the skills ---------------------------------------------------------------------------------

def bahia_abierta(p, pared):
    zx, zz = p["zona"]
    props = fila(pared, p["hito"][0], p["hito"][1], p["hito"][0], p["hito"][1] + 12)
    return {"salida": (p["salida"], -40, 0), "zona": (zx, zz, 0), "ancla": "centro", "props": props,
            "ruta": [("D", [(p["salida"], -28), "Z"])]}


def entre_coches(p, pared):
    """A bay between parked cars, with a row of props closing its head."""
    zx, zz = 0, 14
    hueco = p["hueco"]  # clear width between the cars on either side
    props = []
    for k in range(p["coches"]):
        z = zz - 4 + 6.4 * k
        props += coche(-hueco / 2 - 0.95, z) + coche(hueco / 2 + 0.95, z)
    props += fila(pared, -14, zz + 9, 14, zz + 9)
    sx = p["salida"]
    return {"salida": (sx, -38, p.get("rumbo", 0)), "zona": (zx, zz, 0), "ancla": "centro", "props": props,
            "cruce": [(-34, -22), (30, -22), (35, -18), (35, -14), (30, -10), (-34, -10), (-39, -14), (-39, -18)],
            "ruta": [("D", [(sx, -26), (sx * 0.35, -10), (0, -2), "Z"])]}


def muelle(p, pared):
    """Reverse 90 degrees off a lane into a dock against a wall."""
    zx, zz = 0, 30
    ancho = p["ancho"]  # dock width between its side walls
    props = muro(zx - ancho / 2 - 1, zz + 0.7, zx + ancho / 2 + 1, zz + 0.7)
    for s in (-1, 1):
        props += fila(pared, zx + s * (ancho / 2 + 1.3), zz, zx + s * (ancho / 2 + 1.3), zz - p["fondo"])
    if p.get("vecinos"):
        props += coche(zx - ancho / 2 - 6, zz - 6, 0) + coche(zx + ancho / 2 + 6, zz - 6, 0)
    return {"salida": (44, 4, 270), "zona": (zx, zz, 180), "ancla": "fondo", "props": props,
            "cruce": [(8, -14), (8, 14), (12, 18), (18, 18), (22, 14), (22, -14), (18, -18), (12, -18)],
            "ruta": [("D", [(30, 6), (10, 6), (-12, 6), (-20, 7)]),
                     ("R", [(-12, 8), (-4, 11), (-0.4, 16), "Z"])]}


def paralelo(p, pared):
    """Parallel parking along a quay of props, between two parked cars: in from the lane beside."""
    borde = 12.0  # inner face of the quay
    hueco = p["hueco"]  # clear length between the parked cars
    zz = 12
    atras, delante = zz - hueco / 2 - 2.3, zz + hueco / 2 + 2.3  # the parked cars' centres
    props = fila(pared, borde + 1.3, atras - 8, borde + 1.3, delante + 12)
    zx = borde - 1.0 - 1.9
    carril = zx - 3.0
    props += coche(borde - 2.0, atras) + coche(borde - 2.0, delante)
    sx, sh = p.get("salida", (-12, 0))
    return {"salida": (sx, -40, sh), "zona": (zx, zz, 0), "ancla": "centro", "props": props,
            "cruce": [(-30, -26), (-2, -26), (3, -22), (3, -18), (-2, -14), (-30, -14), (-35, -18), (-35, -22)],
            "ruta": [("D", [(-10, -30), (carril - 2, atras - 20), (carril, atras - 12), (carril, atras + 0.5),
                            (zx, atras + 9.5), "Z"], 2)]}


def carriles(p, pared):
    """Lanes between rows of props with one or two right-angle turns."""
    w = p["ancho"]
    h = w / 2 + 1.3  # from a lane's centre line to the props' centre line
    # Lane A north along x = -30, lane B east along z = 0, then (two turns) lane C north along x = 20.
    props = fila(pared, -30 - h, -45, -30 - h, h)          # west of A, runs into the north of B
    props += fila(pared, -30 + h, -45, -30 + h, -h)        # east of A, stops at B
    fin_b = 20 + h if p["giros"] == 2 else 45
    props += fila(pared, -30 - h, h, (20 - h) if p["giros"] == 2 else 45, h)   # north of B
    props += fila(pared, -30 + h, -h, fin_b, -h)           # south of B
    ruta = [(-30, -28), (-30, -10), (-27, -2.5), (-20, 0)]
    if p["giros"] == 2:
        props += fila(pared, 20 - h, h, 20 - h, 40)        # west of C
        props += fila(pared, fin_b, -h, fin_b, 40)         # east of C
        zona = (20, 26, 0)
        ruta += [(10, 0), (17, 2.5), (20, 10), "Z"]
    else:
        zona = (28, 0, 90)
        ruta += [(10, 0), "Z"]
    return {"salida": (-30, -40, 0), "zona": zona, "ancla": "centro", "props": props,
            "ruta": [("D", ruta)]}


def slalom(p, pared):
    """Barriers from alternate sides, each reaching past the middle: the way through
    weaves from one gap to the next."""
    paso, n, abierto = p["paso"], p["puertas"], p["hueco"]
    borde = 8.5  # the lane's side, where the props stand
    fin = -32 + paso * n + 4
    props = fila(pared, -borde - 1.3, -32, -borde - 1.3, fin) + fila(pared, borde + 1.3, -32, borde + 1.3, fin)
    centro = borde - abierto / 2  # middle of a gap
    ruta = [(0, -36)]
    for j in range(n):
        z = -26 + j * paso
        lado = 1 if j % 2 == 0 else -1  # the open side of this barrier
        props += barrera(-lado * (borde - 0.4), z, lado * (borde - abierto), z)
        ruta += [(lado * centro, z - 4), (lado * centro, z + 2)]
    zz = -26 + n * paso + 18
    return {"salida": (0, -44, 0), "zona": (0, zz, 0), "ancla": "centro", "props": props,
            "ruta": [("D", ruta + [(0, zz - 12), "Z"])]}


def enganche(p, pared):
    """Couple the trailer, then park the rig ahead. The first lesson leaves it straight behind the
    start; later ones beside it, to be lined up first."""
    props = fila(pared, -8, 58, 8, 58)
    if p.get("detras"):
        # The coupling point 2 m behind the longest truck's hitch.
        return {"salida": (0, -40, 0), "zona": (p["zx"], 40, 0), "ancla": "centro", "props": props,
                "remolque": (0, -52.8, 0),
                "cruce": [(-20, 22), (26, 22), (31, 25), (31, 29), (26, 32), (-20, 32), (-25, 29), (-25, 25)],
                "ruta": [("A",), ("D", [(0, -22), (p["zx"], 14), "Z"])]}
    tx, tz = 12, -14
    return {"salida": (0, -40, 0), "zona": (p["zx"], 40, 0), "ancla": "centro", "props": props,
            "cruce": [(-20, 22), (26, 22), (31, 25), (31, 29), (26, 32), (-20, 32), (-25, 29), (-25, 25)],
            "remolque": (tx, tz, 0),
            "ruta": [("D", [(0, -28), (2, -12), (8, -2), (12, 6), (12, 12)]), ("A",),
                     ("D", [(12, 22), (p["zx"], 30), "Z"])]}


def remolque_curvas(p, pared):
    """Couple, then tow the trailer through a lane with one or two turns into a bay."""
    tx, tz = -30, -26
    w = p["ancho"]
    h = w / 2 + 1.3
    props = fila(pared, -30 - h, 6, -30 - h, 30 + h) + fila(pared, -30 + h, 6, -30 + h, 30 - h)
    props += fila(pared, -30 - h, 30 + h, 10, 30 + h) + fila(pared, -30 + h, 30 - h, 10, 30 - h)
    ruta = [(-30, 12), (-30, 22), (-27, 28), (-20, 30), (-6, 30)]
    if p["giros"] == 2:
        props += fila(pared, 10 + h * 0, 30 - h, 10 + h * 0, 0)
        zona = (26, 30, 90)
        ruta += [(6, 30), "Z"]
    else:
        zona = (26, 30, 90)
        ruta += [(6, 30), "Z"]
    return {"salida": (-40, -44, 0), "zona": zona, "ancla": "centro", "props": props,
            "cruce": [(-56, -6), (-8, -6), (-4, -3), (-4, 1), (-8, 4), (-56, 4), (-60, 1), (-60, -3)],
            "remolque": (tx, tz, 0),
            "ruta": [("D", [(-40, -32), (-39, -20), (-34, -12), (-30, -6), (-30, 0)]), ("A",), ("D", ruta)]}


def remolque_muelle(p, pared):
    """Couple, pull forward off the trailer's line, then reverse the rig straight into a dock."""
    ancho = p["ancho"]
    dx, dz = -8, -30  # the dock's back wall
    props = muro(dx - ancho / 2 - 1, dz - 0.7, dx + ancho / 2 + 1, dz - 0.7)
    for s in (-1, 1):
        props += fila(pared, dx + s * (ancho / 2 + 1.3), dz, dx + s * (ancho / 2 + 1.3), dz + p["fondo"])
    tx, tz = 10, -24
    return {"salida": (2, -44, 0), "zona": (dx, dz, 0), "ancla": "fondo", "props": props,
            "cruce": [(-30, 6), (20, 6), (25, 10), (25, 14), (20, 18), (-30, 18), (-35, 14), (-35, 10)],
            "remolque": (tx, tz, 0),
            "ruta": [("D", [(2, -32), (3, -20), (6, -12), (10, -4), (10, 0)]), ("A",),
                     ("D", [(10, 10), (4, 20), (-6, 28), (-8, 36), (-8, 44)]),
                     ("R", [(-8, 30), (-8, 10), "Z"])]}


SKILLS = {f.__name__: f for f in (bahia_abierta, entre_coches, muelle, paralelo, carriles, slalom, enganche,
                                  remolque_curvas, remolque_muelle)}

HABILIDAD = {
    "bahia_abierta": "forward into an open bay",
    "entre_coches": "between parked cars",
    "muelle": "90° reverse into a dock",
    "paralelo": "parallel parking",
    "carriles": "tight turns in lanes",
    "slalom": "slalom",
    "enganche": "coupling a trailer",
    "remolque_curvas": "towing through turns",
    "remolque_muelle": "reversing a trailer into a dock",
}


def N(skill, clase, limite, objetivo, origen=(0, 0), giro=0, espejo=False, cruce=None, **p):
    return {"skill": skill, "clase": clase, "limite": limite, "objetivo": objetivo, "origen": origen,
            "giro": giro, "espejo": espejo, "cruce": cruce, "p": p}



NIVELES = [
    # Map 0, the port: generous zones, containers.
    N("bahia_abierta", "facil", 1.0, 30, salida=-18, zona=(4, 10), hito=(18, 0)),
    N("entre_coches", "facil", 1.0, 30, giro=15, salida=14, hueco=6.0, coches=1),
    N("muelle", "facil", 1.5, 60, ancho=6.5, fondo=6),
    N("paralelo", "facil", 1.5, 45, giro=-10, hueco=23, salida=(-12, 0)),
    N("carriles", "facil", 1.0, 40, origen=(4, 0), ancho=10, giros=1),
    N("slalom", "facil", 1.5, 40, paso=17, puertas=3, hueco=7.0),
    N("entre_coches", "media", 1.0, 30, giro=-20, espejo=True, salida=-18, hueco=5.2, coches=2),
    N("muelle", "media", 1.5, 60, espejo=True, giro=10, ancho=5.8, fondo=9, vecinos=True),
    N("enganche", "facil", 1.5, 50, zx=6, detras=True),
    N("remolque_curvas", "facil", 2.5, 95, ancho=11, giros=1),
    N("carriles", "media", 1.5, 45, espejo=True, ancho=9.5, giros=2),
    N("remolque_muelle", "facil", 4.0, 145, ancho=6.5, fondo=8),
    # Map 1, the logistics yard: racks, tighter bays, a car crossing late on.
    N("bahia_abierta", "media", 1.0, 30, giro=90, salida=14, zona=(-6, 12), hito=(-20, -4)),
    N("entre_coches", "media", 1.0, 30, giro=180, salida=-12, hueco=5.0, coches=2),
    N("muelle", "media", 1.5, 60, giro=-90, ancho=5.6, fondo=8, vecinos=True),
    N("paralelo", "facil", 1.5, 45, espejo=True, giro=170, hueco=23, salida=(-20, 20)),
    N("slalom", "media", 1.5, 50, giro=90, paso=16.5, puertas=4, hueco=7.0),
    N("carriles", "media", 1.5, 45, giro=180, ancho=9.0, giros=2),
    N("enganche", "media", 2.5, 85, espejo=True, giro=-90, zx=-4),
    N("remolque_curvas", "media", 2.5, 95, espejo=True, giro=90, ancho=10.5, giros=1),
    N("muelle", "media", 2.0, 60, giro=180, ancho=5.4, fondo=9, vecinos=True, cruce=True),
    N("paralelo", "facil", 1.5, 45, giro=-90, hueco=23, salida=(-4, -15)),
    N("remolque_muelle", "media", 4.0, 145, espejo=True, giro=180, ancho=6.0, fondo=10),
    N("remolque_curvas", "media", 2.5, 95, giro=-90, ancho=10, giros=2),
    # Map 2, the industrial estate: tight zones, narrow lanes, traffic.
    N("entre_coches", "dificil", 1.0, 30, giro=45, salida=16, hueco=4.6, coches=2, cruce=True),
    N("muelle", "dificil", 2.0, 75, giro=90, espejo=True, ancho=5.0, fondo=10, vecinos=True),
    N("paralelo", "facil", 1.5, 45, giro=180, hueco=23, salida=(-16, 10)),
    N("carriles", "dificil", 1.5, 45, giro=-90, ancho=8.5, giros=2),
    N("slalom", "dificil", 1.5, 50, giro=-90, espejo=True, paso=16, puertas=4, hueco=7.0),
    N("enganche", "dificil", 2.5, 80, giro=180, zx=8, cruce=True),
    N("remolque_curvas", "dificil", 2.5, 95, giro=180, ancho=10, giros=2),
    N("muelle", "media", 1.5, 60, giro=-90, espejo=True, ancho=5.6, fondo=9),
    N("carriles", "dificil", 1.5, 45, giro=90, espejo=True, ancho=8.5, giros=2),
    N("remolque_muelle", "media", 4.0, 145, giro=90, ancho=5.6, fondo=12),
    N("slalom", "dificil", 1.5, 50, giro=180, paso=17, puertas=4, hueco=7.0),
    N("remolque_muelle", "media", 4.0, 145, giro=-90, espejo=True, ancho=6.0, fondo=12),
]


# --- placing a layout ---------------------------------------------------------------------------

PARED = ["contenedor", "rack", "bloque"]  # each map's lane-side prop


def colocar(i):
    """Level i's layout in scene coordinates: positions turned, mirrored and moved as its row says."""
    n = NIVELES[i]
    lay = SKILLS[n["skill"]](n["p"], PARED[i // 12])
    g = math.radians(n["giro"])
    ox, oz = n["origen"]
    m = -1 if n["espejo"] else 1

    def pt(x, z):
        x *= m
        return (round(ox + x * math.cos(g) + z * math.sin(g), 3), round(oz - x * math.sin(g) + z * math.cos(g), 3))

    def rumbo(h):
        return (m * h + n["giro"]) % 360

    def pose(t):
        x, z = pt(t[0], t[1])
        return (x, z, rumbo(t[2]))

    out = {"salida": pose(lay["salida"]), "zona": pose(lay["zona"]), "ancla": lay["ancla"],
           "remolque": pose(lay["remolque"]) if lay.get("remolque") else None,
           "props": [], "ruta": []}
    for pr in lay["props"]:
        x, z = pt(pr[1], pr[2])
        out["props"].append((pr[0], x, z, rumbo(pr[3])) + tuple(pr[4:]))
    for seg in lay["ruta"]:
        puntos = [q if q == "Z" else pt(*q) for q in (seg[1] if len(seg) > 1 else [])]
        out["ruta"].append((seg[0], puntos) + tuple(seg[2:]))
    # A crossing car drives the layout's own lap, one that crosses the way the rig takes.
    out["cruce"] = [pt(*q) for q in lay["cruce"]] if n["cruce"] else None
    return out
