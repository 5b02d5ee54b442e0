/*
 * Lets GoogleTest print QString and QStringList values as quoted text: it finds these overloads
 * through argument-dependent lookup, because QString is a global type.
 */
#pragma once
// Readable QString values in GoogleTest failure messages.
#include <QString>
#include <QStringList>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}
inline void PrintTo(const QStringList& l, std::ostream* os) {
    *os << '{';
    for (const QString& s : l) {
        PrintTo(s, os);
        *os << ' ';
    }
    *os << '}';
}
