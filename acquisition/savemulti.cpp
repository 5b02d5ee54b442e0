// The pair dialog of the multiple dynamic capture and the step-selection dialog.
#include "acquisition/xacqdyn.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>

namespace {
// The macro only marks the text for the translation tools; the lookup happens where it is shown,
// through tr() of the class named here as context: TfmXAcqDyn for this one, TfmSaveMultiWP for the
// next. A context that differs from the class calling tr() would leave the text untranslated.
constexpr const char* kMsgSelectFeetPair =
    QT_TRANSLATE_NOOP("TfmXAcqDyn", "Il faut sélectionner un pied gauche et un pied droit");
constexpr const char* kMsgAnotherPair =
    QT_TRANSLATE_NOOP("TfmSaveMultiWP", "Voulez-vous sauvegarder une autre mesure ?");
} // namespace

// ---- Pair dialog ----

TfmSaveMultiWP::TfmSaveMultiWP(TfmXAcqDyn& owner, QWidget* parent) : QDialog(parent), owner_(owner) {
    setObjectName("fmSaveMultiWP");
    setWindowTitle(tr("Sélection "));
    auto* root = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("PIED GAUCHE"), this), 0, 0, 1, 8);
    grid->addWidget(new QLabel(tr("PIED DROIT"), this), 2, 0, 1, 8);
    // Boxes are numbered 1 to 16 across both feet: 1 to 8 are the left steps, 9 to 16 the right
    // ones. Box 11 sits at index 10, in row 3, column 2, and shows the caption 3.
    for (int i = 1; i <= 16; ++i) {
        auto* b = new QCheckBox(QString::number((i - 1) % 8 + 1), this);
        b->setObjectName(QStringLiteral("CheckBox%1").arg(i));
        CheckBoxes[std::size_t(i - 1)] = b;
        grid->addWidget(b, i <= 8 ? 1 : 3, (i - 1) % 8);
        const int n = (i - 1) % 8 + 1;
        // Hidden boxes are still created, so that every entry of CheckBoxes holds a box and the
        // loop in btnValidateClick needs no null test.
        if (n > TfmXAcqDyn::MAX_IMAGES) b->hide();
        // Only steps the owner has counted can be ticked; the counts are read once, here.
        b->setEnabled(i <= 8 ? n <= owner.cptLeft : n <= owner.cptRight);
    }
    root->addLayout(grid);
    Memo = new QPlainTextEdit(this);
    Memo->setObjectName("Memo");
    Memo->setReadOnly(true);
    Memo->setPlainText(tr("1. Sélectionnez un couple \" pied gauche / pied droit \"\n"
                          "2. Enregistrez la sélection\n"
                          "3. Recommencez si nécessaire"));
    Memo->setFixedHeight(70);
    root->addWidget(Memo);
    auto* buttons = new QHBoxLayout;
    btnValidate = new QPushButton(tr("Enregistrer la sélection"), this);
    btnValidate->setObjectName("btnValidate");
    btnCancel = new QPushButton(tr("&Annuler"), this);
    btnCancel->setObjectName("btnCancel");
    btnCancel->setDefault(true);
    buttons->addStretch();
    buttons->addWidget(btnValidate);
    buttons->addWidget(btnCancel);
    root->addLayout(buttons);
    connect(btnValidate, &QPushButton::clicked, this, &TfmSaveMultiWP::btnValidateClick);
    connect(btnCancel, &QPushButton::clicked, this, &TfmSaveMultiWP::reject);
}

// Escape and the window's close button come through here as well as btnCancel, so each of these
// ways out ends the dialog with mrAbortPairs.
void TfmSaveMultiWP::reject() {
    done(mrAbortPairs);
}

void TfmSaveMultiWP::btnValidateClick() {
    int a = 0, b = 0, count = 0;
    for (int i = 1; i <= 16; ++i) {
        QCheckBox* box = CheckBoxes[std::size_t(i - 1)];
        // Pairs already stored are partially checked and disabled, so they never count again.
        if (box->checkState() != Qt::Checked || !box->isEnabled()) continue;
        // The scan ascends, so with exactly two boxes ticked a is the lower number and b the
        // higher; further ticks overwrite b, but count then refuses the selection.
        if (count == 0)
            a = i;
        else
            b = i;
        ++count;
    }
    auto message = [this](const QString& text) {
        if (owner_.Prompt) owner_.Prompt(text, TPromptKind::Message, [](bool) {});
    };
    // One box from each half is required: 3 and 12 pass and give left step 3 and right step 4,
    // while 2 and 5 fail because b is below 9.
    if (count != 2 || a > 8 || b < 9) {
        message(TfmXAcqDyn::tr(kMsgSelectFeetPair));
        return;
    }
    const int left = a, right = b - 8;
    // The pair handed back to the capture window, which closes and lets the page store it.
    auto choose = [this, left, right] {
        owner_.iSelLeft = left;
        owner_.iSelRight = right;
        done(QDialog::Accepted);
    };
    // Another pair is possible only when both feet have at least two steps, and storing one from
    // here needs both callbacks; otherwise the pair is handed over without a question.
    if (!(owner_.cptLeft > 1 && owner_.cptRight > 1) || !owner_.Prompt || !owner_.StorePair) {
        choose();
        return;
    }
    QPointer<TfmSaveMultiWP> self(this);
    // The answer may arrive after the dialog is gone, hence the guarded pointer. choose holds a
    // plain this, so it may run only after self has been tested.
    owner_.Prompt(TfmSaveMultiWP::tr(kMsgAnotherPair), TPromptKind::Question,
                  [self, a, b, left, right, choose](bool ok) {
                      if (!self) return;
                      if (!ok) {
                          choose();
                          return;
                      }
                      // Steps count from 1 and the lists from 0; the first index is 0 for the left
                      // foot and 1 for the right.
                      const TSampleList* l = self->owner_.tabSList[0][std::size_t(left - 1)].get();
                      const TSampleList* r = self->owner_.tabSList[1][std::size_t(right - 1)].get();
                      if (!l || !r) return;
                      const QVariant key = self->owner_.StorePair(*l, *r, self->owner_.Note());
                      if (!self) return;          // closed while the pair was being stored
                      if (!key.isValid()) return; // the reason has been shown; the boxes stay as they were
                      self->Stored.push_back(key);
                      self->FirstSave = false;
                      // a and b are box numbers here, not step numbers, so b still carries its
                      // offset of 8. The dialog stays open for the next pair.
                      for (int i : {a, b}) {
                          QCheckBox* box = self->CheckBoxes[std::size_t(i - 1)];
                          box->setStyleSheet("color: green; font-weight: bold;");
                          box->setTristate(true);
                          box->setCheckState(Qt::PartiallyChecked);
                          box->setEnabled(false);
                      }
                  });
}

// ---- Step-selection dialog ----

TfmSaveMulti::TfmSaveMulti(QWidget* parent) : QDialog(parent) {
    setObjectName("fmSaveMulti");
    setWindowTitle(tr("Sélection "));
    auto* root = new QVBoxLayout(this);
    LabChoose = new QLabel(tr("Choisissez 2 pas :"), this);
    LabChoose->setObjectName("LabChoose");
    LabChoose->hide();
    root->addWidget(LabChoose);
    P_CheckBox = new QWidget(this);
    P_CheckBox->setObjectName("P_CheckBox");
    auto* boxes = new QHBoxLayout(P_CheckBox);
    for (int i = 0; i < 6; ++i) {
        auto* b = new QCheckBox(QString::number(i + 1), P_CheckBox);
        // Names start at 0 while captions start at 1: CheckBox0 shows 1. SetSelection and
        // GetSelection find the boxes by these names.
        b->setObjectName(QStringLiteral("CheckBox%1").arg(i));
        boxes->addWidget(b);
    }
    root->addWidget(P_CheckBox);
    P_ComboBox = new QWidget(this);
    P_ComboBox->setObjectName("P_ComboBox");
    auto* combos = new QHBoxLayout(P_ComboBox);
    ComboBox0 = new QComboBox(P_ComboBox);
    ComboBox0->setObjectName("ComboBox0");
    ComboBox1 = new QComboBox(P_ComboBox);
    ComboBox1->setObjectName("ComboBox1");
    combos->addWidget(ComboBox0);
    combos->addWidget(ComboBox1);
    P_ComboBox->hide();
    root->addWidget(P_ComboBox);
    auto* buttons = new QHBoxLayout;
    btnSaveAll = new QPushButton(tr("Tout Enregistrer"), this);
    btnSaveAll->setObjectName("btnSaveAll");
    btnSaveSel = new QPushButton(tr("Enregistrer la sélection"), this);
    btnSaveSel->setObjectName("btnSaveSel");
    buttons->addWidget(btnSaveAll);
    buttons->addWidget(btnSaveSel);
    root->addLayout(buttons);
    // The result code tells the caller which button was used: Yes for all the steps, No for the
    // selection only, so No is not a refusal.
    connect(btnSaveAll, &QPushButton::clicked, this, [this] { done(Yes); });
    connect(btnSaveSel, &QPushButton::clicked, this, [this] { done(No); });
}

// Without convertD the dialog stays as built. A conversion takes two steps, so saving everything
// is withdrawn.
void TfmSaveMulti::Prepare(bool convertD, int nbMaxPas) {
    if (!convertD) return;
    btnSaveAll->hide();
    LabChoose->show();
    btnSaveSel->setText(tr("Convertir"));
    // There are only six boxes; from seven steps on, two lists replace them, where step n is at
    // index n - 1.
    if (nbMaxPas > 6) {
        P_ComboBox->show();
        P_CheckBox->hide();
        // Emptied first so that a second call does not repeat the entries.
        ComboBox0->clear();
        ComboBox1->clear();
        for (int i = 1; i <= nbMaxPas; ++i) {
            ComboBox0->addItem(QString::number(i));
            ComboBox1->addItem(QString::number(i));
        }
    }
}

int TfmSaveMulti::ShowModal(bool convertD, int nbMaxPas) {
    Prepare(convertD, nbMaxPas);
    const int r = exec();
    // Closing the dialog by Escape or its frame yields neither code and is returned as Cancel.
    return r == Yes || r == No ? r : Cancel;
}

// id counts from 0, and one without a box, such as 6, is ignored.
void TfmSaveMulti::SetSelection(int id, bool enabled, bool checked) {
    if (auto* b = findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(id))) {
        b->setEnabled(enabled);
        b->setChecked(checked);
    }
}

bool TfmSaveMulti::GetSelection(int id) const {
    const auto* b = findChild<QCheckBox*>(QStringLiteral("CheckBox%1").arg(id));
    // An id without a box reads as not selected; a ticked box counts even when disabled.
    return b && b->isChecked();
}
