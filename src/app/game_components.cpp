/*
 * Fills a registry with the game's component types, one call per subsystem, so a platform can be
 * handed this single function as its registration step.
 */
#include "app/game_components.h"

#include "app/register_subsystems.h"

void registerGameComponents(Registry& r) {
    registerVehicleComponents(r);
    registerControlsComponents(r);
    registerSoundComponents(r);
    registerMusicComponents(r);
    registerParkingComponents(r);
    registerLevelComponents(r);
    registerCameraComponents(r);
    registerTrailerComponents(r);
    registerOtherVehiclesComponents(r);
    registerFrontendComponents(r);
    registerReplayComponents(r);
}
