#pragma once
// The run's shared state.
namespace qz {

class ClientState;

// Who is signed in and which play-page hosts to use; one object for the run.
ClientState& clientState();

}  // namespace qz
