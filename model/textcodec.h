#pragma once
// Windows-1252, the code page of the program's text files (settings files, exchange files).
//
// Decoding never fails: the five bytes the code page leaves undefined (0x81, 0x8D, 0x8F,
// 0x90, 0x9D) map to the control characters of the same value, as Windows does, so that
// decoding and encoding again gives the original bytes.
#include <QByteArray>
#include <QString>

QString FromWindows1252(const QByteArray& bytes);

// Encodes text; characters outside the code page become '?'. When lossless is given it is
// set to whether every character was representable.
QByteArray ToWindows1252(const QString& text, bool* lossless = nullptr);
