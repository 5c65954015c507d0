"""The levels' authored good drives (tests/data/autopiloto.json) played with a player's keys through a
running game's script, for the README's pictures. The same driver as the end-to-end autopilot: pure
pursuit on the rear axle forward and back, backing onto the trailer along its axis until the hitch
takes it, and reversing with the trailer by steering the hitch angle.
    conducir(partida, nivel, camion, al_paso) drives a level already loaded with its engine off;
    al_paso(piloto, tramo, segundos_en_tramo) is called every step and ends the drive by returning True."""
import json
import math
import os

PASO_FRAMES = 2
PASO = PASO_FRAMES / 60.0


def envolver(r):
    return math.remainder(r, 2 * math.pi)


def rumbo(dx, dz):
    """Heading of a direction, clockwise from +z, as the scene measures headings."""
    return math.atan2(dx, dz)


def adelante(p, d):
    x, z, h = p
    return x + math.sin(h) * d, z + math.cos(h) * d


def cargar(fichero=None):
    fichero = fichero or os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data",
                                      "autopiloto.json")
    with open(fichero, encoding="utf-8") as f:
        return json.load(f)


class Camino:
    """A polyline with a running position along it that never goes backwards."""

    def __init__(self, p):
        self.p, self.k = p, 0

    def _largo(self, i):
        return math.hypot(self.p[i + 1][0] - self.p[i][0], self.p[i + 1][1] - self.p[i][1])

    def _proyeccion(self, i, q):
        dx, dz = self.p[i + 1][0] - self.p[i][0], self.p[i + 1][1] - self.p[i][1]
        return ((q[0] - self.p[i][0]) * dx + (q[1] - self.p[i][1]) * dz) / max(dx * dx + dz * dz, 1e-9)

    def avanzar(self, q):
        while self.k + 1 < len(self.p) - 1 and self._proyeccion(self.k, q) >= 1:
            self.k += 1

    def restante(self, q):
        if len(self.p) < 2:
            return 0.0
        d = (1 - self._proyeccion(self.k, q)) * self._largo(self.k)
        return d + sum(self._largo(i) for i in range(self.k + 1, len(self.p) - 1))

    def objetivo(self, q, ld):
        i = self.k
        t = min(max(self._proyeccion(i, q), 0.0), 1.0)
        falta = ld
        while True:
            resto = (1 - t) * self._largo(i)
            if falta <= resto or i + 2 >= len(self.p):
                s = t + falta / max(self._largo(i), 1e-6)
                a, b = self.p[i], self.p[i + 1]
                return a[0] + (b[0] - a[0]) * s, a[1] + (b[1] - a[1]) * s
            falta -= resto
            i += 1
            t = 0


class Piloto:
    def __init__(self, g, c):
        self.g, self.c, self.teclas = g, c, {}
        self.limite_angulo = g.ask(get="#Player", component="ControlVehiculo", field="limiteAnguloVolante")

    def pose(self, path):
        p = self.g.ask(pose=path)
        return p["position"][0], p["position"][2], math.radians(p["angles"][1])

    def kmh(self):
        return self.g.ask(get="#Player", component="ControlVehiculo", field="velocidadActual")

    def marcha(self):
        return self.g.ask(get="Escenario", component="Entrada", field="marchaActual")

    def enganchado(self):
        return self.g.ask(get="#Player/Quinta", component="Enganche", field="enganchado")

    def tecla(self, k, abajo):
        if self.teclas.get(k, False) != abajo:
            self.teclas[k] = abajo
            self.g.send(key=k, state="down" if abajo else "up")

    def pulsar(self, k):
        self.g.send(key=k, state="down")
        self.g.send(frames=1)
        self.g.send(key=k, state="up")
        self.g.send(frames=1)

    def paso(self):
        self.g.send(frames=PASO_FRAMES)

    def soltar(self):
        for k in list(self.teclas):
            self.tecla(k, False)

    def girar_a(self, objetivo):
        """The wheel towards a position in -1..1 with the keys, which ramp it and let it return."""
        objetivo = min(max(objetivo, -1.0), 1.0)
        v = self.g.ask(get="Escenario", component="Entrada", field="volante")
        m = 0.02
        derecha = objetivo > v + m or (objetivo > m and objetivo >= v - m)
        izquierda = objetivo < v - m or (objetivo < -m and objetivo <= v + m)
        self.tecla("d", derecha and not izquierda)
        self.tecla("a", izquierda and not derecha)

    def velocidad(self, objetivo):
        v = self.kmh()
        self.tecla("w", objetivo > 0.1 and v < objetivo - 0.4)
        self.tecla("s", objetivo <= 0.1 or v > objetivo + 1.5)

    def detener(self, segundos=6.0):
        self.tecla("w", False)
        self.tecla("s", True)
        t = 0.0
        while t < segundos:
            if self.kmh() < 0.15:
                return True
            self.paso()
            t += PASO
        return False

    def seleccionar(self, m):
        for _ in range(6):
            now = self.marcha()
            if now == m:
                return True
            self.pulsar("r" if now < m else "f")
        return self.marcha() == m

    def volante_para(self, angulo, v):
        return angulo / max(5.0, self.limite_angulo - v / 3)

    def eje(self, p):
        return adelante(p, self.c["ejeTrasero"])

    def persecucion(self, p, obj, ld, atras):
        r = self.eje(p)
        alfa = envolver(rumbo(obj[0] - r[0], obj[1] - r[1]) - (p[2] + math.pi if atras else p[2]))
        delta = math.atan(2 * self.c["batalla"] * math.sin(alfa) / ld)
        return math.degrees(-delta if atras else delta)

    def persecucion_remolque(self, p, r, obj, ld):
        """The trailer's axle pursues the path; the truck's steering holds the hitch angle that bends it so."""
        c = self.c
        e = adelante(r, c["ejeRemolque"])
        l2 = c["ojo"] - c["ejeRemolque"]
        dh = c["ejeTrasero"] - (c["enganche"] - 0.85)
        alfa = envolver(rumbo(obj[0] - e[0], obj[1] - e[1]) - (r[2] + math.pi))
        kappa = 2 * math.sin(alfa) / ld
        phi_deseado = min(max(-math.asin(min(max(kappa * (l2 + dh), -0.9), 0.9)), -0.6), 0.6)
        phi = envolver(p[2] - r[2])
        tan_delta = c["batalla"] * (math.sin(phi) / l2 - 0.8 * (phi_deseado - phi)) / (1 + dh * math.cos(phi) / l2)
        return math.degrees(math.atan(tan_delta))


def conducir(g, nivel, c, al_paso=lambda p, tramo, t: False, limite=180.0):
    """Engine on and the level's route driven; True once parked, or once al_paso ended the drive."""
    p = Piloto(g, c)
    p.pulsar("e")
    g.seconds(4.2)
    if not p.seleccionar(1):
        raise RuntimeError("the gear selector never reached drive")
    remolque = g.ask(find="Remolque") if nivel["remolque"] else None
    remolque = remolque if isinstance(remolque, str) else None
    coche = g.ask(find="CruceCarro")
    coche = coche if isinstance(coche, str) else None

    def coche_delante(t, atras):
        """A car crossing just ahead of the way the rig goes: a driver waits for it."""
        if not coche:
            return False
        cx, cz, _ = p.pose(coche)
        sentido = -1 if atras else 1
        ex, ez = adelante(t, c["cola"] if atras else c["frente"])
        fx, fz = math.sin(t[2]) * sentido, math.cos(t[2]) * sentido
        dx, dz = cx - ex, cz - ez
        return -1 < dx * fx + dz * fz < 11 and abs(dx * fz - dz * fx) < 3.5

    pendientes = [(s["modo"], [q for q in s["puntos"] if not isinstance(q, str)],
                   any(isinstance(q, str) for q in s["puntos"]), s.get("recta", -1)) for s in nivel["ruta"]]
    reintentos, reloj, n_tramo = 0, 0.0, -1
    while pendientes:
        modo, pts, al_zona, recta = pendientes.pop(0)
        n_tramo += 1
        atras = modo != "D"
        p.tecla("w", False)
        if not p.detener() or not p.seleccionar(-1 if atras else 1):
            raise RuntimeError("could not stop and change gear")
        truck = p.pose("#Player")
        puntos = [p.eje(truck)]
        if modo == "A":
            # Back along the trailer's axis until the hitch meets its coupling point.
            r = p.pose(remolque)
            ojo = adelante(r, c["ojo"])
            dh = c["ejeTrasero"] - c["enganche"]
            puntos += [adelante((ojo[0], ojo[1], r[2]), dh + 6), adelante((ojo[0], ojo[1], r[2]), dh - 2)]
        else:
            puntos += [tuple(q) for q in pts]
        enganchado = bool(remolque) and p.enganchado()
        zona = entrada = None
        if al_zona:
            # The last metres run straight down the zone's axis, so the rig arrives square to it.
            m = p.pose("#MarcaZonaParqueo")
            zona = (m[0], m[1])
            largo = c["frente"] - (c["enganche"] - 12 if enganchado else c["cola"])
            recta_z = recta if recta >= 0 else (10 + 0.6 * largo if atras else 12 + largo)
            entrada = adelante(m, recta_z if atras else -recta_z)
            while len(puntos) > 1 and math.hypot(puntos[-1][0] - zona[0], puntos[-1][1] - zona[1]) < recta_z + 2:
                puntos.pop()
            puntos += [entrada, zona]
            # On through the zone, so the rig keeps creeping until it is wholly inside.
            l = max(math.hypot(zona[0] - entrada[0], zona[1] - entrada[1]), 1e-6)
            puntos.append((zona[0] + (zona[0] - entrada[0]) / l * 8, zona[1] + (zona[1] - entrada[1]) / l * 8))
        camino = Camino(puntos)
        con_remolque = atras and modo == "R" and enganchado
        crucero = (7 if recta >= 0 else 12) if modo == "D" else 4 if modo == "A" else 4.5 if con_remolque else 6
        parado = quieto = espera = t_tramo = 0.0
        hecho = fuera = False
        while True:
            if al_paso(p, n_tramo, t_tramo):
                p.soltar()
                return True
            if reloj > limite:
                raise RuntimeError("out of time")
            truck = p.pose("#Player")
            v = p.kmh()
            ref = p.eje(truck)
            if con_remolque:
                r = p.pose(remolque)
                ref = adelante(r, c["ejeRemolque"])
            camino.avanzar(ref)
            resto = camino.restante(ref) - (8 if al_zona else 0)
            if al_zona:
                # In the zone's last metres what counts is where the rig's middle is.
                a = adelante(truck, c["frente"])
                b = adelante(p.pose(remolque), c["colaRemolque"]) if enganchado else adelante(truck, c["cola"])
                centro = ((a[0] + b[0]) / 2, (a[1] + b[1]) / 2)
                dx, dz = zona[0] - entrada[0], zona[1] - entrada[1]
                resto = ((zona[0] - centro[0]) * dx + (zona[1] - centro[1]) * dz) / max(math.hypot(dx, dz), 1e-6)
            if con_remolque:
                angulo = p.persecucion_remolque(truck, r, camino.objetivo(ref, 8), 8)
            else:
                ld = 5 if atras else min(max(4 + 0.25 * v, 4.5), 7.5)
                angulo = p.persecucion(truck, camino.objetivo(ref, ld), ld, atras)
            p.girar_a(p.volante_para(angulo, v))
            objetivo = min(crucero, 3.6 * math.sqrt(2 * 0.9 * max(resto, 0.0)) + 2)
            if al_zona:
                objetivo = 0 if resto < 0.1 else min(crucero, 3.6 * math.sqrt(2 * 0.5 * resto) + 0.8)
            if modo == "A":
                if p.enganchado():
                    break
                objetivo = min(objetivo, 3.0)
            elif al_zona:
                if g.ask(active="Interfaz/Tablero") or g.ask(active="Interfaz/VentanaFinal"):
                    hecho = True
                    break
                # At rest on the middle but not inside: out along the axis and in again.
                quieto = quieto + PASO if objetivo == 0 and v < 0.2 else 0
                if quieto > 1.5:
                    fuera = True
                    break
            elif resto < 0.4:
                break
            espera = espera + PASO if coche_delante(truck, atras) else 0
            if 0 < espera < 6:
                objetivo = 0
            p.velocidad(objetivo)
            parado = parado + PASO if v < 0.3 and not 0 < espera < 6 else 0
            if parado > 8:
                raise RuntimeError(f"stuck on leg {n_tramo} ({modo})")
            p.paso()
            reloj += PASO
            t_tramo += PASO
        if modo == "A" and not p.enganchado():
            raise RuntimeError("never coupled")
        if hecho:
            break
        if fuera:
            reintentos += 1
            if reintentos > 3:
                raise RuntimeError("could not square the rig in the zone")
            d = math.hypot(entrada[0] - zona[0], entrada[1] - zona[1])
            sale = min(d, 3.0 + recta if recta >= 0 else 8.0)
            hasta = (zona[0] + (entrada[0] - zona[0]) * sale / d, zona[1] + (entrada[1] - zona[1]) * sale / d)
            pendientes[:0] = [("R" if modo == "D" else "D", [hasta], False, -1), (modo, [], True, recta)]
    # The hold: at rest until the result window opens.
    p.girar_a(0)
    p.detener(10)
    t = 0.0
    while t < 6 and not g.ask(active="Interfaz/VentanaFinal"):
        p.paso()
        t += PASO
    p.soltar()
    return bool(g.ask(active="Interfaz/VentanaFinal/Completado"))
