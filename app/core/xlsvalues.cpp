/*
 * Prepares what the program's workbooks show around their curves. ReadXlsAcqValues fills one
 * record from three lookups by key, using a query of its own, and the small functions turn
 * database values into the text or number a cell takes. A lookup that fails or finds nothing
 * leaves its fields at their defaults and raises no error. XlsWriterUsable answers from two flags,
 * CheckXL and XL_OK, that outlive the call.
 */
#include "app/core/xlsvalues.h"

#include "app/db/database.h"
#include "model/helpers.h"
#include "model/settings.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <QTime>

#include <cmath>

TXlsCaptions TXlsCaptions::Current() {
    TXlsCaptions c;
    c.nom = QStringLiteral("Nom");
    c.prenom = QStringLiteral("Prénom");
    c.taille = QStringLiteral("Taille (%1)").arg(Msg_UnitLong);
    c.pointure = QStringLiteral("Pointure");
    c.poids = QStringLiteral("Poids (%1)").arg(Msg_UnitPoids);
    c.date = QStringLiteral("Date");
    c.heure = QStringLiteral("Heure");
    c.duree = QStringLiteral("Durée");
    c.frequence = QStringLiteral("Fréquence");
    c.note = QStringLiteral("Notes de la mesure");
    return c;
}

QString ShoeSizeText(const QVariant& pointure) {
    if (!pointure.isValid() || pointure.isNull()) return {};
    bool ok = false;
    // A decimal comma is accepted: 38,5 is read and written as 38.5, while 42.0 is whole and gives
    // 42.
    const double v = pointure.toString().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
    if (!ok) return pointure.toString();
    if (v == std::floor(v)) return QString::number(qint64(v)).left(2);
    return QString::number(v);
}

TCellValue NumberOrText(const QString& text) {
    if (text.isEmpty()) return {};
    bool ok = false;
    const double v = text.toDouble(&ok);
    // The words nan and inf also parse as numbers; the finite test keeps them as text.
    if (ok && std::isfinite(v)) return v;
    return text;
}

QString XlsTypeText(const QString& type) {
    if (type == QLatin1String("S")) return QStringLiteral("Statique");
    if (type == QLatin1String("D")) return QStringLiteral("Dynamique");
    if (type == QLatin1String("T")) return QStringLiteral("Marvex");
    if (type == QLatin1String("P")) return QStringLiteral("Posturologique");
    return {};
}

double RoundedAs(double value, int decimals) {
    if (!std::isfinite(value)) return 0;
    // Going through text gives the very digits a printed value shows: 1.26 with one decimal
    // becomes 1.3.
    return QString::asprintf("%.*f", decimals, value).toDouble();
}

TXlsAcqValues ReadXlsAcqValues(TF_Data& data, int idPat, int idExa, int idMes) {
    TXlsAcqValues v;
    QSqlQuery q = data.Query();
    q.prepare(QStringLiteral("SELECT NOM, PRENOM, BIRTHDT FROM PATIENT WHERE PK_PAT = ?"));
    q.addBindValue(idPat);
    if (q.exec() && q.next()) {
        v.patientFound = true;
        v.nom = q.value(0).toString();
        v.prenom = q.value(1).toString();
        v.age = CalculAge(q.value(2).toDate());
    }
    q.prepare(QStringLiteral("SELECT TAILLE, POINTURE, POIDS, DATE_EXA FROM EXAMEN WHERE PK_EXA = ?"));
    q.addBindValue(idExa);
    if (q.exec() && q.next()) {
        // The examination's date is kept even without a patient; the body values are not.
        if (v.patientFound) {
            v.taille = q.value(0).toDouble();
            v.pointure = ShoeSizeText(q.value(1));
            v.poids = q.value(2).toDouble();
        }
        const QDate d = q.value(3).toDate();
        v.date = d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : q.value(3).toString();
    }
    q.prepare(QStringLiteral("SELECT HEURE, DUREE, FREQUENCE, TYPE, NOTE FROM MESURE WHERE PK_MES = ?"));
    q.addBindValue(idMes);
    if (q.exec() && q.next()) {
        const QTime t = q.value(0).toTime();
        v.heure = t.isValid() ? t.toString(QStringLiteral("HH:mm:ss")) : q.value(0).toString();
        v.dureeMs = q.value(1).toDouble();
        v.frequence = q.value(2).toInt();
        v.type = q.value(3).toString();
        v.note = q.value(4).toString().replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    }
    return v;
}

bool XlsWriterUsable() {
    if (CheckXL) {
        // The writer isn't probed if XL_OK is already false; clearing CheckXL makes later calls
        // reuse the answer.
        XL_OK = XL_OK && SpreadsheetWriterAvailable();
        CheckXL = false;
    }
    return XL_OK;
}
