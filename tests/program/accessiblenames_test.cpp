// What a screen reader reads of the program, in French and in English: the program started as
// main starts it on each kind of platform, with each kind of measurement it records, each page
// of the main window shown in expert and in simple mode (each tab of its tab widgets, the
// analysis page with each measurement and each running view), the dialogs the start-up made and
// those of the menus opened; the accessibility tree of each walked as a screen reader walks it.
// Every control a user acts on (edits, combo boxes, spin boxes, buttons, check boxes, sliders,
// lists and tables) has a name that says what it holds: not none, not a sign such as "?", not
// merely the title of the group box it stands in.
#include "acquisition/acqui.h"
#include "acquisition/paramacq.h"
#include "acquisition/typechoice.h"
#include "analyses/anamrvx.h"
#include "analysis/analyse.h"
#include "analysis/picturescreen.h"
#include "app/options/options.h"
#include "app/records/loadmesure.h"
#include "app/records/patient.h"
#include "app/shell/mainwindow.h"
#include "compare/comparepage.h"
#include "exchange/xlexp.h"
#include "program_fixture.h"

#include <QAccessible>
#include <QAccessibleInterface>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <set>
#include <vector>

namespace {

// The roles of the controls a user acts on.
bool ActedOn(QAccessible::Role role) {
    switch (role) {
    case QAccessible::EditableText:
    case QAccessible::ComboBox:
    case QAccessible::SpinBox:
    case QAccessible::PushButton:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::Slider:
    case QAccessible::Dial:
    case QAccessible::List:
    case QAccessible::Table:
    case QAccessible::Tree:
        return true;
    default:
        return false;
    }
}

// The title of the group box `w` stands in (the nearest), its mnemonic marks taken out.
QString GroupTitle(const QWidget* w) {
    for (const QWidget* p = w ? w->parentWidget() : nullptr; p; p = p->parentWidget())
        if (const auto* box = qobject_cast<const QGroupBox*>(p)) {
            QString title = box->title();
            return title.remove(QLatin1Char('&'));
        }
    return {};
}

// The name a screen reader reads for a control. A combo box publishes the item it shows as its
// name on this platform; what it is for comes through its label relation (the label whose
// buddy it is), or its own accessible name when it shows no item.
QString ReadName(QAccessibleInterface* control) {
    if (control->role() != QAccessible::ComboBox) return control->text(QAccessible::Name);
    for (const auto& [other, relation] : control->relations(QAccessible::Label))
        if (other && other->role() == QAccessible::StaticText) return other->text(QAccessible::Name);
    const auto* w = qobject_cast<const QWidget*>(control->object());
    return w ? w->accessibleName() : QString();
}

// Why `name` does not say what the control `w` holds; empty when it does.
QString Meaningless(const QString& name, const QWidget* w) {
    if (name.trimmed().isEmpty()) return QStringLiteral("no name");
    if (std::none_of(name.begin(), name.end(), [](QChar c) { return c.isLetter(); }))
        return QStringLiteral("named \"%1\"").arg(name);
    if (const QString group = GroupTitle(w);
        !group.isEmpty() && name == group && (!w || w->accessibleName() != name))
        return QStringLiteral("named after its group box \"%1\"").arg(group);
    return {};
}

// The object names of `w` and of the widgets that hold it, outermost first; a control without
// an object name by its tool tip or its place among its parent's children.
QString ControlPath(const QWidget* w) {
    QStringList path;
    for (const QWidget* p = w; p; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            path.prepend(p->objectName());
    if (w->objectName().isEmpty())
        path << (w->toolTip().isEmpty() && w->parentWidget()
                     ? QStringLiteral("#%1").arg(
                           w->parentWidget()->children().indexOf(const_cast<QWidget*>(w)))
                     : QStringLiteral("\"%1\"").arg(w->toolTip()));
    return path.join(QLatin1Char('/'));
}

// What the walks found: each control without a meaningful name (where it was seen and why), and
// the names read, by their control.
struct TNames {
    std::map<QString, QString> wrong;
    std::map<const QWidget*, QString> read;
    int controls = 0;
};

// Walks the accessibility tree below `node` as a screen reader does: every shown control a
// user acts on is read; the parts of a control are its own.
void Walk(QAccessibleInterface* node, const QString& where, TNames& names) {
    for (int i = 0; i < node->childCount(); ++i) {
        QAccessibleInterface* child = node->child(i);
        if (!child || child->state().invisible) continue;
        const auto* w = qobject_cast<const QWidget*>(child->object());
        if (w && w->isWindow()) continue; // a window of its own: walked when it shows
        if (!ActedOn(child->role())) {
            Walk(child, where, names);
            continue;
        }
        ++names.controls;
        const QString name = ReadName(child);
        if (w) names.read[w] = name;
        const QString control =
            w ? QStringLiteral("%1 %2").arg(QString::fromLatin1(w->metaObject()->className()), ControlPath(w))
              : QStringLiteral("role %1").arg(int(child->role()));
        if (const QString why = Meaningless(name, w); !why.isEmpty())
            names.wrong.emplace(control, where + QStringLiteral(": ") + why);
    }
}

// Walks `window`, then again with each other tab of its shown tab widgets in front.
void WalkTabs(QWidget* window, const QString& where, TNames& names, std::set<QTabWidget*>& seen) {
    QApplication::processEvents();
    if (QAccessibleInterface* root = QAccessible::queryAccessibleInterface(window)) Walk(root, where, names);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible() || tabs->window() != window || seen.count(tabs)) continue;
        seen.insert(tabs);
        const int keep = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == keep || !tabs->isTabVisible(i) || !tabs->isTabEnabled(i)) continue;
            tabs->setCurrentIndex(i);
            WalkTabs(window, where + QStringLiteral(" > ") + tabs->tabText(i), names, seen);
        }
        tabs->setCurrentIndex(keep);
        QApplication::processEvents();
    }
}

void WalkWindow(QWidget* window, const QString& where, TNames& names) {
    std::set<QTabWidget*> seen;
    WalkTabs(window, where, names, seen);
}

QString UnnamedReport(const std::map<QString, QString>& wrong) {
    QStringList lines;
    for (const auto& [control, where] : wrong)
        lines << where + QStringLiteral(" -- ") + control;
    return lines.join(QLatin1Char('\n'));
}

struct TNamesCase {
    const char* name;
    int language;       // [Main] Language: 5 French, 2 English
    int carte, matrice; // the simulated platform
    // What the patient page's name, sex, weight curve and town are read as.
    std::array<const char*, 4> patientNames;
};

class AccessibleNames : public ::testing::TestWithParam<TNamesCase>, protected TProgramFolder {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenInLanguage(GetParam().carte, GetParam().matrice, GetParam().language));
        // A modal window that shows while the test drives the program is walked, then closed.
        modalWatch_.setInterval(20);
        QObject::connect(&modalWatch_, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || inModal_) return;
            inModal_ = true;
            WalkWindow(w, QStringLiteral("window \"%1\"").arg(w->windowTitle()), names);
            modalsSeen << w->objectName();
            CloseModalWindow(w);
            inModal_ = false;
        });
    }
    void TearDown() override {
        modalWatch_.stop();
        if (OptionsWiring.ApplyExpertLayout) OptionsWiring.ApplyExpertLayout(true);
        Close();
    }

    // Each page of the main window, in expert and in simple mode, with each of `recorded` on the
    // analysis page (each running view of a running measurement).
    void WalkThePages(const std::vector<QVariant>& recorded) {
        TfmVantriMain* main = fmVantriMain;
        for (bool expert : {true, false}) {
            modeExpert = expert;
            if (OptionsWiring.ApplyExpertLayout) OptionsWiring.ApplyExpertLayout(expert);
            const QString mode = expert ? QStringLiteral("expert") : QStringLiteral("simple");
            for (const QVariant& key : recorded) {
                ASSERT_TRUE(F_Data->tMes->Locate(QStringLiteral("PK_MES"), key));
                ASSERT_TRUE(fmLoad->ChangeMesure(true));
                const QString kind = F_Data->tMes->AsString(QStringLiteral("TYPE"));
                for (int page = 0; page < TfmVantriMain::kPageCount; ++page) {
                    // The pages that do not show the measurement once.
                    if (key != recorded.front() && page != kPageAnalyse) continue;
                    main->ChargePageControl(page);
                    const QString where =
                        QStringLiteral("page %1 (%2, %3)").arg(main->ChangeCaption(page), mode, kind);
                    std::vector<QToolButton*> views = {nullptr};
                    if (page == kPageAnalyse && fmAnalyse->tbRunning->isVisible())
                        views = {fmAnalyse->B_RunTapis, fmAnalyse->B_RunPiste};
                    for (QToolButton* view : views) {
                        if (view && !view->isEnabled()) continue;
                        if (view) view->click();
                        WalkWindow(main, view ? where + QStringLiteral(" ") + view->text() : where, names);
                    }
                }
            }
        }
        modeExpert = true;
        if (OptionsWiring.ApplyExpertLayout) OptionsWiring.ApplyExpertLayout(true);
    }

    // Runs `open`, then walks each window it showed and closes it (a modal one is walked by the
    // watch of the modal windows).
    void WalkWhatOpens(const std::function<void()>& open) {
        const QWidgetList before = QApplication::topLevelWidgets();
        open();
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (before.contains(w) || !w->isVisible()) continue;
            WalkWindow(w, QStringLiteral("window \"%1\"").arg(w->windowTitle()), names);
            w->close();
        }
    }

    // The windows the analysis page opens on a click, with each of `recorded`: the full-screen
    // view of the picture, the 3-D view, the real-size print, the walkway's butterfly and mosaic.
    void WalkTheAnalysisWindows(const std::vector<QVariant>& recorded) {
        const auto shown = [](QAction* a) { return a->isVisible() && a->isEnabled(); };
        const std::function<void()> opens[] = {[] {
                                                   auto* screen = dynamic_cast<TPictureScreen*>(
                                                       fmAnalyse->ActiveScreen());
                                                   if (screen && screen->B_Zoom->isVisible())
                                                       screen->B_Zoom->click();
                                               },
                                               [shown] {
                                                   if (shown(fmAnalyse->pop3D)) fmAnalyse->pop3D->trigger();
                                               },
                                               [shown] {
                                                   if (shown(fmAnalyse->popPrintReal))
                                                       fmAnalyse->popPrintReal->trigger();
                                               },
                                               [] {
                                                   if (fmAnaMrvx && fmAnaMrvx->B_Butterfly->isVisible())
                                                       fmAnaMrvx->B_Butterfly->click();
                                               },
                                               [] {
                                                   if (fmAnaMrvx && fmAnaMrvx->B_Mosaique->isVisible())
                                                       fmAnaMrvx->B_Mosaique->click();
                                               }};
        for (const QVariant& key : recorded) {
            ASSERT_TRUE(F_Data->tMes->Locate(QStringLiteral("PK_MES"), key));
            ASSERT_TRUE(fmLoad->ChangeMesure(true));
            fmVantriMain->ChargePageControl(kPageAnalyse);
            QApplication::processEvents();
            for (const auto& open : opens)
                WalkWhatOpens(open);
        }
    }

    // The dialogs the start-up made, shown one after the other; then the windows of the menus,
    // each walked while it shows.
    void WalkTheDialogs() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* d = qobject_cast<QDialog*>(w);
            if (!d || d->isVisible()) continue;
            // Shown only by the export of a measurement's series, which sets its curves first.
            if (qobject_cast<TfmXLExp*>(d)) continue;
            QPointer<QDialog> guard(d);
            d->show();
            QApplication::processEvents();
            if (!guard) continue;
            WalkWindow(d, QStringLiteral("window \"%1\"").arg(d->windowTitle()), names);
            if (guard) d->hide();
        }
        for (QAction* top : fmVantriMain->menuBar()->actions()) {
            if (!top->menu() || !top->isVisible()) continue;
            QList<QAction*> entries;
            for (QAction* a : top->menu()->actions())
                if (a->menu())
                    entries << a->menu()->actions();
                else
                    entries << a;
            for (QAction* a : entries)
                if (!a->isSeparator() && a->isEnabled() && a->objectName() != QLatin1String("mnuQuit"))
                    WalkWhatOpens([a] { a->trigger(); });
        }
    }

    void StartWatchingModals() { modalWatch_.start(); }
    void StopWatchingModals() { modalWatch_.stop(); }

    TNames names;
    QStringList modalsSeen; // the object names of the modal windows walked

private:
    QTimer modalWatch_;
    bool inModal_ = false;
};

TEST_P(AccessibleNames, EveryControlOfThePagesAndDialogsSaysWhatItHolds) {
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    fmAcqui->Prompt = [](const QString&, TPromptKind, std::function<void(bool)> answer) {
        QTimer::singleShot(0, fmAcqui, [answer] { answer(true); });
    };
    AddPatient("LEGRAND", "Paul");
    modeExpert = true;
    // Each kind of measurement the platform records.
    const bool plate = GetParam().carte != CARTE_MARVEX;
    std::vector<QVariant> recorded;
    for (QPushButton* TfmType::*kind :
         plate ? std::vector{&TfmType::B_Stat, &TfmType::B_Dyn, &TfmType::B_Posturo}
               : std::vector{&TfmType::B_Dyn})
        recorded.push_back(Record(kind));
    ASSERT_FALSE(HasFailure());
    StartWatchingModals();

    ASSERT_NO_FATAL_FAILURE(WalkThePages(recorded));
    ASSERT_NO_FATAL_FAILURE(WalkTheAnalysisWindows(recorded));
    // The export of the measurement's series, as the image's menu opens it (with the curves of
    // the measurement shown), where the measurement has series.
    fmVantriMain->ChargePageControl(kPageAnalyse);
    const bool series = fmAnalyse->popExportClip->isVisible() && fmAnalyse->popExportClip->isEnabled();
    if (series) fmAnalyse->popExportClip->trigger();
    QApplication::processEvents();
    fmVantriMain->ChargePageControl(kPagePatient);
    WalkTheDialogs();
    StopWatchingModals();

    // The walks read the pages' and the dialogs' controls, the names of those below among them.
    EXPECT_GT(names.controls, 500);
    for (const char* dialog : {"fmOptions", "fmLogin", "fmExport", "fmImport"})
        EXPECT_TRUE(modalsSeen.contains(QLatin1String(dialog))) << dialog;
    EXPECT_EQ(modalsSeen.contains(QStringLiteral("fmXLExp")), series);
    const std::pair<QWidget*, const char*> patient[] = {{fmPatient->T_Nom, GetParam().patientNames[0]},
                                                        {fmPatient->T_Sex, GetParam().patientNames[1]},
                                                        {fmPatient->B_Poids, GetParam().patientNames[2]},
                                                        {fmPatient->T_Ville, GetParam().patientNames[3]}};
    for (const auto& [control, expected] : patient) {
        const auto read = names.read.find(control);
        EXPECT_EQ(read == names.read.end() ? "(not read)" : read->second.toStdString(), expected);
    }
    EXPECT_TRUE(names.wrong.empty()) << GetParam().name << ": " << names.wrong.size()
                                     << " controls without a meaningful name\n"
                                     << UnnamedReport(names.wrong).toStdString();
}

constexpr std::array<const char*, 4> kFrench = {"Nom", "Sexe", "Courbe de poids", "Ville"};
constexpr std::array<const char*, 4> kEnglish = {"Last name", "Sex", "Weight curve", "Town"};

INSTANTIATE_TEST_SUITE_P(LanguagesAndPlatforms, AccessibleNames,
                         ::testing::Values(TNamesCase{"FrenchPlate", 5, CARTE_TORVO15, 1, kFrench},
                                           TNamesCase{"EnglishPlate", 2, CARTE_TORVO15, 1, kEnglish},
                                           TNamesCase{"FrenchWalkway", 5, CARTE_MARVEX, 1, kFrench},
                                           TNamesCase{"EnglishWalkway", 2, CARTE_MARVEX, 1, kEnglish},
                                           TNamesCase{"FrenchTreadmill", 5, CARTE_MARVEX, 2, kFrench},
                                           TNamesCase{"EnglishTreadmill", 2, CARTE_MARVEX, 2, kEnglish}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
