"""Writes every generated file: the scenes, the templates, the autopilot's data and the README's
level table, all from the tables in this folder.

    python3 tools/scenes/generar.py           # writes them into the repository
    python3 tools/scenes/generar.py --check   # writes them into a scratch folder and lists every
                                              # committed file that differs, is missing or is left
                                              # over; exits 1 if any does

Generated files are never edited by hand: change the tables and run this again."""
import filecmp
import os
import shutil
import sys
import tempfile

import gen_escenario
import gen_menu
import gen_plantillas
from niveles_tabla import escalera

REPO = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# Folders whose every file a generator writes: anything else in them is a leftover.
PROPIOS = ["assets/templates/zonas", "assets/templates/vitrina", "assets/templates/camiones",
           "assets/templates/remolques"]
# Hand-made files the generators read.
FUENTES = ["assets/templates/coches/coche0.json"]
README_INICIO = "<!-- level table: made by tools/scenes/generar.py from tools/scenes/niveles_tabla.py -->"
README_FIN = "<!-- end of the level table -->"
MAPAS = ["port", "logistics yard", "industrial estate"]
MARGEN = {"facil": "easy", "media": "medium", "dificil": "tight"}


def _mmss(s):
    # As the stopwatch shows it: its minutes are 59 s.
    return f"{int(s) // 59}:{int(s) % 59:02d}"


def tabla_readme():
    from zona import HOLGURAS
    filas = ["| level | map | skill | zone margin (length, width) | start to zone | reversing legs | limit | three stars within |",
             "|---|---|---|---|---|---|---|---|"]
    for e in escalera():
        l, w = HOLGURAS[e["clase"]]
        filas.append(f"| {e['nivel'] + 1} | {MAPAS[e['mapa']]} | {e['texto']} | {MARGEN[e['clase']]} (+{l:g} m, +{w:g} m) "
                     f"| {e['distancia']:.0f} m | {e['reversas']} | {_mmss(e['limite'])} ({e['limite']:.0f} s) "
                     f"| {e['objetivo']:g} s |")
    return "\n".join(filas) + "\n"


def readme_con_tabla(texto):
    if README_INICIO not in texto or README_FIN not in texto:
        raise ValueError("README.md: the level table's markers are missing")
    antes, resto = texto.split(README_INICIO, 1)
    _, despues = resto.split(README_FIN, 1)
    return antes + README_INICIO + "\n" + tabla_readme() + README_FIN + despues


def generar(raiz):
    """Writes everything generated under `raiz`, a copy of the repository's layout."""
    assets = os.path.join(raiz, "assets")
    for f in FUENTES:
        destino = os.path.join(raiz, f)
        if os.path.abspath(destino) != os.path.abspath(os.path.join(REPO, f)):
            os.makedirs(os.path.dirname(destino), exist_ok=True)
            shutil.copyfile(os.path.join(REPO, f), destino)
    gen_plantillas.generar(assets)
    gen_escenario.generar(assets, os.path.join(raiz, "tests", "data"))
    gen_menu.generar(assets)
    with open(os.path.join(REPO, "README.md"), encoding="utf-8") as f:
        readme = readme_con_tabla(f.read())
    with open(os.path.join(raiz, "README.md"), "w", encoding="utf-8") as f:
        f.write(readme)


def diferencias(raiz):
    malos = []
    for carpeta, _, ficheros in os.walk(raiz):
        for nombre in ficheros:
            rel = os.path.relpath(os.path.join(carpeta, nombre), raiz)
            if rel in FUENTES:
                continue
            suyo = os.path.join(REPO, rel)
            if not os.path.exists(suyo):
                malos.append(f"{rel}: generated but not committed")
            elif not filecmp.cmp(os.path.join(carpeta, nombre), suyo, shallow=False):
                malos.append(f"{rel}: differs from what the generators write")
    for carpeta in PROPIOS:
        for nombre in sorted(os.listdir(os.path.join(REPO, carpeta))):
            if not os.path.exists(os.path.join(raiz, carpeta, nombre)):
                malos.append(f"{carpeta}/{nombre}: no generator writes it (a leftover?)")
    return malos


if __name__ == "__main__":
    if sys.argv[1:] == ["--check"]:
        with tempfile.TemporaryDirectory() as tmp:
            generar(tmp)
            malos = diferencias(tmp)
        for m in malos:
            print(m)
        if malos:
            print("run python3 tools/scenes/generar.py and commit what it writes")
            sys.exit(1)
        print("every generated file matches its generator")
    elif not sys.argv[1:]:
        generar(REPO)
    else:
        sys.exit("usage: generar.py [--check]")
