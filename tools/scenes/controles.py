"""The controls screen, shared by the menu's settings and the driving scene's pause window: every
keyboard, mouse / touch and gamepad binding, with its action in the four languages."""
from ui import button, image, label, layout, obj, panel

# (binding, action in Español, English, Português, Français); a binding is the same in every language.
KEYBOARD = [
    ("W / S", "Acelerar / frenar", "Throttle / brake", "Acelerar / frear", "Accélérer / freiner"),
    ("A D  ← →", "Girar", "Steer", "Virar", "Tourner"),
    ("E", "Arrancar o parar el motor", "Start or stop the engine", "Ligar ou desligar o motor",
     "Démarrer ou couper le moteur"),
    ("R / F", "Subir / bajar marcha", "Gear up / down", "Subir / descer marcha", "Monter / descendre un rapport"),
    ("C", "Cambiar de cámara", "Switch camera", "Trocar de câmera", "Changer de caméra"),
    ("Esc", "Pausa / volver", "Pause / back", "Pausa / voltar", "Pause / retour"),
    ("← → ↑ ↓  Tab", "Menús: mover", "Menus: move", "Menus: mover", "Menus : se déplacer"),
    ("Enter / Espacio", "Menús: pulsar", "Menus: press", "Menus: apertar", "Menus : appuyer"),
]
POINTER = [
    ("Volante / flechas", "Girar", "Steer", "Virar", "Tourner"),
    ("Pedales", "Acelerar / frenar", "Throttle / brake", "Acelerar / frear", "Accélérer / freiner"),
    ("Arrastrar", "Mirar alrededor", "Look around", "Olhar em volta", "Regarder autour"),
    ("Zoom", "Acercar / alejar", "Zoom in / out", "Aproximar / afastar", "Rapprocher / éloigner"),
]
GAMEPAD = [
    ("Stick / cruceta", "Girar", "Steer", "Virar", "Tourner"),
    ("RT / LT", "Acelerar / frenar", "Throttle / brake", "Acelerar / frear", "Accélérer / freiner"),
    ("A", "Motor · menús: pulsar", "Engine · menus: press", "Motor · menus: apertar",
     "Moteur · menus : appuyer"),
    ("Y RB / X LB", "Subir / bajar marcha", "Gear up / down", "Subir / descer marcha",
     "Monter / descendre un rapport"),
    ("B", "Cámara · menús: volver", "Camera · menus: back", "Câmera · menus: voltar", "Caméra · menus : retour"),
    ("Start", "Pausa · menús: volver", "Pause · menus: back", "Pausa · menus: voltar", "Pause · menus : retour"),
]
# Bindings that are words rather than key names.
BINDING_WORDS = {
    "Enter / Espacio": ("Enter / Space", "Enter / Espaço", "Entrée / Espace"),
    "Volante / flechas": ("Wheel / arrows", "Volante / setas", "Volant / flèches"),
    "Pedales": ("Pedals", "Pedais", "Pédales"),
    "Arrastrar": ("Drag", "Arrastar", "Glisser"),
    "Stick / cruceta": ("Stick / d-pad", "Analógico / direcional", "Stick / croix"),
}
COLUMNS = [("Teclado", ("Keyboard", "Teclado", "Clavier"), KEYBOARD),
           ("Ratón y táctil", ("Mouse and touch", "Mouse e toque", "Souris et tactile"), POINTER),
           ("Mando", ("Gamepad", "Controle", "Manette"), GAMEPAD)]


def column(i, title, title_words, rows):
    x = -410 + i * 410
    out = [label(f"Titulo{i}", title, x, 210, 380, 44, size=28, color="#e9c46a", words=title_words)]
    for r, (binding, es, en, pt, fr) in enumerate(rows):
        y = 160 - r * 46
        words = BINDING_WORDS.get(binding, (binding, binding, binding))
        out += [label(f"Tecla{i}_{r}", binding, x - 120, y, 150, 40, size=19, color="#a8dadc", align="Left",
                      words=words),
                label(f"Accion{i}_{r}", es, x + 70, y, 250, 40, size=16, color="#f1faee", align="Left",
                      words=(en, pt, fr))]
    return out


def controls_window(name, close):
    cols = []
    for i, (title, words, rows) in enumerate(COLUMNS):
        cols += column(i, title, words, rows)
    return panel(name, 0, 10, 1240, 600, "#1d3557f4", [
        label("Encabezado", "Controles", 0, 260, 600, 50, size=36, color="#f1faee"),
    ] + cols + [
        obj("Cerrar", [layout(0, -250, 200, 56), image("#2a9d8f"), button([close])],
            [label("Texto", "Cerrar", 0, 0, 190, 48, size=28, color="#f1faee")]),
    ], shown=False)
