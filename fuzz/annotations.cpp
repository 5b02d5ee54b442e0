// Annotation and scan shapes: the stream of ANNOTATION.ANALYSE_1, ANALYSE_2 and SCAN_1.
#include "fuzz_input.h"

#include "analysis/annotations.h"

#include <QImage>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    FuzzStartQt(argc, argv, true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray stream(reinterpret_cast<const char*>(data), qsizetype(size));
    TObjMan man;
    try {
        man.ReadFromStream(stream);
    } catch (const AnnotationStreamError&) {
        return 0;
    }
    // Shapes that were read are written in the current version and read back alike.
    const QByteArray written = man.WriteToStream();
    TObjMan again;
    again.ReadFromStream(written);
    if (again.ObjList.size() != man.ObjList.size() || again.WriteToStream() != written) std::abort();
    // And they are drawn over a picture as the analysis screens draw them.
    QImage back(96, 64, QImage::Format_RGB32);
    back.fill(Qt::white);
    QImage img;
    man.SetImages(&img, &back);
    man.Draw();
    return 0;
}
