/*
 * Holds the run's one ClientState, built on first use as a function-local static.
 */
#include "Session.h"

#include "ClientState.h"

namespace qz {

ClientState& clientState()
{
    static ClientState state;
    return state;
}

}  // namespace qz
