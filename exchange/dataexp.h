#pragma once
// TfmExport: the export wizard "Assistant pour l'exportation" (patient, examinations,
// destination file), writing an exchange archive through TExchangeExport.
#include "exchange/exchangeexport.h"

#include <QDialog>
#include <QList>
#include <QSqlDatabase>

#include <functional>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QStackedWidget;
class QTableWidget;

class TfmExport : public QDialog {
    Q_OBJECT
public:
    TfmExport(QSqlDatabase mainDb, TExchangeFolders folders, QString documentsFolder,
              QWidget* parent = nullptr);

    // Page of the wizard: 0 patient, 1 examinations, 2 destination.
    int CurrentPage() const;
    void btPatNextClick();
    void btExaNextClick();
    void btStartClick();
    // Examination keys chosen on the examination page (most recent first).
    const QList<qint64>& ChosenExams() const { return chosen_; }

    QStackedWidget* Pages;
    QLineEdit* edSearch;
    QTableWidget* gridPat;
    QPushButton* btPatNext;
    QTableWidget* gridExa;
    QPushButton* btExaPrev;
    QPushButton* btExaNext;
    QLineEdit* edFile;
    QPushButton* btBrowse;
    QProgressBar* ProgressBar;
    QPushButton* btDestPrev;
    QPushButton* btStart;
    QPushButton* btCancel;
    bool cellClick = false;

public slots:
    // While an export runs, "Annuler" (or Esc) stops it; otherwise it closes the wizard.
    void reject() override;

private:
    void LoadPatients();
    void Search(const QString& text);
    qint64 CurrentPatient() const;
    void ShowExamPage();
    // A message for the user over the wizard (ExchangePorts.DialogMessage).
    void ShowMessage(const QString& text);

    QSqlDatabase db_;
    TExchangeFolders folders_;
    QString documentsFolder_;
    QList<qint64> chosen_;
    bool running_ = false;
    bool cancelRequested_ = false;
};
