#include "e2e/autopiloto.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <map>

using nlohmann::json;

namespace {

constexpr double kPi = 3.14159265358979;
constexpr int kFramesPorPaso = 2;  // control period: 2 frames of 1/60 s
// Simulated seconds per control step, 2/60 = 0.033. The timers in the driving loop add this
// amount, so it has to match the frames that paso() sends.
constexpr double kPaso = kFramesPorPaso / 60.0;

double rad(double g) { return g * kPi / 180; }
double grados(double r) { return r * 180 / kPi; }
// Brings an angle into -pi..pi, so a difference of 350 degrees becomes -10 and steering takes the
// short way round.
double envolver(double r) { return std::remainder(r, 2 * kPi); }
// Heading of a direction, clockwise from +z, as the scene measures headings.
double rumbo(double dx, double dz) { return std::atan2(dx, dz); }

struct Pose2 {
    double x = 0, z = 0, h = 0;  // h in radians
    // A negative distance goes backwards. With the heading clockwise from +z, sine belongs to x:
    // at 90 degrees, 2 m ahead is x + 2. Axles, hitch, front and tail are all placed through this
    // as signed offsets from the pose.
    Punto2 adelante(double d) const { return {x + std::sin(h) * d, z + std::cos(h) * d}; }
};

class Piloto {
public:
    Piloto(SimProcess& sim, const CamionAutopiloto& c, OpcionesAutopiloto o) : sim_(sim), c_(c), o_(o) {}

    Pose2 pose(const std::string& path) {
        json p = sim_.ask({{"pose", path}});
        return {p["position"][0].get<double>(), p["position"][2].get<double>(), rad(p["angles"][1].get<double>())};
    }
    // The getters ask the simulation on every call, so they show the state after the last frames
    // sent. The JSON answer converts implicitly to the return type, and a value of the wrong type
    // throws.
    double kmh() { return sim_.ask({{"get", "#Player"}, {"component", "ControlVehiculo"}, {"field", "velocidadActual"}}); }
    double volante() { return sim_.ask({{"get", "Escenario"}, {"component", "Entrada"}, {"field", "volante"}}); }
    int marcha() { return sim_.ask({{"get", "Escenario"}, {"component", "Entrada"}, {"field", "marchaActual"}}); }
    bool enganchado() { return sim_.ask({{"get", "#Player/Quinta"}, {"component", "Enganche"}, {"field", "enganchado"}}); }
    bool activo(const std::string& path) { return sim_.ask({{"active", path}}); }

    void tecla(const std::string& k, bool abajo) {
        bool& s = teclas_[k];
        if (s == abajo) return;
        s = abajo;
        sim_.send({{"key", k}, {"state", abajo ? "down" : "up"}});
    }
    void pulsar(const std::string& k) {
        sim_.send({{"key", k}, {"state", "down"}});
        sim_.send({{"frames", 1}});
        sim_.send({{"key", k}, {"state", "up"}});
        sim_.send({{"frames", 1}});
    }
    void paso() {
        sim_.send({{"frames", kFramesPorPaso}});
        t_ += kPaso;
        if (o_.observador && t_ >= proximaMirada_) {
            proximaMirada_ += o_.cadaSegundos;
            o_.observador(sim_, t_);
        }
    }
    double tiempo() const { return t_; }

    // The wheel towards a position in -1..1 with the keys, which ramp it and let it return.
    void girarA(double objetivo) {
        if (!o_.girar) objetivo = 0;
        objetivo = std::clamp(objetivo, -1.0, 1.0);
        const double v = volante();
        const double margen = 0.02;
        // The second half keeps the key down once the target is reached, because the wheel returns
        // when released. For a target of 0.3, d stays held at 0.31, while at 0.33 the wheel is too
        // far over and a is pressed instead. Near a target of 0 neither key is held.
        const bool derecha = objetivo > v + margen || (objetivo > margen && objetivo >= v - margen);
        const bool izquierda = objetivo < v - margen || (objetivo < -margen && objetivo <= v + margen);
        tecla("d", derecha && !izquierda);
        tecla("a", izquierda && !derecha);
    }
    // Throttle and brake towards a speed.
    void velocidad(double objetivo) {
        const double v = kmh();
        // Between the two limits the truck coasts, so the pedals do not chatter. For 7 km/h the
        // throttle is on below 6.6 and the brake above 8.5. A target of 0.1 or less holds the
        // brake whatever the speed.
        tecla("w", objetivo > 0.1 && v < objetivo - 0.4);
        tecla("s", objetivo <= 0.1 || v > objetivo + 1.5);
    }
    // Leaves the brake key held on return, so the truck stays put while the gear changes; the next
    // velocidad() call decides it anew. Returns false if the truck still moves when the time is
    // up.
    bool detener(double segundos = 6) {
        tecla("w", false);
        tecla("s", true);
        for (double t = 0; t < segundos; t += kPaso) {
            if (kmh() < 0.15) return true;
            paso();
        }
        return false;
    }
    bool seleccionar(int m) {
        // Reads the gear again before and after each tap, so a tap the game ignores is simply
        // repeated, up to six in all.
        for (int i = 0; i < 6 && marcha() != m; ++i) pulsar(marcha() < m ? "r" : "f");
        return marcha() == m;
    }

    // Steering in -1..1 for a front-wheel angle in degrees at the present speed.
    double volanteParaAngulo(double angulo, double v) const {
        // The angle available at full lock shrinks by a degree per 3 km/h, but not below 5. With a
        // limit of 45 at 30 km/h it is 35, so 7 degrees needs a wheel position of 0.2. Results
        // beyond 1 are clamped in girarA().
        const double tope = std::max(5.0, limiteAngulo_ - v / 3);
        return angulo / tope;
    }
    // Call it once the scene is loaded and before steering; until then the limit is the default of
    // 45.
    void leerTruck() {
        limiteAngulo_ = sim_.ask({{"get", "#Player"}, {"component", "ControlVehiculo"}, {"field", "limiteAnguloVolante"}});
    }
    Punto2 ejeTrasero(const Pose2& p) const { return p.adelante(c_.ejeTrasero); }

    // Reverse-rigid and forward pure pursuit on the rear axle; the angle to steer, degrees.
    double persecucion(const Pose2& p, Punto2 obj, double ld, bool marchaAtras) const {
        const Punto2 r = ejeTrasero(p);
        // In reverse the direction of travel is opposite to the heading, so the target's bearing
        // is taken from behind the truck.
        const double direccion = marchaAtras ? p.h + kPi : p.h;
        const double alfa = envolver(rumbo(obj.x - r.x, obj.z - r.z) - direccion);
        // Wheel angle for the arc through the rear axle and the target. With a wheelbase of 4 m, a
        // target 30 degrees off and 5 m away, atan(0.8) gives about 39 degrees. Reversing flips
        // the sign, since the same lock then swings the heading the other way.
        const double delta = std::atan(2 * c_.batalla * std::sin(alfa) / ld);
        return grados(marchaAtras ? -delta : delta);
    }
    // Reversing with the trailer: the trailer's axle pursues the path; the hitch angle that bends
    // it that way is held by the truck's steering.
    double persecucionRemolque(const Pose2& p, const Pose2& r, Punto2 obj, double ld) const {
        const Punto2 eje = r.adelante(c_.ejeRemolque);
        const double l2 = c_.ojo - c_.ejeRemolque;
        const double dh = c_.ejeTrasero - (c_.enganche - 0.85);
        const double alfa = envolver(rumbo(obj.x - eje.x, obj.z - eje.z) - (r.h + kPi));
        const double kappa = 2 * std::sin(alfa) / ld;
        // The inner clamp keeps asin within its domain, and the outer one holds the wanted hitch
        // angle to 0.6 rad, about 34 degrees, to stay clear of a jackknife. The minus sign is
        // there because a trailer being pushed turns right when the truck's heading lies to the
        // left of its own.
        const double phiDeseado = std::clamp(-std::asin(std::clamp(kappa * (l2 + dh), -0.9, 0.9)), -0.6, 0.6);
        const double phi = envolver(p.h - r.h);
        constexpr double kGanancia = 0.8;  // per metre travelled
        // Solves the hitch motion in reverse for the wheel angle. The sine term balances the bend
        // the trailer already has, and the gain term closes the gap to the wanted angle per metre;
        // once the two angles agree, only the first remains.
        const double tanDelta = c_.batalla * (std::sin(phi) / l2 - kGanancia * (phiDeseado - phi)) /
                                (1 + dh * std::cos(phi) / l2);
        return grados(std::atan(tanDelta));
    }

    SimProcess& sim_;
    double proximaMirada_ = 0;
    const CamionAutopiloto& c_;
    OpcionesAutopiloto o_;
    std::map<std::string, bool> teclas_;
    double t_ = 0;
    double limiteAngulo_ = 45;
};

}  // namespace

DatosAutopiloto DatosAutopiloto::cargar(const std::string& fichero) {
    std::ifstream f(fichero);
    json j = json::parse(f);
    DatosAutopiloto d;
    for (const json& n : j.at("niveles")) {
        NivelAutopiloto nv;
        nv.nivel = n.at("nivel");
        nv.mapa = n.at("mapa");
        nv.habilidad = n.at("habilidad");
        nv.limiteSegundos = n.at("limite").get<double>() * 59;
        nv.objetivoSegundos = n.at("objetivo").get<double>();
        nv.remolque = n.at("remolque");
        auto tramos = [](const json& ruta) {
            std::vector<TramoRuta> out;
            for (const json& s : ruta) {
                TramoRuta t;
                t.modo = s.at("modo").get<std::string>()[0];
                if (s.contains("recta")) t.recta = s.at("recta");
                for (const json& q : s.at("puntos")) {
                    if (q.is_string()) t.alZona = true;
                    else t.puntos.push_back({q[0].get<double>(), q[1].get<double>()});
                }
                out.push_back(t);
            }
            return out;
        };
        nv.ruta = tramos(n.at("ruta"));
        if (n.contains("atajo")) nv.atajo = tramos(n.at("atajo"));
        d.niveles.push_back(nv);
    }
    for (const json& c : j.at("camiones"))
        d.camiones.push_back({c.at("nombre"), c.at("ejeTrasero"), c.at("batalla"), c.at("enganche"),
                              c.at("ejeRemolque"), c.at("ojo"), c.at("frente"), c.at("cola"), c.at("colaRemolque")});
    return d;
}

ResultadoAutopiloto conducirNivel(const NivelAutopiloto& nivel, int camion, const CamionAutopiloto& datos,
                                  OpcionesAutopiloto opciones) {
    std::vector<std::string> args = opciones.argumentos;
    args.push_back("--memory-prefs");
    SimProcess sim = opciones.programa.empty() ? SimProcess(RIGPARK_SIM, args, opciones.entorno)
                                               : SimProcess(opciones.programa, args, opciones.entorno);
    sim.transcribe(opciones.guion);
    ResultadoAutopiloto res;
    sim.send({{"setInt", {{"primerPartida", 5}, {"tutorial", 5}, {"nivelActual", nivel.nivel},
                          {"nivelDisponible", 36}, {"vehiculoActual", camion}, {"camara", opciones.camara}}}});
    sim.send({{"scene", "Escenario"}});
    sim.send({{"seconds", 1.3}});
    if (opciones.observador) opciones.observador(sim, 0);
    Piloto p(sim, datos, opciones);
    p.leerTruck();
    p.pulsar("e");
    sim.send({{"seconds", 4.2}});
    if (!p.seleccionar(1)) {
        res.motivo = "the gear selector never reached drive";
        return res;
    }
    const double limite = nivel.limiteSegundos + 5;  // the stopwatch starts with the engine
    std::string remolque;
    if (nivel.remolque) {
        json r = sim.ask({{"find", "Remolque"}});
        if (r.is_string()) remolque = r.get<std::string>();
    }
    auto terminado = [&] { return p.activo("Interfaz/VentanaFinal"); };
    std::string coche;
    if (json c = sim.ask({{"find", "CruceCarro"}}); c.is_string()) coche = c.get<std::string>();
    // A car crossing just ahead of the way the rig is going: wait for it, as a driver would.
    auto cocheDelante = [&](const Pose2& t, bool haciaAtras) {
        if (coche.empty()) return false;
        const Pose2 c = p.pose(coche);
        const double sentido = haciaAtras ? -1 : 1;
        const Punto2 extremo = t.adelante(haciaAtras ? datos.cola : datos.frente);
        const double fx = std::sin(t.h) * sentido, fz = std::cos(t.h) * sentido;
        const double dx = c.x - extremo.x, dz = c.z - extremo.z;
        const double delante = dx * fx + dz * fz, lado = dx * fz - dz * fx;
        return delante > -1 && delante < 11 && std::abs(lado) < 3.5;
    };

    std::deque<TramoRuta> pendientes(nivel.ruta.begin(), nivel.ruta.end());
    int toquesVistos = 0;
    int reintentos = 0;
    while (!pendientes.empty()) {
        const TramoRuta tramo = pendientes.front();
        pendientes.pop_front();
        if (tramo.modo == 'A' && !opciones.remolque) continue;
        const bool atras = tramo.modo != 'D';
        p.tecla("w", false);
        if (!p.detener() || !p.seleccionar(atras ? -1 : 1)) {
            res.motivo = "could not stop and change gear";
            break;
        }
        std::vector<Punto2> puntos;
        Pose2 truck = p.pose("#Player");
        puntos.push_back(p.ejeTrasero(truck));
        if (tramo.modo == 'A') {
            // Back along the trailer's axis until the hitch meets its coupling point.
            const Pose2 r = p.pose(remolque);
            const Punto2 ojo = r.adelante(datos.ojo);
            const double dh = datos.ejeTrasero - datos.enganche;
            const Pose2 eje{ojo.x, ojo.z, r.h};
            puntos.push_back(eje.adelante(dh + 6));
            puntos.push_back(eje.adelante(dh - 2));
        } else {
            puntos.insert(puntos.end(), tramo.puntos.begin(), tramo.puntos.end());
        }
        Punto2 zona{}, entradaZona{};
        const bool remolqueEnganchado = !remolque.empty() && opciones.remolque && p.enganchado();
        if (tramo.alZona) {
            // The last metres run straight down the zone's axis, so the rig arrives square to it.
            const Pose2 m = p.pose("#MarcaZonaParqueo");
            zona = {m.x, m.z};
            const double largoRig = datos.frente - (remolque.empty() || !p.enganchado() ? datos.cola : datos.enganche - 12);
            const double recta = tramo.recta >= 0 ? tramo.recta : atras ? 10 + 0.6 * largoRig : 12 + largoRig;
            const Punto2 entrada = m.adelante(atras ? recta : -recta);
            while (puntos.size() > 1 && std::hypot(puntos.back().x - zona.x, puntos.back().z - zona.z) < recta + 2)
                puntos.pop_back();
            puntos.push_back(entrada);
            entradaZona = entrada;
            puntos.push_back(zona);
            // On through the zone, so the rig keeps creeping until it is wholly inside.
            const Punto2& a = puntos[puntos.size() - 2];
            const double l = std::max(std::hypot(zona.x - a.x, zona.z - a.z), 1e-6);
            puntos.push_back({zona.x + (zona.x - a.x) / l * 8, zona.z + (zona.z - a.z) / l * 8});
        }
        Camino camino(puntos);
        const bool conRemolque = atras && tramo.modo == 'R' && !remolque.empty() && opciones.remolque && p.enganchado();
        // Slower where the level's last metres are a tight, authored manoeuvre.
        const double crucero = tramo.modo == 'D' ? (tramo.recta >= 0 ? 7 : 12) : tramo.modo == 'A' ? 4 : conRemolque ? 4.5 : 6;
        double parado = 0, quieto = 0, espera = 0;
        bool hecho = false, fuera = false;
        while (!hecho) {
            if (p.tiempo() > limite) {
                res.motivo = "out of time";
                break;
            }
            truck = p.pose("#Player");
            const double v = p.kmh();
            Pose2 r;
            Punto2 ref = p.ejeTrasero(truck);
            if (conRemolque) {
                r = p.pose(remolque);
                ref = r.adelante(datos.ejeRemolque);
            }
            camino.avanzar(ref);
            double resto = camino.restante(ref) - (tramo.alZona ? 8 : 0);
            if (tramo.alZona) {
                // In the zone's last metres, what counts is where the rig's middle is.
                Punto2 a = truck.adelante(datos.frente);
                Punto2 b = remolqueEnganchado ? p.pose(remolque).adelante(datos.colaRemolque) : truck.adelante(datos.cola);
                const Punto2 centro{(a.x + b.x) / 2, (a.z + b.z) / 2};
                const double dx = zona.x - entradaZona.x, dz = zona.z - entradaZona.z;
                const double l = std::max(std::hypot(dx, dz), 1e-6);
                resto = ((zona.x - centro.x) * dx + (zona.z - centro.z) * dz) / l;
            }
            double angulo;
            if (conRemolque) angulo = p.persecucionRemolque(truck, r, camino.objetivo(ref, 8), 8);
            else {
                const double ld = atras ? 5 : std::clamp(4 + 0.25 * v, 4.5, 7.5);
                angulo = p.persecucion(truck, camino.objetivo(ref, ld), ld, atras);
            }
            p.girarA(p.volanteParaAngulo(angulo, v));

            double objetivo = std::min(crucero, 3.6 * std::sqrt(2 * 0.9 * std::max(resto, 0.0)) + 2);
            if (tramo.alZona) objetivo = resto < 0.1 ? 0 : std::min(crucero, 3.6 * std::sqrt(2 * 0.5 * resto) + 0.8);
            if (tramo.modo == 'A') {
                if (p.enganchado()) break;
                objetivo = std::min(objetivo, 3.0);
            } else if (tramo.alZona) {
                if (p.activo("Interfaz/Tablero") || terminado()) {
                    hecho = true;
                    break;
                }
                // At rest on the middle but not inside: pull out along the axis and come in again.
                quieto = objetivo == 0 && v < 0.2 ? quieto + kPaso : 0;
                if (quieto > 1.5) {
                    fuera = true;
                    break;
                }
            } else if (resto < 0.4) {
                break;
            }
            // A car that waits for the rig in turn is passed after a while.
            const bool esperando = cocheDelante(truck, atras) && (espera += kPaso) < 6;
            if (!esperando && espera >= 6 && !cocheDelante(truck, atras)) espera = 0;
            if (esperando) objetivo = 0;
            p.velocidad(objetivo);
            if (std::getenv("RIGPARK_AUTOPILOTO_TRAZA")) {
                const int t = sim.ask({{"get", "Escenario"}, {"component", "ValoracionNivel"}, {"field", "toques"}});
                if (t != toquesVistos)
                    std::fprintf(stderr, "touch %d at t %6.2f x %7.2f z %7.2f h %6.1f\n", t, p.tiempo(), truck.x, truck.z,
                                 grados(truck.h));
                toquesVistos = t;
            }
            if (std::getenv("RIGPARK_AUTOPILOTO_TRAZA") && int(p.tiempo() / kPaso) % 15 == 0)
                std::fprintf(stderr, "t %6.2f %c x %7.2f z %7.2f h %6.1f v %5.1f resto %6.2f obj %4.1f ang %6.1f\n",
                             p.tiempo(), tramo.modo, truck.x, truck.z, grados(truck.h), v, resto, objetivo, angulo);
            // Stuck against something with the pedal down: a player would give up here.
            parado = v < 0.3 && !esperando ? parado + kPaso : 0;
            if (parado > 8) {
                res.motivo = "stuck";
                break;
            }
            p.paso();
        }
        if (!res.motivo.empty()) break;
        if (tramo.modo == 'A' && !p.enganchado()) {
            res.motivo = "never coupled";
            break;
        }
        if (hecho) break;
        if (fuera) {
            if (++reintentos > 3) {
                res.motivo = "could not square the rig in the zone";
                break;
            }
            // Out only a few metres: parked cars may stand close behind the zone's ends.
            const double d = std::hypot(entradaZona.x - zona.x, entradaZona.z - zona.z);
            const double sale = std::min(d, tramo.recta >= 0 ? 3.0 + tramo.recta : 8.0);
            const Punto2 hasta{zona.x + (entradaZona.x - zona.x) * sale / d, zona.z + (entradaZona.z - zona.z) * sale / d};
            TramoRuta salir{atras ? 'D' : 'R', {hasta}, false, -1};
            TramoRuta otraVez{tramo.modo, {}, true, tramo.recta};
            pendientes.push_front(otraVez);
            pendientes.push_front(salir);
        }
    }
    // The hold: at rest until the result window opens.
    p.girarA(0);
    p.detener(10);
    for (double t = 0; t < 6 && !terminado(); t += kPaso) p.paso();
    res.aparcado = terminado() && p.activo("Interfaz/VentanaFinal/Completado");
    if (res.aparcado) {
        const double m = sim.ask({{"get", "Escenario"}, {"component", "ControlParqueo"}, {"field", "minuto"}});
        const double s = sim.ask({{"get", "Escenario"}, {"component", "ControlParqueo"}, {"field", "segundo"}});
        res.segundos = m * 59 + s;
        res.toques = sim.ask({{"get", "Escenario"}, {"component", "ValoracionNivel"}, {"field", "toques"}});
        res.motivo.clear();
    } else if (res.motivo.empty()) {
        res.motivo = "not parked";
    }
    sim.finish();
    return res;
}
