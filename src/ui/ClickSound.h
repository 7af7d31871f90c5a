#pragma once
namespace qz {
// Plays sound\clickerx.wav beside the program, if it is there; never waits.
void PlayClickSound();
}  // namespace qz
