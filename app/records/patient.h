#pragma once
// The patient page (page 0 of the main window): the current PATIENT row of F_Data->tPat
// shown in edits, with the editing pattern Nouveau / Modifier / Valider / Annuler, the town
// list of postal codes, professions added on the fly, age, body-mass index, weight warning
// and the QR code that the mobile capture application scans.
//
// The page reads and writes the cursor of F_Data; it owns nothing but its widgets. What it
// needs of windows built elsewhere (main window navigation, measurement browser, printing,
// acquisition page, options) is reached through the std::function hooks below, which the
// main window wires; an unset hook does nothing.
#include "app/core/qrcode.h"
#include "model/color.h"
#include "model/hookstate.h"

#include <QDate>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QVector>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolBar;
class TDataTable;
class TF_Data;

// Colour of the mandatory fields ($BBGGRR light blue).
inline constexpr TColor kMandatoryColor = 16244682;

// French sources, shown through QCoreApplication::translate("Records", ...).
inline constexpr const char* kMsgChampsObligatoires =
    QT_TRANSLATE_NOOP("Records", "Les champs en couleur sont obligatoires !");
inline constexpr const char* kMsgMailIncorrect =
    QT_TRANSLATE_NOOP("Records", "Format incorrect pour l'adresse mail ... Corrigez S.V.P. !");
inline constexpr const char* kMsgPatientExistant =
    QT_TRANSLATE_NOOP("Records", "Patient existant ... Annuler les modifications et rechercher le patient !");
inline constexpr const char* kMsgRecherchePatient =
    QT_TRANSLATE_NOOP("Records", "Recherche du patient impossible :");
inline constexpr const char* kMsgPoidsAbsent = QT_TRANSLATE_NOOP(
    "Records",
    "Attention ! Le poids n'est pas renseigné, les valeurs relatives aux pressions ne seront pas calculées.");

// The values of the patient QR code.
struct TPatientQRData {
    QString FirstName, LastName;
    QVariant Weight, Size; // integers or null
    QDate Birthday;        // invalid: no birth date
    QVariant ShoeSize;     // real number or null
};

// The JSON text of the patient QR code for the mobile application. Quotes, backslashes and
// control characters of the values are escaped so that the text stays valid JSON; ordinary
// names are written as they stand.
QString PatientQRText(const TPatientQRData& d);

// The four curves of the curves dialog over the examinations of a patient, in the table's
// order (newest first): 0 weight, 1 height, 2 body-mass index (only where the height is not
// 0), 3 shoe size rounded to a whole number. Each point's x is its position in its curve.
struct TCourbesPoints {
    std::array<QVector<QPointF>, 4> series;
};
TCourbesPoints CourbesPoints(TDataTable& exa);

// Number of PATIENT rows, other than the row of key `exceptKey` (when valid), with exactly
// these last and first names and, when `birth` is given, this birth date. A query that
// fails throws TDatabaseError: its failure is never a count.
int CountPatients(TF_Data& data, const QString& nom, const QString& prenom, const std::optional<QDate>& birth,
                  const QVariant& exceptKey = {});

// Shows one of the page's messages in a plain message box.
void ShowRecordMessage(QWidget* parent, const QString& text);
// Asks the confirmation dialog (F_Confirm, or a temporary one when the run has none); true on OK.
bool AskConfirmation(QWidget* parent, const QString& text);
// Paints an edit's background; its text takes the style's text colour where that is readable
// on the background, else black or white. Disabled, the text is dimmed halfway to the background.
void PaintEditColor(QWidget* w, const QColor& background);
// The text colour readable on `background`: `preferred` when it contrasts enough.
QColor ReadableTextColor(const QColor& background, const QColor& preferred);
// Fills a combo box with the sorted texts of one column of a table.
void FillCombo(QComboBox* combo, TDataTable& table, const QString& field);

class TfmPatient : public QWidget {
    Q_OBJECT
public:
    explicit TfmPatient(QWidget* parent = nullptr);
    ~TfmPatient() override;

    void InitPatient();
    void UpdateQRCode(QImage& theImg);
    QImage QRCodeImage(); // the QR code of the current values on a 700 x 700 image
    void Maj(bool Flag);
    void InitNavigation();
    // Buttons whose action lives in another part of the program (print, curves) are enabled
    // only while that part's hook is set; run again after setting such a hook.
    void RefreshHookedButtons();
    void recupListeVilles();

    void B_NewClick();
    void B_ModifClick();
    void B_OKClick();
    void B_CancelClick();
    void B_DelClick();
    void B_LoadClick();
    void B_PrintClick();
    void B_PointureClick(int tag);
    void ImgQRCodeClick();
    void PopCopyClipClick();
    void T_BirthDTExit();
    void T_PoidsExit();
    void T_CPExit();
    void T_VilleExit();
    void T_ProfExit();

    // Text of the clipboard copy of the current patient (empty without one).
    QString ClipboardText();
    // The QR values from the edits as they are being typed (or the row at rest).
    TPatientQRData QRData();

    bool ModeNew = false;

    QToolBar* tbPat;
    QPushButton *B_New, *B_Load, *B_Print, *B_Modif, *B_OK, *B_Cancel, *B_Del;
    QPushButton *B_Poids, *B_Taille, *B_IMC, *B_Pointure;
    QGroupBox *gbIdentite, *gbInfos, *gbCoord, *gbNotes, *gbQR;
    QLineEdit *T_Nom, *T_Prenom, *T_BirthDT, *T_Poids, *T_Taille, *T_IMC, *T_Pointure, *T_NumSecu,
        *T_LieuNais, *T_DateCreat, *T_Pat_Use, *T_Adresse, *T_CP, *T_Mail, *T_TelOff, *T_Mobile, *T_TelPrv;
    QComboBox *T_Sex, *T_Pied, *T_Prof, *T_Ville;
    QPlainTextEdit* TM_Note;
    QLineEdit *DBEdit2, *DBEdit3, *DBEdit4;
    QComboBox* DBComboBox1;
    QLabel *lPatAge, *lWeight, *lPatPoids, *lPatTaille, *lPatTaille2, *ImgQRCode;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void LoadControls();
    void WriteControls(TDataTable& t);
    void ShowProfOfRow();
    QDate TypedBirthDate() const;
    bool BirthDateBlank() const;
    void PaintMandatory();

    bool editing_ = false;
    bool inExit_ = false;
    QImage qrImage_;
};

// The window of the run (a value of the run, not a setting).
extern TfmPatient* fmPatient;
