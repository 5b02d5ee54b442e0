#pragma once
// zlib's own reader, for tests that check what any zlib reader gets from a stored payload.
#include <QByteArray>
#include <gtest/gtest.h>
#include <zlib.h>

// The whole stream inflated at once into room for `size` bytes and one more; fails the test
// on anything but one complete zlib stream.
inline QByteArray ZlibInflate(const QByteArray& stored, qsizetype size) {
    QByteArray out(size + 1, '\0');
    uLongf got = uLongf(out.size());
    EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &got,
                         reinterpret_cast<const Bytef*>(stored.constData()), uLong(stored.size())),
              Z_OK);
    out.truncate(qsizetype(got));
    return out;
}
