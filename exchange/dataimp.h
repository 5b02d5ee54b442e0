#pragma once
// TfmImport: the import window "Assistant pour l'importation": choice of the ".KVD" file and
// its import through TExchangeImport.
#include "exchange/exchangeimport.h"

#include <QDialog>

#include <functional>

class QLineEdit;
class QProgressBar;
class QPushButton;

class TfmImport : public QDialog {
    Q_OBJECT
public:
    TfmImport(TDbSession& session, TExchangeFolders folders, QString settingsFile, QString currentUser,
              QString documentsFolder, QWidget* parent = nullptr);

    // "Importer": imports the source file when it exists and is a ".KVD"; true on success.
    bool B_StartClick();
    // The imported patient's key after a successful import, else 0.
    qint64 ImportedPatient() const { return imported_; }

    QLineEdit* edSource;
    QPushButton* btBrowse;
    QProgressBar* ProgressBar;
    QPushButton* B_Start;
    QPushButton* btCancel;

public slots:
    // While an import runs, "Annuler" (or Esc) stops it; otherwise it closes the window.
    void reject() override;

private:
    // A message for the user over the window (ExchangePorts.DialogMessage).
    void ShowMessage(const QString& text);

    TDbSession& session_;
    TExchangeFolders folders_;
    QString settingsFile_;
    QString currentUser_;
    QString documentsFolder_;
    qint64 imported_ = 0;
    bool running_ = false;
    bool cancelRequested_ = false;
};
