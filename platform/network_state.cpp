/*
 * Asks Qt's shared network information object for its reachability, loading the default backend
 * first when no instance exists yet.
 */
#include "platform/network_state.h"

#include <QNetworkInformation>

namespace platform {

bool SystemInternetConnected() {
    if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend()) return false;
    const QNetworkInformation* info = QNetworkInformation::instance();
    return info && info->reachability() == QNetworkInformation::Reachability::Online;
}

} // namespace platform
