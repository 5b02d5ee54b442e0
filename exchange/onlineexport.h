#pragma once
// The online export: the practice identity, the current patient and the current examination
// sent to the online application as multipart records, the identifiers the service returns
// kept (practice and patient in the database, the examination in the object), and the
// address of the ordering page built from them.
//
// A new record is added before the previous one of the same practice or patient is deleted,
// so a failed add loses nothing online.
#include "exchange/exchangeexport.h"
#include "exchange/onlinedb.h"

#include <QCoreApplication>
#include <QSqlDatabase>

#include <functional>

// A French telephone number in international form ("+33" and nine digits). Throws TOnlineError
// "Téléphone invalide ou format non reconnu : " + the text for any other form.
QString FormatTel(const QString& numero);
// The ordering page `page` with each "%s" in turn replaced by the next identifier, URL-encoded;
// empty when the page has too few "%s" or is not an http(s) address with a host.
QString OrderPageAddress(const QString& page, const QStringList& ids);

class TZohoExport {
    Q_DECLARE_TR_FUNCTIONS(TZohoExport)

public:
    TZohoExport(QSqlDatabase db, TOnlineSettings settings, TExchangeFolders folders);

    // Sends the practice (replacing its previous online record); true on success.
    bool SendPharmacieTellora();
    // Sends the patient (replacing its previous online record) and then the examination; true
    // on success.
    bool SendDataTellora(qint64 patient, qint64 exam);

    TRecordData BuildPharmacie() const;
    TRecordData BuildPatient(qint64 patient) const;
    // Writes the examination's anonymised archive first and attaches it; the archive is
    // written in a private temporary folder, removed before this returns.
    TRecordData BuildExamen(qint64 patient, qint64 exam) const;

    // The ordering page for the identifiers sent, each URL-encoded; empty when no page is
    // configured or the template is not an http(s) address.
    QString OrderPageUrl(qint64 patient) const;

    QString GUID_EXA;

    static QString NotConfiguredMessage() {
        return tr("Base de données en ligne non configurée (fichier \"online.ini\").");
    }

private:
    bool AddReplacing(TZohoCreatorAPI& api, const QString& form, const QString& report,
                      const TRecordData& data, const QString& previousId, const QString& what,
                      QString& newId);
    // A message for the user (ExchangePorts.ShowMessage); the waiting window while the service
    // is called is ExchangePorts.ShowOnlineWaiting.
    void Message(const QString& text) const;

    QSqlDatabase db_;
    TOnlineSettings settings_;
    TExchangeFolders folders_;
};
