/*
 * Declares the per-subsystem functions that fill one shared registry. They take it by reference,
 * so the forward declaration is enough here, while each source file that calls add includes the
 * full Registry.
 */
#pragma once
class Registry;
// One registration function per game subsystem, each in src/app/register_<subsystem>.cpp.
void registerVehicleComponents(Registry& r);
void registerControlsComponents(Registry& r);
void registerSoundComponents(Registry& r);
void registerMusicComponents(Registry& r);
void registerParkingComponents(Registry& r);
void registerLevelComponents(Registry& r);
void registerCameraComponents(Registry& r);
void registerTrailerComponents(Registry& r);
void registerOtherVehiclesComponents(Registry& r);
void registerFrontendComponents(Registry& r);
void registerReplayComponents(Registry& r);
