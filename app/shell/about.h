#pragma once
// TF_About: the splash window of the start-up (progress gauge, version, plate, login panel),
// kept afterwards as the about box.
#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTextBrowser;
class QTimer;
class QWidget;
class TfmLogin;

class TF_About : public QDialog {
    Q_OBJECT
public:
    // FormCreate; `login` is the login dialog whose check and key filter the panel uses.
    explicit TF_About(TfmLogin* login, QWidget* parent = nullptr);

    // Makes the platform's configuration, which wakes the plate behind the windows, or first
    // asks for its choices when they are not all made; the plate's caption then shows. The
    // start-up calls it once the splash is up, so that the window comes first.
    void ConfigurePlate();
    void IncreaseProgressBar(int step, const QString& text);
    // "Valider" (the button or Return in the password edit). While the database is still
    // being opened behind the splash, the login is kept until it is open: the busy cursor
    // shows, the window stays live and what is typed meanwhile goes on into the edits.
    void B_LoginClick();
    // The start-up opens the database behind the splash: pending from its creation until
    // DatabaseOpened.
    void SetDatabasePending();
    // The database is open (`opened`), or could not be: the user edit gets the last user
    // when nobody has typed in it, and a kept "Valider" runs now (or, on a failure, is
    // dropped with the busy cursor).
    void DatabaseOpened(bool opened);
    bool LoginKept() const { return loginKept_; }
    // Step 10 of the start-up: the splash becomes the about box.
    void Tidy();

    QLabel* Image;
    QTextBrowser* web;
    QWidget* P_Info;
    QProgressBar* pBar;
    QLabel* lVantriVersion;
    QLabel* lPlate;
    QLabel* labWait;
    QWidget* P_Login;
    QLineEdit* eLogin;
    QLineEdit* ePassWd;
    QPushButton* B_Login;
    QTimer* tmScroll;
    bool DocumentCompleted = false;

signals:
    void loginRefused(); // "Utilisateur ou mot de passe incorrect !" was shown

protected:
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void done(int r) override;

private:
    void Abandon();
    void DropKeptLogin();
    TfmLogin* login_;
    bool databasePending_ = false;
    bool loginKept_ = false;
};

// The window of the run (a value of the run, not a setting).
extern TF_About* F_About;
