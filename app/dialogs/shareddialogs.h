#pragma once
// Small windows used from many places: the waiting window, the name entry dialog, the
// free-text dialog for report texts, the help window and the news window.
//
// fmDisplay, fmInputBox and fmInputPhrase are single instances created by the start-up
// sequence; TfmHelp and TfmInfo are created on demand and free themselves when closed.
#include "app/dialogs/modalresult.h"
#include "platform/waitingdialog.h"

#include <QDialog>
#include <QImage>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QProgressDialog;
class QPushButton;
class QTextBrowser;

// The modeless waiting window: a message and an optional progress bar.
class TfmDisplay : public QDialog {
    Q_OBJECT
public:
    explicit TfmDisplay(QWidget* parent = nullptr);
    // Shows the window with the message, the progress bar when asked (the message area is
    // then 16 pixels high, else 42), and paints it at once. Callers move the bar and close
    // the window themselves.
    void Show(const QString& message, bool showProgress);

    QLabel* labMsg;
    QProgressBar* ProgressBar;

protected:
    void showEvent(QShowEvent* e) override;
};

// The one- or two-field name entry dialog.
class TfmInputBox : public QDialog {
    Q_OBJECT
public:
    explicit TfmInputBox(QWidget* parent = nullptr);
    // Shows the dialog modally with the title and the second field's label; result is the
    // name on OK, else empty. The name cannot be edited when it is "ADMIN"; the second field
    // shows only when asked (callers read ed2emeChamp afterwards).
    int ShowModal(const QString& title, const QString& secondLabel, QString& result, bool showSecond,
                  const QString& secondText, const QString& nameText);

    QLabel* lNom;
    QLineEdit* edName;
    QLabel* lChamp;
    QLineEdit* ed2emeChamp;
    QPushButton* B_OK;
    QPushButton* B_Cancel;

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* e) override;
};

// The free-text dialog "Ajout d'une phrase type" for notes and report texts. Callers read
// Memo1 (and Memo2) after the call.
class TfmInputPhrase : public QDialog {
    Q_OBJECT
public:
    static constexpr int medHEIGHT = 360;
    static constexpr int hiHEIGHT = 590;
    static constexpr int kPanelHeight = 55;

    explicit TfmInputPhrase(QWidget* parent = nullptr);
    // One or two memos ("Note" and "Compte rendu"), without the Cancel button.
    int CreateReport(const QString& title, const QString& text1, int nbMemo, const QString& text2);
    // One tall memo holding the text, without the Cancel button.
    int ModifyReferto(const QString& title, const QString& text);

    QPlainTextEdit* Memo1;
    QPlainTextEdit* Memo2;
    QLabel* Label1;
    QLabel* Label2;
    QWidget* Panel1;
    QPushButton* b_cancel;
    QPushButton* B_OK;

public slots:
    void reject() override;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void setWindowHeight(int h);
    int panelTop() const { return height() - kPanelHeight; }
};

enum THelpKind { tFPI = 0, tCPEI = 1, tBESSOU = 2, tQRCODE = 3 };

// The help of the page in view (F1). A widget that shows the subject of a help page is tied
// to it; the help of a page is that of its first tied widget in view, else the general help
// (the user manual, when it is installed), else there is none.
//
// Ties `widget` to the help page `kind` (tFPI, tCPEI or tBESSOU); its showing and hiding call
// PageHelpChanged.
void SetPageHelp(QWidget* widget, THelpKind kind);
// The help page of the first widget tied under `page` (or `page` itself) that would be in
// view when `page` is; -1 when none.
int PageHelpOf(const QWidget* page);
// Called when a tied widget is shown or hidden (the main window then offers F1 again or not).
inline std::function<void()> PageHelpChanged;
// The user manual in the documents folder in the interface language ("ManuelUtilisation.pdf"
// in French, else "UserManual.pdf"), whether it is there or not.
QString UserManualFile();

// The help window: a local help page, or the current patient's QR code.
class TfmHelp : public QDialog {
    Q_OBJECT
public:
    explicit TfmHelp(QWidget* parent = nullptr);
    // Shows the page of the kind (or, for tQRCODE, the picture `qrCode`: the patient page
    // gives its patient's code) modally under the title. The window is deleted when it
    // closes: do not use it after the call.
    int ShowModal(int kind, const QString& title, const QImage& qrCode = QImage());
    // The local page of a kind for a language index: ProgramFile() of "FPI", "CPEI" or "Bessou",
    // then "" (language 5), "_IT" (Bessou in language 6) or "_EN", then ".html".
    static QString PageFileName(int kind, int language);
    // The text shown instead of a help page that is not installed.
    static QString MissingPageText(const QString& file);
    // The page shown (empty for the QR code).
    QString PageFile() const { return pageFile_; }

    QLabel* ImQRCode;
    QTextBrowser* web;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString pageFile_;
};

// The news window, modeless; each call of the main window's news image makes a new one.
class TfmInfo : public QDialog {
    Q_OBJECT
public:
    // Takes the main window's height less 50 and opens "News.html" of the program folder
    // when the machine was online at start, else "Default.html" when it exists.
    explicit TfmInfo(QWidget* mainWindow);
    QString PageFile() const { return pageFile_; }

    QTextBrowser* Web;

protected:
    void showEvent(QShowEvent* e) override;

private:
    QString pageFile_;
};

// Asks for a free text in the shared free-text dialog, `text` offered under `title`: in one
// memo (TfmInputPhrase.CreateReport), or in the tall one of a report's text with the run's
// dialog when there is one (TfmInputPhrase.ModifyReferto). The text the user leaves.
QString AskFreeText(const QString& title, const QString& text, bool tall);

// The windows of the run (values of the run, not settings).
extern TfmDisplay* fmDisplay;
extern TfmInputBox* fmInputBox;
extern TfmInputPhrase* fmInputPhrase;
