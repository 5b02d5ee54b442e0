#pragma once
// Login and user accounts: the login dialog TfmLogin (start-up login on the splash, the
// administrator login before the users editor, the service code of the options dialog) and
// the users editor TfmUser on table USERS.
//
// Passwords are never kept in clear: USERS.PASS_WD holds a salted hash, PBKDF2-HMAC-SHA256
// through QPasswordDigestor with 600,000 iterations, a 16-byte salt and a 32-byte digest:
// "$p2$600000$" + salt + "$" + digest in base64url, 77 characters (the column holds 100).
// Older rows are still accepted and rewritten in that form at their first successful login:
// a password kept in clear by an older program (compared exactly), and the earlier hash
// "$p$" + 6-byte salt + 12-byte digest of 10,000 iterations (27 characters). The users
// editor therefore cannot show a current password: "Modifier" leaves the password field
// empty, and an empty field keeps the stored password.
//
// Ownership: fmLogin is created by the start-up after the database module and lives for the
// run; a users editor is created on demand and frees itself when closed.
#include "model/hookstate.h"

#include <QDialog>
#include <QString>
#include <cstdint>
#include <functional>

class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTableView;
class TDataTableModel;

constexpr std::uint8_t PASSWD_NONE = 0;
constexpr std::uint8_t PASSWD_OK = 1;
constexpr std::uint8_t PASSWD_KO = 2;

// Salted hash of a password in the stored form; empty for an empty password.
QString HashPassWord(const QString& password);
// Whether a stored PASS_WD is a hash, of the current or the earlier form (else it is an
// older clear-text value).
bool IsHashedPassWord(const QString& stored);
// Whether a stored non-empty PASS_WD should be rewritten in the current form: clear text,
// the earlier hash, or fewer iterations than today's.
bool PassWordNeedsRehash(const QString& stored);
// Whether the typed password matches the stored form (hash, or an older clear-text value
// compared exactly). An empty stored value matches only an empty password.
bool CheckPassWord(const QString& typed, const QString& stored);

// The key of the user of the run (the options' hidden user field). The options dialog
// replaces these two when it is merged; by default the value is kept here.
extern std::function<int()> CurrentUserKey;
extern std::function<void(int)> SetCurrentUserKey;
// Whether the options dialog is up (the login then checks the service access code).
extern std::function<bool()> OptionsDialogVisible;
// The three hooks above with whether they are set.
THookStates LoginHookStates();

// The service access code. [Main] ServiceCode of the main settings file may hold its salted
// hash (HashPassWord); without it the code is built at run time: "SAV" followed by the day
// and the month of today (ddMM). Compared without letter case.
bool CheckServiceCode(const QString& typed);

class TfmLogin : public QDialog {
    Q_OBJECT
public:
    // FormCreate: the user edit gets the NOM of [Options] LastUser (default 1) of
    // "options.ini" when that file exists and the database is connected.
    explicit TfmLogin(QWidget* parent = nullptr);
    // That filling of the user edit (also done when the database opens after the dialog was
    // made, behind the start-up's login window).
    void ShowLastUser();

    // Administrator mode shows "ADMIN" read-only; otherwise the last user. passWdOK is set
    // to PASSWD_KO, then the dialog is shown. mrOk or mrCancel.
    int ShowModal(bool adminMode);
    // Checks the typed password; PASSWD_OK on success, unchanged otherwise.
    void B_OKClick();
    // Password key filter for `edit` (this dialog's or the splash's): true when the key was
    // handled here (the event must then be dropped).
    bool ParamKeyPress(QLineEdit* edit, QKeyEvent* e);
    void ePassWdChange(const QString& text);
    void eLoginChange();

    std::uint8_t passWdOK = PASSWD_NONE;
    QString PassWdTmp;
    bool userChanged = false;
    // Key of the user accepted by the last successful check (0 for none or the service code).
    int LoggedUser = 0;

    QLineEdit* eLogin;
    QLineEdit* ePassWd;
    QPushButton* B_OK;
    QPushButton* B_Cancel;

signals:
    void passWdChanged(); // passWdOK changed

public slots:
    void done(int r) override;
    void reject() override; // Escape works as the Cancel button

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void showEvent(QShowEvent* e) override;

private:
    void SetPassWdOK(std::uint8_t v);
    void WriteLastUser();
    bool adminMode_ = false;
};

class TfmUser : public QDialog {
    Q_OBJECT
public:
    explicit TfmUser(QWidget* parent = nullptr);
    void B_NewClick();
    void B_ModClick();
    void B_DelClick();
    void SearchChange(const QString& text);
    // The closing handler's work: the current row's key becomes the user of the run.
    void FormCloseWork();

    QTableView* dg_User;
    QLineEdit* Search;
    QPushButton* B_New;
    QPushButton* B_Mod;
    QPushButton* B_Del;

public slots:
    void done(int r) override; // closing: FormCloseWork, then the window frees itself

protected:
    // Key preview: the function keys act whichever control of the window has the focus (the
    // search edit and the grid accept their key releases themselves).
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    bool FunctionKey(int key); // true when the key was one of the window's
    TDataTableModel* model_;
};

// The window of the run (a value of the run, not a setting).
extern TfmLogin* fmLogin;

// The "Droits d'accès" menu: administrator login, then the users editor on OK.
void ShowUserRights(QWidget* parent);
