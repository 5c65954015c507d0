"""The truck and trailer catalogue: which driving templates exist, their garage names, prices and
the five figures the garage shows (display only, they do not feed the simulation).

Truck i is spawned by the driving scene for "vehiculoActual" = i and is shown by the garage from a
display copy of its template (vitrina/, meshes only). The starting truck and trailer cost 0; the
first-run set-up buys them. Painted parts of every truck use the shared materials PAINT and RIM, so
the garage and the driving scene paint whichever truck is shown or driven."""

PAINT, RIM = "PinturaCamion", "RinCamion"

# The garage's colour table; saved colour indexes point into it (entry 0 is the unpainted look).
COLOURS = ["#e63946", "#1d6fb8", "#f4c430", "#2a9d8f", "#f4a261", "#f1faee", "#2b2d42", "#7b2cbf"]

# name (Spanish), its other three wordings, template, zone template, price, figures
# (potencia, freno, torque, suspension, agarre on a 0-100 scale).
TRUCKS = [
    {"nombre": "Rígido 6x4", "words": ("Rigid 6x4", "Rígido 6x4", "Porteur 6x4"),
     "template": "camiones/camion0", "zone": "zonas/zona_camion0", "precio": 0,
     "figuras": (60, 55, 65, 50, 60)},
]

TRAILERS = [
    {"nombre": "Remolque de eje central", "words": ("Centre-axle trailer", "Reboque de eixo central",
                                                     "Remorque à essieu central"),
     "template": "remolques/remolque0", "precio": 0, "figuras": (0, 50, 0, 55, 60)},
]
