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
    salida, ruta = (sx, -40, 0), [("D", [(sx, -28), "Z"]) + ((p["recta"],) if "recta" in p else ())]
    if p.get("contra_muro"):
        # A wall of props 1 m ahead of the longest cab: back out, then round its end.
        props += fila(pared, sx - 5, -33.9 + ANCHO[pared] / 2, sx + 5, -33.9 + ANCHO[pared] / 2)
        ruta = [("R", [(sx, -44), (sx - 1, -48)]), ("D", [(sx + 5, -44), (sx + 9, -36), (sx + 9, -26), "Z"])]
    return {"salida": salida, "zona": (zx, zz, 0), "ancla": "centro", "props": props, "ruta": ruta}


def entre_coches(p, pared):
    """A bay between parked cars, with a row of props closing its head; a later start faces away
    from it, and later ones back in, from afar or from past its open head."""
    zx, zz = 0, p.get("fondo", 14)
    hueco = p["hueco"]  # clear width between the cars on either side
    props = []
    for k in range(p["coches"]):
        z = zz - 4 + 6.4 * k
        props += coche(-hueco / 2 - 0.95, z) + coche(hueco / 2 + 0.95, z)
    sx = p["salida"]
    salida, ruta = (sx, -38, 0), [("D", [(sx, -26), (sx * 0.35, -10), (0, -2), "Z"])]
    zona = (zx, zz, 0)
    if p.get("de_espaldas") and p.get("marcha_atras"):
        # Facing away from the bay, which faces the same way: a long way back, and across, into it.
        salida = (sx, -34, 180)
        zona = (zx, zz, 180)
        ruta = [("R", [(sx, -30), (sx * 0.5, -23), (sx * 0.1, -15), (0, -9), "Z"])]
        props += fila(pared, -14, zz + 9, 14, zz + 9)
    elif p.get("marcha_atras"):
        # Open at its head: the start stands on past it, off to one side, and the rig backs down
        # into the bay between the cars.
        arriba = zz + 6.4 * p["coches"] + 26
        salida, ruta = (sx, arriba, 0), [("R", [(sx, arriba - 6), (sx * 0.5, arriba - 13), "Z"])]
    else:
        props += fila(pared, -14, zz + 9, 14, zz + 9)
    if p.get("de_espaldas") and not p.get("marcha_atras"):
        # Facing away from the bay: a wide loop round towards the middle first.
        giro = 1 if sx < 0 else -1
        salida = (sx, -34, 180)
        ruta = [("D", [(sx, -40), (sx + giro * 4, -47), (sx + giro * 11, -48), (sx + giro * 15, -42),
                       (sx + giro * 15, -32), (0, -2), "Z"])]
    cruce = [(-34, -22), (30, -22), (35, -18), (35, -14), (30, -10), (-34, -10), (-39, -14), (-39, -18)]
    if p.get("marcha_atras") and not p.get("de_espaldas"):
        # Across the way back to the bay once, and round beyond the rig's nose.
        cruce = [(-26, arriba - 11), (30, arriba - 11), (34, arriba - 7), (34, arriba + 5), (30, arriba + 9),
                 (-36, arriba + 9), (-40, arriba + 5), (-40, arriba - 7), (-36, arriba - 11)]
    return {"salida": salida, "zona": zona, "ancla": "centro", "props": props, "cruce": cruce, "ruta": ruta}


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
        if p.get("cierre"):
            # The lane ends in a wall of props just past the bay.
            props += fila(pared, 36 + ANCHO[pared] / 2, -h, 36 + ANCHO[pared] / 2, h)
        ruta += [(10, 0), "Z"]
    if p.get("marcha_atras"):
        # The other way and backwards: from lane B, the tail round the turn and down lane A into a
        # bay near its mouth.
        return {"salida": (14, 0, 90), "zona": (-30, -28, 0), "ancla": "centro", "props": props,
                "ruta": [("R", [(6, 0), (-14, 0), (-22, 0), (-27.7, -2.3), (-30, -8), (-30, -14), "Z"])]}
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
    out = {"salida": (0, -44, 0), "zona": (0, zz, 0), "ancla": "centro", "props": props,
           # Across the lane's mouth, and back round behind the start.
           "cruce": [(-30, -37), (30, -37), (34, -40), (34, -49), (30, -52), (-30, -52), (-34, -49), (-34, -40)],
           "ruta": [("D", ruta + [(0, zz - 12), "Z"])]}
    if p.get("marcha_atras"):
        # Backwards through the gates: the start past the last one, facing on, the bay outside the
        # lane's mouth.
        arriba = -26 + (n - 1) * paso + 14
        atras = [(0, arriba - 6)]
        for j in reversed(range(n)):
            z = -26 + j * paso
            lado = 1 if j % 2 == 0 else -1
            # A little inside the gap's middle: backing, the cab swings out towards the lane's side.
            atras += [(lado * (centro - 0.8), z + 4), (lado * (centro - 0.8), z - 2)]
        out.update(salida=(0, arriba, 0), zona=(0, -53, 0), cruce=[], ruta=[("R", atras + ["Z"])])
    return out


def enganche(p, pared):
    """Couple the trailer, then park the rig ahead. The first lesson leaves it straight behind the
    start; later ones beside it, to be lined up first."""
    props = fila(pared, -8, 58, 8, 58)
    if p.get("detras"):
        # The coupling point 2 m behind the longest truck's hitch.
        return {"salida": (0, -40, 0), "zona": (p["zx"], 40, 0), "ancla": "centro", "props": props,
                "remolque": (0, -52.8, 0), "remolque_detras": True,
                "cruce": [(-20, 22), (26, 22), (31, 25), (31, 29), (26, 32), (-20, 32), (-25, 29), (-25, 25)],
                "ruta": [("A",), ("D", [(0, -22), (p["zx"], 14), "Z"])]}
    # Beside the start, standing straight or at an angle (turned towards the start: positive).
    tx, tz, th = 12, -14, p.get("angulo", 0)
    eje = lambda d: (tx + math.sin(math.radians(th)) * d, tz + math.cos(math.radians(th)) * d)
    return {"salida": (0, -40, 0), "zona": (p["zx"], 40, 0), "ancla": "centro", "props": props,
            # Across the towed rig's way once, and back beyond the bay's head: a rig that waits for
            # the car stands clear of the lap's other side. It sets off just short of the way, so a
            # lap later it crosses as the towed rig comes up to it.
            "cruce": [(-2, 18), (30, 18), (34, 22), (34, 62), (30, 66), (-24, 66), (-28, 62), (-28, 22), (-24, 18)],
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
        zona = (20, p.get("bahia", -11), 180)
        # Out of the second turn first: the rig then lines up down the lane with the bay ahead.
        tramos = [("D", ruta + [(8, 30), (15, 30), (19.5, 26), (20.5, 18), (20, 12)]), ("D", ["Z"], 10)]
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
    out = {"salida": (sx, -34, 0), "zona": (zx, 32, 0), "ancla": "centro", "props": props,
           "cruce": [(-40, -14), (36, -14), (40, -11), (40, -7), (36, -10), (-40, -10), (-44, -7), (-44, -11)],
           "ruta": [("D", [(sx, -26), (gx, -14), (gx, -8), (gx, 2), (medio, 11), (zx, 19), "Z"], 8)]}
    if p.get("bahia") and p.get("junto_puerta"):
        # The dock against the gate's own fence, beside it: in, up past it, and straight back down.
        b, dx = p["bahia"], p["junto_puerta"]
        for lado in (-1, 1):
            props += valla(dx + lado * (b / 2 + 0.15), z0, dx + lado * (b / 2 + 0.15), z0 + 7)
        out.update(zona=(dx, z0 + 0.5, 0), ancla="fondo",
                   ruta=[("D", [(sx, -26), (gx, -14), (gx, -8), (gx, 2), (gx + 3, 12), (dx - 0.5, 20), (dx, 24), (dx, 32)]),
                         ("R", ["Z"])])
    elif p.get("bahia"):
        # The bay a dock against the pen's far side, between two short fences: in through the gate,
        # up past the dock, and back round into it.
        zb, b = 14, p["bahia"]
        for lado in (-1, 1):
            props += valla(x1 - 7, zb + lado * (b / 2 + 0.15), x1, zb + lado * (b / 2 + 0.15))
        carril = x1 - 24.5
        out.update(zona=(x1 - 0.5, zb, 270), ancla="fondo",
                   ruta=[("D", [(sx, -26), (gx, -14), (gx, -8), (gx, 2), (carril, zb - 6), (carril, zb + 12), (carril + 1, zb + 20)]),
                         ("R", [(carril + 2, zb + 12), (carril + 5, zb + 4), (carril + 10, zb + 0.4), "Z"])])
    return out


def atras_coches(p, pared):
    """Reverse 90 degrees off a lane into a bay of a car park, between parked cars, with a row of
    props at its head; later ones with cars parked across the lane too."""
    zx, zz = 0, 30
    hueco = p["hueco"]  # clear width between the cars on either side
    cabeza = zz + p.get("cabeza", 0.4) + ANCHO[pared] / 2  # the row closing the bays' heads
    props = fila(pared, -16, cabeza, 16, cabeza)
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


def vuelta_remolque(p, pared):
    """Couple the trailer behind, tow it up a lane too narrow to turn the rig in, back the trailer
    round into a side road off its right, and come out forward, the other way, to a bay down the
    lane: a three-point turn with the trailer."""
    w, a, largo = p["ancho"], p["brazo"], p["largo"]  # the lane's width; the side road's width and length
    t = ANCHO[pared]
    za = 30  # the side road's centre line
    sur, norte = za - a / 2, za + a / 2
    fin = za + 38  # the lane's closed end: room for the whole rig past the side road
    este = w / 2 + largo
    props = fila(pared, -w / 2 - t / 2, -28, -w / 2 - t / 2, fin + t)     # west side, into the corner
    props += fila(pared, -w / 2, fin + t / 2, w / 2 + t, fin + t / 2)    # the lane's closed end
    props += fila(pared, w / 2 + t / 2, -28, w / 2 + t / 2, sur - t)     # east side, up to the side road
    props += fila(pared, w / 2 + t / 2, norte, w / 2 + t / 2, fin)       # east side, past it
    props += fila(pared, w / 2, sur - t / 2, este + t, sur - t / 2)      # the side road's near side
    props += fila(pared, w / 2 + t, norte + t / 2, este + t, norte + t / 2)  # its far side
    props += fila(pared, este + t / 2, sur, este + t / 2, norte)         # its end
    x0 = -w / 2 + 5  # up the lane's far side, with room for the cab to swing out as the trailer goes in
    r = 13  # the trailer's axle round the corner: wide enough for the semi-trailer
    arco = [(x0 + r - r * math.cos(math.radians(g)), za + r - r * math.sin(math.radians(g))) for g in (15, 35, 55, 75)]
    # Out of the side road, the truck's rear axle round a 10 m turn into the lane.
    cx, cz = w / 2 + 5.5, za - 10
    salida = [(cx + 10 * math.cos(math.radians(g)), cz + 10 * math.sin(math.radians(g))) for g in (105, 125, 145, 165, 180)]
    # The shortcut the lane forbids: a U-turn in one go, the rear axle's circle as wide as the lane
    # allows with room for the cab to swing out beyond it.
    cz, r_u = za - 6, (w / 2 - 3.5 - x0) / 2
    vuelta = [(x0 + r_u - r_u * math.cos(math.radians(g)), cz + r_u * math.sin(math.radians(g))) for g in range(0, 181, 30)]
    return {"salida": (0, -40, 0), "zona": (0, p.get("zona_z", -16), 180), "ancla": "centro", "props": props,
            "remolque": (0, -52.8, 0), "remolque_detras": True,
            "atajo": [("A",), ("D", [(0, -24), (x0, -4)] + vuelta + [(x0 + 2 * r_u, cz - 4)]),
                      ("D", [(x0 + 2 * r_u, cz - 10), "Z"])],
            "ruta": [("A",),
                     ("D", [(0, -24), (x0, -4), (x0, za + 8), (x0, za + 27)]),
                     ("R", [(x0, za + r + 4), (x0, za + r)] + arco + [(x0 + r, za), (w / 2 + 6, za), (w / 2 + 14, za)]),
                     ("D", salida + [(cx - 10, cz - 6), "Z"])]}


def camion(x, z, largo=12.0):
    """A truck standing in a dock, its rear at z + largo / 2 against the wall behind it."""
    return [("camion", x, z, 0, largo)]


def entre_camiones(p, pared):
    """Reverse 90 degrees off the yard's lane into a loading dock of a shed, between two trucks
    standing in the docks either side: their bodies are the bay's walls, as long as a rig."""
    zx, zz = 0, 30
    ancho = p["ancho"]  # clear width between the parked trucks
    props = muro(-ancho / 2 - 12, zz + 0.7, ancho / 2 + 12, zz + 0.7)  # the shed's wall
    for s in (-1, 1):
        props += camion(s * (ancho / 2 + 1.3), zz - 6.2)
        if p.get("dos"):
            props += camion(s * (ancho / 2 + 1.3 + 2.6 + ancho), zz - 6.2)
    lane = p.get("carril", 6)
    return {"salida": (-44, lane - 2, 90), "zona": (zx, zz, 180), "ancla": "fondo", "props": props,
            "ruta": [("D", [(-30, lane), (-10, lane), (12, lane), (20, lane + 1)]),
                     ("R", [(12, lane + 2), (4, lane + 5), (0.4, lane + 10), "Z"])]}


def rampa(p, pared):
    """Reverse 90 degrees off a lane up a gentle ramp onto a loading bay against the dock's edge."""
    zx, zz = 0, 30
    ancho, largo, alto = p["ancho"], p["largo"], p["alto"]
    props = muro(-ancho / 2 - 1, zz + 0.7, ancho / 2 + 1, zz + 0.7)
    for s in (-1, 1):
        props += fila(pared, s * (ancho / 2 + ANCHO[pared] / 2), zz, s * (ancho / 2 + ANCHO[pared] / 2), zz - largo)
    props += [("rampa", 0, zz - largo / 2, 0, largo, alto, ancho)]
    pendiente = math.degrees(math.atan2(alto, largo))
    return {"salida": (-44, -2, 90), "zona": (zx, zz, 180), "ancla": "fondo", "props": props,
            "rampa": (alto, round(pendiente, 3)),
            "ruta": [("D", [(-30, 0), (-10, 0), (12, 0), (20, 1)]),
                     ("R", [(12, 2), (4, 5), (0.4, 10), "Z"])]}


def rotonda(p, pared):
    """Into a roundabout with a car going round it, once round its island and out by the third exit
    (the one on the left), then forward into a bay along that arm."""
    isla, ro = p["isla"], p["exterior"]  # the island's radius; the ring's outer edge
    t = ANCHO[pared]
    props = []
    # The island: eight walls round its middle.
    for k in range(8):
        a0, a1 = math.radians(22.5 + 45 * k), math.radians(67.5 + 45 * k)
        props += muro(isla * math.cos(a0), isla * math.sin(a0), isla * math.cos(a1), isla * math.sin(a1))
    # The outer edge: eight sides, the south (the way in) and west (the way out) ones open to their
    # arms; the arms' sides run out from the openings' ends.
    r = ro + t / 2
    for k in range(8):
        a0, a1 = math.radians(-22.5 + 45 * k), math.radians(22.5 + 45 * k)
        if k in (4, 6):  # west, south
            continue
        props += fila(pared, r * math.cos(a0), r * math.sin(a0), r * math.cos(a1), r * math.sin(a1))
    c, s_ = r * math.cos(math.radians(22.5)), r * math.sin(math.radians(22.5))
    props += fila(pared, -s_, -c, -s_, -c - 34) + fila(pared, s_, -c, s_, -c - 34)      # south arm
    props += fila(pared, -c, -s_, -c - 40, -s_) + fila(pared, -c, s_, -c - 40, s_)      # west arm
    carril = isla + 3.2  # the rear axle's way round, near the island: the cab swings out
    anillo = [(carril * math.cos(math.radians(a)), carril * math.sin(math.radians(a)))
              for a in range(-60, 181, 30)]
    zona = (-c - 22, 0, 270)
    return {"salida": (2, -c - 30, 0), "zona": zona, "ancla": "centro", "props": props,
            # The car goes round the ring the same way as the rig.
            "cruce": [((ro - 2) * math.cos(math.radians(a)), (ro - 2) * math.sin(math.radians(a)))
                      for a in range(-90, 270, 30)],
            "ruta": [("D", [(2, -c - 18), (2.5, -c - 4)] + anillo[1:] + [(-carril - 2, 1.5), (-c - 4, 0.5), "Z"])]}


def esquina_callejon(p, pared):
    """Past the mouth of a narrow alley off a street, then back the truck round the corner into it:
    the alley's walls start at the street's edge, and the street's far side limits the cab's swing."""
    w, calle = p["ancho"], p["calle"]  # the alley's and the street's clear widths
    t = ANCHO[pared]
    n = calle / 2  # the street's north edge, where the alley opens
    props = fila(pared, -50, -n - t / 2, 50, -n - t / 2)                       # the street's far side
    props += fila(pared, -50, n + t / 2, -w / 2, n + t / 2) + fila(pared, w / 2, n + t / 2, 50, n + t / 2)
    props += fila(pared, -w / 2 - t / 2, n + t, -w / 2 - t / 2, n + 34)      # the alley's sides
    props += fila(pared, w / 2 + t / 2, n + t, w / 2 + t / 2, n + 34)
    props += fila(pared, -w / 2, n + 34 + t / 2, w / 2, n + 34 + t / 2)       # its closed end
    zz = n + p["fondo"]
    return {"salida": (44, -1.5, 270), "zona": (0, zz, 180), "ancla": "centro", "props": props,
            "ruta": [("D", [(30, -1), (10, -1), (-8, -1), (-18, 0)]),
                     ("R", [(-10, 1), (-3.5, n - 2), (-0.4, n + 3), "Z"])]}


def puerta_remolque(p, pared):
    """Couple the trailer behind, then tow it through a gate in a fence, off the line it stands on,
    to a bay in the pen beyond."""
    g, gx = p["puerta"], p["gx"]
    x0, x1, z0, z1 = -16, 16, -4, 52
    props = valla(x0, z0, gx - g / 2 - 0.6, z0) + valla(gx + g / 2 + 0.6, z0, x1, z0)
    props += valla(x0, z0, x0, z1) + valla(x1, z0, x1, z1) + valla(x0, z1, x1, z1)
    props += [("barrera", gx - g / 2 - 0.3, z0, 0), ("barrera", gx + g / 2 + 0.3, z0, 0)]
    return {"salida": (0, -40, 0), "zona": (gx, 34, 0), "ancla": "centro", "props": props,
            "remolque": (0, -52.8, 0), "remolque_detras": True,
            "cruce": [(-40, -14), (36, -14), (40, -11), (40, -7), (36, -10), (-40, -10), (-44, -7), (-44, -11)],
            "ruta": [("A",), ("D", [(0, -24), (gx * 0.5, -17), (gx, -10), (gx, 0), (gx, 10), "Z"], 6)]}


def paralelo_remolque(p, pared):
    """Couple the trailer behind, then parallel park the rig forwards into a long gap between two
    parked cars along a quay: one shallow S in, the trailer following."""
    borde = 12.0
    hueco = p["hueco"]
    zz = 20
    atras, delante = zz - hueco / 2 - 2.3, zz + hueco / 2 + 2.3
    props = fila(pared, borde + 1.3, atras - 8, borde + 1.3, delante + 12)
    zx = borde - 1.0 - 1.9
    carril = zx - 3.2
    props += coche(borde - 2.0, atras) + coche(borde - 2.0, delante)
    return {"salida": (carril, -40, 0), "zona": (zx, zz, 0), "ancla": "centro", "props": props,
            "remolque": (carril, -52.8, 0), "remolque_detras": True,
            "ruta": [("A",), ("D", [(carril, -24), (carril, atras - 6), (zx, atras + 8), "Z"], 16)]}


SKILLS = {f.__name__: f for f in (bahia_abierta, entre_coches, muelle, paralelo, carriles, slalom, enganche,
                                  remolque_curvas, remolque_muelle, puerta, atras_coches, callejon,
                                  entre_camiones, rampa, rotonda, esquina_callejon, puerta_remolque,
                                  paralelo_remolque, vuelta_remolque)}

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
    "entre_camiones": "docking between two parked trucks",
    "rampa": "backing onto a loading bay on a ramp",
    "rotonda": "round a roundabout with traffic",
    "esquina_callejon": "reversing round a corner into an alley",
    "puerta_remolque": "threading a gate with the trailer",
    "paralelo_remolque": "parallel parking with a trailer",
    "vuelta_remolque": "three-point turn with a trailer",
}


def N(skill, clase, cuidado, origen=(0, 0), giro=0, espejo=False, cruce=None, atras=0, **p):
    """One level: its skill and tightness, placed by origin, turn and mirror; `atras` moves the start
    that many metres further back along its heading. `cuidado` is the careful drive's time in seconds:
    the slowest truck's, driven by the project's autopilot along the level's route."""
    return {"skill": skill, "clase": clase, "cuidado": cuidado, "origen": origen, "giro": giro,
            "espejo": espejo, "cruce": cruce, "atras": atras, "p": p}


NIVELES = [
    # Map 0, the port: generous zones, containers; its own skills are the fenced bay behind a gate
    # and docking between the trucks at a shed.
    N("bahia_abierta", "facil", 23.4, salida=-18, zona=(4, 10), hito=(18, 0)),
    N("entre_coches", "facil", 22.2, giro=15, salida=14, hueco=6.0, coches=1),
    N("slalom", "facil", 34.3, paso=17, puertas=3, hueco=7.0),
    N("muelle", "facil", 57.1, ancho=6.5, fondo=6, atras=23),
    N("paralelo", "facil", 47.8, giro=-10, hueco=23, marcha_atras=True, salida=(-12, 0), atras=6),
    N("carriles", "facil", 35.4, origen=(4, 0), ancho=11, giros=1, cierre=True, atras=6),
    N("puerta", "facil", 63.8, giro=-15, puerta=8.0, gx=-6, zx=5, bahia=6.5, atras=40),
    N("entre_camiones", "facil", 59.3, espejo=True, giro=10, ancho=5.4, carril=2, atras=30),
    N("enganche", "media", 41.9, zx=6, detras=True),
    N("remolque_curvas", "media", 81.8, ancho=11, giros=1),
    N("puerta", "media", 58.7, giro=20, espejo=True, cruce=True, puerta=6.5, gx=-8, zx=6, salida=6, bahia=5.6, junto_puerta=4, atras=10),
    N("remolque_muelle", "media", 123.3, ancho=6.5, fondo=8),
    # Map 1, the logistics yard: racks, tighter bays, cars crossing; its own skills are backing into
    # a car park's bay, the roundabout and the loading bay up a ramp.
    N("bahia_abierta", "media", 31.5, giro=90, salida=4, zona=(-6, 12), hito=(-20, -4), contra_muro=True),
    N("entre_coches", "media", 36.3, giro=180, salida=-12, hueco=5.0, coches=2, de_espaldas=True, marcha_atras=True),
    N("atras_coches", "media", 61.8, giro=-90, hueco=6.0, coches=1, cabeza=4, atras=38),
    N("rampa", "media", 54.9, giro=180, ancho=5.6, largo=14, alto=0.7, atras=12),
    N("paralelo", "media", 56.4, espejo=True, giro=170, hueco=20, marcha_atras=True, salida=(-20, 20), atras=35),
    N("slalom", "media", 68.8, giro=90, paso=16.5, puertas=4, hueco=6.5, marcha_atras=True),
    N("carriles", "dificil", 46.7, giro=180, ancho=10.0, giros=1, marcha_atras=True),
    N("enganche", "dificil", 73.3, espejo=True, giro=-90, zx=-4, atras=10),
    N("rotonda", "dificil", 37.5, giro=90, cruce=True, isla=7, exterior=16),
    N("atras_coches", "dificil", 69.8, espejo=True, giro=-90, hueco=4.8, coches=3, fondo=2, enfrente=-5, cabeza=2.5, atras=20),
    N("remolque_curvas", "dificil", 98.4, giro=-90, ancho=11.5, giros=2),
    N("remolque_muelle", "dificil", 125.5, espejo=True, giro=180, ancho=6.0, fondo=13, atras=6),
    # Map 2, the industrial estate: tight zones, narrow lanes, traffic; its own skills are the dead
    # end, the alley round a corner and the trailer threaded through gates and gaps.
    N("entre_coches", "media", 29.5, giro=45, salida=-10, hueco=5.2, coches=2, cruce=True, marcha_atras=True),
    N("esquina_callejon", "media", 60.4, giro=90, ancho=6.6, calle=15, fondo=12, atras=40),
    N("muelle", "dificil", 68.0, giro=90, espejo=True, ancho=5.0, fondo=10, vecinos=True, atras=14),
    N("paralelo", "dificil", 56.9, giro=180, hueco=18, marcha_atras=True, salida=(-16, 10), cruce=True, atras=42),
    N("callejon", "dificil", 65.0, giro=90, ancho=11, brazo=13, atras=40),
    N("enganche", "dificil", 69.5, giro=180, cruce=True, zx=11, angulo=-25),
    N("puerta_remolque", "dificil", 58.7, giro=-90, puerta=6.0, gx=-5),
    N("slalom", "dificil", 78.5, giro=180, paso=16, puertas=5, hueco=7.5, marcha_atras=True),
    N("paralelo_remolque", "dificil", 55.8, espejo=True, giro=90, hueco=44, atras=9),
    N("vuelta_remolque", "dificil", 97.9, giro=-90, espejo=True, ancho=13, brazo=16, largo=24),
    N("remolque_curvas", "dificil", 103.1, giro=180, ancho=11, giros=2, bahia=-20),
    N("remolque_muelle", "dificil", 131.5, giro=-90, espejo=True, ancho=5.5, fondo=12, vecinos=True, atras=26),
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

    sx, sz, sh = lay["salida"]
    atras = (-math.sin(math.radians(sh)) * n["atras"], -math.cos(math.radians(sh)) * n["atras"])
    sx, sz = sx + atras[0], sz + atras[1]
    if lay.get("remolque") and lay.get("remolque_detras"):
        # A trailer waiting behind the start goes back with it.
        tx, tz, th = lay["remolque"]
        lay["remolque"] = (tx + atras[0], tz + atras[1], th)
    out = {"salida": pose((sx, sz, sh)), "zona": pose(lay["zona"]), "ancla": lay["ancla"], "rampa": lay.get("rampa"),
           "remolque": pose(lay["remolque"]) if lay.get("remolque") else None,
           "props": [], "ruta": []}
    for pr in lay["props"]:
        x, z = pt(pr[1], pr[2])
        out["props"].append((pr[0], x, z, rumbo(pr[3])) + tuple(pr[4:]))
    for clave in ("ruta", "atajo"):
        for seg in lay.get(clave, []):
            puntos = [q if q == "Z" else pt(*q) for q in (seg[1] if len(seg) > 1 else [])]
            out.setdefault(clave, []).append((seg[0], puntos) + tuple(seg[2:]))
    # A crossing car drives the layout's own lap, one that crosses the way the rig takes.
    out["cruce"] = [pt(*q) for q in lay["cruce"]] if n["cruce"] else None
    return out


# --- the ladder ---------------------------------------------------------------------------------

# Before a level's careful drive is measured, its clock is loose.
CUIDADO_SIN_MEDIR = 150


def razones(i):
    """Limit and third-star target over the careful drive: time pressure climbs within each map and
    from map to map, the last level the tightest of all."""
    m, q = i // 12, (i % 12) / 11
    return 2.15 - 0.25 * m - 0.3 * q, 1.28 - 0.06 * m - 0.08 * q


# The limit lies within these bounds of the careful drive, the third star's target within the next.
LIMITE = (1.3, 2.2)
OBJETIVO = (1.0, 1.3)


# Where a level squeezes the rig through an opening: the parameters that give its clear width.
# Lanes, rings and parallel gaps are room to turn or a length to fit, not a width to thread.
ESTRECHOS = {"entre_coches": ("hueco",), "atras_coches": ("hueco",), "slalom": ("hueco",),
             "puerta": ("puerta", "bahia"), "muelle": ("ancho",), "entre_camiones": ("ancho",), "rampa": ("ancho",),
             "remolque_muelle": ("ancho",), "esquina_callejon": ("ancho",), "puerta_remolque": ("puerta",)}


def _hueco(n):
    """The narrowest opening the level threads the rig through, metres (None: it threads none)."""
    anchos = [n["p"][k] for k in ESTRECHOS.get(n["skill"], ()) if k in n["p"]]
    return min(anchos) if anchos else None


def _puntos(lay):
    """The good drive as a line on the ground: the start, the route's points, the trailer, the zone."""
    puntos = [lay["salida"][:2]]
    for seg in lay["ruta"]:
        if seg[0] == "A":
            puntos.append(lay["remolque"][:2])
        else:
            puntos += [lay["zona"][:2] if q == "Z" else q for q in seg[1]]
    return puntos


def _giro(puntos):
    """Degrees the good drive turns through, corner by corner; a change of direction at a reversal
    (a cusp) is no turn."""
    total = 0.0
    for a, b, c in zip(puntos, puntos[1:], puntos[2:]):
        if math.hypot(b[0] - a[0], b[1] - a[1]) < 0.5 or math.hypot(c[0] - b[0], c[1] - b[1]) < 0.5:
            continue
        d = abs(math.remainder(math.atan2(c[0] - b[0], c[1] - b[1]) - math.atan2(b[0] - a[0], b[1] - a[1]), 2 * math.pi))
        if d < math.radians(100):
            total += math.degrees(d)
    return total


def detalle(n):
    """What sets the level apart from the others of its skill, as the README's table says it."""
    p, k = n["p"], n["skill"]
    m = lambda v: f"{v:g} m"
    partes = {
        "bahia_abierta": lambda: ["starting nose to a wall"] if p.get("contra_muro") else [],
        "entre_coches": lambda: [f"{m(p['hueco'])} between the cars"] + (["starting facing away"] if p.get("de_espaldas") else []) +
                        (["backing in"] if p.get("marcha_atras") and p.get("de_espaldas") else
                         ["backing in from past its head"] if p.get("marcha_atras") else []),
        "slalom": lambda: [f"{p['puertas']} gates {m(p['paso'])} apart, {m(p['hueco'])} openings"] +
                  (["backwards"] if p.get("marcha_atras") else []),
        "muelle": lambda: [f"{m(p['ancho'])} wide, {m(p['fondo'])} deep"] + (["cars beside"] if p.get("vecinos") else []),
        "paralelo": lambda: [f"{m(p['hueco'])} gap", "backing in" if p.get("marcha_atras") else "forwards"],
        "carriles": lambda: [f"{m(p['ancho'])} lanes", "two turns" if p["giros"] == 2 else
                             "backing round one turn" if p.get("marcha_atras") else "one turn"],
        "puerta": lambda: [f"{m(p['puerta'])} gate"] + ([f"backing into a {m(p['bahia'])} dock inside"] if p.get("bahia") else []) +
                  (["beside the gate"] if p.get("junto_puerta") else []),
        "enganche": lambda: ["trailer behind"] if p.get("detras") else
                    ["trailer beside"] + (["at an angle"] if p.get("angulo") else []),
        "entre_camiones": lambda: [f"{m(p['ancho'])} between the trucks"],
        "remolque_curvas": lambda: [f"{m(p['ancho'])} lanes", "two turns" if p["giros"] == 2 else "one turn"],
        "remolque_muelle": lambda: [f"{m(p['ancho'])} wide, {m(p['fondo'])} deep"] +
                           (["cars parked on past its sides"] if p.get("vecinos") else []),
        "atras_coches": lambda: [f"{m(p['hueco'])} between the cars"] + (["two deep"] if p.get("fondo") else []) +
                        (["cars across the lane"] if p.get("enfrente") is not None else []),
        "rotonda": lambda: [f"{m(p['exterior'] - p['isla'])} ring"],
        "rampa": lambda: [f"{m(p['ancho'])} wide, {p['alto'] / p['largo'] * 100:.0f} % slope"],
        "esquina_callejon": lambda: [f"{m(p['ancho'])} alley off a {m(p['calle'])} street"],
        "callejon": lambda: [f"{m(p['ancho'])} lane, {m(p['brazo'])} arm"],
        "puerta_remolque": lambda: [f"{m(p['puerta'])} gate"],
        "paralelo_remolque": lambda: [f"{m(p['hueco'])} gap"],
        "vuelta_remolque": lambda: [f"{m(p['ancho'])} lane, {m(p['brazo'])} side road"],
    }[k]()
    if n["cruce"] and k != "rotonda":
        partes.append("a car crossing")
    return ", ".join(partes)


def escalera():
    """Each level's rung: margin class, gap, distance, reversing legs, careful time, limit, target."""
    from zona import HOLGURAS
    out = []
    for i, n in enumerate(NIVELES):
        lay = colocar(i)
        cuidado = n["cuidado"] or CUIDADO_SIN_MEDIR
        rl, ro = razones(i)
        limite = round(cuidado * rl)
        minutos = round(limite / 59, 4)  # the stopwatch's minutes are 59 s
        # To a tenth of a second, so the ratio falls level by level as the table means it to.
        objetivo = min(math.ceil(cuidado * ro * 10), math.floor(cuidado * OBJETIVO[1] * 10)) / 10
        puntos = _puntos(lay)
        distancia = sum(math.hypot(b[0] - a[0], b[1] - a[1]) for a, b in zip(puntos, puntos[1:]))
        out.append({"nivel": i, "mapa": i // 12, "skill": n["skill"],
                    "texto": HABILIDAD[n["skill"]] + (": " + detalle(n) if detalle(n) else ""),
                    "clase": n["clase"], "holgura": HOLGURAS[n["clase"]], "hueco": _hueco(n),
                    "distancia": distancia, "giro": _giro(puntos), "reversas": sum(1 for s in lay["ruta"] if s[0] != "D"),
                    "cuidado": cuidado, "medido": n["cuidado"] is not None,
                    "minutos": minutos, "limite": limite, "objetivo": objetivo,
                    "razonLimite": limite / cuidado, "razonObjetivo": objetivo / cuidado})
    return out
