"""Writes assets/scenes/Escenario.json (the driving scene) and the parking-zone templates."""
import json
import math
import os

from catalogo import CAMIONES, COLOURS, PAINT, RIM, huella, remolque_de
from controles import controls_window
from entorno import entorno
from niveles import ground, map_object, pieza
from niveles_tabla import NIVELES, colocar, escalera
from ui import bind, button, focus_frame, image, label, layout, obj, panel, trigger, veil
from zona import ANCLAS, HOLGURAS, zona_para

# Under the driving scene's windows: light, so the rig stays in view behind a result.
VEIL = "#0b132b60"

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
TRUCKS = [c["plantilla"] for c in CAMIONES]
# The scene's default zones (the truck alone, easy margins); levels name their own.
ZONES = [f"zonas/zona_camion{t}" for t in range(len(CAMIONES))]


def zone_template(t, con_remolque, clase, ancla="centro"):
    return f"zonas/camion{t}_{'remolque_' if con_remolque else ''}{clase}_{ancla}"


def zone_templates():
    """Every zone template: per truck, alone or with its trailer, per margin class and anchor."""
    out = {}
    for t, c in enumerate(CAMIONES):
        for con_remolque in (False, True):
            largo, _ = huella(c, con_remolque)
            for clase in HOLGURAS:
                for ancla in ANCLAS:
                    out[zone_template(t, con_remolque, clase, ancla)] = zona_para(f"ZonaCamion{t}", largo, clase, ancla)
        out[ZONES[t]] = out[zone_template(t, False, "facil")]
    return out
E = "Escenario"
UI = "Interfaz"
MANDO = f"{UI}/VentanaMando"
# The minimap's markers live on a layer of their own that only the minimap camera draws.
MINIMAP_LAYER = 1
# The best run's ghost drives in the main views but stays off the minimap.
GHOST_LAYER = 2
# The first drive's tutorial, step by step, with its other wordings.
TUTORIAL_STEPS = [
    ("1. Pulsa la llave: el motor tarda 4 s en arrancar.",
     ("1. Press the key: the engine takes 4 s to start.", "1. Toque na chave: o motor leva 4 s para ligar.",
      "1. Touchez la clé : le moteur met 4 s à démarrer.")),
    ("2. Elige marcha con las flechas: R atrás, 1 adelante.",
     ("2. Choose a gear with the arrows: R back, 1 forward.", "2. Escolha a marcha com as setas: R ré, 1 frente.",
      "2. Choisissez la vitesse avec les flèches : R arrière, 1 avant.")),
    ("3. Pisa el acelerador (derecha) y gira el volante.",
     ("3. Press the throttle (right) and turn the wheel.", "3. Pise no acelerador (direita) e gire o volante.",
      "3. Appuyez sur l'accélérateur (droite) et tournez le volant.")),
    ("4. Deja el camión quieto en la zona 3 s.",
     ("4. Hold the truck still in the zone for 3 s.", "4. Deixe o caminhão parado na zona por 3 s.",
      "4. Gardez le camion immobile dans la zone 3 s.")),
]
MAIN_VIEWS = -1 ^ (1 << MINIMAP_LAYER)


def point(name, x, z, heading, y=0.0):
    return obj(name, position=[x, y, z], rotation=[0, heading, 0])


def nested_point(group, x, z, heading, y=0.0):
    # Level lookups take a container's child, its first child, and that one's first child.
    return obj(group, children=[obj("Marca", children=[point("Punto", x, z, heading, y)])])


# What the driving controls leave free of the screen, in canvas units from each edge: right of the
# wheel and the release button, left of the pedals and the gear selector, under the stopwatch. The
# overview keeps the rig and the zone inside it, and the bay's pointer runs along its edge.
LIBRE = {"izquierda": 365, "derecha": 465, "abajo": 8, "arriba": 112}


def area_libre():
    m = LIBRE
    return obj("AreaLibre", [{"type": "Layout", "anchorMin": [0, 0], "anchorMax": [1, 1], "pivot": [0.5, 0.5],
                              "position": [(m["izquierda"] - m["derecha"]) / 2, (m["abajo"] - m["arriba"]) / 2],
                              "size": [-(m["izquierda"] + m["derecha"]), -(m["abajo"] + m["arriba"])],
                              "raycastTarget": False}])


def marco(name, x, y, w, h, anchor, colour="#1d3557", title=None, title_words=None, shown=False):
    """The place of a small live view among the controls (VistaEnMarco draws a camera into it) and its
    frame: four bars just outside the picture, and a title over its top edge."""
    bar = lambda n, amin, amax, pos, size: obj(n, [
        {"type": "Layout", "anchorMin": amin, "anchorMax": amax, "pivot": [0.5, 0.5], "position": pos,
         "size": size, "raycastTarget": False}, image(colour, radius=2)])
    t = 5
    children = [
        bar("Arriba", [0, 1], [1, 1], [0, t / 2], [2 * t, t]), bar("Abajo", [0, 0], [1, 0], [0, -t / 2], [2 * t, t]),
        bar("Izquierda", [0, 0], [0, 1], [-t / 2, 0], [t, 0]), bar("Derecha", [1, 0], [1, 1], [t / 2, 0], [t, 0]),
    ]
    if title:
        children.append(panel("Titulo", 0, h / 2 + 14, min(w, 150), 26, colour + "ee",
                              [label("Texto", title, 0, 0, min(w, 150), 24, 18, "#f1faee", words=title_words)], ray=False))
    return obj(name, [layout(x, y, w, h, anchor=anchor, ray=False)], children, shown=shown)


def cockpit():
    entrada = lambda op, arg=None: bind(E, "Entrada", op, arg)
    # Pedals drawn as what they are: a wide brake and a tall throttle, each on a plate of its own
    # colour, so neither is mistaken for the other at a glance.
    pedal = lambda name, x, y, w, h, icon, down, up: obj(name, [
        layout(x, y, w, h, anchor=(1, 0)), image("#f1faee", icon),
        trigger([("Down", [down]), ("Up", [up])])])
    plate = lambda name, x, y, w, h, colour: obj(name, [layout(x, y, w, h, anchor=(1, 0), ray=False),
                                                        image(colour, radius=16)])
    return obj("VentanaMando", [layout(stretch=((0, 0), (1, 1)), ray=False)], [
        obj("PanelVolante", [layout(200, 200, 320, 320, anchor=(0, 0), ray=False)], [
            obj("Volante", [layout(0, 0, 280, 280), image("#1d3557", "wheel", radius=140),
                            {"type": "EventTrigger"},
                            {"type": "Volante", "UI_Element": f"{MANDO}/PanelVolante/Volante",
                             "rectT": f"{MANDO}/PanelVolante/Volante"}]),
        ]),
        obj("PanelFlecha", [layout(200, 120, 380, 160, anchor=(0, 0), ray=False)], [
            obj("Izquierda", [layout(-95, 0, 150, 150), image("#f1faee", "arrow_left"),
                              trigger([("Down", [entrada("_Volante", True)]), ("Up", [entrada("_SoltarVolante")])])]),
            obj("Derecha", [layout(95, 0, 150, 150), image("#f1faee", "arrow_right"),
                            trigger([("Down", [entrada("_Volante", False)]), ("Up", [entrada("_SoltarVolante")])])]),
        ], shown=False),
        plate("PlacaFreno", -242, 112, 170, 184, "#9d0208cc"),
        plate("PlacaAcelerador", -85, 142, 130, 244, "#2d6a4fcc"),
        pedal("Freno", -242, 112, 150, 164, "brake", entrada("_Freno", True), entrada("_Freno", False)),
        pedal("Acelerador", -85, 142, 110, 224, "pedal", entrada("_Acelerador"), entrada("_SueltaAcelerador")),
        # The gear selector beside the pedals, clear of the middle of the view.
        obj("PanelCajaMarcha", [layout(-385, 140, 100, 232, anchor=(1, 0)), image("#1d3557dd", radius=14)], [
            obj("Arriba", [layout(0, 76, 84, 72), image("#f1faee", "gear_up"), button([entrada("_MarchaArriba")])]),
            label("Indicador", "P", 0, 0, 84, 64, size=52, color="#e63946"),
            obj("Abajo", [layout(0, -76, 84, 72), image("#f1faee", "gear_down"), button([entrada("_MarchaAbajo")])]),
        ]),
        # The speed on a plate of its own above the selector.
        obj("PlacaVelocidad", [layout(-385, 322, 150, 88, anchor=(1, 0), ray=False), image("#1d3557dd", radius=14)]),
        label("Velocidad", "00", -385, 334, 150, 56, size=46, color="#f1faee", anchor=(1, 0)),
        label("Unidad", "km/h", -385, 292, 150, 26, size=20, color="#a8dadc", anchor=(1, 0)),
        obj("Encendido", [layout(-175, 330, 110, 110, anchor=(1, 0)), image("#e63946", "key", radius=55),
                          button([entrada("_Encendido")])]),
        # Under the minimap (top right): the camera switch and the map scale.
        obj("Camara", [layout(-200, -272, 96, 64, anchor=(1, 1)), image("#f1faee", "camera"),
                       button([bind(E, "ControlCamara", "_SiguienteCamara")])]),
        obj("MapaCerca", [layout(-70, -272, 96, 64, anchor=(1, 1)), image("#f1faee"),
                          button([bind(f"{MANDO}/MiniMapa", "MiniMapa", "_CambiaMiniMapa")])],
            [label("Texto", "Mapa +", 0, 0, 96, 50, 22, "#1d3557")]),
        obj("MapaLejos", [layout(-70, -272, 96, 64, anchor=(1, 1)), image("#f1faee"),
                          button([bind(f"{MANDO}/MiniMapa", "MiniMapa", "_CambiaMiniMapa")])],
            [label("Texto", "Mapa −", 0, 0, 96, 50, 22, "#1d3557")], shown=False),
        area_libre(),
        # The small live views' places: the minimap top right; the wing mirrors at the screen's
        # sides, the left one at the edge and the right one left of the map, as a driver on the left
        # sees them; the reversing picture beside the left mirror, under the release button. All
        # hang from the top, above the wheel and the pedals at any window shape.
        marco("MarcoMapa", -141, -123, 256, 228, (1, 1), colour="#f1faee", shown=True),
        marco("MarcoEspejoI", 72, -210, 120, 200, (0, 1)),
        marco("MarcoEspejoD", -340, -125, 120, 230, (1, 1)),
        marco("MarcoTrasera", 250, -201, 220, 150, (0, 1), colour="#e63946", title="Cámara trasera",
              title_words=("Rear camera", "Câmera traseira", "Caméra arrière")),
        obj("FlechaBahia", [layout(0, 0, 64, 64, ray=False), image("#ffd60a", "arrow_right")], shown=False),
        obj("MiniMapa", [
            {"type": "Camera", "orthographic": True, "orthographicSize": 25, "viewport": [0.79, 0.66, 0.2, 0.32],
             "depth": 2, "nearClip": 0.3, "farClip": 200, "clearColor": "#8d99ae", "layerMask": -1 ^ (1 << GHOST_LAYER)},
            {"type": "VistaEnMarco", "Marco": f"{MANDO}/MarcoMapa"},
            {"type": "MiniMapa", "_Camara": f"{MANDO}/MiniMapa", "CamaraMiniMapa": f"{MANDO}/MiniMapa",
             "BotonPequeño": f"{MANDO}/MapaCerca", "BotonGrande": f"{MANDO}/MapaLejos",
             "GuiaObjeto": "Guias/Camion", "GuiaZonaParqueo": "Guias/Zona", "GuiaBordeZona": "Guias/ZonaBorde",
             "GuiaRemolque": "Guias/Remolque", "Fondo": "Guias/Fondo",
             # High enough that the markers (at a tenth of it) float over the truck's roof.
             "alturaMP": 60}],
            position=[0, 60, 0], rotation=[90, 0, 0]),
        trailer_controls(),
    ], shown=False)


def trailer_controls():
    """The release button and the notices of the hitch; MandoRemolque shows each only when it applies."""
    path = f"{MANDO}/Remolque"
    notices = [("Enganchado", "Remolque enganchado", "#2a9d8f"), ("Bajando", "Bajando las patas...", "#e9c46a"),
               ("Suelto", "Remolque soltado", "#2a9d8f"),
               ("Detener", "Detén el camión para soltar el remolque", "#f4a261")]
    return obj("Remolque", [
        layout(stretch=((0, 0), (1, 1)), ray=False), {"type": "AudioSource"},
        {"type": "MandoRemolque", "BotonSoltar": f"{path}/Soltar", "Avisos": [f"{path}/{n}" for n, _, _ in notices],
         "Sonido": path, "SonidoEnganche": "enganche", "SonidoSuelta": "suelta"},
    ], [
        # Top left beside the pause, out of the view's middle where the rig is, and clear of the
        # wheel on a phone's short screen too.
        obj("Soltar", [layout(250, -60, 220, 64, anchor=(0, 1)), image("#264653ee"),
                       button([bind(path, "MandoRemolque", "_SoltarTrailer")])],
            [label("Texto", "Soltar remolque", 0, 0, 220, 56, 22, "#f1faee")], shown=False),
        # Over the view, under the hold countdown, where no control lies.
    ] + [panel(n, 0, -260, 560, 56, "#1d3557dd", [label("Texto", t, 0, 0, 540, 50, 26, c)], anchor=(0.5, 1),
               shown=False, ray=False) for n, t, c in notices])


def windows():
    esc = lambda op: bind(E, "Escenario", op)
    big_button = lambda name, s, x, y, op, colour="#2a9d8f": obj(name, [
        layout(x, y, 190, 70), image(colour), button([esc(op)])], [label("Texto", s, 0, 0, 190, 60, 28, "#f1faee")])
    board = lambda name, title, colour, extra: obj(name, [layout(stretch=((0, 0), (1, 1)), ray=False)], [
        label("Titulo", title, 0, 165, 600, 80, 56, colour)] + extra, shown=False)
    return [
        obj("Pausa", [layout(70, -60, 84, 84, anchor=(0, 1)), image("#f1faee", "pause"), button([esc("_Pausar")])]),
        obj("Cronometro", [layout(0, -42, 260, 64, anchor=(0.5, 1), ray=False), image("#1d3557aa")], [
            panel("Icono", -95, 0, 36, 36, "#00ff00", ray=False),
            label("Texto", "00:00", 25, 0, 170, 56, size=40, color="#00ff00"),
        ]),
        # The hold countdown beside the stopwatch, clear of the middle of the view where the zone is.
        panel("Tablero", -220, -58, 110, 100, "#2a9d8fee", [label("Digito", "3", 0, 0, 110, 90, 76, "#f1faee")],
              anchor=(0.5, 1), shown=False, ray=False),
        veil("VeloPausa", VEIL),
        panel("MenuPausa", 0, 0, 460, 460, "#1d3557ee", [
            label("Titulo", "Pausa", 0, 170, 400, 70, 48, "#f1faee"),
            big_button("Continuar", "Seguir", 0, 80, "_Pausar"),
            big_button("Reiniciar", "Reiniciar", 0, -5, "_Reiniciar", "#e9c46a"),
            obj("VerControles", [layout(0, -90, 190, 70), image("#a8dadc"),
                                 button([bind("Ajustes", "Ajustes", "_Activar", f"{UI}/VentanaControles")])],
                [label("Texto", "Ver controles", 0, 0, 190, 60, 26, "#1d3557")]),
            big_button("Menu", "Menú", 0, -175, "_Salir", "#e76f51"),
        ], shown=False),
        veil("VeloFinal", VEIL),
        panel("VentanaFinal", 0, 0, 680, 460, "#1d3557ee", [
            # Each board carries its title and the ways on that only it offers: after a failure the
            # next level may still be locked, so only the success board leads there.
            board("Completado", "¡Aparcado!", "#2a9d8f",
                  [big_button("Siguiente", "Siguiente", 215, -150, "_SiguienteNivel"),
                   # The run's rating, shown star by star as earned.
                   obj("Estrellas", [layout(0, 118, 130, 34, ray=False)],
                       [panel(f"E{k}", -44 + 44 * k, 0, 32, 32, "#e9c46a", icon="star", shown=False, ray=False)
                        for k in range(3)])]),
            board("Fallido", "Tiempo agotado", "#e63946", []),
            # A replay that strayed from its run stops here: neither parked nor out of time.
            obj("Desvio", [layout(stretch=((0, 0), (1, 1)), ray=False)], [
                label("Titulo", "Repetición detenida", 0, 165, 600, 80, 48, "#f4a261"),
                label("Motivo", "Se salió del recorrido grabado", 0, 118, 600, 40, 26, "#f1faee")], shown=False),
            label("EtiquetaTiempo", "Tiempo", -120, 80, 240, 50, 32, "#f1faee"),
            label("TiempoActual", " 00:00", 120, 80, 240, 50, 36, "#f1faee"),
            label("EtiquetaMejor", "Mejor", -120, 25, 240, 50, 32, "#f1faee"),
            label("MejorTiempo", " 00:00", 120, 25, 240, 50, 36, "#f1faee"),
            label("EtiquetaBonus", "Monedas", -120, -30, 240, 50, 32, "#f1faee"),
            label("Bonus", " 0", 120, -30, 240, 50, 36, "#e9c46a"),
            label("EtiquetaToques", "Toques", -120, -85, 240, 44, 30, "#f1faee"),
            label("Toques", " 0", 120, -85, 240, 44, 34, "#f1faee"),
            big_button("Reiniciar", "Reiniciar", 0, -150, "_Reiniciar", "#e9c46a"),
            big_button("Menu", "Menú", -215, -150, "_Volver", "#e76f51"),
        ], shown=False),
        veil("VeloTutorial", VEIL),
        # Shown by the settings on the first drive only.
        panel("Tutorial", 0, 20, 860, 430, "#1d3557ee", [
            label("Titulo", "Cómo aparcar", 0, 165, 760, 60, 40, "#e9c46a",
                  words=("How to park", "Como estacionar", "Comment se garer")),
        ] + [label(f"Paso{i}", s_, 0, 95 - 62 * i, 780, 56, 27, "#f1faee", align="Left", words=w)
             for i, (s_, w) in enumerate(TUTORIAL_STEPS)] + [
            obj("Cerrar", [layout(0, -170, 220, 64), image("#e76f51"),
                           button([bind("Ajustes", "Ajustes", "_Desactivar", f"{UI}/Tutorial")])],
                [label("Texto", "Entendido", 0, 0, 220, 50, 28, "#f1faee")]),
        ], shown=False),
        # Over the key, for a player who has not found it (PistaArranque shows it).
        panel("PistaLlave", -300, 450, 380, 64, "#e63946ee", [
            label("Texto", "Pulsa la llave para arrancar", 0, 0, 370, 50, 26, "#f1faee",
                  words=("Press the key to start the engine", "Toque na chave para ligar",
                         "Touchez la clé pour démarrer")),
        ], anchor=(1, 0), shown=False, ray=False),
        veil("VeloControles", VEIL),
        controls_window("VentanaControles", bind("Ajustes", "Ajustes", "_Desactivar", f"{UI}/VentanaControles")),
        panel("VentanaCarga", 0, 0, 0, 0, "#1d3557", [label("Texto", "Cargando...", 0, 0, 600, 80, 48, "#f1faee")],
              stretch=((0, 0), (1, 1))),
        focus_frame(),
    ]


def level_content(i, lay, e):
    content = [pieza(pr[0], f"{pr[0].capitalize()}{j}", pr[1], pr[2], pr[3], i + j, *pr[4:])
               for j, pr in enumerate(lay["props"])]
    if lay["remolque"]:
        x, z, h = lay["remolque"]
        content.append(obj("PuntoRemolque", [
            {"type": "GeneraRemolque", "Remolque": [{"template": remolque_de(c)["plantilla"]} for c in CAMIONES]}],
            # At this height the trailer stands level on its wheels and legs.
            position=[x, 0.0, z], rotation=[0, h, 0]))
    if lay["cruce"]:
        ruta = lay["cruce"]
        content.append({"template": "coches/coche_cruce", "name": "CocheCruce",
                        "position": [ruta[0][0], 0.3, ruta[0][1]],
                        "rotation": [0, math.degrees(math.atan2(ruta[1][0] - ruta[0][0], ruta[1][1] - ruta[0][1])), 0],
                        "overrides": {".": {"CruceCarro": {"Ruta": [[x, 0.5, z] for x, z in ruta],
                                                            "velocidad": 16, "retraso": 8, "puntoActual": 1}}}})
    content.append(entorno(i, lay))
    return obj(f"N{i}", [{"type": "DatosNivel", "tiempoLimite": e["minutos"],
                          "tiempoObjetivo": e["objetivo"]}],
               children=content, shown=False)


def zone_point(i, lay):
    n = NIVELES[i]
    x, z, h = lay["zona"]
    con_remolque = lay["remolque"] is not None
    p = point("Punto", x, z, h)
    if lay.get("rampa"):
        # A zone on a ramp lies on its slope: its rear end (the anchor) at the top.
        alto, pendiente = lay["rampa"]
        p["position"][1] = alto
        p["rotation"][0] = pendiente
    p["components"] = [{"type": "ZonaNivel", "ZonaParqueo": [
        {"template": zone_template(t, con_remolque, n["clase"], lay["ancla"])} for t in range(len(CAMIONES))]}]
    return obj(f"Zona {i}", children=[obj("Marca", children=[p])])


def navigation():
    """Keys and gamepad in the driving scene's windows; opening the pause window is the driver's.
    An open window takes Escape / B / Start first, so they close it and never also toggle the pause."""
    w = lambda v, principal, velo, volver=None: {"Ventana": f"{UI}/{v}", "Principal": f"{UI}/{principal}",
                                                 "Velo": f"{UI}/{velo}", **({"Volver": f"{UI}/{volver}"} if volver else {})}
    return {"type": "Navegacion", "Foco": f"{UI}/Foco", "_Ventana": [
        # After a failure the next level is not offered; the focus then starts on the first way on.
        w("VentanaFinal", "VentanaFinal/Completado/Siguiente", "VeloFinal"),
        w("MenuPausa", "MenuPausa/Continuar", "VeloPausa", "MenuPausa/Continuar"),
        w("Tutorial", "Tutorial/Cerrar", "VeloTutorial", "Tutorial/Cerrar"),
        w("VentanaControles", "VentanaControles/Cerrar", "VeloControles", "VentanaControles/Cerrar"),
    ]}


def levels():
    salidas, zonas, contenido = [], [], []
    layouts = [colocar(i) for i in range(36)]
    for i, (lay, e) in enumerate(zip(layouts, escalera())):
        contenido.append(level_content(i, lay, e))
        zonas.append(zone_point(i, lay))
        if i >= 1:
            # The start of level n lies under child n - 1 of the level container.
            x, z, h = lay["salida"]
            salidas.append(nested_point(f"Salida {i}", x, z, h, 0.2))
    maps = [map_object(m) for m in range(3)]
    niveles = obj("Niveles", [{"type": "CargarNivel", "Nivel": [f"Niveles/Contenido/N{i}" for i in range(36)],
                               "Mapa": [f"Niveles/Mapas/{m['name']}" for m in maps]}],
                  salidas + [obj("Contenido", children=contenido), obj("Mapas", children=maps)], shown=False)
    x, z, h = layouts[0]["salida"]
    return niveles, obj("Zonas", children=zonas), point("Inicio", x, z, h, 0.2)


def autopilot_data():
    """What the autopilot test needs to know about each level and truck, as a player would: where the
    good drive goes, the limit, the trailer; the trucks' axle and hitch positions."""
    from catalogo import REMOLQUES
    from niveles_tabla import HABILIDAD
    tramos = lambda ruta: [dict({"modo": seg[0], "puntos": [q if q == "Z" else list(q) for q in seg[1]]},
                                **({"recta": seg[2]} if len(seg) > 2 else {})) for seg in ruta]
    niveles = []
    for i, e in enumerate(escalera()):
        lay, n = colocar(i), NIVELES[i]
        niveles.append({"nivel": i, "mapa": i // 12, "habilidad": HABILIDAD[n["skill"]], "clase": n["clase"],
                        "limite": e["minutos"], "objetivo": e["objetivo"],
                        "remolque": lay["remolque"] is not None,
                        # The ladder's rung, for the content checks.
                        "escalera": {"holgura": list(e["holgura"]), "hueco": e["hueco"], "distancia": round(e["distancia"], 1),
                                     "giro": round(e["giro"]),
                                     "reversas": e["reversas"], "cuidado": e["cuidado"], "medido": e["medido"]},
                        "ruta": tramos(lay["ruta"]),
                        # A way the level's layout is there to forbid, for the checks that it does.
                        **({"atajo": tramos(lay["atajo"])} if lay.get("atajo") else {})})
    camiones = []
    for c in CAMIONES:
        ejes = c["ejes"]
        trasero = sum(ejes[1:]) / len(ejes[1:])  # the rear axle group's centre
        r = remolque_de(c)
        camiones.append({"nombre": c["nombre"], "ejeTrasero": trasero, "batalla": ejes[0] - trasero,
                         "enganche": c["engancheZ"], "remolque": REMOLQUES.index(r),
                         "ejeRemolque": sum(r["ejes"]) / len(r["ejes"]), "ojo": r["ojo"],
                         "frente": c["frente"], "cola": c["cola"], "colaRemolque": r["cola"]})
    return {"niveles": niveles, "camiones": camiones}


def scene():
    niveles, zonas, inicio = levels()
    img = lambda p: f"{MANDO}/{p}"
    return {"objects": [
        obj("Ajustes", [{"type": "Ajustes", "menu": False, "VentanaCarga": f"{UI}/VentanaCarga",
                         "TutorialCamara": f"{UI}/Tutorial"},
                        # Paints the spawned truck in the colours the garage saved for it.
                        {"type": "Personalizacion", "MaterialCuerpo": PAINT, "MaterialRin": RIM, "_Color": COLOURS}]),
        obj(E, [
            {"type": "Escenario", "Nivel": "Niveles", "VentanaCarga": f"{UI}/VentanaCarga", "VentanaMando": MANDO,
             "BotonSiguiente": f"{UI}/VentanaFinal/Completado/Siguiente",
             "_Reproductor": "Musica", "nombreEscena": "Menu", "Boton": [f"{UI}/MenuPausa"]},
            {"type": "Generador", "enabled": False, "_Escenario": E,
             "ZonaParqueo": [{"template": z} for z in ZONES], "Nivel": "Zonas"},
            {"type": "GeneraCamion", "enabled": False, "_GeneraCamion": E,
             "Vehiculo": [{"template": t} for t in TRUCKS], "PuntoCamion": "Inicio", "_CargarNivel": "Niveles"},
            {"type": "Entrada", "enabled": False, "PanelCajaMarcha": img("PanelCajaMarcha"),
             "BotonEncendido": img("Encendido"), "_Camara": "MainCamera", "_MandoVolante": img("PanelVolante/Volante"),
             "_CampoTactil": [f"{UI}/Mirar", f"{UI}/Zoom"], "PanelFlecha": img("PanelFlecha"),
             "PanelVolante": img("PanelVolante"),
             "Imagen": [img("Encendido"), img("Acelerador"), img("Freno"), img("PanelFlecha/Izquierda"),
                        img("PanelFlecha/Derecha")],
             "Texto": [img("PanelCajaMarcha/Indicador"), img("Velocidad")],
             "Boton": [img("PanelCajaMarcha/Arriba"), img("PanelCajaMarcha/Abajo")],
             "_Color": ["#2a9d8f", "#e63946", "#f4a261", "#e9c46a", "#f1faee"]},
            {"type": "ControlCamara", "enabled": False},
            {"type": "FlechaBahia", "_ControlCamara": E, "Flecha": f"{MANDO}/FlechaBahia",
             "AreaLibre": f"{MANDO}/AreaLibre"},
            {"type": "PistaArranque", "Pista": f"{UI}/PistaLlave", "Tutorial": f"{UI}/Tutorial"},
            {"type": "ControlParqueo", "enabled": False, "TableroCuentaRegresiva": f"{UI}/Tablero",
             "TextoCuentaRegresiva": f"{UI}/Tablero/Digito", "tiempoLimite": 4,
             "IconoCronometro": f"{UI}/Cronometro/Icono", "TextoTiempoCronometro": f"{UI}/Cronometro/Texto",
             "VentanaFinal": f"{UI}/VentanaFinal", "TableroCompletado": f"{UI}/VentanaFinal/Completado",
             "TableroFallido": f"{UI}/VentanaFinal/Fallido", "TextoBonus": f"{UI}/VentanaFinal/Bonus",
             "bonus": [250, 50], "_Color": ["#2a9d8f", "#e9c46a", "#e63946", "#2a9d8f", "#e76f51"],
             "TiempoActual": f"{UI}/VentanaFinal/TiempoActual", "MejorTiempo": f"{UI}/VentanaFinal/MejorTiempo"},
            {"type": "ValoracionNivel", "TextoToques": f"{UI}/VentanaFinal/Toques", "_CargarNivel": "Niveles",
             "Estrella": [f"{UI}/VentanaFinal/Completado/Estrellas/E{k}" for k in range(3)]},
            # On from the first frame: every frame's delta belongs to the run it records or replays.
            {"type": "Repeticion", "TableroDesvio": f"{UI}/VentanaFinal/Desvio"},
            {"type": "Fantasma", "capa": GHOST_LAYER},
        ], tag=E),
        # The chase camera: 16 to 30 m behind a look-at point just behind the truck's tail (see
        # rig_look.pivot), so at its opening pitch the whole rig, a coupled trailer included, and
        # the way ahead stay in view at every distance; it opens 19 m out, 14 degrees down. Touch
        # look and zoom move half a unit per pixel: the zoom strip's height is 6.5 m of distance.
        obj("MainCamera", [{"type": "Camera", "fieldOfView": 60, "nearClip": 0.3, "farClip": 400,
                            "layerMask": MAIN_VIEWS},
                           {"type": "Camara", "enabled": False, "sensibilidad": 0.5, "Monto": [0, 14, 190],
                            "AñadePosicion": [0, 1.0, 0], "montoMinimo": 160, "montoMaximo": 300}],
            tag="MainCamera", position=[0, 6, -52]),
        obj("Camara1", [{"type": "Camera", "fieldOfView": 55, "nearClip": 0.5, "farClip": 400,
                         "layerMask": MAIN_VIEWS},
                        {"type": "EncuadreVista", "AreaLibre": f"{MANDO}/AreaLibre"}],
            tag="Camara1", position=[0, 45, -70], rotation=[40, 0, 0]),
        # The driver's seat: the eye and the mirrors ride on the truck's own points (VistaCabina).
        obj("CamaraCabina", [{"type": "Camera", "fieldOfView": 62, "nearClip": 0.1, "farClip": 400,
                              "layerMask": MAIN_VIEWS},
                             {"type": "VistaCabina", "Espejo": ["EspejoIzquierdo", "EspejoDerecho"]}],
            tag="CamaraCabina"),
    ] + [obj(n, [{"type": "Camera", "enabled": False, "fieldOfView": 56, "nearClip": 0.1, "farClip": 250,
                  "layerMask": MAIN_VIEWS, "depth": 3, "mirrored": True},
                 {"type": "VistaEnMarco", "Marco": f"{MANDO}/{m}"}], tag=t)
         for n, m, t in (("EspejoIzquierdo", "MarcoEspejoI", "CamaraEspejoI"),
                         ("EspejoDerecho", "MarcoEspejoD", "CamaraEspejoD"))] + [
        # Shown in R only, from high on the back of the rig (the trailer's when coupled).
        # A wide angle, as reversing cameras have, so a bay off to the side in a turn is still in it.
        obj("CamaraTrasera", [{"type": "Camera", "enabled": False, "fieldOfView": 96, "nearClip": 0.2,
                               "farClip": 250, "layerMask": MAIN_VIEWS, "depth": 3, "mirrored": True},
                              {"type": "CamaraReversa"}, {"type": "VistaEnMarco", "Marco": f"{MANDO}/MarcoTrasera"}],
            tag="CamaraTrasera"),
        obj("Musica", [{"type": "AudioSource"},
                       {"type": "Reproductor", "enabled": False, "RecursoAudio": "Musica",
                        "listaMusica": ["musica_1", "musica_2", "musica_3"]}]),
        # The minimap's own marks, seen by it alone: the truck (an arrow as long as its body), the
        # trailer, the bay and, while the bay is off the map, an arrow on the map's edge; under them
        # a dark sheet over the ground, so props and walls stand out bright.
        obj("Guias", children=[
            obj("Camion", [{"type": "MeshRenderer", "shape": "Arrow", "size": [2.8, 0.1, 8], "color": "#e63946",
                            "castShadows": False, "layer": MINIMAP_LAYER, "emission": 1}]),
            obj("Remolque", [{"type": "MeshRenderer", "shape": "Box", "size": [2.6, 0.1, 8], "color": "#a8dadc",
                              "castShadows": False, "layer": MINIMAP_LAYER, "emission": 1}], shown=False),
            obj("Zona", [{"type": "MeshRenderer", "shape": "Box", "size": [4, 0.1, 11], "color": "#ffd60a",
                          "castShadows": False, "layer": MINIMAP_LAYER, "emission": 1}]),
            # In the bay's colour, shown on the map's edge while the bay lies beyond it.
            obj("ZonaBorde", [{"type": "MeshRenderer", "shape": "Arrow", "size": [4.5, 0.1, 6], "color": "#ffd60a",
                               "castShadows": False, "layer": MINIMAP_LAYER, "emission": 1}], shown=False),
            obj("Fondo", [{"type": "MeshRenderer", "shape": "Box", "size": [900, 0.02, 900], "color": "#0d1b2aa6",
                           "castShadows": False, "layer": MINIMAP_LAYER, "emission": 1}], position=[0, 0.09, 0]),
        ]),
        ground(), zonas, inicio, niveles,
        obj(UI, [{"type": "Canvas"}, navigation()], [
            # The touch fields lie under every control, so a press on a control never turns the view.
            obj("Mirar", [layout(stretch=((0, 0), (1, 1))), {"type": "CampoTactil"}]),
            # Between the throttle and the map's buttons, which a phone's short screen brings close.
            obj("Zoom", [layout(-60, -20, 110, 80, anchor=(1, 0.5)), image("#ffffff33", radius=20),
                         {"type": "ZoomTactil"}], [label("Texto", "Zoom", 0, 0, 110, 40, 22, "#1d3557")]),
            cockpit(),
        ] + windows()),
    ]}


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def generar(assets, datos_prueba):
    """Writes the driving scene and the zone templates under `assets`, the autopilot's data under
    `datos_prueba`."""
    write(os.path.join(assets, "scenes", "Escenario.json"), scene())
    write(os.path.join(datos_prueba, "autopiloto.json"), autopilot_data())
    for nombre, plantilla in zone_templates().items():
        write(os.path.join(assets, "templates", nombre + ".json"), plantilla)


if __name__ == "__main__":
    generar(ROOT, os.path.join(ROOT, "..", "tests", "data"))
