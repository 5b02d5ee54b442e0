// The DATA payload of a MESURE row: the stored (zlib) form of a measurement of each kind,
// loaded as the program loads the current row.
#include "fuzz_input.h"

#include "model/acquisition.h"
#include "model/plategeometry.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const char* const kTypes[] = {"S", "D", "P", "T", "R"};
    FuzzInput in(data, size);
    const std::uint8_t choice = in.Byte();
    const QString type = QString::fromLatin1(kTypes[(choice & 0x7F) % 5]);
    const int idPlate = in.Byte();
    const int freq = in.U16();
    // Top bit: the bytes are the stored form as they stand; else they are the payload, which
    // is compressed as the program stores it (so that the fuzzer reaches the readers behind
    // the inflater).
    const QByteArray rest = in.Rest();
    const QByteArray stored = (choice & 0x80) ? rest : TgAcquisition::Compress(rest, 1);
    try {
        std::unique_ptr<TAcquisition> acq = TgAcquisition::Create(type);
        TgAcquisition::LoadFromStored(*acq, stored, type, freq, 1000, idPlate, QStringLiteral("fuzz"));
        // What was read is a measurement the program can store again.
        TgAcquisition::Payload(*acq);
    } catch (const PayloadError&) {
    } catch (const StreamError&) {
    } catch (const EInvalidPFType&) {
        // A row of a plate type the program does not know: refused with its message.
    }
    return 0;
}
