#pragma once
// The WLAN profile file "defprofile.xml" that the tool writes for the access point of a
// Wi-Fi platform, and its reader (the NetworkManager side turns it into a connection).
//
// The file is plain text, one element per line, lines ended by CR LF, in Windows-1252 and
// without an encoding declaration. It describes an open network (no authentication, no
// encryption) that is joined manually, with the adapter's own hardware address.
#include <QByteArray>
#include <QString>
#include <stdexcept>

// The profile file could not be read, or holds no usable profile.
class WlanProfileError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Namespaces of the WLAN profile schema, version 1 (the profile) and version 3 (the MAC
// randomisation block).
inline constexpr char kWlanProfileNamespaceV1[] = "http://www.microsoft.com/networking/WLAN/profile/v1";
inline constexpr char kWlanProfileNamespaceV3[] = "http://www.microsoft.com/networking/WLAN/profile/v3";

// What a profile file says, as far as the tool and its Wi-Fi backends use it.
struct TWlanProfile {
    QString name;           // profile name
    QByteArray ssid;        // SSID bytes (from the hex element)
    QString ssidName;       // SSID as text (the name element of the SSID)
    QString connectionType; // "ESS"
    QString connectionMode; // "manual" or "auto"
    QString authentication; // "open"
    QString encryption;     // "none"
    bool useOneX = false;
    bool macRandomization = false;
};

// True when the text can be the SSID of a profile: 1 to 32 bytes in Windows-1252, every
// character representable there, no control character.
bool IsValidSsid(const QString& ssid);

// The bytes of the profile file for the SSID. Throws WlanProfileError for an SSID that
// IsValidSsid refuses.
QByteArray ProfileXml(const QString& ssid);

// Reads a profile file's bytes. Throws WlanProfileError on malformed XML, a missing profile
// name or SSID, or a hex SSID that is not hexadecimal.
TWlanProfile ReadProfileXml(const QByteArray& bytes);
