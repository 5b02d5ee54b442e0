#pragma once
// What the phone synchronisation's patient picker works on, without a window.
#include <QString>

// The row of the synchronisation grids the patient picker works on.
struct TSyncPatientRow {
    QString mobileNom, mobilePrenom;            // sgMobile columns 0, 1
    QString birthDate, pointure, taille, poids; // sgInfo columns 0..3
    QString ordiNom, ordiPrenom;                // sgOrdi columns 0, 1
};
