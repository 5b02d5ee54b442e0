/*
 * Checks typed names and passwords against the USERS table and lets an administrator edit that
 * table. TfmLogin keeps the typed characters in PassWdTmp while its edit shows asterisks;
 * B_OKClick compares them with the stored value and records the outcome in passWdOK, which done()
 * reads to decide whether the dialog may close. TfmUser works on the current row of the shared
 * table F_Data->tUser and hands that row's key to SetCurrentUserKey when it closes. ShowUserRights
 * chains the two dialogs: the editor opens only after the login returned mrOk. The hash functions
 * serve both dialogs and the service code, and read stored values through ParseHash.
 */
#include "app/shell/login.h"

#include "app/db/database.h"
#include "app/db/datatable_model.h"
#include "app/dialogs/confirm.h"
#include "app/dialogs/shareddialogs.h"
#include "model/datasettings.h"
#include "model/inifile.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "model/trace.h"

#include <QApplication>
#include <QDate>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPasswordDigestor>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QTableView>
#include <QVBoxLayout>

#include <optional>

TfmLogin* fmLogin = nullptr;

namespace {
// Backs the default CurrentUserKey and SetCurrentUserKey below; once both hooks are replaced, this
// value is no longer used.
int keptUserKey = 0;

// Stored form: "$p2$" + iterations + "$" + salt + "$" + digest (base64url without padding),
// PBKDF2-HMAC-SHA256 with a 16-byte salt and a 32-byte digest: 77 characters.
constexpr int kIterations = 600000;
// Without padding, 16 bytes give 22 base64 characters and 32 bytes give 43, so the stored text is
// 4 + 6 + 1 + 22 + 1 + 43 = 77 characters long. Changing a size or the iteration count changes
// that length.
constexpr int kSaltBytes = 16;
constexpr int kDigestBytes = 32;
const QString kHashPrefix = QStringLiteral("$p2$");
// Iteration counts read back from a stored value are bounded, so that a forged row cannot
// make a login run for hours.
constexpr int kMaxIterations = 10000000;

// Older form: "$p$" + 6-byte salt (8 characters) + the first 12 bytes of the digest (16
// characters), 10,000 iterations. Still verified; rewritten at the next login.
constexpr int kOldIterations = 10000;
// Eight base64 characters carry exactly 6 bytes and sixteen carry 12, so this form needs no
// padding and no separator: ParseHash cuts it by position.
constexpr int kOldSaltChars = 8;
constexpr int kOldDigestChars = 16;
// Differs from "$p2$" at its third character, so a value can match only one of the two prefixes.
const QString kOldHashPrefix = QStringLiteral("$p$");

// The caller chooses `length`. A shorter PBKDF2 output is the beginning of the longer one, so
// asking for 12 bytes gives what the older form stored.
QByteArray Pbkdf2(const QByteArray& password, const QByteArray& salt, int iterations, int length) {
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password, salt, iterations,
                                              static_cast<quint64>(length));
}

constexpr auto kB64 = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;
// By default Qt skips foreign characters when it decodes base64; this flag makes decoding fail
// instead, so that ParseHash can reject such a value.
constexpr auto kB64Strict = kB64 | QByteArray::AbortOnBase64DecodingErrors;

QString OptionsIniPath() {
    return ExePath + QStringLiteral("options.ini");
}

// The Windows-style error box of the login dialog.
void ShowLoginError(QWidget* parent, const QString& title) {
    QMessageBox box(QMessageBox::Critical, title, TfmLogin::tr("Utilisateur ou mot de passe incorrect !"),
                    QMessageBox::Ok, parent);
    // The login dialog itself stays on top, so its error box needs the same flag not to open
    // behind it.
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}
} // namespace

// Replace this one and SetCurrentUserKey together: otherwise a key written through one is not what
// the other returns.
std::function<int()> CurrentUserKey = [] { return keptUserKey; };
std::function<void(int)> SetCurrentUserKey = [](int key) { keptUserKey = key; };
// Empty by default. B_OKClick tests it before the call and takes an empty hook as "no options
// dialog".
std::function<bool()> OptionsDialogVisible;

THookStates LoginHookStates() {
    return {HookState("CurrentUserKey", CurrentUserKey), HookState("SetCurrentUserKey", SetCurrentUserKey),
            HookState("OptionsDialogVisible", OptionsDialogVisible)};
}

namespace {
// The digest length varies with the stored form: 12 bytes in the older one, 16 or more in the
// current one. CheckPassWord derives as many bytes as it finds here.
struct TStoredHash {
    int iterations = 0;
    QByteArray salt, digest;
};

// The parts of a stored hash of either form; nothing when `stored` is not one.
std::optional<TStoredHash> ParseHash(const QString& stored) {
    if (stored.startsWith(kHashPrefix)) {
        // The base64url alphabet has no "$", so a current value always splits into three parts:
        // iterations, salt and digest.
        const QStringList parts = stored.mid(kHashPrefix.size()).split(QLatin1Char('$'));
        if (parts.size() != 3) return std::nullopt;
        bool ok = false;
        const int iterations = parts[0].toInt(&ok);
        // `ok` is false for text that is not a number and for one too large for an int, so both
        // end here with zero or negative counts.
        if (!ok || iterations < 1 || iterations > kMaxIterations) return std::nullopt;
        const auto salt = QByteArray::fromBase64Encoding(parts[1].toLatin1(), kB64Strict);
        const auto digest = QByteArray::fromBase64Encoding(parts[2].toLatin1(), kB64Strict);
        // CheckPassWord compares only as many bytes as the stored digest has, so a very short
        // digest would match many passwords and an empty one would match them all.
        if (!salt || !digest || salt.decoded.isEmpty() || digest.decoded.size() < 16) return std::nullopt;
        return TStoredHash{iterations, salt.decoded, digest.decoded};
    }
    // The exact length, 3 + 8 + 16 = 27, is part of the test: text that merely begins with "$p$"
    // is not taken for a hash.
    if (stored.startsWith(kOldHashPrefix) &&
        stored.size() == kOldHashPrefix.size() + kOldSaltChars + kOldDigestChars) {
        const auto salt = QByteArray::fromBase64Encoding(
            stored.mid(kOldHashPrefix.size(), kOldSaltChars).toLatin1(), kB64Strict);
        const auto digest = QByteArray::fromBase64Encoding(
            stored.mid(kOldHashPrefix.size() + kOldSaltChars).toLatin1(), kB64Strict);
        if (!salt || !digest) return std::nullopt;
        return TStoredHash{kOldIterations, salt.decoded, digest.decoded};
    }
    return std::nullopt;
}
} // namespace

// Each call draws a new salt, so the same password gives a different text every time; two stored
// values cannot be compared with each other, only checked with CheckPassWord. An empty password
// stays empty, which CheckPassWord pairs with an empty entry.
QString HashPassWord(const QString& password) {
    if (password.isEmpty()) return {};
    QByteArray salt(kSaltBytes, 0);
    for (auto& c : salt)
        c = static_cast<char>(QRandomGenerator::system()->bounded(256));
    return kHashPrefix + QString::number(kIterations) + QLatin1Char('$') +
           QString::fromLatin1(salt.toBase64(kB64)) + QLatin1Char('$') +
           QString::fromLatin1(Pbkdf2(password.toUtf8(), salt, kIterations, kDigestBytes).toBase64(kB64));
}

// The whole value must parse, not just its prefix; a value that fails here is compared as clear
// text by CheckPassWord.
bool IsHashedPassWord(const QString& stored) {
    return ParseHash(stored).has_value();
}

// Meant for use after a successful check, when the clear password is at hand to be hashed again. A
// value with 100000 iterations gives true; one with 600000, a 16-byte salt and a 32-byte digest
// gives false, and so does one with more iterations.
bool PassWordNeedsRehash(const QString& stored) {
    if (stored.isEmpty()) return false;
    // Both clear text and the older "$p$" form leave here, since neither begins with "$p2$".
    if (!stored.startsWith(kHashPrefix)) return true;
    const auto h = ParseHash(stored);
    return !h || h->iterations < kIterations || h->salt.size() < kSaltBytes ||
           h->digest.size() < kDigestBytes;
}

bool CheckPassWord(const QString& typed, const QString& stored) {
    if (stored.isEmpty()) return typed.isEmpty();
    const auto h = ParseHash(stored);
    if (!h) return typed == stored;
    // Salt, iteration count and length come from the stored value, not from the constants above,
    // so older rows still verify after the constants change.
    const QByteArray got = Pbkdf2(typed.toUtf8(), h->salt, h->iterations, int(h->digest.size()));
    // Compared in constant time.
    unsigned diff = static_cast<unsigned>(got.size() ^ h->digest.size());
    // There is no early exit: `diff` gathers the differing bits of every pair of bytes. A
    // difference in length is already in it, so the loop can stop at the shorter of the two.
    for (qsizetype i = 0; i < std::min(got.size(), h->digest.size()); ++i)
        diff |= static_cast<unsigned>(got[i] ^ h->digest[i]);
    return diff == 0;
}

bool CheckServiceCode(const QString& typed) {
    const QString stored = datasettings::ServiceCode.ReadValue(TIniFile(ExePath + IniFileName));
    // The typed text is upper-cased first, so the stored hash must be that of the code in
    // capitals: "abc1" is checked as "ABC1".
    if (IsHashedPassWord(stored)) return CheckPassWord(typed.toUpper(), stored);
    const QString code = QStringLiteral("SAV") + QDate::currentDate().toString(QStringLiteral("ddMM"));
    return !typed.isEmpty() && typed.compare(code, Qt::CaseInsensitive) == 0;
}

// --- Login dialog ---------------------------------------------------------------------------

TfmLogin::TfmLogin(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmLogin"));
    setWindowTitle(tr("Droits d'accès"));
    // CustomizeWindowHint without a close button hint leaves the title bar without one: the dialog
    // is left through its buttons or Escape.
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint | Qt::WindowStaysOnTopHint);
    auto* grid = new QGridLayout(this);
    auto* userLabel = new QLabel(tr("Utilisateur"), this);
    grid->addWidget(userLabel, 0, 0);
    eLogin = new QLineEdit(this);
    userLabel->setBuddy(eLogin);
    eLogin->setObjectName(QStringLiteral("eLogin"));
    eLogin->setMaxLength(30);
    grid->addWidget(eLogin, 0, 1);
    auto* passwordLabel = new QLabel(tr("Mot de passe"), this);
    grid->addWidget(passwordLabel, 1, 0);
    // The echo mode stays normal, because the edit never receives the typed letters: ParamKeyPress
    // puts asterisks in it.
    ePassWd = new QLineEdit(this);
    passwordLabel->setBuddy(ePassWd);
    ePassWd->setObjectName(QStringLiteral("ePassWd"));
    grid->addWidget(ePassWd, 1, 1);
    auto* buttons = new QHBoxLayout;
    B_OK = new QPushButton(tr("&Ok"), this);
    B_OK->setObjectName(QStringLiteral("B_OK"));
    B_OK->setDefault(true);
    B_Cancel = new QPushButton(tr("&Annuler"), this);
    B_Cancel->setObjectName(QStringLiteral("B_Cancel"));
    buttons->addStretch();
    buttons->addWidget(B_OK);
    buttons->addWidget(B_Cancel);
    grid->addLayout(buttons, 2, 0, 1, 2);

    ePassWd->installEventFilter(this);
    connect(ePassWd, &QLineEdit::textChanged, this, &TfmLogin::ePassWdChange);
    // textEdited is emitted for typing only, so the names set by ShowLastUser and ShowModal do not
    // count as a change of user. The password edit uses textChanged instead, to follow clear() as
    // well.
    connect(eLogin, &QLineEdit::textEdited, this, [this] { eLoginChange(); });
    // B_OKClick returns nothing; it leaves its verdict in passWdOK. done() is called in either
    // case and keeps the dialog open when the password was refused.
    connect(B_OK, &QPushButton::clicked, this, [this] {
        B_OKClick();
        done(mrOk);
    });
    connect(B_Cancel, &QPushButton::clicked, this, [this] {
        SetPassWdOK(PASSWD_OK); // lets the dialog close; the callers read Cancel as a refusal
        done(mrCancel);
    });

    ShowLastUser();
    passWdOK = PASSWD_NONE;
}

// Without the file, the connection or a matching row, the edit keeps the text it had.
void TfmLogin::ShowLastUser() {
    if (!QFileInfo::exists(OptionsIniPath()) || !F_Data || !F_Data->Connected()) return;
    // Read as a number, as the file holds it: the entry keeps the text the options dialog shows.
    const int last =
        TIniFile(OptionsIniPath()).ReadInteger(prefs::LastUser.Section(), prefs::LastUser.Key(), 1);
    QSqlQuery q = F_Data->Query();
    q.prepare(QStringLiteral("SELECT NOM FROM USERS WHERE PK_USE = ?"));
    q.addBindValue(last);
    if (q.exec() && q.next()) eLogin->setText(q.value(0).toString().trimmed());
}

// Emits on a real change only: a second refused attempt sends no second signal.
void TfmLogin::SetPassWdOK(std::uint8_t v) {
    if (passWdOK == v) return;
    passWdOK = v;
    emit passWdChanged();
}

int TfmLogin::ShowModal(bool adminMode) {
    adminMode_ = adminMode;
    if (adminMode) {
        // B_OKClick takes the account from this edit, so its text decides who must log in; it is
        // read-only to hold it to ADMIN. As setText does not set userChanged, an administrator
        // login leaves the stored last user alone.
        eLogin->setText(QStringLiteral("ADMIN"));
        eLogin->setReadOnly(true);
    } else {
        eLogin->setReadOnly(false);
        ShowLastUser();
    }
    // Refused until proven otherwise: an OK with a wrong password then finds PASSWD_KO in done().
    SetPassWdOK(PASSWD_KO);
    return exec();
}

void TfmLogin::showEvent(QShowEvent* e) {
    userChanged = false;
    // Cleared here as well as through ePassWdChange, since clearing an edit that is already empty
    // emits no signal.
    PassWdTmp.clear();
    ePassWd->clear();
    ePassWd->setFocus();
    QDialog::showEvent(e);
}

void TfmLogin::B_OKClick() {
    // Reset first, so that a refused attempt does not leave the key of an earlier user.
    LoggedUser = 0;
    // With the options dialog up, the password is the service code; the user name plays no part
    // and LoggedUser stays 0.
    if (OptionsDialogVisible && OptionsDialogVisible()) {
        if (CheckServiceCode(PassWdTmp)) SetPassWdOK(PASSWD_OK);
        return;
    }
    if (!F_Data || !F_Data->Connected()) return;
    // The users editor stores names in capitals, and the query compares exactly.
    const QString user = eLogin->text().trimmed().toUpper();
    QSqlQuery q = F_Data->Query();
    q.prepare(QStringLiteral("SELECT PK_USE, PASS_WD FROM USERS WHERE NOM = ?"));
    q.addBindValue(user);
    if (!q.exec() || !q.next()) return;
    const int key = q.value(0).toInt();
    const QString stored = q.value(1).toString().trimmed();
    q.finish();
    if (!CheckPassWord(PassWdTmp, stored)) return;
    if (PassWordNeedsRehash(stored)) {
        // A password kept in clear by an older program, or hashed in an older or weaker
        // form: replaced by its hash in the current form now.
        TDataTable& t = *F_Data->tUser;
        // Locate moves the current row of the shared table. When the table is closed or the row is
        // not found, the stored value stays as it is and the next login tries again; the login is
        // accepted either way.
        if (t.Active() && t.Locate("PK_USE", key)) {
            try {
                t.Edit();
                t.SetField("PASS_WD", HashPassWord(PassWdTmp));
                t.Post();
            } catch (const std::exception& ex) {
                // Leaves the edit state, so that the shared table is usable by others after a
                // failed write.
                if (t.Editing()) t.Cancel();
                outstring(QStringLiteral("Password migration failed: %1").arg(QString::fromUtf8(ex.what())));
            }
        }
    }
    // Set before SetPassWdOK, whose signal may lead a receiver to read it.
    LoggedUser = key;
    SetPassWdOK(PASSWD_OK);
}

// Keeps PassWdTmp and the asterisks of `edit` in step, one asterisk for each kept character.
// Returning false lets the key go on to the edit.
bool TfmLogin::ParamKeyPress(QLineEdit* edit, QKeyEvent* e) {
    const int k = e->key();
    if (k == Qt::Key_Backspace) {
        PassWdTmp.chop(1);
        return false; // the edit removes its own character
    }
    // Navigation and dialog keys are left to the edit and the dialog.
    if (k == Qt::Key_Return || k == Qt::Key_Enter || k == Qt::Key_Escape || k == Qt::Key_Tab ||
        k == Qt::Key_Backtab)
        return false;
    const QString text = e->text();
    if (text.size() == 1) {
        const char16_t c = text.at(0).unicode();
        // Only ASCII letters and digits count: "a" adds itself to PassWdTmp and "*" to the edit,
        // while "-" or "é" changes neither.
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) {
            PassWdTmp += text;
            edit->insert(QStringLiteral("*"));
        }
    }
    return true; // every other key is dropped
}

bool TfmLogin::eventFilter(QObject* o, QEvent* e) {
    if (o == ePassWd && e->type() == QEvent::KeyPress)
        return ParamKeyPress(ePassWd, static_cast<QKeyEvent*>(e));
    return QDialog::eventFilter(o, e);
}

// An edit emptied in one go, for example by deleting a selection, must empty the kept password
// too.
void TfmLogin::ePassWdChange(const QString& text) {
    if (text.isEmpty()) PassWdTmp.clear();
}

void TfmLogin::eLoginChange() {
    userChanged = true;
}

// Only PASSWD_KO holds the dialog back; `r` has no influence on that.
void TfmLogin::done(int r) {
    // FormCloseQuery: a refused password keeps the dialog open.
    if (passWdOK == PASSWD_KO) {
        ShowLoginError(this, windowTitle());
        return;
    }
    if (userChanged) WriteLastUser();
    QDialog::done(r);
}

// The base class would call done() with passWdOK still at PASSWD_KO and bring up the error box;
// the button's handler sets PASSWD_OK first.
void TfmLogin::reject() {
    B_Cancel->click();
}

void TfmLogin::WriteLastUser() {
    if (!F_Data || !F_Data->Connected()) return;
    TDataTable& t = *F_Data->tUser;
    // Locate both checks that the typed name exists and moves to its row, whose key is what the
    // file keeps.
    if (!t.Active() || !t.Locate("NOM", eLogin->text().trimmed().toUpper())) return;
    // "options.ini" is only ever written when it exists.
    if (!QFileInfo::exists(OptionsIniPath())) return;
    try {
        TIniFile ini(OptionsIniPath());
        prefs::LastUser.WriteValue(ini, QString::number(t.KeyValue().toInt()));
    } catch (const std::exception& ex) {
        outstring(QString::fromUtf8(ex.what()));
    }
}

// --- Users editor ---------------------------------------------------------------------------

TfmUser::TfmUser(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("fmUser"));
    setWindowTitle(tr("Utilisateurs"));
    // The window deletes itself, so it must be made with new and not be touched after exec()
    // returns.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* v = new QVBoxLayout(this);
    Search = new QLineEdit(this);
    Search->setObjectName(QStringLiteral("Search"));
    v->addWidget(Search);
    dg_User = new QTableView(this);
    dg_User->setObjectName(QStringLiteral("dg_User"));
    dg_User->setSelectionBehavior(QAbstractItemView::SelectRows);
    dg_User->setSelectionMode(QAbstractItemView::SingleSelection);
    dg_User->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dg_User->horizontalHeader()->setStretchLastSection(true);
    v->addWidget(dg_User);
    auto* h = new QHBoxLayout;
    B_New = new QPushButton(tr("Nouveau"), this);
    B_Mod = new QPushButton(tr("Modifier"), this);
    B_Mod->setProperty("Tag", 1);
    B_Del = new QPushButton(tr("Supprimer"), this);
    for (auto* b : {B_New, B_Mod, B_Del}) {
        // Otherwise Return in the search edit would press one of these buttons, as push buttons in
        // a dialog are auto-default.
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    v->addLayout(h);
    Search->installEventFilter(this);
    dg_User->installEventFilter(this);

    TDataTable& t = *F_Data->tUser;
    if (!t.Active()) t.Open();
    t.SetOrder("PK_USE");
    t.Refresh();
    model_ = new TDataTableModel(t, {"NOM"}, {"NOM"}, this);
    dg_User->setModel(model_);
    auto follow = [this, &t] {
        if (t.RecNo() >= 0) dg_User->selectRow(t.RecNo());
    };
    connect(&t, &TDataTable::CurrentRowChanged, this, follow);
    // The other half of the link made by `follow`: the grid's selection moves the table's row. The
    // comparison with RecNo stops the two from calling each other in turn.
    connect(dg_User->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [&t](const QModelIndex& cur) {
                if (cur.isValid() && cur.row() != t.RecNo()) t.MoveTo(cur.row());
            });
    follow();
    connect(Search, &QLineEdit::textEdited, this, [this](const QString& s) {
        const QString up = s.toUpper();
        // setText does not emit textEdited, so this handler is not entered again.
        if (up != s) Search->setText(up);
        SearchChange(up);
    });
    connect(B_New, &QPushButton::clicked, this, &TfmUser::B_NewClick);
    connect(B_Mod, &QPushButton::clicked, this, &TfmUser::B_ModClick);
    connect(B_Del, &QPushButton::clicked, this, &TfmUser::B_DelClick);
}

namespace {
// The name entry dialog with its second field hidden as a password.
int AskUser(const QString& name, QString& newName, QString& newPass) {
    std::unique_ptr<TfmInputBox> own;
    TfmInputBox* box = fmInputBox;
    if (!box) {
        own = std::make_unique<TfmInputBox>();
        box = own.get();
    }
    // The box may be the shared one, so its echo mode is put back and the password text is wiped
    // once it has been read.
    const auto mode = box->ed2emeChamp->echoMode();
    box->ed2emeChamp->setEchoMode(QLineEdit::Password);
    const int r = box->ShowModal(TfmUser::tr("Utilisateurs"), TfmUser::tr("Mot de passe"), newName, true,
                                 QString(), name);
    newPass = box->ed2emeChamp->text();
    box->ed2emeChamp->clear();
    box->ed2emeChamp->setEchoMode(mode);
    return r;
}

// Key of another USERS row named `name` (case ignored), 0 when none.
int OtherUserNamed(const QString& name, int exceptKey) {
    QSqlQuery q = F_Data->Query();
    q.prepare(QStringLiteral("SELECT PK_USE FROM USERS WHERE UPPER(NOM) = ? AND PK_USE <> ?"));
    q.addBindValue(name.toUpper());
    q.addBindValue(exceptKey);
    return q.exec() && q.next() ? q.value(0).toInt() : 0;
}
} // namespace

void TfmUser::B_NewClick() {
    QString name, pass;
    AskUser(QString(), name, pass);
    TDataTable& t = *F_Data->tUser;
    name = name.trimmed();
    if (!name.isEmpty() && OtherUserNamed(name, -1) == 0) {
        try {
            t.Append();
            // Capitals and 30 characters match the login: B_OKClick upper-cases the name and
            // eLogin accepts no more than 30.
            t.SetField("NOM", name.toUpper().left(30));
            t.SetField("PASS_WD", HashPassWord(pass));
            t.Post();
            t.Refresh();
        } catch (const std::exception& ex) {
            if (t.Editing()) t.Cancel();
            QMessageBox::critical(this, windowTitle(), QString::fromUtf8(ex.what()));
        }
    }
    t.SetOrder("PK_USE");
    t.Refresh();
}

void TfmUser::B_ModClick() {
    TDataTable& t = *F_Data->tUser;
    if (t.RecNo() < 0) return;
    const int key = t.KeyValue().toInt();
    const QString oldName = t.AsString("NOM").trimmed();
    QString name, pass;
    if (AskUser(oldName, name, pass) != mrOk) return;
    name = name.trimmed().toUpper().left(30);
    if (name.isEmpty()) return;
    // An empty password field keeps the stored password.
    if (name == oldName && pass.isEmpty()) return;
    // The row's own key is left out of the search, so changing only the password is not reported
    // as a duplicate name.
    if (OtherUserNamed(name, key) != 0) {
        QMessageBox::warning(this, windowTitle(), tr("Référence existante !"));
    } else {
        try {
            t.Edit();
            t.SetField("NOM", name);
            if (!pass.isEmpty()) t.SetField("PASS_WD", HashPassWord(pass));
            t.Post();
            t.Refresh();
        } catch (const std::exception& ex) {
            if (t.Editing()) t.Cancel();
            QMessageBox::critical(this, windowTitle(), QString::fromUtf8(ex.what()));
        }
    }
    t.SetOrder("PK_USE");
    t.Refresh();
}

void TfmUser::B_DelClick() {
    TDataTable& t = *F_Data->tUser;
    if (t.RecNo() < 0) return;
    const QString name = t.AsString("NOM").trimmed();
    // ShowUserRights logs in as ADMIN; without that row this editor could no longer be opened.
    if (name.compare(QStringLiteral("ADMIN"), Qt::CaseInsensitive) == 0) {
        QMessageBox::warning(this, windowTitle(), tr("Suppression impossible de ADMIN !"));
        return;
    }
    std::unique_ptr<TF_Confirm> own;
    TF_Confirm* confirm = F_Confirm;
    if (!confirm) {
        own = std::make_unique<TF_Confirm>();
        confirm = own.get();
    }
    if (confirm->ShowModal(tr("Voulez-vous vraiment supprimer %1 ?").arg(name)) == mrOk &&
        t.State() != TDataTable::dsInsert) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        QSqlQuery q = F_Data->Query();
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM PATIENT WHERE FK_USE = ?"));
        q.addBindValue(t.KeyValue());
        // -1 stands for a failed query. Only a certain 0 allows the deletion, so an unknown count
        // refuses it just as a used one does.
        const int used = q.exec() && q.next() ? q.value(0).toInt() : -1;
        QApplication::restoreOverrideCursor();
        if (used != 0) {
            QMessageBox::warning(
                this, windowTitle(),
                tr("Cette référence est en cours d'utilisation ... Suppression impossible !"));
        } else {
            try {
                t.Delete();
            } catch (const std::exception& ex) {
                QMessageBox::critical(this, windowTitle(), QString::fromUtf8(ex.what()));
            }
        }
    }
    dg_User->setFocus();
}

// Moves to the first row, in the table's present order, whose name begins with `text`; the grid
// follows through CurrentRowChanged. Empty text matches the first row, and without a match the row
// stays.
void TfmUser::SearchChange(const QString& text) {
    TDataTable& t = *F_Data->tUser;
    for (int i = 0; i < t.RecordCount(); ++i)
        if (t.ValueAt(i, "NOM").toString().startsWith(text, Qt::CaseInsensitive)) {
            t.MoveTo(i);
            return;
        }
}

// Also run by F5, which sets the user without closing the window.
void TfmUser::FormCloseWork() {
    TDataTable& t = *F_Data->tUser;
    if (t.RecNo() >= 0 && SetCurrentUserKey) SetCurrentUserKey(t.KeyValue().toInt());
}

bool TfmUser::FunctionKey(int key) {
    switch (key) {
    case Qt::Key_F2:
        B_NewClick();
        return true;
    case Qt::Key_F3:
        B_ModClick();
        return true;
    case Qt::Key_F4:
        B_DelClick();
        return true;
    case Qt::Key_F5:
        FormCloseWork();
        return true;
    case Qt::Key_F6:
        Search->setFocus();
        return true;
    default:
        return false;
    }
}

void TfmUser::keyReleaseEvent(QKeyEvent* e) {
    if (!FunctionKey(e->key())) QDialog::keyReleaseEvent(e);
}

bool TfmUser::eventFilter(QObject* o, QEvent* e) {
    if (e->type() == QEvent::KeyRelease && (o == Search || o == dg_User)) {
        const auto* k = static_cast<QKeyEvent*>(e);
        // Repeats from a held key are passed over, so a function key acts once. A handled release
        // ends here and does not reach keyReleaseEvent, which would act on it again.
        if (!k->isAutoRepeat() && FunctionKey(k->key())) return true;
    }
    return QDialog::eventFilter(o, e);
}

void TfmUser::done(int r) {
    FormCloseWork();
    QDialog::done(r);
}

void ShowUserRights(QWidget* parent) {
    if (!fmLogin || !F_Data) return;
    if (fmLogin->ShowModal(true) != mrOk) return;
    auto* editor = new TfmUser(parent); // frees itself when closed
    editor->exec();
}
