#pragma once
// What the cockpit asks of whatever records its commands or plays them back (the run recorder, in
// the replay subsystem): the cockpit knows only this, the recorder knows the cockpit.
#include <cstdint>

// The cockpit's commands, as a run records them.
enum class EventoEntrada : std::uint8_t {
    Encendido,
    Acelerador,
    SueltaAcelerador,
    FrenoPisado,
    FrenoSuelto,
    FlechaIzquierda,
    FlechaDerecha,
    SoltarFlecha,
    MarchaArriba,
    MarchaAbajo,
    SoltarTrailer,
    Cuantos
};

class GrabadorMando {
public:
    // True when the command should act: always while recording (it is logged in the frame in which
    // it acts), only the recorded ones while playing back.
    virtual bool aceptaEvento(EventoEntrada e) = 0;
    // The frame's steering: logged while recording, replaced by the recorded one while playing back.
    virtual void volanteDelCuadro(float& volante) = 0;
    // A recorded run drives: the player's own commands are not the cockpit's.
    virtual bool enReproduccion() const = 0;

protected:
    ~GrabadorMando() = default;
};
