#pragma once
// The level numbering and the guards that keep the driving scene from starting a level or truck that
// does not exist.
struct Services;

inline constexpr int kNiveles = 36;
inline constexpr int kNivelesPorMapa = 12;

// The stored current level, made playable first: a value outside 0..35 (36 after returning to the
// menu from the last level) wraps into range, is stored back and logged, so every reader agrees.
int nivelParaJugar(Services& s);
// The stored truck if the scene has a template for it, otherwise truck 0 (logged; the stored
// choice is left for the garage).
int vehiculoParaJugar(Services& s, int plantillas);
// Whether the player may choose level `n`: the levels below the stored "nivelDisponible" are open.
bool nivelAbierto(Services& s, int n);
// The level after `n`, round to the first after the last.
inline constexpr int nivelSiguiente(int n) { return n + 1 >= kNiveles ? 0 : n + 1; }
