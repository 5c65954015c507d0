#pragma once
// The game's clips, synthesised. Every voice fills exactly the frames it is asked for; the looping
// ones (starter, engine, beeper) are built as whole periods placed on a circle, so they repeat
// without a seam.
#include "dsp.h"

namespace synth {

Buffer keyTurn(double seconds);        // key in, turn click, starter relay
Buffer starterLoop(double seconds);    // starter motor cranking, loops
Buffer engineLoop(double seconds);     // six-cylinder diesel at idle, loops; pitched 0.5..6 in play
Buffer reverseBeeper(double seconds);  // half on, half off, loops
Buffer couplingClunk(double seconds);  // hitch closing on a trailer's drawbar
Buffer releaseHiss(double seconds);    // hitch letting go: clack, air vent, legs settling
Buffer airBrake(double seconds);       // air brakes venting as the truck comes to rest
Buffer impactCrash(double seconds);    // the rig striking something hard
Buffer tyreSqueal(double seconds);     // tyres sliding, loops
// style 0: lively chip tune, 1: mellow chip tune, 2: ambient pads and bells.
Buffer music(double seconds, int style, unsigned seed);

}  // namespace synth
