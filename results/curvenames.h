#pragma once
// The curves a measurement offers, by kind, in the order of the screens' curve choosers and of
// the workbook's curve sheets: the one list both take.
#include <QStringList>

// Dynamic measurement: forces, surfaces, mean and maximum pressures, speeds, rotations and the
// two syntheses.
inline QStringList DynCurveNames() {
    return {QStringLiteral("Forces"),       QStringLiteral("Surfaces"),   QStringLiteral("P. moyennes"),
            QStringLiteral("P. maximales"), QStringLiteral("Vitesses"),   QStringLiteral("Rotations"),
            QStringLiteral("Synthèse 1"),   QStringLiteral("Synthèse 2")};
}
// Posture measurement: the deviations and the instability.
inline QStringList PostureCurveNames() {
    return {QStringLiteral("Déviations"), QStringLiteral("Instabilité Post")};
}
// Walkway measurement: forces, surfaces, mean and maximum pressures.
inline QStringList WalkCurveNames() {
    return {QStringLiteral("Forces"), QStringLiteral("Surfaces"), QStringLiteral("P. moyennes"),
            QStringLiteral("P. maximales")};
}
