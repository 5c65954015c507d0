"""The README's pictures, made by the game itself: one run of `rigpark --script -` on SDL's offscreen
driver (Mesa's software renderer) at 1280x720, quality 2, writes docs/*.png. The script is sent line
by line, so the result picture comes from a real drive: a driver reads the truck's and the zone's
poses back through the script and holds W, S, A and D to park level 1, as a player would.
    python3 tools/readme_shots.py [OUT_DIR]   (tools/readme_shots.sh runs it)"""
import json
import math
import os
import subprocess
import sys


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
                          "camara": view})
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


def pose(g, path):
    p = g.ask(pose=path)
    return p["position"][0], p["position"][2], p["angles"][1]


def park(g, limit=120):
    """Along the zone's axis into its centre, to rest: True once the truck stands there."""
    held = {}

    def hold(k, down):
        if held.get(k, False) != down:
            held[k] = down
            g.send(key=k, state="down" if down else "up")

    t = 0.0
    while t < limit:
        tx, tz, th = pose(g, "#Player")
        zx, zz, zh = pose(g, "#ZonaParqueo")
        ax, az = math.sin(math.radians(zh)), math.cos(math.radians(zh))
        s = (tx - zx) * ax + (tz - zz) * az  # negative: still short of the centre
        lateral = (tx - zx) * az - (tz - zz) * ax
        remaining = -s
        # Aim a few metres ahead on the axis, so the truck is lined up before it arrives.
        ahead = min(0.0, s + 9.0)
        want = math.degrees(math.atan2(zx + ax * ahead - tx, zz + az * ahead - tz))
        err = math.remainder(want - th, 360.0)
        hold("a", err < -2)
        hold("d", err > 2)
        v = g.ask(get="#Player", component="ControlVehiculo", field="velocidadActual")
        target = 0 if remaining < 0.25 else min(14.0, 3.6 * math.sqrt(2 * 0.6 * remaining) + 1.5)
        hold("w", v < target - 1)
        hold("s", v > target + 1 or target == 0)
        if target == 0 and v < 0.3 and abs(lateral) < 0.5:
            for k in "wsad":
                hold(k, False)
            return True
        g.seconds(0.1)
        t += 0.1
    return False


def gear(g, wanted):
    """The selector stepped to an entry: -1 R, 0 N, 1 drive."""
    for _ in range(4):
        now = g.ask(get="Escenario", component="Entrada", field="marchaActual")
        if now == wanted or (wanted == 1 and now >= 1):
            return
        g.key("r" if now < wanted else "f")


def couple(g, limit=30):
    """Straight back onto the trailer waiting behind, in R, until the hitch takes it."""
    g.key("e")
    g.seconds(4.5)
    gear(g, -1)
    g.send(key="w", state="down")
    t = 0.0
    while t < limit and not g.ask(get="#Player/Quinta", component="Enganche", field="enganchado"):
        g.seconds(0.1)
        t += 0.1
    g.send(key="w", state="up")
    g.send(key="s", state="down")
    g.seconds(1.0)
    g.send(key="s", state="up")
    return t < limit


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
    # The views a player parks with, on the first trailer level: coupled, then pulling away in a
    # turn from the cab, the wing mirrors showing the trailer swinging out; then backing it in R,
    # the reversing picture from the trailer's back and the chase camera swung round behind.
    g.level(8, view=3)
    if not couple(g):
        sys.exit("readme_shots: the truck never coupled the trailer on level 9")
    gear(g, 1)
    g.send(key="w", state="down")
    g.send(key="a", state="down")
    g.seconds(3.5)
    g.send(key="w", state="up")
    g.seconds(0.6)
    g.shot("cab-mirrors")
    # Straight on until the trailer lines up behind, then stop and back it.
    g.send(key="a", state="up")
    g.send(key="w", state="down")
    g.seconds(5)
    g.send(key="w", state="up")
    g.send(key="s", state="down")
    g.seconds(2.5)
    g.send(key="s", state="up")
    gear(g, -1)
    g.view(0)
    g.send(key="w", state="down")
    g.seconds(2.5)
    g.send(key="w", state="up")
    g.seconds(0.3)
    g.shot("reversing")
    # The overview of a dock level at its start: the whole rig and the bay inside the free area.
    g.level(11, view=2)
    g.shot("overview")
    # The minimap on its far scale, the bay in it, on a level whose bay lies out of sight at the start.
    g.level(26, view=1)
    g.send(call="Interfaz/VentanaMando/MiniMapa", component="MiniMapa", op="_CambiaMiniMapa")
    g.seconds(0.5)
    g.shot("minimap")
    # Level 1 driven and parked: the hold, then the result window with the run's time and coins.
    g.send(setInt={"control": 0, "marcha": 0})
    g.level(0, view=1)
    g.chase()
    g.key("e")
    g.seconds(4.5)
    g.key("r")
    if not park(g):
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
        g.seconds(2.5)  # the turntable brings the truck round
        g.shot("garage" if t == 0 else f"garage-{t}")
        g.send(press="Interfaz/VentanaGaraje/Siguiente")
        g.send(release="Interfaz/VentanaGaraje/Siguiente")
    status = g.finish()
    if status != 0:
        sys.exit(f"readme_shots: the garage run exited with status {status}")


if __name__ == "__main__":
    main()
