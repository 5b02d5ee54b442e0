// The program as main assembles it, on the smallest screen its layout is made for
// (1366 x 768, the suite's offscreen screen): every enabled control of every page, tab and
// dialog can be reached, and a page opens at its left edge.
#include "acquisition/configplate.h"
#include "app/dbtest_util.h"
#include "app/records/examen.h"
#include "app/records/patient.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "app/shell/startup.h"
#include "devices/plate.h"
#include "devices/torvo15.h"
#include "model/inifile.h"
#include "model/settings.h"
#include "program/program.h"
#include "program_fixture.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

QRect GlobalRect(const QWidget* w) {
    return QRect(w->mapToGlobal(QPoint(0, 0)), w->size());
}

// Whether `w` is a control a user acts on (the outermost widget of a composite control).
bool IsControl(const QWidget* w) {
    if (w->objectName().startsWith(QLatin1String("qt_"))) return false;
    if (qobject_cast<const QScrollBar*>(w)) return false;
    return qobject_cast<const QAbstractButton*>(w) || qobject_cast<const QLineEdit*>(w) ||
           qobject_cast<const QComboBox*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
           qobject_cast<const QAbstractSlider*>(w) || qobject_cast<const QTextEdit*>(w) ||
           qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractItemView*>(w) ||
           qobject_cast<const QTabBar*>(w);
}

// Whether an ancestor of `w` below `window` is itself a control (`w` is then a part of it).
bool InsideControl(const QWidget* w, const QWidget* window) {
    for (const QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
        if (IsControl(p)) return true;
    return false;
}

QString Describe(const QWidget* w, const QWidget* window) {
    QString text;
    if (const auto* b = qobject_cast<const QAbstractButton*>(w))
        text = b->text();
    else if (const auto* e = qobject_cast<const QLineEdit*>(w))
        text = e->text();
    else if (const auto* c = qobject_cast<const QComboBox*>(w))
        text = c->currentText();
    QStringList path;
    for (const QWidget* p = w; p && p != window; p = p->parentWidget())
        if (!p->objectName().isEmpty() && !p->objectName().startsWith(QLatin1String("qt_")))
            path.prepend(p->objectName());
    return QStringLiteral("%1 %2 \"%3\" at %4,%5 %6x%7")
        .arg(QString::fromLatin1(w->metaObject()->className()), path.join(QLatin1Char('/')), text)
        .arg(GlobalRect(w).x())
        .arg(GlobalRect(w).y())
        .arg(w->width())
        .arg(w->height());
}

// Names of the controls looked at, so that a test can tell it saw what it means to check.
std::set<QString> visited;

// The controls of `window` that cannot be reached on the screen: outside it, or cut by their
// parents even after their scroll areas were scrolled to them.
QStringList UnreachableControls(QWidget* window) {
    const QRect screen = window->screen()->geometry();
    QStringList out;
    const QRect frame = window->frameGeometry();
    if (!screen.contains(frame))
        out << QStringLiteral("window %1 at %2,%3 %4x%5")
                   .arg(window->objectName())
                   .arg(frame.x())
                   .arg(frame.y())
                   .arg(frame.width())
                   .arg(frame.height());
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!IsControl(w) || !w->isVisible() || !w->isEnabled() || InsideControl(w, window)) continue;
        if (w->window() != window) continue;
        visited.insert(w->objectName().isEmpty() ? Describe(w, window) : w->objectName());
        // Scroll areas bring the control into view, innermost first.
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            if (auto* area = qobject_cast<QScrollArea*>(p);
                area && area->widget() && area->widget()->isAncestorOf(w)) {
                // The whole control, not only its text cursor (ensureWidgetVisible's choice).
                const QPoint centre = w->mapTo(area->widget(), w->rect().center());
                area->ensureVisible(centre.x(), centre.y(),
                                    std::min(w->width() / 2 + 1, area->viewport()->width() / 2),
                                    std::min(w->height() / 2 + 1, area->viewport()->height() / 2));
            }
        QRect clip = screen;
        for (QWidget* p = w->parentWidget(); p; p = p->parentWidget()) {
            clip &= GlobalRect(p);
            if (p == window) break;
        }
        const QRect r = GlobalRect(w);
        bool ok;
        if (r.width() <= clip.width() && r.height() <= clip.height())
            ok = !r.isEmpty() && clip.contains(r);
        else { // larger than what holds it: a good part of it must show
            const QRect seen = r & clip;
            ok = seen.width() >= std::min(r.width(), 40) && seen.height() >= std::min(r.height(), 40);
        }
        if (!ok)
            out << Describe(w, window) + QStringLiteral(" (seen within %1,%2 %3x%4)")
                                             .arg(clip.x())
                                             .arg(clip.y())
                                             .arg(clip.width())
                                             .arg(clip.height());
    }
    return out;
}

// Collects the unreachable controls of `window` on each tab of its tab widgets, in turn.
void VisitTabs(QWidget* window, const QString& where, std::map<QString, QString>& found,
               std::set<QTabWidget*>& seen) {
    for (const QString& c : UnreachableControls(window))
        found.emplace(c, where);
    for (QTabWidget* tabs : window->findChildren<QTabWidget*>()) {
        if (!tabs->isVisible() || tabs->window() != window || seen.count(tabs)) continue;
        seen.insert(tabs);
        const int keep = tabs->currentIndex();
        for (int i = 0; i < tabs->count(); ++i) {
            if (i == keep || !tabs->isTabVisible(i) || !tabs->isTabEnabled(i)) continue;
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            VisitTabs(window, where + QStringLiteral(" > ") + tabs->tabText(i), found, seen);
        }
        tabs->setCurrentIndex(keep);
        QApplication::processEvents();
    }
}

std::map<QString, QString> Visit(QWidget* window, const QString& where) {
    std::map<QString, QString> found;
    std::set<QTabWidget*> seen;
    VisitTabs(window, where, found, seen);
    return found;
}

QString Report(const std::map<QString, QString>& found) {
    QStringList lines;
    for (const auto& [control, where] : found)
        lines << where + QStringLiteral(": ") + control;
    return lines.join(QLatin1Char('\n'));
}

struct PlatformCase {
    const char* name;
    int carte, matrice;
};

class SmallScreen : public ::testing::TestWithParam<PlatformCase>, protected TProgramFolder {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(Open(GetParam().carte, GetParam().matrice));
        // Any modal window that shows while the test drives the program is looked at and closed.
        modalWatch.setInterval(20);
        QObject::connect(&modalWatch, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || !w->isVisible() || inModal) return;
            inModal = true;
            QApplication::processEvents();
            for (const auto& [control, where] :
                 Visit(w, QStringLiteral("modal ") + w->objectName() + ' ' + w->windowTitle()))
                found.emplace(control, where);
            modalsSeen << w->windowTitle();
            if (auto* d = qobject_cast<QDialog*>(w))
                d->reject();
            else
                w->close();
            inModal = false;
        });
    }
    void TearDown() override {
        modalWatch.stop();
        Close();
    }

    // The program up to its main window, maximised on the screen, with a patient.
    void Start() {
        ASSERT_NO_FATAL_FAILURE(LogIn());
        main = fmVantriMain;
        modalWatch.start();
        st->ShowMain();
        QApplication::processEvents();
        AddPatient("LEGRAND", "Paul");
    }

    QScrollArea* PagesScroller() const {
        return main->findChild<QScrollArea*>(QStringLiteral("PagesScroller"));
    }

    TfmVantriMain* main = nullptr;
    QTimer modalWatch;
    bool inModal = false;
    std::map<QString, QString> found;
    QStringList modalsSeen;
};

TEST_P(SmallScreen, EveryEnabledControlOfThePagesAndDialogsCanBeReached) {
    visited.clear();
    Start();
    ASSERT_EQ(main->screen()->geometry().size(), QSize(1366, 768));
    for (bool expert : {true, false}) {
        modeExpert = expert;
        for (int k = 0; k < TfmVantriMain::kPageCount; ++k) {
            main->ChargePageControl(k);
            QApplication::processEvents();
            for (const auto& [control, where] :
                 Visit(main, QStringLiteral("page %1 (%2)").arg(k).arg(expert ? "expert" : "simple")))
                found.emplace(control, where);
        }
    }
    main->ChargePageControl(0);

    // The dialogs the start-up made, shown one after the other.
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* d = qobject_cast<QDialog*>(w);
        if (!d || d->isVisible()) continue;
        QPointer<QDialog> guard(d);
        d->show();
        QApplication::processEvents();
        if (!guard) continue;
        for (const auto& [control, where] : Visit(d, QStringLiteral("dialog ") + d->objectName()))
            found.emplace(control, where);
        if (guard) d->hide();
    }

    // The dialogs of the menus, each looked at while it shows.
    for (QAction* top : main->menuBar()->actions()) {
        if (!top->menu() || !top->isVisible()) continue;
        QList<QAction*> entries;
        for (QAction* a : top->menu()->actions()) {
            if (a->menu())
                entries << a->menu()->actions();
            else
                entries << a;
        }
        for (QAction* a : entries) {
            if (a->isSeparator() || !a->isEnabled() || a->objectName() == QLatin1String("mnuQuit")) continue;
            const QWidgetList before = QApplication::topLevelWidgets();
            a->trigger();
            QApplication::processEvents();
            for (QWidget* w : QApplication::topLevelWidgets()) {
                if (before.contains(w) || !w->isVisible()) continue;
                for (const auto& [control, where] : Visit(w, QStringLiteral("window ") + w->objectName()))
                    found.emplace(control, where);
                w->close();
            }
        }
    }
    // What was looked at: the pages' and the dialogs' controls, the menus' dialogs.
    EXPECT_GT(visited.size(), 200u);
    for (const char* name : {"B_New", "B_Test", "PercentRisk", "cbCompress", "B_Init", "dbgMesure", "btnOk"})
        EXPECT_TRUE(visited.count(name)) << name;
    if (QString(GetParam().name) == "Treadmill") {
        EXPECT_TRUE(visited.count("cbPlateSolo"));
    }
    for (const char* title : {"Options de configuration", "Assistant pour l'importation", "Droits d'accès"})
        EXPECT_TRUE(modalsSeen.contains(QString::fromUtf8(title)))
            << title << " in " << modalsSeen.join(", ").toStdString();
    EXPECT_TRUE(found.empty()) << GetParam().name << ": " << found.size() << " controls cannot be reached\n"
                               << Report(found).toStdString();
}

// A page opens at its left edge and its top, whatever the page before it showed.
TEST_P(SmallScreen, PagesOpenAtTheirLeftEdge) {
    Start();
    modeExpert = true;
    QScrollArea* scroller = PagesScroller();
    ASSERT_NE(scroller, nullptr);
    for (int from = 0; from < TfmVantriMain::kPageCount; ++from)
        for (int to = 0; to < TfmVantriMain::kPageCount; ++to) {
            main->ChargePageControl(from);
            QApplication::processEvents();
            scroller->horizontalScrollBar()->setValue(scroller->horizontalScrollBar()->maximum());
            scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
            main->ChargePageControl(to);
            QApplication::processEvents();
            EXPECT_EQ(scroller->horizontalScrollBar()->value(), 0) << from << " -> " << to;
            EXPECT_EQ(scroller->verticalScrollBar()->value(), 0) << from << " -> " << to;
        }
    // A new patient validated on the patient page chains into the examination page, which
    // opens at its left edge with its buttons in view.
    main->ChargePageControl(kPagePatient);
    scroller->horizontalScrollBar()->setValue(scroller->horizontalScrollBar()->maximum());
    ShellHooks.NewPatient();
    QTest::keyClicks(fmPatient->T_Nom, "DURAND");
    QTest::keyClicks(fmPatient->T_Prenom, "Jean");
    fmPatient->T_BirthDT->setCursorPosition(0);
    QTest::keyClicks(fmPatient->T_BirthDT, "05031961");
    QTest::mouseClick(fmPatient->B_OK, Qt::LeftButton);
    QApplication::processEvents();
    ASSERT_EQ(main->Page(kPageExamen), main->Pages->currentWidget());
    EXPECT_EQ(scroller->horizontalScrollBar()->value(), 0);
    const QRect viewport(scroller->viewport()->mapToGlobal(QPoint(0, 0)), scroller->viewport()->size());
    for (QAbstractButton* b : main->Page(kPageExamen)->findChildren<QAbstractButton*>()) {
        if (b->isVisible() && b->isEnabled() && !b->objectName().startsWith(QLatin1String("qt_"))) {
            EXPECT_TRUE(viewport.contains(GlobalRect(b))) << b->objectName().toStdString();
        }
    }
    if (ShellHooks.EditInProgress()) QTest::mouseClick(fmExamen->B_OK, Qt::LeftButton);

    // No page needs to scroll sideways on this screen.
    for (int k = 0; k < TfmVantriMain::kPageCount; ++k) {
        main->ChargePageControl(k);
        QApplication::processEvents();
        EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0) << "page " << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Platforms, SmallScreen,
                         ::testing::Values(PlatformCase{"Plate", CARTE_TORVO15, 1},
                                           PlatformCase{"Walkway", CARTE_MARVEX, 1},
                                           PlatformCase{"Treadmill", CARTE_MARVEX, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
