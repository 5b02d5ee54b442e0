/*
 * Plays the part of a Wi-Fi stack on the public lists of the class: a test fills adapters, runs
 * the code and then looks at calls and profiles. Each operation records itself first, so failed
 * calls appear in the record too.
 */
#include "wificfg/fakewifibackend.h"

#include <QFile>
#include <algorithm>

bool FakeWifiBackend::ListInterfaces(const QString& nameWord, QString& listing) {
    calls.append(QStringLiteral("list"));
    // On failure the caller's listing is left as it was.
    if (listFails) return false;
    listing = FormatInterfaceListing(adapters, nameWord);
    return true;
}

bool FakeWifiBackend::RenameAdapter(const QString& currentName, const QString& newName) {
    calls.append(QStringLiteral("rename %1 %2").arg(currentName, newName));
    for (TWifiAdapterInfo& a : adapters) {
        if (a.name == currentName) {
            a.name = newName;
            return true;
        }
    }
    return false;
}

bool FakeWifiBackend::AddProfile(const QString& profileFile, const QString& interfaceName) {
    calls.append(QStringLiteral("add %1 %2").arg(profileFile, interfaceName));
    const bool known = std::any_of(adapters.begin(), adapters.end(),
                                   [&](const TWifiAdapterInfo& a) { return a.name == interfaceName; });
    QFile f(profileFile);
    // An unknown interface is refused before the file is opened.
    if (!known || !f.open(QIODevice::ReadOnly)) return false;
    try {
        const TWlanProfile p = ReadProfileXml(f.readAll());
        // A profile of the same name is replaced, whichever interface it was registered for. The
        // file has already been parsed by then, so a malformed one leaves the list unchanged.
        profiles.erase(std::remove_if(profiles.begin(), profiles.end(),
                                      [&](const RegisteredProfile& r) { return r.profile.name == p.name; }),
                       profiles.end());
        profiles.append({interfaceName, p});
        return true;
    } catch (const WlanProfileError&) {
        return false;
    }
}
