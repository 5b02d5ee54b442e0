#pragma once
// What the workbooks of the program write besides their curves, without a window: the
// captions of the acquisition blocks, the acquisition values of a measurement read from the
// database without moving the program's cursor, the shoe-size rule, the cell of a number or a
// text, the measurement type's name, and whether a workbook can be written at all.
#include "platform/spreadsheet.h"

#include <QString>
#include <QVariant>

#include <functional>

class TF_Data;

// The message shown when no workbook can be written.
inline const QString kMsgXlsMissing = QStringLiteral("L'exportation nécessite qu'Excel soit installé.");

// The captions of the patient, examination, measurement-browser and acquisition pages that the
// acquisition blocks repeat in column A.
struct TXlsCaptions {
    QString nom, prenom, taille, pointure, poids, date, heure, duree, frequence, note;
    static TXlsCaptions Current();
};

// One measurement's values for an acquisition block. Missing rows give empty strings and 0.
struct TXlsAcqValues {
    bool patientFound = false;
    QString nom, prenom;
    int age = 0;
    double taille = 0, poids = 0;
    QString pointure; // its first two characters when whole, else in full
    QString date;     // examination date, dd/MM/yyyy
    QString heure;    // measurement time, HH:mm:ss
    double dureeMs = 0;
    int frequence = 0;
    QString type; // MESURE.TYPE
    QString note; // CR LF made blanks
};
// The values of patient idPat, examination idExa and measurement idMes, read by key (bind
// parameters) without moving the tables' current rows.
TXlsAcqValues ReadXlsAcqValues(TF_Data& data, int idPat, int idExa, int idMes);
// The shoe size as the sheets write it: a whole number as its first two characters, any other
// value in full; empty for no value.
QString ShoeSizeText(const QVariant& pointure);
// A number or, for a text that is not one, the text.
TCellValue NumberOrText(const QString& text);
// "Statique", "Dynamique", "Marvex", "Posturologique" for a measurement type letter.
QString XlsTypeText(const QString& type);
// A value rounded as printf's "%.<decimals>f" writes it.
double RoundedAs(double value, int decimals);

// Whether workbooks can be written on this machine: decided once per run while CheckXL is set
// (XL_OK), without a message.
bool XlsWriterUsable();
