#pragma once
// TF_Confirm: the confirmation dialog asked before deletions and shown for warnings.
#include "app/dialogs/modalresult.h"

#include <QCoreApplication>
#include <QDialog>
#include <QPointer>

class QFrame;
class QLabel;
class QPushButton;

// The two texts shown in yellow (the second only while the measurement browser is visible).
// French sources, shown through TF_Confirm::tr.
inline constexpr const char* kMsgPoidsNonRenseigne = QT_TRANSLATE_NOOP(
    "TF_Confirm",
    "Attention ! Le poids n'est pas renseigné, les valeurs relatives aux pressions ne seront pas calculées.");
inline constexpr const char* kMsgSupprimerPatient = QT_TRANSLATE_NOOP(
    "TF_Confirm", "Voulez-vous supprimer ce PATIENT, les examens et les mesures associés ?");

class TF_Confirm : public QDialog {
    Q_OBJECT
public:
    explicit TF_Confirm(QWidget* parent = nullptr);

    // Shows Texte modally; mrOk or mrCancel.
    int ShowModal(const QString& Texte);
    // The measurement browser window, whose visibility colours the patient deletion question.
    void SetMeasurementBrowser(QWidget* browser) { browser_ = browser; }

    QFrame* P_Msg;
    QLabel* labMsg;
    QLabel* Image1;
    QPushButton* B_OK;
    QPushButton* B_Cancel;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QPointer<QWidget> browser_;
};

// The single instance, created by the start-up sequence.
extern TF_Confirm* F_Confirm;

// Places a window in the middle of the work area of its screen.
void CenterOnScreen(QWidget* w);
