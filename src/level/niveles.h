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
