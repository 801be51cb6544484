/*
 * Makes the socket layer start, stop and check steps trivial: the start step reports success with
 * the required version, so the check finds no failure.
 */
#include "app/socket_layer.h"

SocketLayerStart startSocketLayer() {
    SocketLayerStart start;
    start.grantedVersion = requiredSocketLayerVersion;
    return start;
}

void stopSocketLayer() {}

// Checks the start result before the version, so a failed start is reported even if the version
// also differs.
const char* socketLayerFailure(const SocketLayerStart& start) {
    if (start.result != 0) {
        return "Initialization of WinSock";
    }
    if (start.grantedVersion != requiredSocketLayerVersion) {
        return "WinSock version not supported";
    }
    return nullptr;
}
