#include "wificfg/wifiprofile.h"

#include "model/textcodec.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cctype>
#include <string>

namespace {

constexpr int kMaxSsidBytes = 32;

bool hasControlCharacter(const QString& text) {
    for (QChar c : text)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

// Element names of the SSID block, read from "<SSIDConfig><SSID>".
struct ReaderState {
    QStringList path;
    bool inside(std::initializer_list<const char*> names) const {
        if (path.size() != static_cast<qsizetype>(names.size())) return false;
        qsizetype i = 0;
        for (const char* n : names)
            if (path[i++] != QLatin1String(n)) return false;
        return true;
    }
};

} // namespace

bool IsValidSsid(const QString& ssid) {
    if (ssid.isEmpty() || hasControlCharacter(ssid)) return false;
    bool lossless = true;
    const QByteArray bytes = ToWindows1252(ssid, &lossless);
    return lossless && bytes.size() <= kMaxSsidBytes;
}

QByteArray ProfileXml(const QString& ssid) {
    if (!IsValidSsid(ssid))
        // not a user text: the caller refuses an invalid SSID first, in the user's language
        throw WlanProfileError("Invalid SSID for a Wi-Fi profile (1 to 32 characters of the ANSI code page, "
                               "no control character)");
    const QByteArray hex = ToWindows1252(ssid).toHex().toUpper();

    QString text;
    QXmlStreamWriter xml(&text);
    // Auto-formatting without indentation puts one element on each line.
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(0);
    xml.writeStartDocument(QStringLiteral("1.0"));
    xml.writeStartElement(QStringLiteral("WLANProfile"));
    xml.writeDefaultNamespace(QLatin1String(kWlanProfileNamespaceV1));
    xml.writeTextElement(QStringLiteral("name"), ssid);
    xml.writeStartElement(QStringLiteral("SSIDConfig"));
    xml.writeStartElement(QStringLiteral("SSID"));
    xml.writeTextElement(QStringLiteral("hex"), QString::fromLatin1(hex));
    xml.writeTextElement(QStringLiteral("name"), ssid);
    xml.writeEndElement(); // SSID
    xml.writeEndElement(); // SSIDConfig
    xml.writeTextElement(QStringLiteral("connectionType"), QStringLiteral("ESS"));
    xml.writeTextElement(QStringLiteral("connectionMode"), QStringLiteral("manual"));
    xml.writeStartElement(QStringLiteral("MSM"));
    xml.writeStartElement(QStringLiteral("security"));
    xml.writeStartElement(QStringLiteral("authEncryption"));
    xml.writeTextElement(QStringLiteral("authentication"), QStringLiteral("open"));
    xml.writeTextElement(QStringLiteral("encryption"), QStringLiteral("none"));
    xml.writeTextElement(QStringLiteral("useOneX"), QStringLiteral("false"));
    xml.writeEndElement(); // authEncryption
    xml.writeEndElement(); // security
    xml.writeEndElement(); // MSM
    xml.writeStartElement(QStringLiteral("MacRandomization"));
    xml.writeDefaultNamespace(QLatin1String(kWlanProfileNamespaceV3));
    xml.writeTextElement(QStringLiteral("enableRandomization"), QStringLiteral("false"));
    xml.writeEndElement(); // MacRandomization
    xml.writeEndElement(); // WLANProfile
    xml.writeEndDocument();

    // The writer ends lines with LF; the file ends every line, the last included, with CR LF.
    QStringList lines = text.split(QLatin1Char('\n'));
    while (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return ToWindows1252(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

TWlanProfile ReadProfileXml(const QByteArray& bytes) {
    // Without an encoding declaration the file is in the ANSI code page; decode it first so
    // that an SSID above 127 reads back as the same character.
    QXmlStreamReader xml(FromWindows1252(bytes));
    TWlanProfile p;
    ReaderState state;
    bool haveHex = false;
    bool sawRoot = false;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            state.path.append(xml.name().toString());
            if (state.path.size() == 1) {
                if (xml.name() != QLatin1String("WLANProfile") ||
                    xml.namespaceUri() != QLatin1String(kWlanProfileNamespaceV1))
                    // not a user text: the errors of a read profile go to the trace
                    throw WlanProfileError("Not a WLAN profile: root element " +
                                           xml.name().toString().toStdString());
                sawRoot = true;
                continue;
            }
            // Elements whose whole content is text.
            auto text = [&] {
                const QString t = xml.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
                state.path.removeLast();
                return t;
            };
            if (state.inside({"WLANProfile", "name"}))
                p.name = text();
            else if (state.inside({"WLANProfile", "SSIDConfig", "SSID", "hex"})) {
                const QString hex = text();
                const QByteArray raw = hex.toLatin1();
                const bool isHex =
                    !raw.isEmpty() && raw.size() % 2 == 0 && std::all_of(raw.begin(), raw.end(), [](char c) {
                        return std::isxdigit(static_cast<unsigned char>(c));
                    });
                if (!isHex)
                    // not a user text: the errors of a read profile go to the trace
                    throw WlanProfileError("Invalid SSID hex in the WLAN profile: " + hex.toStdString());
                p.ssid = QByteArray::fromHex(raw);
                haveHex = true;
            } else if (state.inside({"WLANProfile", "SSIDConfig", "SSID", "name"}))
                p.ssidName = text();
            else if (state.inside({"WLANProfile", "connectionType"}))
                p.connectionType = text();
            else if (state.inside({"WLANProfile", "connectionMode"}))
                p.connectionMode = text();
            else if (state.inside({"WLANProfile", "MSM", "security", "authEncryption", "authentication"}))
                p.authentication = text();
            else if (state.inside({"WLANProfile", "MSM", "security", "authEncryption", "encryption"}))
                p.encryption = text();
            else if (state.inside({"WLANProfile", "MSM", "security", "authEncryption", "useOneX"}))
                p.useOneX = text() == QLatin1String("true");
            else if (state.inside({"WLANProfile", "MacRandomization", "enableRandomization"}))
                p.macRandomization = text() == QLatin1String("true");
        } else if (token == QXmlStreamReader::EndElement && !state.path.isEmpty()) {
            state.path.removeLast();
        }
    }
    if (xml.hasError())
        // not a user text: the errors of a read profile go to the trace
        throw WlanProfileError("Malformed WLAN profile (line " + std::to_string(xml.lineNumber()) +
                               "): " + xml.errorString().toStdString());
    // not a user text: the errors of a read profile go to the trace
    if (!sawRoot) throw WlanProfileError("Empty WLAN profile");
    // not a user text: the errors of a read profile go to the trace
    if (p.name.isEmpty()) throw WlanProfileError("WLAN profile without a name");
    if (!haveHex) {
        // not a user text: the errors of a read profile go to the trace
        if (p.ssidName.isEmpty()) throw WlanProfileError("WLAN profile without an SSID");
        p.ssid = ToWindows1252(p.ssidName);
    }
    if (p.ssid.isEmpty() || p.ssid.size() > kMaxSsidBytes)
        // not a user text: the errors of a read profile go to the trace
        throw WlanProfileError("Invalid SSID length in the WLAN profile (" + std::to_string(p.ssid.size()) +
                               " bytes)");
    return p;
}
