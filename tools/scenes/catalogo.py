"""The truck and trailer catalogue: one record per model, read by the template, zone, scene and garage
generators.

Physics figures are tuned for feel, not copied from real trucks: the service brake is a fixed torque
per wheel, so the body masses are chosen to give 4-5 m/s2 of braking (a stop from 30 km/h within
6-10 m), and the first gears to give 0-30 km/h in 3-6 s. Heavier models brake and pull away a little
slower. Lengths are along z (front +z) from the template root; axles list their z positions."""

# Rigid trucks tow the drawbar trailer by the rear hitch; the tractor takes the semi-trailer on its
# fifth wheel.
LANZA, QUINTA = "lanza", "quinta"

CAMIONES = [
    {"plantilla": "camiones/camion0", "nombre": "Rígido 4x2", "precio": 0, "traccion": "TraccionCuatroPorDos",
     "masa": 1650, "radio": 0.5, "marchas": [0.65, 0.5, 0.4, 0.32], "limite": 60, "giro": 45,
     "ejes": [2.3, -1.9], "frente": 4.0, "cola": -3.9, "cabina": (2.2, 4.0), "caja": (-3.9, 2.05),
     "enganche": LANZA, "engancheZ": -4.55, "pintura": "#e63946",
     "figuras": {"potencia": 60, "freno": 80, "torque": 55, "suspension": 60, "agarre": 70}},
    {"plantilla": "camiones/camion1", "nombre": "Rígido 6x2", "precio": 1500, "traccion": "TraccionSeisPorDos",
     "masa": 2500, "radio": 0.5, "marchas": [0.95, 0.72, 0.56, 0.45], "limite": 60, "giro": 47,
     "ejes": [2.6, -1.6, -2.95], "frente": 4.3, "cola": -4.85, "cabina": (2.45, 4.3), "caja": (-4.85, 2.3),
     "enganche": LANZA, "engancheZ": -5.5, "pintura": "#2a9d8f",
     "figuras": {"potencia": 70, "freno": 75, "torque": 65, "suspension": 70, "agarre": 75}},
    {"plantilla": "camiones/camion2", "nombre": "Rígido 6x4", "precio": 3500, "traccion": "TraccionSeisPorCuatro",
     "masa": 2900, "radio": 0.5, "marchas": [0.95, 0.75, 0.6, 0.48], "limite": 60, "giro": 48,
     "ejes": [2.9, -1.7, -3.05], "frente": 4.6, "cola": -5.2, "cabina": (2.75, 4.6), "caja": (-5.2, 2.6),
     "enganche": LANZA, "engancheZ": -5.85, "pintura": "#f4a261",
     "figuras": {"potencia": 85, "freno": 70, "torque": 85, "suspension": 80, "agarre": 85}},
    {"plantilla": "camiones/camion3", "nombre": "Tractora", "precio": 6000, "traccion": "TraccionCuatroPorDos",
     "masa": 1700, "radio": 0.5, "marchas": [0.72, 0.55, 0.44, 0.35], "limite": 60, "giro": 45,
     "ejes": [1.8, -1.8], "frente": 3.3, "cola": -2.8, "cabina": (1.2, 3.3), "caja": None,
     "enganche": QUINTA, "engancheZ": -1.55, "pintura": "#457b9d",
     "figuras": {"potencia": 90, "freno": 65, "torque": 90, "suspension": 75, "agarre": 80}},
]

REMOLQUES = [
    # Centre-axle drawbar trailer: stands on its own axles, coupled by the drawbar eye.
    {"plantilla": "remolques/remolque0", "nombre": "Remolque de lanza", "precio": 0, "enganche": LANZA,
     "masa": 700, "frente": 5.75, "cola": -3.5, "ojo": 5.6, "ejes": [0.7, -0.7], "centro": 0.2,
     "figuras": {"potencia": 0, "freno": 0, "torque": 0, "suspension": 70, "agarre": 70}},
    # Semi-trailer: its mass sits over the axle group so it stands alone; the kingpin rides the fifth
    # wheel once coupled.
    {"plantilla": "remolques/remolque1", "nombre": "Semirremolque", "precio": 0, "enganche": QUINTA,
     "masa": 900, "frente": 5.0, "cola": -6.6, "ojo": 4.2, "ejes": [-3.9, -5.2], "centro": -4.45,
     "figuras": {"potencia": 0, "freno": 0, "torque": 0, "suspension": 80, "agarre": 80}},
]


def remolque_de(camion):
    """The trailer a truck tows: the one its hitch takes."""
    return next(r for r in REMOLQUES if r["enganche"] == camion["enganche"])


def huella(camion, con_remolque):
    """Rig length and the offset of its centre from the truck's root, along z."""
    frente, cola = camion["frente"], camion["cola"]
    if con_remolque:
        r = remolque_de(camion)
        # Backed on slowly, the coupling point stops at the rear face of the hitch's trigger (1.4 m
        # deep), its own half size behind it.
        cola = camion["engancheZ"] - 0.85 + (r["cola"] - r["ojo"])
    return frente - cola, (frente + cola) / 2


# Painted parts of every truck use these shared materials, so the garage and the driving scene paint
# whichever truck is shown or driven (only one is, at a time).
PAINT, RIM = "PinturaCamion", "RinCamion"

# The garage's colour table; saved colour indexes point into it (entry 0 is the unpainted look).
COLOURS = ["#e63946", "#1d6fb8", "#f4c430", "#2a9d8f", "#f4a261", "#f1faee", "#2b2d42", "#7b2cbf"]
