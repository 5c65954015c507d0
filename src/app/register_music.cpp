/*
 * Enters two audio component types, kept apart from those in registerSoundComponents.
 */
#include "app/register_subsystems.h"
#include "engine/scene/registry.h"
#include "sound/audio_manager.h"
#include "sound/reproductor.h"

void registerMusicComponents(Registry& r) {
    r.add<Reproductor>();
    r.add<AudioManager>();
}
