"""Kerbs: raised pavements along the edges of the way the rig drives and behind the heads of the
bay rows, and kerbed islands closing the rows' ends. A kerb stands 15 cm high, like a yard's: a
wheel feels it and climbs it (its collider lies on the ground layer, which the wheels stand on and a
touch never counts), while the rig's body rides over it.

Every piece is a strip sampled a metre at a time along a line and kept only where each sample, at
the kerb, in the middle and at the back edge, stands clear of everything kept clear (the way, the
level's props, the bays, what was placed before), so the strips follow any layout."""
import math

GROUND = 1
ALTO = 0.15  # the kerb's height above the yard
PIEDRA = 0.3  # the kerb stone's width

# Per map: the kerb stone, the pavement behind it and its surface.
ESTILOS = [
    # The port: granite kerbs, concrete slabs.
    {"piedra": "#b7b2a8", "acera": "#9d9a93", "patron": "Concrete", "isla": "#9d9a93"},
    # The logistics yard: kerbs painted yellow, darker paving than the yard.
    {"piedra": "#e0b92c", "acera": "#98938a", "patron": "Concrete", "isla": "#98938a"},
    # The industrial estate: pale kerbs, grass verges, planted islands.
    {"piedra": "#cfcac2", "acera": "#5f7d43", "patron": "Asphalt", "isla": "#5f7d43"},
]


def _r(v):
    return round(v, 3)


class Rect:
    """A rectangle on the ground: centre, heading (degrees, its local z along it) and half sizes."""

    def __init__(self, x, z, h, hx, hz):
        self.x, self.z, self.h, self.hx, self.hz = x, z, h, hx, hz
        self.acera = False  # a pavement along the way, where street furniture may stand
        a = math.radians(h)
        self.fx, self.fz = math.sin(a), math.cos(a)

    def dentro(self, px, pz, margen=0.0):
        dx, dz = px - self.x, pz - self.z
        lz = dx * self.fx + dz * self.fz
        lx = dx * self.fz - dz * self.fx
        return abs(lx) <= self.hx + margen and abs(lz) <= self.hz + margen

    def esquinas(self):
        out = []
        for sx in (-1, 1):
            for sz in (-1, 1):
                lx, lz = sx * self.hx, sz * self.hz
                out.append((self.x + lx * self.fz + lz * self.fx, self.z - lx * self.fx + lz * self.fz))
        return out

    def _ejes(self):
        return [(self.fz, -self.fx), (self.fx, self.fz)]

    def _radio(self, ex, ez):
        return self.hx * abs(self.fz * ex - self.fx * ez) + self.hz * abs(self.fx * ex + self.fz * ez)

    def solapa(self, otro, margen=0.0):
        """Whether the two overlap, each grown by `margen` (separating axes)."""
        dx, dz = otro.x - self.x, otro.z - self.z
        for ex, ez in self._ejes() + otro._ejes():
            if abs(dx * ex + dz * ez) > self._radio(ex, ez) + otro._radio(ex, ez) + 2 * margen:
                return False
        return True


def franjas(libre, a, b, lado, desde, ancho, minimo=4.0):
    """The runs of a strip beside the line a -> b, on its right (lado 1) or left (-1), from `desde`
    to `desde + ancho` out from it, where `libre(x, z)` holds at every sample. Each run is
    (start, end) along the line, in metres."""
    (ax, az), (bx, bz) = a, b
    largo = math.hypot(bx - ax, bz - az)
    if largo < minimo:
        return []
    ux, uz = (bx - ax) / largo, (bz - az) / largo
    rx, rz = uz * lado, -ux * lado  # the side's outward direction
    runs, inicio = [], None
    pasos = int(largo)
    for j in range(pasos + 1):
        bien = False
        if j < pasos:
            t = j + 0.5
            bien = all(libre(ax + ux * t + rx * d, az + uz * t + rz * d)
                       for d in (desde, desde + ancho / 2, desde + ancho))
        if bien and inicio is None:
            inicio = j
        elif not bien and inicio is not None:
            if j - inicio >= minimo:
                runs.append((float(inicio), float(j)))
            inicio = None
    return runs


def acera(name, a, b, lado, desde, ancho, run, m):
    """A pavement run: the kerb stone on the road's side, the slab behind it, stones closing its
    ends, one collider. Returns the object and its footprint."""
    (ax, az), (bx, bz) = a, b
    largo = math.hypot(bx - ax, bz - az)
    ux, uz = (bx - ax) / largo, (bz - az) / largo
    rx, rz = uz * lado, -ux * lado
    t0, t1 = run
    t = (t0 + t1) / 2
    L = t1 - t0
    # The object's origin on the kerb line, its local +x pointing away from the road.
    x, z = ax + ux * t + rx * desde, az + uz * t + rz * desde
    h = math.degrees(math.atan2(ux, uz)) + (0 if lado > 0 else 180)
    e = ESTILOS[m]
    losa = ancho - PIEDRA
    comps = [
        {"type": "MeshRenderer", "shape": "Box", "size": [PIEDRA, ALTO, _r(L)], "offset": [PIEDRA / 2, ALTO / 2, 0],
         "color": e["piedra"], "castShadows": False},
        {"type": "MeshRenderer", "shape": "Box", "size": [_r(losa), ALTO - 0.02, _r(L - 2 * PIEDRA)],
         "offset": [_r(PIEDRA + losa / 2), (ALTO - 0.02) / 2, 0], "color": e["acera"], "castShadows": False,
         "pattern": e["patron"]},
    ]
    for s in (-1, 1):
        comps.append({"type": "MeshRenderer", "shape": "Box", "size": [_r(losa), ALTO, PIEDRA],
                      "offset": [_r(PIEDRA + losa / 2), ALTO / 2, _r(s * (L - PIEDRA) / 2)], "color": e["piedra"],
                      "castShadows": False})
    comps.append({"type": "BoxCollider", "size": [_r(ancho), ALTO, _r(L)], "center": [_r(ancho / 2), ALTO / 2, 0],
                  "layer": GROUND})
    o = {"name": name, "position": [_r(x), 0, _r(z)], "rotation": [0, _r(h % 360), 0], "components": comps}
    return o, Rect(x + rx * ancho / 2, z + rz * ancho / 2, h, ancho / 2, L / 2)


def isla(name, x, z, h, ancho, largo, m):
    """A kerbed island: a raised slab with stones all round, one collider. Returns the object and
    its footprint."""
    e = ESTILOS[m]
    comps = [
        {"type": "MeshRenderer", "shape": "Box", "size": [_r(ancho - 2 * PIEDRA), ALTO - 0.02, _r(largo - 2 * PIEDRA)],
         "offset": [0, (ALTO - 0.02) / 2, 0], "color": e["isla"], "castShadows": False, "pattern": e["patron"]},
    ]
    for s in (-1, 1):
        comps.append({"type": "MeshRenderer", "shape": "Box", "size": [PIEDRA, ALTO, _r(largo)],
                      "offset": [_r(s * (ancho - PIEDRA) / 2), ALTO / 2, 0], "color": e["piedra"],
                      "castShadows": False})
        comps.append({"type": "MeshRenderer", "shape": "Box", "size": [_r(ancho - 2 * PIEDRA), ALTO, PIEDRA],
                      "offset": [0, ALTO / 2, _r(s * (largo - PIEDRA) / 2)], "color": e["piedra"],
                      "castShadows": False})
    comps.append({"type": "BoxCollider", "size": [_r(ancho), ALTO, _r(largo)], "center": [0, ALTO / 2, 0],
                  "layer": GROUND})
    o = {"name": name, "position": [_r(x), 0, _r(z)], "rotation": [0, _r(h % 360), 0], "components": comps}
    return o, Rect(x, z, h, ancho / 2, largo / 2)
