// The WLAN profile file of the Wi-Fi tool: the reader on any bytes, and a profile the tool
// writes for an SSID taken from the bytes read back as it was written.
#include "fuzz_input.h"

#include "model/textcodec.h"
#include "wificfg/wifiprofile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    // The first byte: the length of an SSID to write (its bytes follow), the rest a profile file.
    const QString ssid = FromWindows1252(in.Take(in.Byte() % 40));
    if (IsValidSsid(ssid)) {
        const TWlanProfile written = ReadProfileXml(ProfileXml(ssid));
        if (written.ssid != ToWindows1252(ssid) || written.ssidName != ssid || written.name != ssid)
            std::abort();
    }
    try {
        const TWlanProfile p = ReadProfileXml(in.Rest());
        // What the backends are given is a named profile of a 1 to 32 byte SSID.
        if (p.name.isEmpty() || p.ssid.isEmpty() || p.ssid.size() > 32) std::abort();
    } catch (const WlanProfileError&) {
    }
    return 0;
}
