#pragma once
namespace qz {
// Plays sound\clickerx.wav (see appPath), if it is there; never waits.
void PlayClickSound();
}  // namespace qz
