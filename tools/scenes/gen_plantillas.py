"""Writes the player truck and trailer templates (assets/templates/camiones, remolques).

The rigid truck is about 9.6 m long and 2.55 m wide on three axles (6x4), 12 t; its colliders sit on
the rig layer so the chase camera's casts ignore them. The hitch at the rear takes a centre-axle
trailer by its drawbar; the truck carries its own release button."""
import json
import os

import catalogo

from ui import bind, button, image, label, layout, obj

RIG, TRIGGER = 2, 4
ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "templates")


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


def wheels(prefix, xs, zs, y_mount, radius=0.5, rim=None):
    physics, models = [], []
    i = 0
    for z in zs:
        for x in xs:
            physics.append(obj(f"{prefix}{i}", [{"type": "Wheel", "radius": radius, "mass": 90,
                                                 "suspensionDistance": 0.3}], position=[x, y_mount, z]))
            # A painted rim just proud of the tyre on both faces, turning with the wheel.
            hub = [obj("Rin", [{"type": "MeshRenderer", "shape": "Wheel", "size": [0.42, 1.1 * radius, 1.1 * radius],
                                "color": "#c0c4cc", "sharedMaterial": rim, "castShadows": False}])] if rim else None
            models.append(obj(f"Modelo{prefix}{i}", [{"type": "MeshRenderer", "shape": "Wheel",
                                                      "size": [0.4, 2 * radius, 2 * radius], "color": "#1b1b1b"}],
                              hub, position=[x, radius, z]))
            i += 1
    return physics, models


def camion0():
    ruedas, modelos = wheels("Rueda", (-1.05, 1.05), (2.9, -1.9, -3.25), 0.75, rim=catalogo.RIM)
    pintura, cristal = "#e63946", "#a8dadc"
    paint = catalogo.PAINT  # the garage's paint reaches every part drawn with it
    return obj("Camion0", [
        {"type": "RigidBody", "mass": 12000, "linearDamping": 0.02, "angularDamping": 0.05},
        {"type": "ControlVehiculo", "potencia": 3000, "limiteVelocidad": 90, "CentroDeMasa": "CentroDeMasa",
         "radioMarcha": [6.0, 3.6, 2.4, 1.7, 1.3, 1.0], "_TipoTraccion": "TraccionSeisPorCuatro",
         "_TipoVelocidad": "KPH", "ColisionRueda": [r["name"] for r in ruedas],
         "ModeloRueda": [m["name"] for m in modelos], "ModeloVolante": "Cabina/Volante", "Piloto": "PivotCamara"},
        {"type": "SonidoVehiculo", "RecursoAudio": "SonidoMotor", "RecursoReversa": "SonidoReversa",
         "SonidoEncendido": "arranque", "SonidoMotor": "motor", "Llave": "llave"},
    ], [
        box("Chasis", [0, 1.15, -0.2], [2.3, 0.5, 9.2], "#3a3a3a", tag="Cuerpo"),
        obj("Cabina", children=[
            box("Cuerpo", [0, 2.35, 3.35], [2.5, 2.2, 2.3], pintura, tag="Cuerpo", material=paint),
            visual("Parabrisas", [0, 2.85, 4.51], [2.2, 0.9, 0.04], cristal),
            visual("VentanaI", [-1.26, 2.85, 3.7], [0.04, 0.8, 1.1], cristal),
            visual("VentanaD", [1.26, 2.85, 3.7], [0.04, 0.8, 1.1], cristal),
            visual("Parachoques", [0, 1.25, 4.55], [2.55, 0.35, 0.2], "#2b2d42"),
            visual("FaroI", [-0.95, 1.65, 4.52], [0.35, 0.2, 0.04], "#fff3b0"),
            visual("FaroD", [0.95, 1.65, 4.52], [0.35, 0.2, 0.04], "#fff3b0"),
            visual("EspejoI", [-1.45, 2.9, 4.2], [0.08, 0.45, 0.2], "#2b2d42"),
            visual("EspejoD", [1.45, 2.9, 4.2], [0.08, 0.45, 0.2], "#2b2d42"),
            visual("Volante", [-0.6, 2.5, 4.15], [0.45, 0.05, 0.45], "#222222", shape="Cylinder"),
        ]),
        box("Caja", [0, 2.85, -1.55], [2.55, 2.6, 6.1], "#f1faee", tag="Cuerpo"),
        visual("FranjaCaja", [0, 2.2, -1.55], [2.57, 0.3, 6.12], pintura, material=paint),
        visual("PilotoI", [-1.0, 1.5, -4.78], [0.3, 0.2, 0.04], "#d62828"),
        visual("PilotoD", [1.0, 1.5, -4.78], [0.3, 0.2, 0.04], "#d62828"),
        box("Frontal", [0, 1.6, 4.6], [2.0, 0.8, 0.2], "#2b2d42", tag="Frontal", collide=True),
        box("Reversa", [0, 1.6, -4.75], [2.0, 0.8, 0.2], "#2b2d42", tag="Reversa", collide=True),
        obj("Quinta", [{"type": "BoxCollider", "isTrigger": True, "layer": TRIGGER, "size": [1.0, 0.8, 1.4]},
                       {"type": "Enganche"}], position=[0, 0.9, -5.3]),
        obj("CentroDeMasa", position=[0, 1.0, 0.3]),
        obj("PivotCamara", tag="PivotCamara", position=[0, 2.6, 0]),
        obj("SonidoMotor", [{"type": "AudioSource", "clip": "motor", "loop": True}]),
        obj("SonidoReversa", [{"type": "AudioSource", "clip": "reversa", "loop": True}]),
        obj("Interfaz", [{"type": "Canvas", "sortOrder": 1}], [
            obj("Soltar", [layout(0, 48, 230, 64, anchor=(0.5, 0)), image("#264653cc"),
                           button([bind("Quinta", "Enganche", "_SoltarTrailer")])],
                [label("Texto", "Soltar remolque", 0, 0, 230, 56, 24, "#f1faee")]),
        ]),
    ] + ruedas + modelos, tag="Player")


def remolque0():
    ruedas, modelos = wheels("Rueda", (-1.05, 1.05), (0.7, -0.7), 0.8)
    return obj("Remolque0", [
        {"type": "RigidBody", "mass": 4500, "linearDamping": 0.02, "angularDamping": 0.05},
        {"type": "Joint", "anchor": [0, 0.9, 5.6], "xMotion": "Locked", "yMotion": "Locked", "zMotion": "Locked",
         "angularXMotion": "Limited", "angularYMotion": "Free", "angularZMotion": "Limited"},
        {"type": "Remolque", "Soporte": "Soporte", "CentroDeMasa": "CentroDeMasa",
         "ColisionRueda": [r["name"] for r in ruedas], "ModeloRueda": [m["name"] for m in modelos]},
    ], [
        box("Caja", [0, 2.45, 0], [2.55, 2.7, 7.0], "#457b9d", tag="Remolque"),
        box("Chasis", [0, 1.0, 0], [1.4, 0.3, 6.8], "#3a3a3a", tag="Remolque"),
        box("Lanza", [0, 0.9, 4.5], [0.25, 0.2, 2.0], "#3a3a3a", tag="Remolque"),
        box("Enganche", [0, 0.9, 5.6], [0.3, 0.3, 0.3], "#e9c46a", tag="enganche"),
        box("Cola", [0, 1.6, -3.55], [2.0, 0.8, 0.1], "#2b2d42", tag="Reversa"),
        obj("Soporte", children=[visual("Pata", [0, -0.45, 0], [0.15, 0.9, 0.15], "#6c757d")], position=[0, 0.9, 4.0]),
        obj("CentroDeMasa", position=[0, 1.4, 0.3]),
    ] + ruedas + modelos)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    write(os.path.join(ROOT, "camiones", "camion0.json"), camion0())
    write(os.path.join(ROOT, "remolques", "remolque0.json"), remolque0())
