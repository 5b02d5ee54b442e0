#pragma once
// The curves a measurement offers, by kind, in the order of the screens' curve choosers and of
// the workbook's curve sheets: the one list both take.
#include <QCoreApplication>
#include <QStringList>

// Dynamic measurement: forces, surfaces, mean and maximum pressures, speeds, rotations and the
// two syntheses.
inline QStringList DynCurveNames() {
    return {QCoreApplication::translate("CurveNames", "Forces"),
            QCoreApplication::translate("CurveNames", "Surfaces"),
            QCoreApplication::translate("CurveNames", "P. moyennes"),
            QCoreApplication::translate("CurveNames", "P. maximales"),
            QCoreApplication::translate("CurveNames", "Vitesses"),
            QCoreApplication::translate("CurveNames", "Rotations"),
            QCoreApplication::translate("CurveNames", "Synthèse 1"),
            QCoreApplication::translate("CurveNames", "Synthèse 2")};
}
// Posture measurement: the deviations and the instability.
inline QStringList PostureCurveNames() {
    return {QCoreApplication::translate("CurveNames", "Déviations"),
            QCoreApplication::translate("CurveNames", "Instabilité Post")};
}
// Walkway measurement: forces, surfaces, mean and maximum pressures.
inline QStringList WalkCurveNames() {
    return {QCoreApplication::translate("CurveNames", "Forces"),
            QCoreApplication::translate("CurveNames", "Surfaces"),
            QCoreApplication::translate("CurveNames", "P. moyennes"),
            QCoreApplication::translate("CurveNames", "P. maximales")};
}
