#pragma once
// A route in the ground plane, for the end-to-end drivers that follow a level's authored drive.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

struct Punto2 {
    double x = 0, z = 0;
};

// A polyline with a running position along it.
class Camino {
public:
    explicit Camino(std::vector<Punto2> p) : p_(std::move(p)) {}
    // Moves the running position to where `q` projects, never backwards, and never past the last leg.
    void avanzar(Punto2 q) {
        while (k_ + 2 < p_.size()) {
            const double t = proyeccion(k_, q);
            if (t < 1) break;
            ++k_;
        }
    }
    // Metres left from q's projection to the end (negative once past it).
    double restante(Punto2 q) const {
        if (p_.size() < 2) return 0;
        const double t = proyeccion(k_, q);
        double d = (1 - t) * largo(k_);
        for (std::size_t i = k_ + 1; i + 1 < p_.size(); ++i) d += largo(i);
        return d;
    }
    // The point `ld` metres on from q's projection, past the end along the last leg.
    Punto2 objetivo(Punto2 q, double ld) const {
        std::size_t i = k_;
        double t = std::clamp(proyeccion(i, q), 0.0, 1.0);
        double falta = ld;
        while (true) {
            const double resto = (1 - t) * largo(i);
            if (falta <= resto || i + 2 >= p_.size()) {
                const double s = t + falta / std::max(largo(i), 1e-6);
                return {p_[i].x + (p_[i + 1].x - p_[i].x) * s, p_[i].z + (p_[i + 1].z - p_[i].z) * s};
            }
            falta -= resto;
            ++i;
            t = 0;
        }
    }

private:
    double largo(std::size_t i) const { return std::hypot(p_[i + 1].x - p_[i].x, p_[i + 1].z - p_[i].z); }
    double proyeccion(std::size_t i, Punto2 q) const {
        const double dx = p_[i + 1].x - p_[i].x, dz = p_[i + 1].z - p_[i].z;
        const double l2 = std::max(dx * dx + dz * dz, 1e-9);
        return ((q.x - p_[i].x) * dx + (q.z - p_[i].z) * dz) / l2;
    }
    std::vector<Punto2> p_;
    std::size_t k_ = 0;
};
