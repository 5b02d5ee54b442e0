#pragma once
// The operating system's Internet connection state, read through Qt's network information
// (the system backend, NetworkManager on Linux).
namespace platform {

// True when the system reports the machine online. False when it reports otherwise, when
// its state is unknown, or when no network information backend can be loaded.
bool SystemInternetConnected();

} // namespace platform
