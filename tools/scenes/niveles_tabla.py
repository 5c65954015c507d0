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


def valla(x0, z0, x1, z1):
    return [("valla", (x0 + x1) / 2, (z0 + z1) / 2, math.degrees(math.atan2(x1 - x0, z1 - z0)),
             math.hypot(x1 - x0, z1 - z0))]


def coche(x, z, rot=0):
    return [("coche", x, z, rot)]


# Length along its own axis and width across it, per prop kind ("pared" is the map's own lane-side
# prop).
LARGO = {"contenedor": 6.2, "rack": 4.1, "bloque": 3.1, "barrera": 2.05, "coche": 4.6}
ANCHO = {"contenedor": 2.45, "rack": 1.4, "bloque": 3.0}


# --- the skills ---------------------------------------------------------------------------------

def bahia_abierta(p, pared):
    """An open bay past a row of props; a later start stands nose to a wall, so the first move is
    backwards."""
    zx, zz = p["zona"]
    sx = p["salida"]
    props = fila(pared, p["hito"][0], p["hito"][1], p["hito"][0], p["hito"][1] + 12)
    salida, ruta = (sx, -40, 0), [("D", [(sx, -28), "Z"])]
    if p.get("contra_muro"):
        # A wall of props 1 m ahead of the longest cab: back out, then round its end.
        props += fila(pared, sx - 5, -33.9 + ANCHO[pared] / 2, sx + 5, -33.9 + ANCHO[pared] / 2)
        ruta = [("R", [(sx, -44), (sx - 1, -48)]), ("D", [(sx + 5, -44), (sx + 9, -36), (sx + 9, -26), "Z"])]
    return {"salida": salida, "zona": (zx, zz, 0), "ancla": "centro", "props": props, "ruta": ruta}


def entre_coches(p, pared):
    """A bay between parked cars, with a row of props closing its head; a later start faces away
    from it."""
    zx, zz = 0, 14
    hueco = p["hueco"]  # clear width between the cars on either side
    props = []
    for k in range(p["coches"]):
        z = zz - 4 + 6.4 * k
        props += coche(-hueco / 2 - 0.95, z) + coche(hueco / 2 + 0.95, z)
    props += fila(pared, -14, zz + 9, 14, zz + 9)
    sx = p["salida"]
    salida, ruta = (sx, -38, 0), [("D", [(sx, -26), (sx * 0.35, -10), (0, -2), "Z"])]
    if p.get("de_espaldas"):
        # Facing away from the bay: a wide loop round towards the middle first.
        giro = 1 if sx < 0 else -1
        salida = (sx, -34, 180)
        ruta = [("D", [(sx, -40), (sx + giro * 4, -47), (sx + giro * 11, -48), (sx + giro * 15, -42),
                       (sx + giro * 15, -32), (0, -2), "Z"])]
    return {"salida": salida, "zona": (zx, zz, 0), "ancla": "centro", "props": props,
            "cruce": [(-34, -22), (30, -22), (35, -18), (35, -14), (30, -10), (-34, -10), (-39, -14), (-39, -18)],
            "ruta": ruta}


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
    """Parallel parking along a quay of props, between two parked cars: in from the lane beside,
    forwards into a long gap; into a shorter one the way a driver does it, past it and back in."""
    borde = 12.0  # inner face of the quay
    hueco = p["hueco"]  # clear length between the parked cars
    zz = 12
    atras, delante = zz - hueco / 2 - 2.3, zz + hueco / 2 + 2.3  # the parked cars' centres
    props = fila(pared, borde + 1.3, atras - 8, borde + 1.3, delante + 12)
    zx = borde - 1.0 - 1.9
    carril = zx - 3.0
    props += coche(borde - 2.0, atras) + coche(borde - 2.0, delante)
    sx, sh = p.get("salida", (-12, 0))
    aproximacion = [(-10, -30), (carril - 2, atras - 20), (carril, atras - 12)]
    if p.get("marcha_atras"):
        ruta = [("D", aproximacion + [(carril, delante + 4), (carril - 0.3, delante + 8)]),
                ("R", [(carril, delante + 4.5), (carril + 0.4, delante + 1.5), (zx - 0.6, zz + 4.5), "Z"], 2)]
    else:
        ruta = [("D", aproximacion + [(carril, atras + 0.5), (zx, atras + 9.5), "Z"], 2)]
    return {"salida": (sx, -40, sh), "zona": (zx, zz, 0), "ancla": "centro", "props": props,
            "cruce": [(-30, -26), (-2, -26), (3, -22), (3, -18), (-2, -14), (-30, -14), (-35, -18), (-35, -22)],
            "ruta": ruta}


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
            # Across the lane's mouth, and back round behind the start.
            "cruce": [(-30, -37), (30, -37), (34, -40), (34, -49), (30, -52), (-30, -52), (-34, -49), (-34, -40)],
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
    # Beside the start, standing straight or at an angle (turned towards the start: positive).
    tx, tz, th = 12, -14, p.get("angulo", 0)
    eje = lambda d: (tx + math.sin(math.radians(th)) * d, tz + math.cos(math.radians(th)) * d)
    return {"salida": (0, -40, 0), "zona": (p["zx"], 40, 0), "ancla": "centro", "props": props,
            "cruce": [(-20, 22), (26, 22), (31, 25), (31, 29), (26, 32), (-20, 32), (-25, 29), (-25, 25)],
            "remolque": (tx, tz, th),
            "ruta": [("D", [(0, -28), (2, -12), eje(12), eje(20), eje(26)]), ("A",),
                     ("D", [(12, 22), (p["zx"], 30), "Z"])]}


def remolque_curvas(p, pared):
    """Couple, then tow the trailer up a lane and round a turn into a bay past its end; with two
    turns the lane bends on round a second corner and back down to a bay inside it."""
    tx, tz = -30, -26
    w = p["ancho"]
    h = w / 2 + 1.3
    props = fila(pared, -30 - h, 6, -30 - h, 30 + h) + fila(pared, -30 + h, 6, -30 + h, 30 - h)
    ruta = [(-30, 12), (-30, 22), (-27, 28), (-20, 30), (-6, 30)]
    if p["giros"] == 2:
        # Lane C south along x = 20, its bay well down it: the rig comes out of the second turn
        # straight before it reaches the bay.
        props += fila(pared, -30 - h, 30 + h, 20 + h, 30 + h) + fila(pared, -30 + h, 30 - h, 20 - h, 30 - h)
        props += fila(pared, 20 + h, 30 + h, 20 + h, -24) + fila(pared, 20 - h, 30 - h, 20 - h, -24)
        zona = (20, -11, 180)
        # Out of the second turn first: the rig then lines up down the lane with the bay ahead.
        tramos = [("D", ruta + [(6, 30), (13, 29), (18, 25.5), (20, 18), (20, 12)]), ("D", ["Z"], 10)]
    else:
        props += fila(pared, -30 - h, 30 + h, 10, 30 + h) + fila(pared, -30 + h, 30 - h, 10, 30 - h)
        zona = (26, 30, 90)
        tramos = [("D", ruta + [(6, 30), "Z"])]
    return {"salida": (-40, -44, 0), "zona": zona, "ancla": "centro", "props": props,
            "cruce": [(-56, -6), (-8, -6), (-4, -3), (-4, 1), (-8, 4), (-56, 4), (-60, 1), (-60, -3)],
            "remolque": (tx, tz, 0),
            "ruta": [("D", [(-40, -32), (-39, -20), (-34, -12), (-30, -6), (-30, 0)]), ("A",)] + tramos}


def remolque_muelle(p, pared):
    """Couple, pull forward off the trailer's line, then reverse the rig straight into a dock; the
    last one has cars parked on past its sides."""
    ancho = p["ancho"]
    dx, dz = -8, -30  # the dock's back wall
    props = muro(dx - ancho / 2 - 1, dz - 0.7, dx + ancho / 2 + 1, dz - 0.7)
    for s in (-1, 1):
        props += fila(pared, dx + s * (ancho / 2 + 1.3), dz, dx + s * (ancho / 2 + 1.3), dz + p["fondo"])
        if p.get("vecinos"):
            # Cars parked on past the dock's sides: the straight run back is longer and as narrow.
            props += coche(dx + s * (ancho / 2 + 1.2), dz + p["fondo"] + 3.2, 0)
    tx, tz = 10, -24
    return {"salida": (2, -44, 0), "zona": (dx, dz, 0), "ancla": "fondo", "props": props,
            "cruce": [(-30, 6), (20, 6), (25, 10), (25, 14), (20, 18), (-30, 18), (-35, 14), (-35, 10)],
            "remolque": (tx, tz, 0),
            "ruta": [("D", [(2, -32), (3, -20), (6, -12), (10, -4), (10, 0)]), ("A",),
                     ("D", [(10, 10), (4, 20), (-6, 28), (-8, 36), (-8, 44)]),
                     ("R", [(-8, 30), (-8, 10), "Z"])]}


def puerta(p, pared):
    """A bay inside a fenced pen, reached only through a gate in its near side: line up with the
    gate, then swing across to the bay."""
    g, gx, zx = p["puerta"], p["gx"], p["zx"]
    x0, x1, z0, z1 = -17, 17, -4, 44
    props = valla(x0, z0, gx - g / 2 - 0.6, z0) + valla(gx + g / 2 + 0.6, z0, x1, z0)
    props += valla(x0, z0, x0, z1) + valla(x1, z0, x1, z1) + valla(x0, z1, x1, z1)
    # The gate's posts, across the fence line so the gap reads from the start.
    props += [("barrera", gx - g / 2 - 0.3, z0, 0), ("barrera", gx + g / 2 + 0.3, z0, 0)]
    props += fila(pared, x0 + 3, z1 + 1.5 + ANCHO[pared] / 2, x1 - 3, z1 + 1.5 + ANCHO[pared] / 2)
    sx = p.get("salida", 0)
    medio = (gx + zx) / 2
    return {"salida": (sx, -34, 0), "zona": (zx, 32, 0), "ancla": "centro", "props": props,
            "cruce": [(-40, -14), (36, -14), (40, -11), (40, -7), (36, -10), (-40, -10), (-44, -7), (-44, -11)],
            "ruta": [("D", [(sx, -26), (gx, -14), (gx, -8), (gx, 2), (medio, 11), (zx, 19), "Z"], 8)]}


def atras_coches(p, pared):
    """Reverse 90 degrees off a lane into a bay of a car park, between parked cars, with a row of
    props at its head; later ones with cars parked across the lane too."""
    zx, zz = 0, 30
    hueco = p["hueco"]  # clear width between the cars on either side
    props = fila(pared, -16, zz + 0.4 + ANCHO[pared] / 2, 16, zz + 0.4 + ANCHO[pared] / 2)
    for k in range(p["coches"]):
        for s in (-1, 1):
            for fila_ in range(p.get("fondo", 1)):
                props += coche(s * (hueco / 2 + 0.9 + 2.9 * k), zz - 2.6 - 5.0 * fila_, 0)
    if p.get("enfrente") is not None:
        # Cars parked nose-out across the lane: the swing of the cab has less room.
        for x in (-26, -23.1, -8, -5.1, 6, 8.9):
            props += coche(x, p["enfrente"], 180)
    return {"salida": (44, 4, 270), "zona": (zx, zz, 180), "ancla": "fondo", "props": props,
            "cruce": [(8, -14), (8, 14), (12, 18), (18, 18), (22, 14), (22, -14), (18, -18), (12, -18)],
            "ruta": [("D", [(30, 6), (10, 6), (-12, 6), (-20, 7)]),
                     ("R", [(-12, 8), (-4, 11), (-0.4, 16), "Z"])]}


def callejon(p, pared):
    """A dead-end lane too narrow to turn in, with a short arm off one side near its end: drive in,
    back the rig round into the arm, and come out forward to park facing the way in."""
    w, a = p["ancho"], p["brazo"]  # lane width; the arm's width along the lane
    t = ANCHO[pared]
    za, largo = 30, 14  # the arm's centre line and its length off the lane
    sur, norte = za - a / 2, za + a / 2  # the arm's near and far sides
    fin = za + 14  # the lane's closed end: room for the longest cab ahead of the turn
    este = w / 2 + largo  # the arm's end
    props = fila(pared, -w / 2 - t / 2, -30, -w / 2 - t / 2, fin + t)     # west side, into the corner
    props += fila(pared, -w / 2, fin + t / 2, w / 2 + t, fin + t / 2)    # the lane's closed end
    props += fila(pared, w / 2 + t / 2, -30, w / 2 + t / 2, sur - t)     # east side, up to the arm
    props += fila(pared, w / 2 + t / 2, norte, w / 2 + t / 2, fin)       # east side, past the arm
    props += fila(pared, w / 2, sur - t / 2, este + t, sur - t / 2)      # the arm's near side
    props += fila(pared, w / 2 + t, norte + t / 2, este + t, norte + t / 2)  # the arm's far side
    props += fila(pared, este + t / 2, sur, este + t / 2, norte)         # the arm's end
    return {"salida": (0, -42, 0), "zona": (0, p.get("zona_z", 0), 180), "ancla": "centro", "props": props,
            # Up the lane's right-hand side, so the cab has room to swing wide as the rear goes back
            # into the arm.
            "ruta": [("D", [(0, -30), (0, 8), (1.5, 18), (1.5, za + 3)]),
                     ("R", [(1.7, za + 3), (3.5, za + 0.5), (6, za - 1.8), (9, za - 2), (13, za - 2)]),
                     ("D", [(10, za - 2), (7, za - 2), (2.8, za - 3.8), (1, za - 8), (0, za - 14), "Z"])]}


SKILLS = {f.__name__: f for f in (bahia_abierta, entre_coches, muelle, paralelo, carriles, slalom, enganche,
                                  remolque_curvas, remolque_muelle, puerta, atras_coches, callejon)}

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
    "puerta": "through a gate into a fenced bay",
    "atras_coches": "reverse into a bay between cars",
    "callejon": "turning round in a dead end",
}


def N(skill, clase, limite, objetivo, origen=(0, 0), giro=0, espejo=False, cruce=None, **p):
    return {"skill": skill, "clase": clase, "limite": limite, "objetivo": objetivo, "origen": origen,
            "giro": giro, "espejo": espejo, "cruce": cruce, "p": p}



NIVELES = [
    # Map 0, the port: generous zones, containers; its own skill is the fenced bay behind a gate.
    N("bahia_abierta", "facil", 1.0, 30, salida=-18, zona=(4, 10), hito=(18, 0)),
    N("entre_coches", "facil", 1.0, 30, giro=15, salida=14, hueco=6.0, coches=1),
    N("muelle", "facil", 1.5, 60, ancho=6.5, fondo=6),
    N("paralelo", "facil", 1.5, 45, giro=-10, hueco=23, salida=(-12, 0)),
    N("carriles", "facil", 1.0, 40, origen=(4, 0), ancho=10, giros=1),
    N("slalom", "facil", 1.5, 40, paso=17, puertas=3, hueco=7.0),
    N("puerta", "facil", 1.5, 50, giro=-15, puerta=8.0, gx=-6, zx=5),
    N("muelle", "media", 1.5, 60, espejo=True, giro=10, ancho=5.8, fondo=9, vecinos=True),
    N("enganche", "facil", 1.5, 50, zx=6, detras=True),
    N("remolque_curvas", "facil", 2.5, 95, ancho=11, giros=1),
    N("puerta", "media", 1.5, 55, giro=20, espejo=True, cruce=True, puerta=6.5, gx=-8, zx=6, salida=6),
    N("remolque_muelle", "facil", 4.0, 145, ancho=6.5, fondo=8),
    # Map 1, the logistics yard: racks, tighter bays, cars crossing; its own skill is backing into
    # a car park's bay.
    N("bahia_abierta", "media", 1.0, 40, giro=90, salida=14, zona=(-6, 12), hito=(-20, -4), contra_muro=True),
    N("entre_coches", "media", 1.0, 40, giro=180, salida=-12, hueco=5.0, coches=2, de_espaldas=True),
    N("atras_coches", "facil", 1.5, 60, giro=-90, hueco=5.6, coches=2),
    N("paralelo", "media", 1.5, 55, espejo=True, giro=170, hueco=20, marcha_atras=True, salida=(-20, 20)),
    N("slalom", "media", 1.5, 50, giro=90, paso=16.5, puertas=4, hueco=6.5),
    N("carriles", "media", 1.5, 45, giro=180, ancho=9.0, giros=2),
    N("enganche", "media", 2.5, 85, espejo=True, giro=-90, zx=-4),
    N("remolque_curvas", "media", 2.5, 95, espejo=True, giro=90, ancho=10.5, giros=1),
    N("muelle", "media", 2.0, 60, giro=180, ancho=5.4, fondo=9, vecinos=True, cruce=True),
    N("atras_coches", "media", 1.5, 60, espejo=True, giro=-90, hueco=4.8, coches=2, fondo=2, enfrente=-5),
    N("remolque_muelle", "media", 4.0, 145, espejo=True, giro=180, ancho=6.0, fondo=10),
    N("remolque_curvas", "media", 3.0, 115, giro=-90, ancho=11, giros=2),
    # Map 2, the industrial estate: tight zones, narrow lanes, traffic; its own skill is turning
    # the rig round at the end of a dead-end lane.
    N("entre_coches", "dificil", 1.0, 30, giro=45, salida=16, hueco=4.6, coches=2, cruce=True),
    N("muelle", "dificil", 2.0, 75, giro=90, espejo=True, ancho=5.0, fondo=10, vecinos=True),
    N("paralelo", "dificil", 1.5, 50, giro=180, hueco=18, marcha_atras=True, salida=(-16, 10), cruce=True),
    N("carriles", "dificil", 1.5, 45, giro=-90, ancho=8.5, giros=2),
    N("slalom", "dificil", 1.5, 50, giro=-90, espejo=True, cruce=True, paso=16, puertas=4, hueco=7.0),
    N("enganche", "dificil", 2.5, 80, giro=180, zx=8, angulo=-25, cruce=True),
    N("callejon", "media", 2.0, 65, giro=90, ancho=11, brazo=13),
    N("remolque_curvas", "dificil", 3.0, 115, giro=180, ancho=10, giros=2),
    N("callejon", "dificil", 1.5, 62, giro=-90, espejo=True, ancho=10, brazo=12),
    N("remolque_muelle", "dificil", 4.0, 145, giro=90, ancho=5.8, fondo=11),
    N("slalom", "dificil", 1.5, 55, giro=180, paso=16, puertas=5, hueco=7.0),
    N("remolque_muelle", "dificil", 4.0, 150, giro=-90, espejo=True, ancho=5.5, fondo=12, vecinos=True),
]


def _sin_repetir():
    """A skill may come back, but never at the same tightness: turned or moved it plays the same."""
    vistos = {}
    for i, n in enumerate(NIVELES):
        clave = (n["skill"], n["clase"], n["cruce"], tuple(sorted(n["p"].items())))
        if clave in vistos:
            raise ValueError(f"level {i} repeats level {vistos[clave]}: same skill at the same tightness")
        vistos[clave] = i


_sin_repetir()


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
