// Image and recording streams: TSample (full and partial form) and TSampleList, as the
// measurement files and payloads hold them.
#include "fuzz_input.h"

#include "model/sample.h"
#include "model/samplelist.h"

#include <QBuffer>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzInput in(data, size);
    const std::uint8_t mode = in.Byte();
    QByteArray bytes = in.Rest();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    try {
        if (mode % 2 == 0) {
            TSample s;
            s.ReadFromStream(buffer);
            if (int(s.Buffer.size()) != s.NbrCptX * s.NbrCptY) std::abort();
            // The rest as the partial images that follow a full one (an image without cells
            // takes no bytes).
            while (s.Buffer.size() > 0 && buffer.bytesAvailable() > 0) {
                TSample next;
                next.ReadFromStreamPartial(buffer, 1, s);
                if (next.NbrCptX != s.NbrCptX || next.NbrCptY != s.NbrCptY) std::abort();
            }
            s.getMax();
            s.getSurface();
            s.GetRectUtile(tfLeft);
            s.CalculeCdp(tfRight);
        } else {
            TSampleList list;
            list.ReadFromStream(buffer);
            for (int i = 0; i < list.Count(); ++i)
                if (int(list[i].Buffer.size()) != list[i].NbrCptX * list[i].NbrCptY) std::abort();
            // What was read writes back, and reads again as the same frames.
            QByteArray again;
            QBuffer out(&again);
            out.open(QIODevice::WriteOnly);
            list.WriteToStream(out);
            out.close();
            out.open(QIODevice::ReadOnly);
            TSampleList copy;
            copy.ReadFromStream(out);
            if (copy.Count() != list.Count()) std::abort();
            for (int i = 0; i < list.Count(); ++i)
                if (copy[i].NbrCptX != list[i].NbrCptX || copy[i].NbrCptY != list[i].NbrCptY) std::abort();
        }
    } catch (const StreamError&) {
    }
    return 0;
}
