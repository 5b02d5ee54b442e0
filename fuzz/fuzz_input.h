#pragma once
// Shared pieces of the fuzz targets: the Qt start-up every target makes once, a private
// scratch folder for the readers that work on files, and a reader of the fuzzer's bytes that
// takes a few leading bytes as choices and hands the rest to the reader under test.
//
// Every target calls the program's own reader on the bytes libFuzzer gives it. A reader may
// refuse the bytes with its own exception (that is the expected answer to bad input); any
// other exception, a crash, a hang or a sanitizer report is a fault.
#include <QByteArray>
#include <QString>

#include <cstddef>
#include <cstdint>

// Starts a QCoreApplication (or, with `gui`, a QGuiApplication on the offscreen platform),
// silences Qt's messages and points the program folder (VANTRI_HOME) at the scratch folder.
void FuzzStartQt(int* argc, char*** argv, bool gui = false);

// A folder of this process, emptied by FuzzClearScratch and removed at exit.
QString FuzzScratch();
void FuzzClearScratch();
// Writes `bytes` to `name` in the scratch folder and returns the file's path.
QString FuzzWriteFile(const QString& name, const QByteArray& bytes);

class FuzzInput {
public:
    FuzzInput(const std::uint8_t* data, std::size_t size) : p_(data), n_(size) {}
    std::size_t Left() const { return n_; }
    // The next byte, 0 once the bytes are used up.
    std::uint8_t Byte() {
        if (n_ == 0) return 0;
        --n_;
        return *p_++;
    }
    std::uint16_t U16() {
        const std::uint16_t lo = Byte();
        return std::uint16_t(lo | (Byte() << 8));
    }
    // The next n bytes (fewer when fewer are left).
    QByteArray Take(std::size_t n) {
        if (n > n_) n = n_;
        QByteArray out(reinterpret_cast<const char*>(p_), qsizetype(n));
        p_ += n;
        n_ -= n;
        return out;
    }
    QByteArray Rest() { return Take(n_); }
    const std::uint8_t* Data() const { return p_; }

private:
    const std::uint8_t* p_;
    std::size_t n_;
};
