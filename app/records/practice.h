#pragma once
// The practice identity window (TfmCab) and the examination history (TfmHist).
//
// TfmCab edits the single CLEFS row of the database: name, address, telephone, e-mail, web
// site and the path of the logo picture printed on the reports (the picture itself stays in
// its file). In the pharmacy layout (typeEasy 2) it is the pharmacy's identity, also sent to
// the online database through the exports (RecordsPorts.SendPharmacy).
//
// TfmHist sits in the examination page's history tab: the current patient's examinations
// (date, title and note) in a read-only grid, and the printing of their notes.
#include "app/dialogs/modalresult.h"

#include <QDialog>
#include <QImage>
#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TDataTableModel;

class TfmCab : public QDialog {
    Q_OBJECT
public:
    explicit TfmCab(QWidget* parent = nullptr); // creation: reads CLEFS, loads the logo
    int ShowModal();

    // "&Changer Logo" once a file is chosen: LOGO := path (row posted), picture loaded.
    void LoadLogo(const QString& path);
    // "&Aucun Logo": LOGO := empty (row posted), picture cleared.
    void ClearLogo();
    // The closing checks; true when the window may close (the CLEFS row is then posted).
    bool FormCloseQuery();
    // The practice's logo as printed (empty without one).
    const QImage& Logo() const { return logo_; }

    QPlainTextEdit* T_NOM;
    QPlainTextEdit* T_Adresse;
    QLineEdit* T_Tel;
    QLineEdit* T_Mail;
    QLineEdit* T_Web;
    QLabel* imLogo;
    QPushButton* btLoadLogo;
    QPushButton* btClear;
    QPushButton* btClose;

    static constexpr int kNameMaxLength = 120;
    static const QString kPictureFilter;

public slots:
    void done(int r) override;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void ReadRow();
    void WriteRow();
    void PostLogo(const QString& path);
    void ShowLogo(const QString& path);
    QImage logo_;
};

class TfmHist : public QWidget {
    Q_OBJECT
public:
    // Makes `historyTab` (the examination page's history tab) its parent and fills it.
    explicit TfmHist(QWidget* historyTab = nullptr);
    ~TfmHist() override;

    // Prints the notes: the examination cursor moves to the next older examination for the
    // time of the print and comes back afterwards.
    void B_PrintClick();

    QTableView* grid;
    QPushButton* B_Print;
    TDataTableModel* model() const { return model_; }

private:
    TDataTableModel* model_ = nullptr;
};

// The windows of the run (values of the run, not settings).
extern TfmCab* fmCab;
extern TfmHist* fmHist;

// French sources, shown through TfmCab::tr.
inline const QString kMsgBadMail = QString::fromUtf8(
    QT_TRANSLATE_NOOP("TfmCab", "Format incorrect pour l'adresse mail ... Corrigez S.V.P. !"));
inline const QString kMsgBadAddress =
    QString::fromUtf8(QT_TRANSLATE_NOOP("TfmCab", "Format incorrect pour l'adresse ... Corrigez S.V.P. !"));
