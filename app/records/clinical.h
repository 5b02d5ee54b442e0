#pragma once
// The clinical examination: one BILAN row per examination, entered on the "Examen" tab of
// the examination page through editable choice lists whose entries and captions live in
// BILANPARAM, one text column per language (NOM_<BilanLg>).
//
// TClinicalExam holds the BILAN controls of the examination page (the groups "Examen
// clinique", "Type de chaussures", "Usure des chaussures", the foot formula, "Orthèses" and
// the interrogation memo); the examination page places its groups and drives it (Maj,
// ShowBilan). TfmBilan is the editor of the lists ("Examen clinique" in the main menu).
// The dental edition (edition code 36) relabels the groups and ships its own lists.
//
// Both work on the tables of F_Data; the global fmClinicalExam points at the examination
// page's instance (set by whoever creates it; the editor reloads its lists on closing).
#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;

inline constexpr int NB_PARAM = 11;
inline constexpr int C_NOM = 0;
inline constexpr int C_GAUCHE = 1;
inline constexpr int C_DROIT = 2;
inline constexpr int kDentalEdition = 36;

// Language column of the lists for an interface language index.
int BilanLgFromCurLg(int curLg);

// Texts of BILANPARAM rows of a parameter and side in column NOM_<bilanLg>, in key order
// (an entry without text in that language comes as an empty text).
QStringList ReadBilanParam(int bilanLg, int type, int cote);

// Age classes of the dental edition (none when the examination is an adult's).
struct TDentalAgeClass {
    bool ado = false, enfant = false, dentTemp = false;
};
TDentalAgeClass DentalAgeClasses(int age, bool adult, int ageEnfant, int ageAdo);

class TClinicalExam : public QWidget {
    Q_OBJECT
public:
    explicit TClinicalExam(QWidget* parent = nullptr);

    // Language column, derived from CurLg at creation.
    int BilanLg;

    // Caption and lists of parameter iParam (1..11) from BILANPARAM.
    void InitParamExaClinique(int iParam);
    // The eleven parameters, as the examination page does at its creation.
    void InitAllParams();
    // Dental edition: relabels these groups (the examination page relabels its own title,
    // pathology and prescriber labels and shows T_Adulte and T_Cita) and, on the first run
    // after an installation, writes the dental lists.
    void InitOPM();
    void InitBDD_OPM();
    // The lists of a new database (other editions than the dental one): the caption row of
    // each of the eleven parameters, in English in NOM_9 and as the French design texts in
    // the other language columns, so that the page and the editor label them and the user
    // can rename them and fill their lists.
    void InitBDD_Default();
    // True when BILANPARAM holds no row at all (a database that was never initialised).
    static bool ClinicalListsEmpty();
    // Appends a symptom of the dental pop-up menu to the interrogation while editing.
    void mnuPathItemClick(const QString& caption);
    // Ticks the dental age-class boxes (age = CalculAge of the birth date).
    void SetAgeClasses(int age, bool adult);
    // Editing mode: groups enabled and memo writable as Flag.
    void Maj(bool Flag);
    // Shows the current BILAN row (done on every change of its current row).
    void ShowBilan();

    QGroupBox* gbClinical;  // "Examen clinique"
    QGroupBox* gbShoes;     // "Type de chaussures"
    QGroupBox* gbWear;      // "Usure des chaussures"
    QGroupBox* T_RGFormule; // foot formula
    QGroupBox* gbOrtheses;  // "Orthèses"
    QLabel* labInterro;
    QPlainTextEdit* TM_Interro;
    std::array<QLabel*, NB_PARAM + 1> labParam{};               // [1..11], none for 10
    std::array<std::array<QComboBox*, 3>, NB_PARAM + 1> dbCB{}; // [param][1 left, 2 right]
    QLineEdit *DBEd1, *DBEd2, *DBEd3, *DBEd4, *DBEd5, *DBEdit12, *DB_Autre;
    QPlainTextEdit* DB_Detail;
    std::array<QCheckBox*, 8> SHOES{}; // [1..7]
    std::array<QCheckBox*, 8> Usure{}; // AI_G, AE_G, PI_G, PE_G, AI_D, AE_D, PI_D, PE_D
    std::array<QRadioButton*, 3> Formule{};
    QCheckBox *cbAdo, *cbEnfant, *cbDentTemp;
    QMenu* mnuPath; // dental symptoms

private:
    void Write(const QString& column, const QVariant& value);
    QLineEdit* Edit(const QString& name, const QString& column, QWidget* parent);
    // Names the controls of parameter `param` after its caption, as a screen reader reads them
    // (its lists by side, its extra edits).
    void NameParamControls(int param);
    QButtonGroup* formula_;
    bool showing_ = false;
    bool editing_ = false;
};

// Opens a new list editor modally (as the main menu does) and frees it when it closes.
int ShowBilanEditor(QWidget* parent = nullptr);

// The examination page's instance (not owned).
extern TClinicalExam* fmClinicalExam;

// Editor of the clinical lists. A new window for each opening; its changes are stored at
// once, and closing it reloads the changed parameters on the examination page.
class TfmBilan : public QDialog {
    Q_OBJECT
public:
    explicit TfmBilan(QWidget* parent = nullptr);

    void RadioButton1Click(int type);
    void B_NewClick(int tag);   // 1 left, 2 right
    void B_ModifClick(int tag); // 0 caption, 1 left, 2 right
    void B_DelClick(int tag);   // 1 left, 2 right
    void FormClose();

    int BilanLg;
    int enCours = 0;
    std::array<bool, NB_PARAM + 1> modif{}; // [1..11]

    std::array<QRadioButton*, NB_PARAM + 1> RadioButton{}; // [1..11]
    QLineEdit* eNom;
    QLabel* labGauche;
    QListWidget* DG_G;
    QListWidget* DG_D;
    QWidget* pRight; // "Droite", DG_D and its buttons
    QPushButton *B_New, *SpeedButton2, *B_Modif_Titre, *B_Modif, *SpeedButton1, *B_Del, *SpeedButton3;

public slots:
    void done(int r) override;

private:
    void Reopen(int cote);
    QString Caption(int type) const;
    bool closed_ = false;
};
