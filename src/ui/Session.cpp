#include "Session.h"

#include "ClientState.h"

namespace qz {

Windows& windows() {
    static Windows registry;
    return registry;
}

ClientState& clientState() {
    static ClientState state;
    return state;
}

}  // namespace qz
