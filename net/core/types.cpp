/*
 * Maps each disconnect cause to a fixed string equal to its enumerator's name.
 */
#include "net/core/types.h"

namespace vorrel::net {

const char* DisconnectCauseName(DisconnectCause cause) {
    switch (cause) {
        case DisconnectCause::None: return "None";
        case DisconnectCause::DisconnectByClientLogic: return "DisconnectByClientLogic";
        case DisconnectCause::DisconnectByServerLogic: return "DisconnectByServerLogic";
        case DisconnectCause::Timeout: return "Timeout";
        case DisconnectCause::ConnectionLost: return "ConnectionLost";
        case DisconnectCause::ConnectFailed: return "ConnectFailed";
    }
    // Reached by a number cast to the enum that matches no enumerator, such as 9.
    return "Unknown";
}

}  // namespace vorrel::net
