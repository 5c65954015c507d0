"""Every wording the player can read, in the four languages of the game.

Languages, in index order (the saved "idioma" picks one): Español (0, the first-run language),
English, Português, Français. A label written in Spanish finds its other wordings here; a label
whose wording is built in place (a level number) passes `words=` to ui.label instead. Generating a
scene stops on a readable text with no wordings, so nothing ships in Spanish only."""
import re

LANGUAGES = ["Español", "English", "Português", "Français"]

# Spanish: (English, Português, Français)
WORDS = {
    # Shared by windows
    "Cargando...": ("Loading...", "Carregando...", "Chargement..."),
    "Cerrar": ("Close", "Fechar", "Fermer"),
    "Volver": ("Back", "Voltar", "Retour"),
    "Menú": ("Menu", "Menu", "Menu"),
    "Reiniciar": ("Restart", "Reiniciar", "Recommencer"),
    "Siguiente": ("Next", "Próximo", "Suivant"),
    "Entendido": ("Got it", "Entendi", "Compris"),
    "Rig Park": ("Rig Park", "Rig Park", "Rig Park"),
    "Monedas": ("Coins", "Moedas", "Pièces"),
    # Menu
    "Elige un nivel": ("Choose a level", "Escolha um nível", "Choisissez un niveau"),
    "Ajustes": ("Settings", "Configurações", "Réglages"),
    "Calidad": ("Quality", "Qualidade", "Qualité"),
    "Música": ("Music", "Música", "Musique"),
    "Idioma": ("Language", "Idioma", "Langue"),
    "Controles": ("Controls", "Controles", "Commandes"),
    "Cambios": ("Gearbox", "Câmbio", "Boîte de vitesses"),
    # Driving scene
    "km/h": ("km/h", "km/h", "km/h"),
    "P": ("P", "P", "P"),
    "Zoom": ("Zoom", "Zoom", "Zoom"),
    "Mapa +": ("Map +", "Mapa +", "Carte +"),
    "Mapa −": ("Map −", "Mapa −", "Carte −"),
    "Pausa": ("Paused", "Pausa", "Pause"),
    "Seguir": ("Resume", "Continuar", "Reprendre"),
    "¡Aparcado!": ("Parked!", "Estacionado!", "Garé !"),
    "Tiempo agotado": ("Time's up", "Tempo esgotado", "Temps écoulé"),
    "Tiempo": ("Time", "Tempo", "Temps"),
    "Mejor": ("Best", "Melhor", "Meilleur"),
    "Arranca el motor, usa los pedales y el volante, y aparca en la zona marcada.": (
        "Start the engine, use the pedals and the wheel, and park in the marked zone.",
        "Ligue o motor, use os pedais e o volante e estacione na zona marcada.",
        "Démarrez le moteur, utilisez les pédales et le volant, et garez-vous dans la zone marquée."),
    # Trucks and trailers
    "Soltar remolque": ("Release trailer", "Soltar reboque", "Dételer la remorque"),
    "Remolque enganchado": ("Trailer coupled", "Reboque engatado", "Remorque attelée"),
    "Bajando las patas...": ("Lowering the legs...", "Baixando os pés de apoio...", "Descente des béquilles..."),
    "Remolque soltado": ("Trailer released", "Reboque solto", "Remorque dételée"),
    "Detén el camión para soltar el remolque": ("Stop the truck to release the trailer",
                                                "Pare o caminhão para soltar o reboque",
                                                "Arrêtez le camion pour dételer la remorque"),
}


def readable(s):
    """A text with a letter in it is read by the player; numbers and times are not translated."""
    return bool(re.search(r"[^\W\d_]", s))


def wordings(s, words=None):
    """The four wordings of a Spanish text, language 0 first."""
    if words is None:
        if s not in WORDS:
            raise KeyError(f"no wordings for {s!r}: add them to tools/scenes/textos.py or pass words=")
        words = WORDS[s]
    if len(words) != len(LANGUAGES) - 1:
        raise ValueError(f"{s!r} needs {len(LANGUAGES) - 1} wordings besides Spanish, got {len(words)}")
    return [s, *words]


def traduce(s, words=None):
    """The translatable-text component for a label, or None for a text with nothing to read."""
    if not readable(s):
        return None
    return {"type": "TraduceTexto",
            "_Idioma": [{"nombre": n, "traduccion": w} for n, w in zip(LANGUAGES, wordings(s, words))]}
