/*
 * Uploads a practice, a patient and an examination from the local database to the online service,
 * and builds the address of the ordering page. Rows are read as text, gathered into a TRecordData
 * for each record and sent by AddReplacing, which adds the new record before deleting the one it
 * replaces. The identifiers received link the steps: the practice's is stored in CLEFS, the
 * patient's in PATIENT and the examination's in GUID_EXA, and later records and the ordering page
 * read them back. The practice therefore has to be sent before a patient. Exceptions raised during
 * a send end as a message and a false result.
 */
#include "exchange/onlineexport.h"
#include "exchange/ports.h"

#include "exchange/rowio.h"
#include "model/helpers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// The first three names are forms, to which records are added. The two "All_" names are reports,
// through which an existing record is looked up or deleted. Examinations have no report here
// because their records are not replaced.
const QString kPharmacies = QStringLiteral("Pharmacies");
const QString kPatients = QStringLiteral("Patients");
const QString kExamens = QStringLiteral("Examens");
const QString kAllPharmacies = QStringLiteral("All_Pharmacies");
const QString kAllPatients = QStringLiteral("All_Patients");
// Only marked for translation here; the text is translated at each use by tr(kSuccess). The
// context has to stay "TZohoExport", the class whose tr() looks it up.
const char* const kSuccess = QT_TRANSLATE_NOOP("TZohoExport", "Opération réussie...");

// A query without a result gives an empty row, not an error. Text() then returns an empty string
// for each of its columns, so a missing patient or practice shows up as empty fields.
TRowValues FirstRow(const QSqlDatabase& db, const QString& table, const QStringList& columns,
                    const QString& where = {}, const QVariant& value = {}) {
    const auto rows = SelectRows(db, table, columns, where, value, {}, 1000);
    return rows.isEmpty() ? TRowValues() : rows.first();
}

// Turns a database value into the text sent to the service. Null and absent columns give an empty
// string, dates become day/month/year and a date with a time loses the time. A floating-point
// value is written without trailing zeros and with a point whatever the locale: 72.50 gives
// "72.5".
QString Text(const TRowValues& row, const char* column) {
    const QVariant v = row.value(QLatin1String(column));
    if (v.isNull() || !v.isValid()) return {};
    if (v.typeId() == QMetaType::QDate) return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::QDateTime)
        return v.toDateTime().date().toString(QStringLiteral("dd/MM/yyyy"));
    if (v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float)
        return QString::number(v.toDouble());
    return v.toString();
}

// Looks up the NOM of the row whose `key` column equals `value`. A null reference returns an empty
// string without a query, and so does a reference to a row that is not there; callers then leave
// the field out of the record.
QString ReferenceName(const QSqlDatabase& db, const QString& table, const QString& key,
                      const QVariant& value) {
    if (value.isNull() || !value.isValid()) return {};
    return Text(FirstRow(db, table, {QStringLiteral("NOM")}, key, value), "NOM");
}

// The three values are passed to one arg() call, which fills all the places in a single pass. With
// chained calls, a "%2" typed in the street would be taken for the place of the city.
QString AddressJson(const QString& street, const QString& city, const QString& postalCode) {
    // Members in this order: street, city, postal code.
    return QStringLiteral("{\"address_line_1\":\"%1\",\"district_city\":\"%2\",\"postal_code\":\"%3\"}")
        .arg(JsonEscape(street), JsonEscape(city), JsonEscape(postalCode));
}

// Lists the labels whose column is true, joined by commas in square brackets and without quotes.
// With only CHAUSS_VILLE and CHAUSS_SPORT set the result is "[Ville,Sport]"; with nothing set it
// is "[]". A null column counts as not ticked.
QString Ticked(const TRowValues& bilan, const std::vector<std::pair<const char*, const char*>>& items) {
    QStringList out;
    for (const auto& [column, label] : items)
        if (bilan.value(QLatin1String(column)).toBool()) out << QString::fromUtf8(label);
    return QLatin1Char('[') + out.join(QLatin1Char(',')) + QLatin1Char(']');
}

} // namespace

// Brings a French number to the form +33 and nine digits after dropping everything that is not a
// digit. "06 12 34 56 78" has ten digits and a leading 0, so its last nine follow 33:
// "+33612345678". "0033612345678" and "+33 6 12 34 56 78" give the same result. Other lengths or
// prefixes throw TOnlineError, and so does an empty string, which is why callers test for a value
// first.
QString FormatTel(const QString& numero) {
    QString digits = numero;
    digits.remove(QRegularExpression(QStringLiteral("\\D")));
    QString out;
    if (digits.size() == 10 && digits.startsWith(QLatin1Char('0')))
        out = QStringLiteral("33") + digits.right(9);
    else if (digits.size() == 11 && digits.startsWith(QLatin1String("33")))
        out = digits;
    else if (digits.size() == 13 && digits.startsWith(QLatin1String("0033")))
        out = QStringLiteral("33") + digits.right(9);
    else
        throw TOnlineError(
            (TZohoExport::tr("Téléphone invalide ou format non reconnu : %1").arg(numero)).toStdString());
    return QLatin1Char('+') + out;
}

TZohoExport::TZohoExport(QSqlDatabase db, TOnlineSettings settings, TExchangeFolders folders)
    : db_(std::move(db)), settings_(std::move(settings)), folders_(std::move(folders)) {}

// Does nothing when no ShowMessage port is installed; the caller's result is then the only sign of
// a failure.
void TZohoExport::Message(const QString& text) const {
    if (ExchangePorts.ShowMessage) ExchangePorts.ShowMessage(text);
}

// Builds the practice's record from the first row of CLEFS. It only reads the database, but it
// throws when the telephone number is not recognised.
TRecordData TZohoExport::BuildPharmacie() const {
    const TRowValues c = FirstRow(db_, QStringLiteral("CLEFS"), {"NOM", "ADRESSE", "TEL", "MAIL", "WEB"});
    TRecordData d;
    d.Add(QStringLiteral("pharma_reference"), QStringLiteral("TEMPORAIRE"));
    d.Add(QStringLiteral("pharma_raison_sociale"), Text(c, "NOM"));
    QString address = Text(c, "ADRESSE");
    // Puts the address on one line before it is split: each CR LF pair becomes one space, so a
    // street and a postal code typed on separate lines reach ParseAddress as "12 rue Haute 75001
    // Paris".
    address.replace(QLatin1String("\r\n"), QLatin1String(" "));
    const TAddressParts parts = ParseAddress(address);
    d.Add(QStringLiteral("pharma_adresse"), AddressJson(parts.Street, parts.City, parts.PostalCode));
    if (!Text(c, "TEL").isEmpty()) d.Add(QStringLiteral("pharma_telephone"), FormatTel(Text(c, "TEL")));
    d.Add(QStringLiteral("pharma_email"), Text(c, "MAIL"));
    d.Add(QStringLiteral("pharma_web"), Text(c, "WEB"));
    d.Add(QStringLiteral("pharma_version"), GetVersionInfo(QStringLiteral("FileVersion")));
    return d;
}

// Builds the patient's record. Its link to the practice is GUID_CLE, the identifier stored by
// SendPharmacieTellora, so that value has to be in the database before this runs.
TRecordData TZohoExport::BuildPatient(qint64 patient) const {
    const TRowValues c = FirstRow(db_, QStringLiteral("CLEFS"), {"GUID_CLE"});
    const TRowValues p =
        FirstRow(db_, QStringLiteral("PATIENT"),
                 {"NOM", "PRENOM", "BIRTHDT", "BIRTHPLACE", "SEXE", "FK_PRO", "NUM_SECU", "POIDS", "POINTURE",
                  "TAILLE", "PIED", "ADRESSE", "VILLE", "CP", "TELPRV", "TELOFF", "MOBILE", "MAIL", "NOTE"},
                 QStringLiteral("PK_PAT"), patient);
    TRecordData d;
    d.Add(QStringLiteral("pat_reference"), QStringLiteral("TEMPORAIRE"));
    d.Add(QStringLiteral("pat_reference_pharmacie"), Text(c, "GUID_CLE").trimmed());
    d.Add(QStringLiteral("pat_identite"),
          QStringLiteral("{\"first_name\":\"%1\",\"last_name\":\"%2\"}")
              .arg(JsonEscape(Text(p, "PRENOM")), JsonEscape(Text(p, "NOM"))));
    d.Add(QStringLiteral("pat_date_naissance"), Text(p, "BIRTHDT"));
    d.Add(QStringLiteral("pat_lieu_naissance"), Text(p, "BIRTHPLACE"));
    // A value other than "M" or "F", null included, leaves pat_genre out of the record.
    if (Text(p, "SEXE") == QLatin1String("M")) d.Add(QStringLiteral("pat_genre"), QStringLiteral("Homme"));
    if (Text(p, "SEXE") == QLatin1String("F")) d.Add(QStringLiteral("pat_genre"), QStringLiteral("Femme"));
    if (const QString prof =
            ReferenceName(db_, QStringLiteral("PROF"), QStringLiteral("PK_PRO"), p.value("FK_PRO"));
        !prof.isEmpty())
        d.Add(QStringLiteral("pat_profession"), prof);
    d.Add(QStringLiteral("pat_num_sec_social"), Text(p, "NUM_SECU"));
    d.Add(QStringLiteral("pat_poids"), Text(p, "POIDS"));
    d.Add(QStringLiteral("pat_pointure"), Text(p, "POINTURE"));
    d.Add(QStringLiteral("pat_taille"), Text(p, "TAILLE"));
    // Weight and height are passed as whole numbers, and a null column counts as 0, so FormatIMC
    // has to cope with zero in both arguments.
    d.Add(QStringLiteral("pat_imc"), FormatIMC(p.value("POIDS").toInt(), p.value("TAILLE").toInt()));
    d.Add(QStringLiteral("pat_pied_dominant"), Text(p, "PIED"));
    // The postal code decides: without one, a street or city on file is not sent either.
    if (!Text(p, "CP").isEmpty())
        d.Add(QStringLiteral("pat_adresse"),
              AddressJson(Text(p, "ADRESSE"), Text(p, "VILLE"), Text(p, "CP")));
    // An empty number is skipped because FormatTel would throw on it. A number that is filled in
    // but not recognised does throw, and stops the whole patient from being sent.
    for (const auto& [field, column] :
         {std::pair{"pat_telephone_fixe_perso", "TELPRV"}, std::pair{"pat_telephone_fixe_pro", "TELOFF"},
          std::pair{"pat_mobile", "MOBILE"}})
        if (!Text(p, column).isEmpty()) d.Add(QLatin1String(field), FormatTel(Text(p, column)));
    d.Add(QStringLiteral("pat_email"), Text(p, "MAIL"));
    d.Add(QStringLiteral("pat_information"), Text(p, "NOTE"));
    return d;
}

// Builds the examination's record, with its findings and its archive as a file field. It reads
// GUID_PAT from the database to link the examination to the patient, so the patient's new
// identifier has to be stored before this is called.
TRecordData TZohoExport::BuildExamen(qint64 patient, qint64 exam) const {
    const TRowValues p =
        FirstRow(db_, QStringLiteral("PATIENT"), {"GUID_PAT"}, QStringLiteral("PK_PAT"), patient);
    const TRowValues e =
        FirstRow(db_, QStringLiteral("EXAMEN"),
                 {"INTITULE", "POIDS", "TAILLE", "POINTURE", "FK_PTH", "NOTE", "PRESCDT", "FK_PRE", "PRESC"},
                 QStringLiteral("PK_EXA"), exam);
    TRecordData d;
    d.Add(QStringLiteral("exa_reference"), QStringLiteral("TEMPORAIRE"));
    d.Add(QStringLiteral("exa_reference_pat"), Text(p, "GUID_PAT").trimmed());
    d.Add(QStringLiteral("exa_titre"), Text(e, "INTITULE"));
    d.Add(QStringLiteral("exa_poids"), Text(e, "POIDS"));
    d.Add(QStringLiteral("exa_taille"), Text(e, "TAILLE"));
    d.Add(QStringLiteral("exa_pointure"), Text(e, "POINTURE"));
    d.Add(QStringLiteral("exa_imc"), FormatIMC(e.value("POIDS").toInt(), e.value("TAILLE").toInt()));
    if (const QString motif =
            ReferenceName(db_, QStringLiteral("PATH"), QStringLiteral("PK_PTH"), e.value("FK_PTH"));
        !motif.isEmpty())
        d.Add(QStringLiteral("exa_motif"), motif);
    d.Add(QStringLiteral("exa_note"), Text(e, "NOTE"));
    d.Add(QStringLiteral("exa_date_correspondant"), Text(e, "PRESCDT"));
    if (const QString pres =
            ReferenceName(db_, QStringLiteral("PRES"), QStringLiteral("PK_PRE"), e.value("FK_PRE"));
        !pres.isEmpty())
        d.Add(QStringLiteral("exa_adressepar"), pres);
    d.Add(QStringLiteral("exa_note_correspondant"), Text(e, "PRESC"));

    const auto bilans = SelectRows(
        db_, QStringLiteral("BILAN"),
        {"INTERRO",     "EPAULES_G",     "BASSIN_G",     "BASSIN_V_G",   "MI_G",         "MI_RV",
         "GENOU_G",     "PIED_G",        "ARP_G",        "AVP_G",        "EPAULES_D",    "BASSIN_D",
         "BASSIN_V_D",  "MI_D",          "MI_TAILLE",    "GENOU_D",      "PIED_D",       "ARP_D",
         "AVP_D",       "FORMULES_META", "CHAUSS_VILLE", "CHAUSS_TALON", "CHAUSS_SPORT", "CHAUSS_PLAT",
         "CHAUSS_MEDI", "CHAUSS_MES",    "CHAUSS_AUTRE", "USURE_AI_G",   "USURE_AI_D",   "USURE_AE_G",
         "USURE_AE_D",  "USURE_PI_G",    "USURE_PI_D",   "USURE_PE_G",   "USURE_PE_D",   "ORTHESES",
         "POINTURE",    "POINTURE_DECI", "DETAIL"},
        QStringLiteral("FK_EXA"), exam, {}, 1000);
    // An examination without a BILAN row is sent without the fields below. When there are several
    // rows, only the first is used.
    if (!bilans.isEmpty()) {
        const TRowValues& b = bilans.first();
        d.Add(QStringLiteral("exa_interrogatoire"), Text(b, "INTERRO"));
        // The pairs have to be kept as a table because the column names do not always tell the
        // side: MI_RV feeds exa_gauche_jambes and MI_TAILLE feeds exa_droite_jambes.
        const std::pair<const char*, const char*> sides[] = {
            {"exa_gauche_epaule", "EPAULES_G"},   {"exa_gauche_bassin1", "BASSIN_G"},
            {"exa_gauche_bassin2", "BASSIN_V_G"}, {"exa_gauche_membre_inf", "MI_G"},
            {"exa_gauche_jambes", "MI_RV"},       {"exa_gauche_genou", "GENOU_G"},
            {"exa_gauche_pied", "PIED_G"},        {"exa_gauche_ar_pied", "ARP_G"},
            {"exa_gauche_av_pied", "AVP_G"},      {"exa_droite_epaule", "EPAULES_D"},
            {"exa_droite_bassin1", "BASSIN_D"},   {"exa_droite_bassin2", "BASSIN_V_D"},
            {"exa_droite_membre_inf", "MI_D"},    {"exa_droite_jambes", "MI_TAILLE"},
            {"exa_droite_genou", "GENOU_D"},      {"exa_droite_pied", "PIED_D"},
            {"exa_droite_ar_pied", "ARP_D"},      {"exa_droite_av_pied", "AVP_D"}};
        for (const auto& [field, column] : sides)
            d.Add(QLatin1String(field), Text(b, column));
        const QVariant meta = b.value("FORMULES_META");
        // Null has to be told apart from 0: toInt() gives 0 for a null value, which would be sent
        // as "Grec". Numbers other than 0, 1 and 2 add no field.
        if (!meta.isNull() && meta.isValid()) {
            const int m = meta.toInt();
            if (m == 0) d.Add(QStringLiteral("exa_type_pieds"), QStringLiteral("Grec"));
            if (m == 1) d.Add(QStringLiteral("exa_type_pieds"), QStringLiteral("Carré"));
            if (m == 2) d.Add(QStringLiteral("exa_type_pieds"), QStringLiteral("Egyptien"));
        }
        d.Add(QStringLiteral("exa_type_chaussure"), Ticked(b, {{"CHAUSS_VILLE", "Ville"},
                                                               {"CHAUSS_TALON", "A talon"},
                                                               {"CHAUSS_SPORT", "Sport"},
                                                               {"CHAUSS_PLAT", "Plates"},
                                                               {"CHAUSS_MEDI", "Médicales"},
                                                               {"CHAUSS_MES", "Sur mesure"},
                                                               {"CHAUSS_AUTRE", "Autre"}}));
        const std::pair<const char*, const char*> wear[] = {{"exa_antero_interne", "AI"},
                                                            {"exa_antero_externe", "AE"},
                                                            {"exa_postero_interne", "PI"},
                                                            {"exa_postero_externe", "PE"}};
        for (const auto& [field, code] : wear) {
            // The column names are made from the code: "AI" gives USURE_AI_G and USURE_AI_D, and
            // the field becomes "[Gauche,Droite]" when both are set. The two byte arrays need
            // names of their own because Ticked receives bare pointers into them.
            const QByteArray g = QByteArray("USURE_") + code + "_G", dr = QByteArray("USURE_") + code + "_D";
            d.Add(QLatin1String(field), Ticked(b, {{g.constData(), "Gauche"}, {dr.constData(), "Droite"}}));
        }
        d.Add(QStringLiteral("exa_orthese_info"), Text(b, "ORTHESES"));
        d.Add(QStringLiteral("exa_orthese_pointure"), Text(b, "POINTURE"));
        d.Add(QStringLiteral("exa_orthese_pointure_decimale"), Text(b, "POINTURE_DECI"));
        d.Add(QStringLiteral("exa_orthese_description"), Text(b, "DETAIL"));
    }

    // The examination's archive, patient kept and anonymised, written into a private temporary
    // folder and read into the record: the folder and the archive are gone when this returns,
    // so nothing of the patient stays on disk whatever becomes of the upload.
    QTemporaryDir scratch(QDir(QDir::tempPath()).filePath(QStringLiteral("vantri-online-XXXXXX")));
    // The folder's path gets a closing slash before it is handed to SilentExport. If the folder
    // cannot be made or the export does not return a positive number, the record is still
    // returned, just without its file field.
    if (scratch.isValid() && SilentExport(db_, folders_, QDir(scratch.path()).path() + QLatin1Char('/'),
                                          patient, exam, true, true) > 0) {
        // The name has to match the one SilentExport gives the archive: patient 12 and examination
        // 34 are looked for as "12_34.KVD". Under another name the open fails and the file field
        // is left out.
        const QString archive =
            QDir(scratch.path()).filePath(QStringLiteral("%1_%2.KVD").arg(patient).arg(exam));
        // Declared in this inner block so that the file is closed before `scratch` removes its
        // folder; Windows refuses to delete a file that is still open.
        QFile f(archive);
        if (f.open(QIODevice::ReadOnly))
            d.fields.push_back(
                {QStringLiteral("exa_fichier_examen"), f.readAll(), QFileInfo(archive).fileName()});
    }
    return d;
}

// Adds a record and then deletes the one it replaces. `report` serves only for that deletion, so a
// caller with no previous identifier may leave it empty. `what` names the record in the error
// message. A refusal by the service shows that message and returns false with `newId` untouched;
// other failures pass through as exceptions.
bool TZohoExport::AddReplacing(TZohoCreatorAPI& api, const QString& form, const QString& report,
                               const TRecordData& data, const QString& previousId, const QString& what,
                               QString& newId) {
    // Tested before every add, because a send may make several long uploads and the token can run
    // out between them. A new client has no token, which counts as expired.
    if (api.IsAccessTokenExpired()) api.RefreshAccessToken();
    const QJsonObject reply = api.AddRecord(settings_.application, form, data);
    // 3000 is the only code taken as success. A reply without a usable code counts as -1 and so
    // ends here too.
    if (OnlineReplyCode(reply) != 3000) {
        Message(tr("Erreur %1 : %2").arg(what, OnlineReplySummary(reply)));
        return false;
    }
    newId = OnlineRecordId(reply);
    // Only once the new record is there does the previous one go.
    if (!previousId.isEmpty() && previousId != newId)
        api.RecordExists(settings_.application, report, true, previousId);
    return true;
}

namespace {

// The waiting window for as long as the service is called, with its "Annuler" on the client.
class TWaiting {
public:
    // The cancel callback holds a reference to the client, so a TWaiting has to be declared after
    // its TZohoCreatorAPI: locals are destroyed in reverse order, and the window is closed while
    // the client still exists.
    explicit TWaiting(TZohoCreatorAPI& api) {
        if (ExchangePorts.ShowOnlineWaiting) {
            ExchangePorts.ShowOnlineWaiting(TZohoExport::tr("Sauvegarde en cours ... Patientez"),
                                            [&api] { api.Cancel(); });
            shown_ = true;
        }
    }
    ~TWaiting() { Close(); }
    // May be called more than once. The senders call it before their last message so that the
    // window does not stay up behind it, and the destructor calls it again without effect.
    void Close() {
        if (shown_ && ExchangePorts.CloseOnlineWaiting) ExchangePorts.CloseOnlineWaiting();
        shown_ = false;
    }

private:
    // True only while a window opened by this object is up, so Close() does not close one it did
    // not open.
    bool shown_ = false;
};

} // namespace

// Sends the practice and keeps its new identifier in GUID_CLE, which SendDataTellora requires.
// Returns true only when the record was added and the identifier, if one came back, was stored.
bool TZohoExport::SendPharmacieTellora() {
    if (!settings_.Configured()) {
        Message(NotConfiguredMessage());
        return false;
    }
    try {
        TZohoCreatorAPI api(settings_, dceEU);
        TWaiting waiting(api);
        const QString previous =
            Text(FirstRow(db_, QStringLiteral("CLEFS"), {"GUID_CLE"}), "GUID_CLE").trimmed();
        QString id;
        // BuildPharmacie runs while the arguments are evaluated, so a bad telephone number throws
        // before anything is added or deleted online. When AddReplacing returns false it has
        // already shown the reason.
        if (!AddReplacing(api, kPharmacies, kAllPharmacies, BuildPharmacie(), previous,
                          QStringLiteral("Pharmacie"), id)) {
            waiting.Close();
            return false;
        }
        // An empty identifier leaves GUID_CLE as it was.
        if (!id.isEmpty()) {
            QSqlQuery q(db_);
            // Without a WHERE clause this writes every row of CLEFS, so the row FirstRow picks
            // later holds the new identifier whichever it is.
            q.prepare(QStringLiteral("UPDATE \"CLEFS\" SET \"GUID_CLE\" = ?"));
            q.addBindValue(id.left(50));
            // Counts as a failure of the whole send: the next one finds the record to replace
            // through this column alone.
            if (!q.exec())
                throw TOnlineError(
                    tr("Enregistrement de l'identifiant de la pharmacie impossible.").toStdString());
        }
        waiting.Close();
        Message(tr("Envoi Pharmacie : ") + tr(kSuccess));
        return true;
    } catch (const std::exception& e) {
        // Leaving the try block has already destroyed `waiting`, so its window is closed before
        // this message appears.
        Message(tr("Erreur SendPharmacie: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// Sends the patient, stores the identifier received, then sends the examination. The steps are not
// undone together: if the examination fails, the patient's record stays online and its identifier
// stays in GUID_PAT, so the next attempt replaces that record.
bool TZohoExport::SendDataTellora(qint64 patient, qint64 exam) {
    if (!settings_.Configured()) {
        Message(NotConfiguredMessage());
        return false;
    }
    try {
        TZohoCreatorAPI api(settings_, dceEU);
        TWaiting waiting(api);
        const QString practice =
            Text(FirstRow(db_, QStringLiteral("CLEFS"), {"GUID_CLE"}), "GUID_CLE").trimmed();
        // A practice that was never sent has no identifier and is turned down without a call to
        // the service. A stored identifier is still checked online, since the record may have been
        // deleted there; `false` makes this a test only.
        if (practice.isEmpty() || !api.RecordExists(settings_.application, kAllPharmacies, false, practice)) {
            waiting.Close();
            Message(tr("Entrez les informations Pharmacie."));
            return false;
        }
        const QString previous =
            Text(FirstRow(db_, QStringLiteral("PATIENT"), {"GUID_PAT"}, QStringLiteral("PK_PAT"), patient),
                 "GUID_PAT")
                .trimmed();
        QString patientId;
        if (!AddReplacing(api, kPatients, kAllPatients, BuildPatient(patient), previous,
                          QStringLiteral("Patient"), patientId)) {
            waiting.Close();
            return false;
        }
        // This has to come before the examination is built, because BuildExamen reads GUID_PAT
        // back from the database and would otherwise link to the previous record.
        if (!patientId.isEmpty()) {
            QSqlQuery q(db_);
            q.prepare(QStringLiteral("UPDATE \"PATIENT\" SET \"GUID_PAT\" = ? WHERE \"PK_PAT\" = ?"));
            q.addBindValue(patientId.left(50));
            q.addBindValue(patient);
            if (!q.exec())
                throw TOnlineError(
                    tr("Enregistrement de l'identifiant du patient impossible.").toStdString());
        }
        QString examId;
        // With neither a report nor a previous identifier nothing is deleted, so sending the same
        // examination twice adds two records.
        if (!AddReplacing(api, kExamens, {}, BuildExamen(patient, exam), {}, QStringLiteral("Examen"),
                          examId)) {
            waiting.Close();
            return false;
        }
        // Kept in memory for OrderPageUrl and set only once the examination has been accepted; a
        // failed send leaves the earlier value in place.
        GUID_EXA = examId;
        waiting.Close();
        Message(tr(kSuccess));
        return true;
    } catch (const std::exception& e) {
        Message(tr("Erreur SendData: ") + QString::fromUtf8(e.what()));
        return false;
    }
}

// The identifiers go in the order the page expects: practice, patient, examination. The first two
// come from the database, the last from this object, so SendDataTellora has to have succeeded on
// the same object for it to be filled in.
QString TZohoExport::OrderPageUrl(qint64 patient) const {
    const QString practice = Text(FirstRow(db_, QStringLiteral("CLEFS"), {"GUID_CLE"}), "GUID_CLE").trimmed();
    const QString pat =
        Text(FirstRow(db_, QStringLiteral("PATIENT"), {"GUID_PAT"}, QStringLiteral("PK_PAT"), patient),
             "GUID_PAT")
            .trimmed();
    return OrderPageAddress(settings_.orderPage, {practice, pat, GUID_EXA});
}

// Fills the "%s" places of `page` from left to right with the percent-encoded identifiers:
// "?a=%s&b=%s" with "12" and "x y" gives "?a=12&b=x%20y". An empty identifier leaves its place
// empty. The result is an empty string when there are fewer places than identifiers, which covers
// an empty page setting, or when the outcome is not a usable web address.
QString OrderPageAddress(const QString& page, const QStringList& ids) {
    QString url = page;
    qsizetype from = 0; // an identifier is never read as part of the page
    for (const QString& id : ids) {
        const qsizetype at = url.indexOf(QLatin1String("%s"), from);
        if (at < 0) return {};
        const QString encoded = QString::fromLatin1(QUrl::toPercentEncoding(id));
        url.replace(at, 2, encoded);
        from = at + encoded.size();
    }
    // Strict mode matters for a "%s" left over when the page has more places than identifiers: a
    // percent sign without two hexadecimal digits is refused, where the tolerant mode would repair
    // it and let the address through.
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || (u.scheme() != QLatin1String("https") && u.scheme() != QLatin1String("http")) ||
        u.host().isEmpty())
        return {};
    return u.toString(QUrl::FullyEncoded);
}
