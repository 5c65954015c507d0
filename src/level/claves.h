#pragma once
// The keys of the saved game state. Per-item keys join a word and a decimal number with no
// separator, number first for some families ("7nivelDesbloqueado") and word first for others
// ("minuto7"); each family always uses the same order.
#include <string>
#include <string_view>

namespace claves {
inline constexpr std::string_view primerPartida = "primerPartida";
inline constexpr std::string_view tutorial = "tutorial";
inline constexpr std::string_view primerInicioMenu = "primerInicioMenu";
inline constexpr std::string_view volverEscenario = "volverEscenario";
inline constexpr std::string_view nivelActual = "nivelActual";
inline constexpr std::string_view nivelDisponible = "nivelDisponible";
inline constexpr std::string_view premium = "premium";
inline constexpr std::string_view vehiculoActual = "vehiculoActual";
inline constexpr std::string_view trailerActual = "trailerActual";
inline constexpr std::string_view calidad = "calidad";
inline constexpr std::string_view sonido = "sonido";
inline constexpr std::string_view volume = "volume";
inline constexpr std::string_view idioma = "idioma";
inline constexpr std::string_view control = "control";
inline constexpr std::string_view marcha = "marcha";
inline constexpr std::string_view resolucion = "resolucion";
// The driving view last chosen, plus one (1 chase, 2 overview, 3 cab); absent, the overview.
inline constexpr std::string_view camara = "camara";
// 1: the best run's ghost is not shown (absent, 0, shows it).
inline constexpr std::string_view sinFantasma = "sinFantasma";
// Bytes: the player's own values of the settings a replay running now borrowed (empty: none).
inline constexpr std::string_view prestamoRepeticion = "prestamoRepeticion";

// Families, number first.
inline constexpr std::string_view vehiculoDesbloqueado = "vehiculoDesbloqueado";
inline constexpr std::string_view trailerDesbloqueado = "trailerDesbloqueado";
inline constexpr std::string_view nivelDesbloqueado = "nivelDesbloqueado";
inline constexpr std::string_view comprado = "comprado";
// Families, word first.
inline constexpr std::string_view minuto = "minuto";
inline constexpr std::string_view segundo = "segundo";
inline constexpr std::string_view colorVehiculo = "colorVehiculo";
inline constexpr std::string_view colorRin = "colorRin";
inline constexpr std::string_view estrellas = "estrellas";  // best rating of a level, 1 to 3
// The best run of a level, as bytes (word first: "recorrido7").
inline constexpr std::string_view recorrido = "recorrido";

// Marker values.
inline constexpr int kSi = 1;
inline constexpr int kHecho = 5;

// n + word, e.g. numeroPalabra(7, nivelDesbloqueado) == "7nivelDesbloqueado".
std::string numeroPalabra(long n, std::string_view palabra);
// word + n, e.g. palabraNumero(minuto, 7) == "minuto7".
std::string palabraNumero(std::string_view palabra, long n);
}  // namespace claves
