"""Writes the player truck and trailer templates (assets/templates/camiones, remolques) from the
catalogue.

Every truck has the same object layout, so the scene, the cameras and the garage find the same
names on each: body colliders tagged "Cuerpo" on the rig layer (the chase camera's casts ignore
them), "Frontal" and "Reversa" colliders at the two ends, the hitch trigger "Quinta", the centre of
mass, the camera pivot and the sounds. The cockpit's trailer controls find the hitch on the spawned
truck."""
import json
import os

import rig_look
from catalogo import CAMIONES, LANZA, PAINT, REMOLQUES, RIM
from ui import obj

RIG, TRIGGER = 2, 4
ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "templates")
VIA = 1.05  # half track, metres
ALTO_CHASIS = 1.15


def box(name, pos, size, colour, tag=None, collide=True, shape="Box", material=None):
    comps = []
    if collide:
        comps.append({"type": "BoxCollider", "layer": RIG, "size": size})
    comps.append({"type": "MeshRenderer", "shape": shape, "size": size, "color": colour})
    if material:
        comps[-1]["sharedMaterial"] = material
    o = obj(name, comps, position=pos)
    if tag:
        o["tag"] = tag
    return o


def visual(name, pos, size, colour, shape="Box", material=None):
    r = {"type": "MeshRenderer", "shape": shape, "size": size, "color": colour, "castShadows": False}
    if material:
        r["sharedMaterial"] = material
    return obj(name, [r], position=pos)


def wheels(prefix, zs, y_mount, radius=0.5, rim=None):
    """Physics wheels and their models, axle by axle, left then right (the order the drivetrain uses)."""
    physics, models = [], []
    i = 0
    for z in zs:
        for x in (-VIA, VIA):
            physics.append(obj(f"{prefix}{i}", [{"type": "Wheel", "radius": radius, "mass": 90,
                                                 "suspensionDistance": 0.3}], position=[x, y_mount, z]))
            # A painted rim just proud of the tyre on both faces, turning with the wheel.
            hub = [obj("Rin", [{"type": "MeshRenderer", "shape": "Wheel", "size": [0.42, 1.1 * radius, 1.1 * radius],
                                "color": "#c0c4cc", "sharedMaterial": rim, "castShadows": False}])] if rim else None
            models.append(obj(f"Modelo{prefix}{i}", [{"type": "MeshRenderer", "shape": "Wheel",
                                                      "size": [0.4, 2 * radius, 2 * radius], "color": "#1b1b1b"}],
                              (hub or []) + rig_look.hub_cap(x, radius), position=[x, radius, z]))
            i += 1
    return physics, models


def cabina(c, pintura):
    z0, z1 = c["cabina"]
    largo, zc = z1 - z0, (z0 + z1) / 2
    alto = 2.4 if c["enganche"] != LANZA else 2.2  # the tractor's sleeper cab stands taller
    y = 1.25 + alto / 2
    return obj("Cabina", children=[
        box("Cuerpo", [0, y, zc], [2.5, alto, largo], pintura, tag="Cuerpo", material=PAINT),
        visual("Volante", [-0.6, y + 0.15, z1 - 0.35], [0.45, 0.05, 0.45], "#222222", shape="Cylinder"),
    ] + rig_look.cab(y, alto, z0, z1) + rig_look.cab_shape(y, alto, z0, z1, pintura, sleeper=c["enganche"] != LANZA))


def puntos_de_vista(c):
    """The cab view's eye, just ahead of the windscreen on the driver's (left) side, over the wheel,
    and the two wing mirrors' heads, each looking back along its flank and a little out from it."""
    _, z1 = c["cabina"]
    alto = 2.4 if c["enganche"] != LANZA else 2.2
    cristal = 1.25 + alto - 0.55  # the windscreen's middle height, as rig_look.cab draws it
    return [
        obj("OjoCabina", tag="OjoCabina", position=[-0.6, round(cristal + 0.1, 3), round(z1 + 0.12, 3)],
            rotation=[6, 0, 0]),
        obj("VistaEspejoI", tag="EspejoI", position=[-1.62, round(cristal + 0.05, 3), round(z1 - 0.2, 3)],
            rotation=[6, 190, 0]),
        obj("VistaEspejoD", tag="EspejoD", position=[1.62, round(cristal + 0.05, 3), round(z1 - 0.2, 3)],
            rotation=[6, 170, 0]),
    ]


def camion(c):
    r = c["radio"]
    ruedas, modelos = wheels("Rueda", c["ejes"], r + 0.25, r, rim=RIM)
    pintura = c["pintura"]
    frente, cola = c["frente"], c["cola"]
    quinta = c["enganche"] != LANZA
    partes = [cabina(c, pintura)]
    if quinta:
        # The frame behind the cab has no collider: the semi-trailer's kingpin passes over it to
        # reach the fifth wheel.
        z0 = -0.4
        partes.append(box("Chasis", [0, ALTO_CHASIS, (z0 + frente) / 2], [2.3, 0.5, frente - z0], "#3a3a3a",
                          tag="Cuerpo"))
        partes.append(visual("Bastidor", [0, ALTO_CHASIS - 0.05, (cola + z0) / 2], [1.2, 0.4, z0 - cola], "#3a3a3a"))
        partes.append(visual("Plato", [0, 1.38, c["engancheZ"]], [1.4, 0.06, 1.4], "#6c757d", shape="Cylinder"))
        # Low, under the trailer's floor, so reversing under a semi-trailer never strikes them; the
        # bumper gives the body its full footprint for the zone's corners.
        partes.append(box("ParagolpesTrasero", [0, 0.7, cola + 0.35], [2.5, 0.4, 0.5], "#2b2d42", tag="Cuerpo"))
        partes.append(box("Reversa", [0, 0.7, cola + 0.05], [2.0, 0.4, 0.2], "#2b2d42", tag="Reversa"))
        partes += rig_look.rear_lights(cola - 0.05, 0.7, spread=0.75)
        partes.append(obj("Quinta", [{"type": "BoxCollider", "isTrigger": True, "layer": TRIGGER,
                                      "size": [1.0, 0.8, 1.4]}, {"type": "Enganche"}],
                          position=[0, 1.3, c["engancheZ"]]))
    else:
        partes.append(box("Chasis", [0, ALTO_CHASIS, (cola + frente) / 2 - 0.1], [2.3, 0.5, frente - cola - 0.2],
                          "#3a3a3a", tag="Cuerpo"))
        z0, z1 = c["caja"]
        partes.append(box("Caja", [0, 2.85, (z0 + z1) / 2], [2.55, 2.6, z1 - z0], "#f1faee", tag="Cuerpo"))
        partes += rig_look.box_details(z0, z1, 1.55, 2.6, band=pintura) + rig_look.rear_lights(cola - 0.15, 1.45)
        partes.append(box("Reversa", [0, 1.6, cola - 0.05], [2.0, 0.8, 0.2], "#2b2d42", tag="Reversa"))
        partes.append(obj("Quinta", [{"type": "BoxCollider", "isTrigger": True, "layer": TRIGGER,
                                      "size": [1.0, 0.8, 1.4]}, {"type": "Enganche"}],
                          position=[0, 0.9, c["engancheZ"]]))
    partes += rig_look.mudguards(c["ejes"][1:], r, VIA) + rig_look.contact_shadows(c["ejes"], VIA, r)
    partes += rig_look.wheel_arches(c["ejes"][0], r) + rig_look.chassis_kit(c["ejes"][0] - 0.6, max(c["ejes"][1:]) + 0.6, ALTO_CHASIS)
    partes += [
        box("Frontal", [0, 1.6, frente + 0.15], [2.0, 0.8, 0.2], "#2b2d42", tag="Frontal"),
        obj("CentroDeMasa", position=[0, 1.0, sum(c["ejes"]) / len(c["ejes"]) + 0.4]),
        obj("PivotCamara", tag="PivotCamara", position=rig_look.pivot(frente, cola)),
    ] + puntos_de_vista(c) + [
        obj("SonidoMotor", [{"type": "AudioSource", "clip": "motor", "loop": True}]),
        obj("SonidoReversa", [{"type": "AudioSource", "clip": "reversa", "loop": True}]),
        obj("SonidoFreno", [{"type": "AudioSource", "clip": "frenado", "volume": 0.6}]),
    ]
    numero = c["plantilla"].split("camion")[-1]
    golpes, sonidos = rig_look.feedback(w["name"] for w in ruedas)
    return obj(f"Camion{numero}", [
        {"type": "RigidBody", "mass": c["masa"], "linearDamping": 0.02, "angularDamping": 0.05},
        {"type": "ControlVehiculo", "limiteAnguloVolante": c["giro"], "potencia": 3000,
         "limiteVelocidad": c["limite"], "CentroDeMasa": "CentroDeMasa", "radioMarcha": c["marchas"],
         "_TipoTraccion": c["traccion"], "_TipoVelocidad": "KPH", "ColisionRueda": [w["name"] for w in ruedas],
         "ModeloRueda": [m["name"] for m in modelos], "ModeloVolante": "Cabina/Volante", "Piloto": "PivotCamara"},
        {"type": "SonidoVehiculo", "RecursoAudio": "SonidoMotor", "RecursoReversa": "SonidoReversa",
         "SonidoEncendido": "arranque", "SonidoMotor": "motor", "Llave": "llave"},
        rig_look.lights(),
        golpes,
        {"type": "FrenoAire", "RecursoFreno": "SonidoFreno", "Sonido": "frenado"},
    ], partes + ruedas + modelos + sonidos, tag="Player")


def legs(z, reach, half_width):
    """The support legs: `Soporte` moves along its parent's up axis; at local height 0 (as authored,
    the trailer standing) its feet are on the ground, and the leg routine raises it 0.4 m. `reach` is
    the height of the frame above the ground where the legs hang, with the trailer standing level."""
    leg = lambda name, x: visual(name, [x, -reach / 2, 0], [0.14, reach, 0.14], "#6c757d")
    foot = lambda name, x: visual(name, [x, -reach + 0.03, 0], [0.3, 0.06, 0.3], "#495057")
    return obj("Patas", children=[obj("Soporte", children=[
        leg("PataI", -half_width), leg("PataD", half_width), foot("Pie", -half_width), foot("PieD", half_width),
        visual("Travesano", [0, -reach * 0.6, 0], [2 * half_width, 0.08, 0.08], "#6c757d"),
    ])], position=[0, reach, z])


def remolque(t):
    ruedas, modelos = wheels("Rueda", t["ejes"], 0.8, rim=RIM)
    frente, cola, ojo = t["frente"], t["cola"], t["ojo"]
    lanza = t["enganche"] == LANZA
    piso = 1.0 if lanza else 1.45  # a semi-trailer's floor clears the tractor's frame
    alto = 2.7
    partes = [
        box("Caja", [0, piso + 0.1 + alto / 2, (frente + cola) / 2 if not lanza else 0],
            [2.55, alto, (frente - cola) if not lanza else 7.0], "#457b9d" if lanza else "#e9c46a", tag="Remolque"),
        box("Cola", [0, 1.6, cola + 0.05], [2.0, 0.8, 0.1], "#2b2d42", tag="Reversa"),
        obj("CentroDeMasa", position=[0, 1.4, t["centro"]]),
    ] + rig_look.rear_lights(cola, 1.4) + rig_look.mudguards(t["ejes"], 0.5, VIA) + \
        rig_look.contact_shadows(t["ejes"], VIA)
    if lanza:
        partes += [
            box("Chasis", [0, 1.0, 0], [1.4, 0.3, 6.8], "#3a3a3a", tag="Remolque"),
            box("Lanza", [0, 0.9, 4.5], [0.25, 0.2, 2.0], "#3a3a3a", tag="Remolque"),
            box("Enganche", [0, 0.9, ojo], [0.3, 0.3, 0.3], "#e9c46a", tag="enganche"),
            legs(z=3.0, reach=0.85, half_width=0.6),  # up to the underside of the chassis
        ] + rig_look.drawbar(3.4, ojo, 0.9)
        anchor = [0, 0.9, ojo]
    else:
        partes += [
            box("Enganche", [0, 1.3, ojo], [0.3, 0.3, 0.3], "#6c757d", tag="enganche"),
            legs(z=ojo - 1.5, reach=piso + 0.1, half_width=0.9),  # up to the floor of the box
        ] + rig_look.semi_front(ojo, piso, frente) + rig_look.side_guards(ojo - 2.5, t["ejes"][0] + 0.8, piso - 0.3)
        anchor = [0, 1.3, ojo]
    numero = t["plantilla"].split("remolque")[-1]
    return obj(f"Remolque{numero}", [
        {"type": "RigidBody", "mass": t["masa"], "linearDamping": 0.02, "angularDamping": 0.05},
        # The swing stops short of the truck: the two bodies do not collide, so a jackknife past this
        # would pass the trailer through the truck.
        {"type": "Joint", "anchor": anchor, "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
         "angularXMotion": "Limited", "angularYMotion": "Limited", "angularZMotion": "Limited",
         "angularYLimit": 75 if lanza else 85},
        {"type": "Remolque", "Soporte": "Patas/Soporte", "CentroDeMasa": "CentroDeMasa",
         "ColisionRueda": [r["name"] for r in ruedas], "ModeloRueda": [m["name"] for m in modelos]},
        rig_look.lights(coupling="."),
    ], partes + ruedas + modelos)


def coche_cruce():
    """The passive car's body on a car that drives itself: its lap is set by each level."""
    with open(os.path.join(ROOT, "coches", "coche0.json")) as f:
        coche = json.load(f)
    ruedas = ["RuedaDI", "RuedaDD", "RuedaTI", "RuedaTD"]
    coche["name"] = "CocheCruce"
    coche["components"] = [c for c in coche["components"] if c["type"] in ("RigidBody", "BoxCollider")] + [
        {"type": "Vehiculo", "CentroDeMasa": "CentroDeMasa", "ColisionRueda": ruedas,
         "ModeloRueda": ["Modelo" + r for r in ruedas]},
        {"type": "CruceCarro"},
    ]
    for hijo in coche["children"]:
        if hijo["name"] == "Carroceria":
            hijo["components"][0]["color"] = "#ffb703"  # a moving car reads apart from the parked ones
    return coche


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def generar(assets):
    """Writes the templates under `assets` (the repository's own by default)."""
    out = os.path.join(assets, "templates")
    for c in CAMIONES:
        write(os.path.join(out, c["plantilla"] + ".json"), camion(c))
    for t in REMOLQUES:
        write(os.path.join(out, t["plantilla"] + ".json"), remolque(t))
    write(os.path.join(out, "coches", "coche_cruce.json"), coche_cruce())


if __name__ == "__main__":
    generar(os.path.join(ROOT, ".."))
