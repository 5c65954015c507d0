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
    "Toques": ("Hits", "Toques", "Contacts"),
    "Comprar": ("Buy", "Comprar", "Acheter"),
    "Elegir": ("Choose", "Escolher", "Choisir"),
    "Jugar": ("Play", "Jogar", "Jouer"),
    "Controles": ("Controls", "Controles", "Commandes"),
    # Menu
    "Elige un nivel": ("Choose a level", "Escolha um nível", "Choisissez un niveau"),
    "Ajustes": ("Settings", "Configurações", "Réglages"),
    "Calidad": ("Quality", "Qualidade", "Qualité"),
    "Música": ("Music", "Música", "Musique"),
    "Idioma": ("Language", "Idioma", "Langue"),
    "Cambios": ("Gearbox", "Câmbio", "Boîte de vitesses"),
    # The steering scheme (wheel or arrows); "Controles" names the controls screen.
    "Dirección": ("Steering", "Direção", "Direction"),
    "Fantasma": ("Ghost", "Fantasma", "Fantôme"),
    "Pantalla": ("Screen", "Tela", "Écran"),
    "Ver controles": ("Controls", "Ver controles", "Commandes"),
    "Web": ("Web", "Web", "Web"),
    "Salir del juego": ("Quit game", "Sair do jogo", "Quitter le jeu"),
    "¡Bienvenido a Rig Park!": ("Welcome to Rig Park!", "Bem-vindo ao Rig Park!", "Bienvenue dans Rig Park !"),
    "Aparca camiones en 36 niveles, gana monedas y compra camiones nuevos en el garaje.": (
        "Park trucks in 36 levels, earn coins and buy new trucks in the garage.",
        "Estacione caminhões em 36 níveis, ganhe moedas e compre caminhões novos na garagem.",
        "Garez des camions dans 36 niveaux, gagnez des pièces et achetez de nouveaux camions au garage."),
    "Elige tu idioma": ("Choose your language", "Escolha seu idioma", "Choisissez votre langue"),
    "Empezar": ("Start", "Começar", "Commencer"),
    "Garaje": ("Garage", "Garagem", "Garage"),
    "Niveles": ("Levels", "Níveis", "Niveaux"),
    "Desafíos": ("Challenges", "Desafios", "Défis"),
    "Camiones": ("Trucks", "Caminhões", "Camions"),
    "Remolques": ("Trailers", "Reboques", "Remorques"),
    "Potencia": ("Power", "Potência", "Puissance"),
    "Freno": ("Brakes", "Freio", "Freins"),
    "Par": ("Torque", "Torque", "Couple"),
    "Suspensión": ("Suspension", "Suspensão", "Suspension"),
    "Agarre": ("Grip", "Aderência", "Adhérence"),
    "Pintura": ("Paint", "Pintura", "Peinture"),
    # A trailer's card in the garage
    "Largo": ("Length", "Comprimento", "Longueur"),
    "Masa": ("Mass", "Massa", "Masse"),
    "Ejes": ("Axles", "Eixos", "Essieux"),
    "Enganche": ("Hitch", "Engate", "Attelage"),
    "Lanza": ("Drawbar", "Lança", "Timon"),
    "Quinta rueda": ("Fifth wheel", "Quinta roda", "Sellette"),
    "Lo remolca": ("Towed by", "Rebocado por", "Tirée par"),
    "Cada camión lleva el remolque que admite su enganche.": (
        "Each truck tows the trailer its hitch takes.", "Cada caminhão leva o reboque que seu engate aceita.",
        "Chaque camion tire la remorque que son attelage accepte."),
    "Conducir": ("Drive", "Dirigir", "Conduire"),
    "No tienes monedas suficientes.": ("Not enough coins.", "Moedas insuficientes.", "Pas assez de pièces."),
    "Desafío del puerto": ("Port challenge", "Desafio do porto", "Défi du port"),
    "Desafío logístico": ("Logistics challenge", "Desafio logístico", "Défi logistique"),
    "Desafío industrial": ("Industrial challenge", "Desafio industrial", "Défi industriel"),
    "Juega ya el último nivel del puerto.": ("Play the port's last level now.", "Jogue já o último nível do porto.",
                                             "Jouez dès maintenant le dernier niveau du port."),
    "Juega ya el último nivel del centro logístico.": (
        "Play the logistics yard's last level now.", "Jogue já o último nível do centro logístico.",
        "Jouez dès maintenant le dernier niveau de la plateforme logistique."),
    "Juega ya el último nivel del polígono.": (
        "Play the industrial estate's last level now.", "Jogue já o último nível do polo industrial.",
        "Jouez dès maintenant le dernier niveau de la zone industrielle."),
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
    "Repetición detenida": ("Replay stopped", "Replay interrompido", "Replay interrompu"),
    "Se salió del recorrido grabado": ("It left the recorded path", "Saiu do percurso gravado",
                                       "Il a quitté le parcours enregistré"),
    "Tiempo": ("Time", "Tempo", "Temps"),
    "Mejor": ("Best", "Melhor", "Meilleur"),
    "Arranca el motor, usa los pedales y el volante, y aparca en la zona marcada.": (
        "Start the engine, use the pedals and the wheel, and park in the marked zone.",
        "Ligue o motor, use os pedais e o volante e estacione na zona marcada.",
        "Démarrez le moteur, utilisez les pédales et le volant, et garez-vous dans la zone marquée."),
    # Trucks and trailers (the garage's names)
    "Rígido 4x2": ("Rigid 4x2", "Rígido 4x2", "Porteur 4x2"),
    "Rígido 6x2": ("Rigid 6x2", "Rígido 6x2", "Porteur 6x2"),
    "Rígido 6x4": ("Rigid 6x4", "Rígido 6x4", "Porteur 6x4"),
    "Tractora": ("Tractor unit", "Cavalo mecânico", "Tracteur"),
    "Remolque de lanza": ("Drawbar trailer", "Reboque com lança", "Remorque à timon"),
    "Semirremolque": ("Semi-trailer", "Semirreboque", "Semi-remorque"),
    "Soltar remolque": ("Release trailer", "Soltar reboque", "Dételer la remorque"),
    "Remolque enganchado": ("Trailer coupled", "Reboque engatado", "Remorque attelée"),
    "Bajando las patas...": ("Lowering the legs...", "Baixando os pés de apoio...", "Descente des béquilles..."),
    "Remolque soltado": ("Trailer released", "Reboque solto", "Remorque dételée"),
    "Detén el camión para soltar el remolque": ("Stop the truck to release the trailer",
                                                "Pare o caminhão para soltar o reboque",
                                                "Arrêtez le camion pour dételer la remorque"),
}


def readable(s):
    """A text with a letter (or any non-ASCII sign) in it is read by the player; numbers and times
    are not translated."""
    return bool(re.search(r"[A-Za-z]|[^\x00-\x7f]", s))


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
