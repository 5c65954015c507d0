"""Writes assets/scenes/Menu.json (welcome, garage, levels, challenges, settings, controls, loading;
the turntable with the shown truck under the menu's sky) and the garage's display templates
(assets/templates/vitrina/: each catalogue template reduced to its meshes)."""
import json
import os

import catalogo
from controles import controls_window
from textos import wordings
from ui import bind, button, focus_frame, image, label, layout, obj, panel, text, veil

ROOT = os.path.join(os.path.dirname(__file__), "..", "..", "assets")
LEVELS = 36
COLS, W, H, GAP = 6, 170, 70, 10
UI = "Interfaz"
AJ = UI  # the settings live on the interface's root so a language change reaches all of its texts
GARAJE = "Garaje"
SETTINGS = f"{UI}/VentanaAjustes"
WINDOWS = {n: f"{UI}/Ventana{n}" for n in ("Inicial", "Garaje", "Nivel", "Desafios", "Ajustes", "Controles")}
NOTICE = f"{UI}/AvisoSinDinero"
# Windows that open over the others: each has a veil of its own just below it.
MODAL = {"Inicial": "VeloInicial", "Ajustes": "VeloAjustes", "Controles": "VeloControles", "Aviso": "VeloAviso"}

DARK, LIGHT, ACCENT, WARN, GOLD, TEAL = "#1d3557", "#f1faee", "#457b9d", "#e76f51", "#e9c46a", "#2a9d8f"


def show(path):
    return bind(AJ, "Ajustes", "_Activar", path)


def hide(path):
    return bind(AJ, "Ajustes", "_Desactivar", path)


def open_only(name):
    """Bindings that leave exactly one of the main windows open."""
    out = [hide(p) for n, p in WINDOWS.items() if n not in (name, "Controles")] + [hide(NOTICE)]
    if name != "Garaje":
        # Leaving the garage after browsing shows the chosen truck again.
        out.append(bind(GARAJE, "Garaje", "_Volver"))
    return out + [show(WINDOWS[name])]


def text_button(name, s, x, y, w, h, bindings, colour=LIGHT, text_colour=DARK, size=26, anchor=(0.5, 0.5),
                shown=True, words=None):
    o = obj(name, [layout(x, y, w, h, anchor=anchor), image(colour), button(bindings)],
            [label("Texto", s, 0, 0, w - 8, h - 8, size=size, color=text_colour, words=words)])
    if not shown:
        o["shown"] = False
    return o


def icon_button(name, icon, x, y, w, h, bindings, colour=LIGHT, anchor=(0.5, 0.5)):
    return obj(name, [layout(x, y, w, h, anchor=anchor), image(colour, icon), button(bindings)])


# --- Welcome ---------------------------------------------------------------------------------
LANGUAGE_NAMES = ["Español", "English", "Português", "Français"]


def welcome_window():
    langs = [text_button(f"Idioma{i}", n, -255 + i * 170, -40, 160, 56, [bind(AJ, "Ajustes", "_EstableceIdioma", i)],
                         colour=ACCENT, text_colour=LIGHT, size=24, words=(n, n, n))
             for i, n in enumerate(LANGUAGE_NAMES)]
    return panel("VentanaInicial", 0, 0, 760, 440, DARK + "f0", [
        label("Titulo", "¡Bienvenido a Rig Park!", 0, 165, 700, 60, size=40, color=LIGHT),
        label("Texto", "Aparca camiones en 36 niveles, gana monedas y compra camiones nuevos en el garaje.",
              0, 80, 680, 90, size=26, color=LIGHT),
        label("Elige", "Elige tu idioma", 0, 18, 600, 40, size=26, color=GOLD),
    ] + langs + [
        text_button("Empezar", "Empezar", 0, -150, 240, 70, [hide(WINDOWS["Inicial"]), show(WINDOWS["Garaje"])],
                    colour=TEAL, text_colour=LIGHT, size=30),
    ], shown=False)


# --- Garage ----------------------------------------------------------------------------------
FIGURES = [("Potencia", "tPotencia"), ("Freno", "tFreno"), ("Par", "tTorque"), ("Suspensión", "tSuspension"),
           ("Agarre", "tAgarre")]
G = WINDOWS["Garaje"]


def garage_window():
    g = lambda op, arg=None: bind(GARAJE, "Garaje", op, arg)
    rows = []
    for i, (title, field) in enumerate(FIGURES):
        y = 125 - i * 36
        rows += [label(f"Titulo{field[1:]}", title, -110, y, 250, 36, size=24, color=LIGHT, align="Left"),
                 label(f"Valor{field[1:]}", "", 150, y, 120, 36, size=26, color=GOLD)]
    figures = obj("Figuras", [layout(0, 0, 560, 560, ray=False)], rows)
    swatches = [obj(f"Color{i}", [layout(-175 + i * 50, -22, 42, 42), image(c, radius=21),
                                  button([g("_ElegirColor", i)])]) for i, c in enumerate(catalogo.COLOURS)]
    paint = obj("PanelPintura", [layout(0, -170, 520, 100, ray=False)], [
        label("Titulo", "Pintura", -130, 24, 240, 34, size=24, color=LIGHT, align="Left"),
        obj("Objetivo", [layout(-235, -22, 44, 44), image(LIGHT, "paint"),
                         button([g("_CambiaBotonColor", f"{G}/PanelPintura/Objetivo")])]),
    ] + swatches)
    return panel("VentanaGaraje", 330, -10, 560, 560, DARK + "e8", [
        text_button("TabCamiones", "Camiones", -135, 245, 250, 50, [g("_ModoVehiculo")], colour=ACCENT,
                    text_colour=LIGHT, size=24),
        text_button("TabRemolques", "Remolques", 135, 245, 250, 50, [g("_ModoTrailer")], colour=ACCENT,
                    text_colour=LIGHT, size=24),
        icon_button("Anterior", "arrow_left", -235, 180, 60, 60, [g("_Anterior")]),
        # The garage hands each entry's names to this label's translatable text.
        obj("Nombre", [layout(0, 180, 380, 50, ray=False), text("", 32, LIGHT), {"type": "TraduceTexto", "_Idioma": []}]),
        icon_button("Siguiente", "arrow_right", 235, 180, 60, 60, [g("_Siguiente")]),
    ] + [figures] + [trailer_card(i, t) for i, t in enumerate(catalogo.REMOLQUES)] + [
        # The price sits on the buy button: an owned truck shows neither.
        obj("Comprar", [layout(0, -80, 320, 56), image(GOLD), button([g("_Comprar")])], [
            label("Texto", "Comprar", -60, 0, 180, 48, size=28, color=DARK),
            panel("Moneda", 50, 0, 32, 32, DARK, icon="coin", ray=False),
            label("Precio", "", 110, 0, 100, 48, size=28, color=DARK),
        ]),
        text_button("Elegir", "Elegir", 0, -80, 320, 56, [g("_Elegir")], colour=TEAL, text_colour=LIGHT, size=28,
                    shown=False),
        paint,
        text_button("Conducir", "Conducir", 0, -245, 260, 56, open_only("Nivel"), colour=WARN, text_colour=LIGHT,
                    size=28),
    ], shown=False)


# A trailer's card: figures of the trailer itself, and the trucks whose hitch takes it.
HITCHES = {catalogo.LANZA: "Lanza", catalogo.QUINTA: "Quinta rueda"}


def trailer_card(i, t):
    same = lambda s: (s, s, s)
    towed_by = [c["nombre"] for c in catalogo.CAMIONES if c["enganche"] == t["enganche"]]
    by_language = list(zip(*[wordings(n) for n in towed_by]))
    largo = f"{t['frente'] - t['cola']:.1f} m"
    # English writes a decimal point, the others a comma.
    rows = [("Largo", largo.replace(".", ","), lambda s: (largo, s, s)),
            ("Masa", f"{t['masa']} kg", same),
            ("Ejes", str(len(t["ejes"])), None),
            ("Enganche", HITCHES[t["enganche"]], None)]
    out = []
    for k, (title, value, words) in enumerate(rows):
        y = 125 - k * 36
        out += [label(f"Titulo{title}", title, -110, y, 250, 36, size=24, color=LIGHT, align="Left"),
                label(f"Valor{title}", value, 110, y, 200, 36, size=24, color=GOLD,
                      words=words(value) if words else None)]
    towers = ", ".join(towed_by)
    out += [label("TituloRemolca", "Lo remolca", 0, -30, 480, 34, size=22, color=LIGHT),
            label("Remolca", towers, 0, -64, 500, 34, size=22, color=GOLD,
                  words=tuple(", ".join(w) for w in by_language[1:])),
            label("Nota", "Cada camión lleva el remolque que admite su enganche.", 0, -110, 500, 50, size=20,
                  color=LIGHT)]
    return obj(f"Ficha{i}", [layout(0, 0, 560, 560, ray=False)], out, shown=False)


def no_coins_notice():
    return panel("AvisoSinDinero", 0, 0, 520, 220, "#6d1a1af0", [
        label("Texto", "No tienes monedas suficientes.", 0, 40, 480, 60, size=30, color=LIGHT),
        text_button("Cerrar", "Cerrar", 0, -55, 200, 56, [hide(NOTICE)], colour=WARN,
                    text_colour=LIGHT),
    ], shown=False)


def garage_component():
    def entry(t, extra):
        name = t["nombre"]
        f = t["figuras"]
        return {"nombre": name, "Modelo": {"template": vitrina_name(t["plantilla"])}, "precio": t["precio"],
                **extra, **{k: f[k] for k in ("potencia", "freno", "torque", "suspension", "agarre")},
                "_Nombre": [{"nombre": n, "traduccion": w} for n, w in zip(LANGUAGE_NAMES, wordings(name))]}

    return {"type": "Garaje",
            "_Vehiculo": [entry(t, {"_MaterialCuerpo": catalogo.PAINT, "_MaterialRin": catalogo.RIM})
                          for t in catalogo.CAMIONES],
            "GeneradoCamion": "Mundo/Plataforma",
            "_Trailer": [entry(t, {"Ficha": f"{G}/Ficha{i}"}) for i, t in enumerate(catalogo.REMOLQUES)],
            "GeneradoTrailer": "Mundo/Plataforma",
            "tNombre": f"{G}/Nombre", "tPrecio": f"{G}/Comprar/Precio",
            **{field: f"{G}/Figuras/Valor{field[1:]}" for _, field in FIGURES}, "FigurasCamion": f"{G}/Figuras",
            "Comprar": f"{G}/Comprar", "Elegir": f"{G}/Elegir", "AvisoSinDinero": NOTICE,
            "_Color": catalogo.COLOURS, "IconoPintura": ["paint", "rim"], "PanelPintura": f"{G}/PanelPintura"}


# --- Levels ----------------------------------------------------------------------------------
def level_button(i):
    col, row = i % COLS, i // COLS
    x = (col - (COLS - 1) / 2) * (W + GAP)
    y = 190 - row * (H + GAP)
    name = f"Nivel {i + 1}"
    return obj(name, [layout(x, y, W, H), image(LIGHT),
                      button([bind("Menu", "ElegirNivel", "_CargarNivel", i)], interactable=False)], [
        # Left of the lock and star icons, wide enough for the longest wording ("Niveau 36").
        label("Etiqueta", name, -16, 12, W - 48, 32, size=21, color=DARK,
              words=(f"Level {i + 1}", f"Nível {i + 1}", f"Niveau {i + 1}")),
        label("Tiempo", "00:00", 0, -18, W, 24, size=19, color=ACCENT),
        panel("Candado", 62, 20, 28, 28, "#6c757d", icon="lock", ray=False),
        panel("Estrella", 62, 20, 28, 28, GOLD, icon="star", shown=False, ray=False),
        # The best rating: up to three small stars, shown by the level window.
        obj("Estrellas", [layout(-58, -20, 48, 16, ray=False)],
            [panel(f"E{k}", -16 + 16 * k, 0, 15, 15, GOLD, icon="star", shown=False, ray=False) for k in range(3)]),
    ])


def level_window(buttons):
    return panel("VentanaNivel", 0, -10, 1160, 560, ACCENT + "e0", [
        label("Encabezado", "Elige un nivel", 0, 250, 600, 46, size=32, color=LIGHT),
    ] + buttons, shown=False)


# --- Challenges: unlockables in a tray ----------------------------------------------------------
# (title, what it gives, level index, price); the price is also the purchase's identity, so each
# challenge has its own.
CHALLENGES = [
    ("Desafío del puerto", "Juega ya el último nivel del puerto.", 11, 300),
    ("Desafío logístico", "Juega ya el último nivel del centro logístico.", 23, 600),
    ("Desafío industrial", "Juega ya el último nivel del polígono.", 35, 900),
]
D = WINDOWS["Desafios"]


def challenge_panel(i, title, text, level, price):
    p = f"{D}/Bandeja/Desafio{i}"
    return obj(f"Desafio{i}", [layout(0, -10, 620, 300, ray=False), image("#264653"),
                               {"type": "Compra", "Bloqueo": f"{p}/Candado", "BotonComprar": f"{p}/Comprar",
                                "FalsoBotonJugar": f"{p}/Jugar", "precio": price, "TextoPrecio": f"{p}/Precio",
                                "AvisoSinDinero": NOTICE,
                                "VentanaCargando": f"{UI}/VentanaCargando", "nivel": level}], [
        label("Titulo", title, 0, 110, 560, 50, size=32, color=LIGHT),
        label("Texto", text, 0, 45, 560, 70, size=24, color=LIGHT),
        panel("Candado", -200, -40, 60, 60, "#6c757d", icon="lock", ray=False),
        panel("Moneda", -40, -40, 40, 40, GOLD, icon="coin", ray=False),
        label("Precio", str(price), 40, -40, 120, 50, size=32, color=GOLD),
        text_button("Comprar", "Comprar", 0, -110, 220, 56, [bind(p, "Compra", "_Comprar")], colour=GOLD, size=28),
        text_button("Jugar", "Jugar", 0, -110, 220, 56, [bind(p, "Compra", "_JugarNivel", level)], colour=TEAL,
                    text_colour=LIGHT, size=28, shown=False),
    ], shown=i == 0)


def challenges_window():
    t = lambda op: bind(f"{D}/Bandeja", "Bandeja", op)
    panels = [challenge_panel(i, *c) for i, c in enumerate(CHALLENGES)]
    return panel("VentanaDesafios", 0, -10, 860, 480, ACCENT + "e8", [
        label("Encabezado", "Desafíos", 0, 200, 600, 50, size=34, color=LIGHT),
        obj("Bandeja", [layout(0, 0, 860, 480, ray=False),
                        {"type": "Bandeja", "_Bandeja": [f"{D}/Bandeja/{p['name']}" for p in panels]}], panels),
        icon_button("Anterior", "arrow_left", -380, -10, 64, 64, [t("_BandejaAnterior")]),
        icon_button("Siguiente", "arrow_right", 380, -10, 64, 64, [t("_BandejaSiguiente")]),
    ], shown=False)


# --- Settings --------------------------------------------------------------------------------
# (button, option title, operation); the value label is each button's second child.
OPTIONS = [("Calidad", "Calidad", "_Calidad"), ("Sonido", "Música", "_Sonido"), ("Idioma", "Idioma", "_IdiomaSiguiente"),
           ("Control", "Dirección", "_Control"), ("Marcha", "Cambios", "_Marcha"), ("Fantasma", "Fantasma", "_Fantasma")]
LABELS = [
    {"nombre": "Español", "nombreCalidad": ["Baja", "Media", "Alta"], "nombreSonido": ["No", "Sí"],
     "nombreIdioma": LANGUAGE_NAMES, "nombreControl": ["Volante", "Flechas"],
     "nombreMarcha": ["Manual", "Automática"], "nombreFantasma": ["Sí", "No"]},
    {"nombre": "English", "nombreCalidad": ["Low", "Medium", "High"], "nombreSonido": ["Off", "On"],
     "nombreIdioma": LANGUAGE_NAMES, "nombreControl": ["Wheel", "Arrows"],
     "nombreMarcha": ["Manual", "Automatic"], "nombreFantasma": ["On", "Off"]},
    {"nombre": "Português", "nombreCalidad": ["Baixa", "Média", "Alta"], "nombreSonido": ["Não", "Sim"],
     "nombreIdioma": LANGUAGE_NAMES, "nombreControl": ["Volante", "Setas"],
     "nombreMarcha": ["Manual", "Automático"], "nombreFantasma": ["Sim", "Não"]},
    {"nombre": "Français", "nombreCalidad": ["Basse", "Moyenne", "Haute"], "nombreSonido": ["Non", "Oui"],
     "nombreIdioma": LANGUAGE_NAMES, "nombreControl": ["Volant", "Flèches"],
     "nombreMarcha": ["Manuelle", "Automatique"], "nombreFantasma": ["Oui", "Non"]},
]
# The publisher's page; this address is a placeholder until one exists.
LINK = "https://rigpark.example/"


def option_button(i, name, title, op):
    return obj(name, [layout(0, 200 - i * 56, 560, 50), image(LIGHT), button([bind(AJ, "Ajustes", op)])], [
        label("Titulo", title, -130, 0, 280, 46, size=26, color=DARK, align="Left"),
        label("Valor", "", 140, 0, 240, 46, size=26, color=ACCENT),
    ])


def settings_window():
    res = lambda n, s, x, r: text_button(n, s, x, -168, 170, 50, [bind(AJ, "Ajustes", "_Resolucion", r)],
                                         colour=ACCENT, text_colour=LIGHT, size=22, words=(s, s, s))
    return panel("VentanaAjustes", 0, 0, 660, 580, DARK + "f0", [
        label("Encabezado", "Ajustes", 0, 248, 500, 46, size=34, color=LIGHT),
    ] + [option_button(i, *o) for i, o in enumerate(OPTIONS)] + [
        label("TituloPantalla", "Pantalla", -200, -120, 200, 40, size=24, color=LIGHT, align="Left"),
        res("Res720", "1280 × 720", -185, 1), res("Res1080", "1920 × 1080", 0, 2),
        text_button("VerControles", "Ver controles", 185, -168, 170, 50, [show(WINDOWS["Controles"])], colour=GOLD,
                    size=22),
        text_button("Web", "Web", -220, -235, 160, 52, [bind(AJ, "Ajustes", "_AbrirEnlace", LINK)], size=24),
        text_button("Cerrar", "Cerrar", 0, -235, 200, 52, [hide(SETTINGS)], colour=TEAL, text_colour=LIGHT),
        text_button("Salir", "Salir del juego", 220, -235, 180, 52, [bind(AJ, "Ajustes", "_Salir")], colour=WARN,
                    text_colour=LIGHT, size=22),
    ], shown=False)


# --- Top and bottom bars -----------------------------------------------------------------------
def top_bar():
    return [
        label("Titulo", "Rig Park", 0, -36, 500, 60, size=48, color=DARK, anchor=(0.5, 1)),
        obj("Monedero", [layout(130, -40, 220, 60, anchor=(0, 1), ray=False), image(DARK + "dd")], [
            panel("Icono", -70, 0, 40, 40, GOLD, icon="coin", ray=False),
            label("Texto", "0", 30, 0, 140, 50, size=32, color=GOLD),
        ]),
        # No advert service exists: this button only shows that it is waiting.
        obj("BotonPublicidad", [layout(290, -40, 64, 60, anchor=(0, 1)), image(GOLD),
                                button([bind("Menu", "Menu", "_VerAnuncio")])], [
            panel("Icono", 0, 0, 40, 40, DARK, icon="play", ray=False),
        ]),
        icon_button("BotonAjustes", "settings", -60, -40, 64, 60, [show(SETTINGS)], colour=GOLD, anchor=(1, 1)),
    ]


def bottom_bar():
    tab = lambda n, s, x, w: text_button(f"Boton{n}", s, x, 40, 210, 56, open_only(w), colour=DARK,
                                         text_colour=LIGHT, size=26, anchor=(0.5, 0))
    return [tab("Garaje", "Garaje", -225, "Garaje"), tab("Niveles", "Niveles", 0, "Nivel"),
            tab("Desafios", "Desafíos", 225, "Desafios")]


def navigation():
    """Window order: later entries lie above earlier ones. The bars count as one window below all."""
    bars = f"{UI}/Barras"

    def w(v, principal, volver=None, main=False, velo=None):
        out = {"Ventana": v, "Principal": principal}
        if volver:
            out["Volver"] = volver
        if main:
            out["Tambien"] = bars  # the bars stay reachable from the main windows
        if velo:
            out["Velo"] = f"{UI}/{velo}"
        return out

    return {"type": "Navegacion", "Foco": f"{UI}/Foco", "_Ventana": [
        w(f"{UI}/Barras", f"{UI}/Barras/BotonGaraje"),
        w(WINDOWS["Garaje"], f"{G}/Conducir", main=True),
        w(WINDOWS["Nivel"], f"{WINDOWS['Nivel']}/Nivel 1", f"{UI}/Barras/BotonGaraje", main=True),
        w(WINDOWS["Desafios"], f"{D}/Siguiente", f"{UI}/Barras/BotonGaraje", main=True),
        w(WINDOWS["Inicial"], f"{WINDOWS['Inicial']}/Empezar", velo=MODAL["Inicial"]),
        w(SETTINGS, f"{SETTINGS}/Cerrar", f"{SETTINGS}/Cerrar", velo=MODAL["Ajustes"]),
        w(WINDOWS["Controles"], f"{WINDOWS['Controles']}/Cerrar", f"{WINDOWS['Controles']}/Cerrar",
          velo=MODAL["Controles"]),
        w(NOTICE, f"{NOTICE}/Cerrar", f"{NOTICE}/Cerrar", velo=MODAL["Aviso"]),
    ]}


def interface(buttons):
    names = [b["name"] for b in buttons]
    return obj(UI, [
        {"type": "Canvas"},
        {"type": "Ajustes", "_Idioma": LABELS, "menu": True, "VentanaCarga": f"{UI}/VentanaCargando",
         "_Reproductor": "Musica", "_ElegirNivel": "Menu", "_Garaje": GARAJE,
         **{f"Boton{name}": f"{SETTINGS}/{name}" for name, _, _ in OPTIONS}},
        {"type": "Traductor"},
        navigation(),
    ], [
        obj("Barras", [layout(stretch=((0, 0), (1, 1)), ray=False)], top_bar() + bottom_bar()),
        garage_window(),
        level_window(buttons),
        challenges_window(),
        veil(MODAL["Inicial"]),
        welcome_window(),
        veil(MODAL["Ajustes"]),
        settings_window(),
        veil(MODAL["Controles"]),
        controls_window("VentanaControles", hide(WINDOWS["Controles"])),
        veil(MODAL["Aviso"]),
        no_coins_notice(),
        panel("VentanaCargando", 0, 0, 0, 0, DARK, [
            label("Texto", "Cargando...", 0, 0, 600, 80, size=48, color=LIGHT),
        ], stretch=((0, 0), (1, 1)), shown=False),
        focus_frame(),
    ])


def world():
    """The garage's turntable in an open yard, under the menu camera's view."""
    return obj("Mundo", children=[
        # Nothing stands below the ground for it to shade: kept out of the sun's shadow map.
        obj("Suelo", [{"type": "MeshRenderer", "shape": "Plane", "size": [120, 1, 120], "color": "#8d99ae",
                       "castShadows": False}]),
        obj("Anillo", [{"type": "MeshRenderer", "shape": "Cylinder", "size": [15, 0.1, 15], "color": "#e9c46a"}],
            position=[0, 0.02, 0]),
        obj("Plataforma", [{"type": "MeshRenderer", "shape": "Cylinder", "size": [14, 0.2, 14], "color": "#495867"},
                           {"type": "Giratorio", "velocidad": 18}], position=[0, 0.05, 0]),
    ])


def scene():
    buttons = [level_button(i) for i in range(LEVELS)]
    names = [b["name"] for b in buttons]
    return {"objects": [
        # Looking at the turntable from the front left, so the truck stands left of the garage window.
        obj("Camara", [{"type": "Camera", "fieldOfView": 50, "nearClip": 0.3, "farClip": 400}],
            position=[5.5, 6.0, -19], rotation=[13, 0, 0]),
        obj("Cielo", [{"type": "Rotacion", "velRotacion": 1.5}]),
        world(),
        # Before the level select and the garage, so the first-run set-up has run when they read.
        interface(buttons),
        obj(GARAJE, [garage_component()]),
        obj("Menu", [
            {"type": "ElegirNivel",
             "BotonNivel": [f"{WINDOWS['Nivel']}/{n}" for n in names],
             "IconoBloqueo": [f"{WINDOWS['Nivel']}/{n}/Candado" for n in names],
             "IconoSuperado": [f"{WINDOWS['Nivel']}/{n}/Estrella" for n in names],
             "VentanaNivel": WINDOWS["Nivel"], "VentanaCargando": f"{UI}/VentanaCargando", "_Reproductor": "Musica"},
            {"type": "Menu", "VentanaGaraje": WINDOWS["Garaje"], "VentanaNivel": WINDOWS["Nivel"],
             "VentanaAjustes": SETTINGS, "VentanaInicial": WINDOWS["Inicial"],
             "TextoDinero": f"{UI}/Barras/Monedero/Texto",
             # The coin key is for testing: the shipped scene leaves it unbound.
             "tecla": "", "nombreMoneda": "premium", "monto": 0,
             "IconoBotonBonus": f"{UI}/Barras/BotonPublicidad/Icono", "IconoCarga": "restart", "IconoVideo": "play",
             "BotonPublicidad": f"{UI}/Barras/BotonPublicidad"}]),
        obj("Musica", [{"type": "AudioSource", "loop": False},
                       {"type": "Reproductor", "enabled": False, "RecursoAudio": "Musica",
                        "listaMusica": ["musica_1", "musica_2", "musica_3"]}]),
    ]}


# --- Display templates -------------------------------------------------------------------------
def vitrina_name(template):
    return "vitrina/" + template.replace("/", "_")


def strip(o):
    """Keeps the meshes and their poses: no bodies, controllers, sounds, tags or interface."""
    comps = [c for c in o.get("components", []) if c.get("type") == "MeshRenderer"]
    if any(c.get("type") == "Canvas" for c in o.get("components", [])):
        return None
    children = [s for s in (strip(c) for c in o.get("children", [])) if s]
    if not comps and not children:
        return None
    out = {"name": o["name"]}
    for k in ("position", "rotation", "scale"):
        if k in o:
            out[k] = o[k]
    if comps:
        out["components"] = comps
    if children:
        out["children"] = children
    return out


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        json.dump(data, f, indent=1, ensure_ascii=False)
        f.write("\n")


def generar(assets):
    """Writes the menu and the display templates under `assets`, from the truck templates there."""
    for t in catalogo.CAMIONES + catalogo.REMOLQUES:
        with open(os.path.join(assets, "templates", t["plantilla"] + ".json")) as f:
            write(os.path.join(assets, "templates", vitrina_name(t["plantilla"]) + ".json"), strip(json.load(f)))
    write(os.path.join(assets, "scenes", "Menu.json"), scene())


if __name__ == "__main__":
    generar(ROOT)
