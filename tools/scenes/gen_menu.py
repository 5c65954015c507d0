"""Writes assets/scenes/Menu.json: the settings, the level window, the loading window and the music."""
import json
import os

from ui import bind, button, image, label, layout, obj, panel

LEVELS = 36
COLS, W, H, GAP = 6, 170, 76, 10


def level_button(i):
    col, row = i % COLS, i // COLS
    x = (col - (COLS - 1) / 2) * (W + GAP)
    y = 200 - row * (H + GAP)
    name = f"Nivel {i + 1}"
    return obj(name, [layout(x, y, W, H), image("#f1faee"),
                      button([bind("Menu", "ElegirNivel", "_CargarNivel", i)], interactable=False)], [
        label("Etiqueta", name, 0, 14, W, 34, size=26, color="#1d3557",
              words=(f"Level {i + 1}", f"Nível {i + 1}", f"Niveau {i + 1}")),
        label("Tiempo", "00:00", 0, -20, W, 26, size=20, color="#457b9d"),
        panel("Candado", 62, 22, 30, 30, "#6c757d", icon="lock", ray=False),
        panel("Estrella", 62, 22, 30, 30, "#e9c46a", icon="star", shown=False, ray=False),
    ])


SETTINGS = "Interfaz/VentanaAjustes"
# (button, option title, operation); the value label is each button's second child.
OPTIONS = [("Calidad", "Calidad", "_Calidad"), ("Sonido", "Música", "_Sonido"), ("Idioma", "Idioma", "_IdiomaSiguiente"),
           ("Control", "Controles", "_Control"), ("Marcha", "Cambios", "_Marcha")]
# Each language is named in its own wording, so a player can find theirs from any language.
LANGUAGE_NAMES = ["Español", "English", "Português", "Français"]
LABELS = [
    {"nombre": "Español", "nombreCalidad": ["Baja", "Media", "Alta"], "nombreSonido": ["No", "Sí"],
     "nombreIdioma": LANGUAGE_NAMES, "nombreControl": ["Volante", "Flechas"],
     "nombreMarcha": ["Manual", "Automática"]},
    {"nombre": "English", "nombreCalidad": ["Low", "Medium", "High"], "nombreSonido": ["Off", "On"],
     "nombreIdioma": LANGUAGE_NAMES, "nombreControl": ["Wheel", "Arrows"],
     "nombreMarcha": ["Manual", "Automatic"]},
    {"nombre": "Português", "nombreCalidad": ["Baixa", "Média", "Alta"], "nombreSonido": ["Não", "Sim"],
     "nombreIdioma": LANGUAGE_NAMES, "nombreControl": ["Volante", "Setas"],
     "nombreMarcha": ["Manual", "Automático"]},
    {"nombre": "Français", "nombreCalidad": ["Basse", "Moyenne", "Haute"], "nombreSonido": ["Non", "Oui"],
     "nombreIdioma": LANGUAGE_NAMES, "nombreControl": ["Volant", "Flèches"],
     "nombreMarcha": ["Manuelle", "Automatique"]},
]
# The settings live on the interface's root so that a language change reaches every text of it.
AJ = "Interfaz"


def option_button(i, name, title, op):
    return obj(name, [layout(0, 150 - i * 78, 560, 66), image("#f1faee"), button([bind(AJ, "Ajustes", op)])], [
        label("Titulo", title, -130, 0, 280, 50, size=28, color="#1d3557", align="Left"),
        label("Valor", "", 140, 0, 240, 50, size=28, color="#457b9d"),
    ])


def settings_window():
    return panel("VentanaAjustes", 0, 0, 660, 560, "#1d3557ee", [
        label("Encabezado", "Ajustes", 0, 235, 500, 50, size=36, color="#f1faee"),
    ] + [option_button(i, *o) for i, o in enumerate(OPTIONS)] + [
        obj("Cerrar", [layout(0, -235, 200, 56), image("#e76f51"),
                       button([bind(AJ, "Ajustes", "_Desactivar", SETTINGS)])],
            [label("Texto", "Cerrar", 0, 0, 200, 50, size=28, color="#f1faee")]),
    ], shown=False)


def scene():
    buttons = [level_button(i) for i in range(LEVELS)]
    names = [b["name"] for b in buttons]
    return {"objects": [
        obj("Camara", [{"type": "Camera", "clearColor": "#a8dadc"}], position=[0, 3, -10]),
        # Before the level select, so the first-run set-up has run when it reads the open levels.
        interface(names, buttons),
        obj("Menu", [{"type": "ElegirNivel",
                      "BotonNivel": [f"Interfaz/VentanaNivel/{n}" for n in names],
                      "IconoBloqueo": [f"Interfaz/VentanaNivel/{n}/Candado" for n in names],
                      "IconoSuperado": [f"Interfaz/VentanaNivel/{n}/Estrella" for n in names],
                      "VentanaNivel": "Interfaz/VentanaNivel",
                      "VentanaCargando": "Interfaz/VentanaCargando",
                      "_Reproductor": "Musica"}]),
        obj("Musica", [{"type": "AudioSource", "loop": False},
                       {"type": "Reproductor", "enabled": False, "RecursoAudio": "Musica",
                        "listaMusica": ["musica_1", "musica_2", "musica_3"]}]),
    ]}


def interface(names, buttons):
    return obj("Interfaz", [
        {"type": "Canvas"},
        {"type": "Ajustes", "_Idioma": LABELS, "menu": True,
         "VentanaCarga": "Interfaz/VentanaCargando", "_Reproductor": "Musica", "_ElegirNivel": "Menu",
         **{f"Boton{name}": f"{SETTINGS}/{name}" for name, _, _ in OPTIONS}},
        {"type": "Traductor"},
    ], [
        label("Titulo", "Rig Park", 0, -38, 700, 64, size=52, color="#1d3557", anchor=(0.5, 1)),
        panel("VentanaNivel", 0, -36, 1160, 600, "#457b9dcc", [
            label("Encabezado", "Elige un nivel", 0, 262, 600, 50, size=34, color="#f1faee"),
        ] + buttons),
        obj("BotonAjustes", [layout(-100, -50, 170, 60, anchor=(1, 1)), image("#e9c46a"),
                             button([bind(AJ, "Ajustes", "_Activar", SETTINGS)])],
            [label("Texto", "Ajustes", 0, 0, 170, 50, size=28, color="#1d3557")]),
        settings_window(),
        panel("VentanaCargando", 0, 0, 0, 0, "#1d3557", [
            label("Texto", "Cargando...", 0, 0, 600, 80, size=48, color="#f1faee"),
        ], stretch=((0, 0), (1, 1)), shown=False),
    ])


if __name__ == "__main__":
    out = os.path.join(os.path.dirname(__file__), "..", "..", "assets", "scenes", "Menu.json")
    with open(out, "w") as f:
        json.dump(scene(), f, indent=1, ensure_ascii=False)
        f.write("\n")
