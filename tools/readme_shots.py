"""The README's pictures, made by the game itself: one run of `rigpark --script -` on SDL's offscreen
driver (Mesa's software renderer) at 1280x720, quality 2, writes docs/*.png. The script is sent line
by line, so the driving pictures come from real drives: tools/autopiloto.py reads the rig's and the
zone's poses back through the script and holds W, S, A and D along the levels' good drives
(tests/data/autopiloto.json), as a player would: coupling, the turn from the cab, backing in R, and
level 1 parked for the result window.
    python3 tools/readme_shots.py [OUT_DIR]   (tools/readme_shots.sh runs it)"""
import json
import math
import os
import subprocess
import sys

import autopiloto


class Partida:
    """The game with a script on its standard input; queries are answered one line each."""

    def __init__(self, game, out):
        env = dict(os.environ, SDL_VIDEODRIVER="offscreen", ALSOFT_DRIVERS="null",
                   LP_NUM_THREADS=os.environ.get("LP_NUM_THREADS", "2"))
        self.out = out
        self.p = subprocess.Popen([game, "--memory-prefs", "--size", "1280x720", "--script", "-"], env=env,
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(self, **line):
        self.p.stdin.write(json.dumps(line, ensure_ascii=False) + "\n")

    def ask(self, **line):
        self.send(**line)
        answer = self.p.stdout.readline()
        if not answer:
            sys.exit(f"readme_shots: the game stopped at {line}")
        return json.loads(answer)["value"]

    def seconds(self, s):
        self.send(seconds=s)

    def key(self, k):
        self.send(key=k, state="down")
        self.send(frames=2)
        self.send(key=k, state="up")
        self.send(frames=2)

    def shot(self, name):
        self.send(screenshot=f"{self.out}/{name}.png")
        self.ask(sceneName=True)  # answered once the image is written

    def level(self, n, view=2):
        """A level loaded past its loading window, on the view saved last (1 chase, 2 overview, 3 cab)."""
        self.send(setInt={"primerPartida": 5, "tutorial": 5, "nivelActual": n, "nivelDisponible": 36, "calidad": 2,
                          "camara": view, "vehiculoActual": 0})
        self.send(scene="Escenario")
        self.seconds(2.5)

    def view(self, index):
        """The camera switch pressed until it shows this view (0 chase, 1 overview, 2 cab)."""
        for _ in range(3):
            if self.ask(get="Escenario", component="ControlCamara", field="camaraActual") == index:
                break
            self.send(call="Escenario", component="ControlCamara", op="_SiguienteCamara")
        self.seconds(1.5)

    def chase(self):
        self.view(0)

    def finish(self):
        self.p.stdin.close()
        return self.p.wait()


def drive(g, datos, n, camion, al_paso=lambda p, tramo, t: False, picture="result"):
    """Level n driven along its good drive; the picture it was for named if the drive fails."""
    try:
        return autopiloto.conducir(g, datos["niveles"][n], camion, al_paso)
    except RuntimeError as e:
        sys.exit(f"readme_shots: level {n + 1}, driving for {picture}.png: {e}")


def main():
    root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
    out = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "docs"))
    game = os.path.join(root, os.environ.get("RIGPARK_BUILD", "build/release"), "rigpark")
    if not os.access(game, os.X_OK):
        sys.exit(f"readme_shots: no {game}; build first (./rig build)")
    os.makedirs(out, exist_ok=True)
    g = Partida(game, out)

    g.send(scene="Menu")
    g.seconds(1.5)
    g.shot("menu")
    for n, name in ((0, "level-port"), (12, "level-yard"), (24, "level-estate")):
        g.level(n)
        g.shot(name)
    # Engine on, into first gear, a little throttle and a turn: the chase view on the move.
    g.level(1)
    g.chase()
    g.key("e")
    g.seconds(4.5)
    for _ in range(3):
        g.key("r")
    g.send(key="w", state="down")
    g.send(key="d", state="down")
    g.seconds(1.6)
    g.send(key="w", state="up")
    g.send(key="d", state="up")
    g.seconds(0.3)
    g.shot("chase")
    # A trailer level, the chase camera swung round to show the trailer waiting behind the truck.
    g.level(8)
    g.chase()
    g.send(set="#MainCamera", component="Camara", field="Monto", value=[-150, 22, 230])
    g.seconds(2)
    g.shot("trailer")
    # The views a player parks with, driven along the levels' own good drives. The first trailer
    # level from the cab: backed onto the trailer, then pulling away in a turn, the wing mirrors
    # showing the trailer swinging out.
    datos = autopiloto.cargar()
    camion = datos["camiones"][0]
    g.level(8, view=3)

    def en_la_curva(p, tramo, t):
        if tramo != 1 or t < 2:
            return False
        quiebro = math.degrees(abs(autopiloto.envolver(p.pose("#Player")[2] - p.pose(remolque)[2])))
        if quiebro < 12 and t < 9:
            return False
        g.seconds(0.3)
        g.shot("cab-mirrors")
        return True

    remolque = g.ask(find="Remolque")
    drive(g, datos, 8, camion, en_la_curva, "cab-mirrors")
    # A dock level backed in R: the reversing picture from the trailer's back, the chase camera
    # swung round behind the rig.
    g.level(11, view=1)
    remolque = g.ask(find="Remolque")

    def marcha_atras(p, tramo, t):
        if tramo != 3 or t < 2:
            return False
        zx, zz, _ = p.pose("#MarcaZonaParqueo")
        rx, rz = autopiloto.adelante(p.pose(remolque), camion["colaRemolque"])
        if math.hypot(zx - rx, zz - rz) > 12 and t < 30:
            return False
        g.shot("reversing")
        return True

    drive(g, datos, 11, camion, marcha_atras, "reversing")
    # The overview of the same level at its start: the whole rig and the bay inside the free area.
    g.level(11, view=2)
    g.shot("overview")
    # The minimap on its far scale, the bay in it, on a level whose bay lies out of sight at the start.
    g.level(26, view=1)
    g.send(call="Interfaz/VentanaMando/MiniMapa", component="MiniMapa", op="_CambiaMiniMapa")
    g.seconds(0.5)
    g.shot("minimap")
    # Level 1 driven and parked: the hold, then the result window with the run's time and coins.
    g.level(0, view=1)
    if not drive(g, datos, 0, camion):
        sys.exit("readme_shots: the drive did not park level 1")
    for _ in range(60):
        if g.ask(active="Interfaz/VentanaFinal/Completado"):
            break
        g.seconds(0.1)
    g.seconds(1)  # the window's entrance settles
    g.shot("result")
    status = g.finish()
    if status != 0:
        sys.exit(f"readme_shots: the game exited with status {status}")
    garage(game, out)
    print(f"readme_shots: {out}/{{menu,level-port,level-yard,level-estate,chase,trailer,cab-mirrors,reversing,overview,"
          "minimap,result,garage,garage-1,garage-2,garage-3}.png")


def garage(game, out):
    """A first visit's garage, every truck of the catalogue in turn on the turntable."""
    g = Partida(game, out)
    g.send(setInt={"calidad": 2})
    g.send(scene="Menu")
    g.seconds(1.5)
    g.send(press="Interfaz/VentanaInicial/Empezar")
    g.send(release="Interfaz/VentanaInicial/Empezar")
    for t in range(4):
        # The turntable brought round to the same three-quarter front view for every truck: its
        # front, the side with the door, tanks and axles.
        g.seconds(1.0)
        for _ in range(500):  # up to one full turn at 18 degrees a second
            if abs(math.remainder(g.ask(pose="Mundo/Plataforma")["angles"][1] - 216, 360)) < 2:
                break
            g.seconds(0.05)
        g.shot("garage" if t == 0 else f"garage-{t}")
        g.send(press="Interfaz/VentanaGaraje/Siguiente")
        g.send(release="Interfaz/VentanaGaraje/Siguiente")
    status = g.finish()
    if status != 0:
        sys.exit(f"readme_shots: the garage run exited with status {status}")


if __name__ == "__main__":
    main()
