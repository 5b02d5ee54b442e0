// The treadmill speed sensor's serial stream: the bytes of the box in reads of any size, during
// a continuous reading or as the answer to a command.
#include "fuzz_input.h"

#include "devices/speedsensor.h"

#include <cmath>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::uint8_t choice = in.Byte();
    const bool continuous = choice & 1;
    static const char* const kCommands[] = {"start", "init", "read", "resetmrvx"};
    const QString command = QLatin1String(kCommands[(choice >> 1) % 4]);
    const int chunk = 1 + in.Byte();
    const QByteArray bytes = in.Rest();

    TPavoSpeed sensor; // its port stays closed: the bytes come as the port would hand them over
    sensor.timeOut = 0;
    sensor.mesure_en_continu = continuous;
    for (qsizetype at = 0; at < bytes.size(); at += chunk) {
        const int n = int(std::min<qsizetype>(chunk, bytes.size() - at));
        sensor.ComReceiveCallBack(bytes.constData() + at, n);
        // The text waiting is bounded, and a count is a whole number of at least 0.
        if (sensor.inBuffer.size() > TPavoSpeed::kMaxInBuffer) std::abort();
        if (!std::isfinite(sensor.curSpeed) || sensor.curSpeed < 0 ||
            sensor.curSpeed != std::floor(sensor.curSpeed))
            std::abort();
    }
    QString result;
    sensor.traitAnswer(command, result);
    if (command == QLatin1String("resetmrvx") && result != QLatin1String("1") &&
        result != QLatin1String("-1"))
        std::abort();
    if (command == QLatin1String("read") && !result.isEmpty()) {
        bool ok = false;
        result.toInt(&ok);
        if (!ok) std::abort();
    }
    const double kmh = PavoSpeedKmh(sensor.curSpeed, 500, 0.01, 0.0);
    if (!std::isfinite(kmh)) std::abort();
    return 0;
}
