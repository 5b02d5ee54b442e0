// INI files ("vantrid10.ini", "options.ini", "qzwificfg.ini", patient information files): every
// reading call, and a key written into the file as it stands.
#include "fuzz_input.h"

#include "model/inifile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = FuzzWriteFile(QStringLiteral("fuzz.ini"),
                                       QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    TIniFile ini(path);
    const QStringList sections = ini.ReadSections();
    for (const QString& section : sections) {
        if (!ini.SectionExists(section)) std::abort();
        for (const QString& key : ini.ReadSection(section)) {
            if (!ini.ValueExists(section, key)) std::abort();
            ini.ReadString(section, key, QString());
            ini.ReadInteger(section, key, 0);
            ini.ReadFloat(section, key, 0.0);
            ini.ReadBool(section, key, false);
        }
    }
    int value = 0;
    TIniFile::ParseInteger(QString::fromLatin1(reinterpret_cast<const char*>(data), qsizetype(size)), value);
    // A key written into the file reads back as written, and the other sections stay.
    const QString section = sections.isEmpty() ? QStringLiteral("Main") : sections.first();
    ini.WriteString(section, QStringLiteral("FuzzKey"), QStringLiteral("valeur écrite"));
    if (ini.ReadString(section, QStringLiteral("FuzzKey"), QString()) != QStringLiteral("valeur écrite"))
        std::abort();
    if (ini.ReadSections().size() < sections.size()) std::abort();
    return 0;
}
