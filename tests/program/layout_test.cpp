// The program as main assembles it, on the smallest screen its layout is made for
// (1366 x 768, the suite's offscreen screen): every enabled control of every page, tab and
// dialog can be reached, a page opens at its left edge, and the analysis window shows each of
// its pages whole for every kind of measurement.
#include "acquisition/acq_fixture.h"
#include "acquisition/acqui.h"
#include "acquisition/configplate.h"
#include "acquisition/paramacq.h"
#include "acquisition/typechoice.h"
#include "analyses/anazone.h"
#include "analyses/realsize.h"
#include "analysis/analyse.h"
#include "app/dbtest_util.h"
#include "app/options/options.h"
#include "app/records/examen.h"
#include "app/records/loadmesure.h"
#include "app/records/patient.h"
#include "app/shell/formwiring.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "app/shell/startup.h"
#include "compare/comparepage.h"
#include "compare/datacomp.h"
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
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QElapsedTimer>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtCharts/QChartView>
#include <QtCharts/QPieSeries>
#include <gtest/gtest.h>

#include <cmath>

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

// The text a button shows, its mnemonic marks taken out.
QString ShownText(QString text) {
    text.replace(QLatin1String("&&"), QString(QChar(1)));
    text.remove(QLatin1Char('&'));
    text.replace(QChar(1), QLatin1Char('&'));
    return text;
}

// Why the text of `w` does not show whole in the room it has, or an empty string: a label or a
// check box narrower than its text, a button, a combo box or a field whose text is wider than
// the place the style gives it, a tab whose caption is shortened.
QString TextCut(QWidget* w) {
    const QFontMetrics fm = w->fontMetrics();
    if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->text().isEmpty() || !l->pixmap().isNull()) return {};
        if (l->wordWrap()) {
            if (l->height() < l->heightForWidth(l->width()))
                return QStringLiteral("wrapped text higher than its label");
            return {};
        }
        const QSize need = l->minimumSizeHint();
        if (l->width() < need.width())
            return QStringLiteral("text %1 px wide in a %2 px label").arg(need.width()).arg(l->width());
        if (l->height() < fm.height())
            return QStringLiteral("text %1 px high in a %2 px label").arg(fm.height()).arg(l->height());
        return {};
    }
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w) || qobject_cast<QToolButton*>(w)) {
        const auto* b = static_cast<QAbstractButton*>(w);
        if (b->text().isEmpty() && b->icon().isNull()) return {};
        if (b->width() < b->sizeHint().width())
            return QStringLiteral("needs %1 px, has %2").arg(b->sizeHint().width()).arg(b->width());
        return {};
    }
    if (auto* b = qobject_cast<QPushButton*>(w)) {
        if (b->text().isEmpty()) return {};
        QStyleOptionButton opt;
        opt.initFrom(b);
        opt.text = b->text();
        opt.icon = b->icon();
        opt.iconSize = b->iconSize();
        const QRect room = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, b);
        int need = fm.horizontalAdvance(ShownText(b->text()));
        if (!b->icon().isNull()) need += b->iconSize().width() + 4;
        if (b->menu()) need += b->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &opt, b);
        if (room.width() < need)
            return QStringLiteral("text %1 px wide in %2 px").arg(need).arg(room.width());
        return {};
    }
    if (auto* c = qobject_cast<QComboBox*>(w)) {
        if (c->currentText().isEmpty()) return {};
        QStyleOptionComboBox opt;
        opt.initFrom(c);
        opt.editable = c->isEditable();
        opt.currentText = c->currentText();
        const QRect room =
            c->style()->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, c);
        const int need = fm.horizontalAdvance(c->currentText());
        if (room.width() < need)
            return QStringLiteral("text %1 px wide in %2 px").arg(need).arg(room.width());
        return {};
    }
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        if (e->text().isEmpty() || e->echoMode() != QLineEdit::Normal) return {};
        const QMargins m = e->textMargins();
        const int frame =
            e->hasFrame() ? e->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, e) : 0;
        const int room = e->width() - 2 * frame - m.left() - m.right() - 4; // the field's own side margins
        const int need = fm.horizontalAdvance(e->text());
        if (room < need) return QStringLiteral("text %1 px wide in %2 px").arg(need).arg(room);
        return {};
    }
    if (auto* t = qobject_cast<QTableWidget*>(w)) {
        // A cell's text wider than its column (the cell's own margins left), or a column past
        // the table's visible width.
        const int margin = 2 * (t->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, t) + 1);
        for (int c = 0; c < t->columnCount(); ++c) {
            if (t->isColumnHidden(c)) continue;
            if (t->columnViewportPosition(c) + t->columnWidth(c) > t->viewport()->width())
                return QStringLiteral("column %1 past the table's visible width").arg(c);
            for (int r = 0; r < t->rowCount(); ++r) {
                const QTableWidgetItem* item = t->item(r, c);
                if (!item || item->text().isEmpty() || t->isRowHidden(r)) continue;
                // (an item without a font of its own is drawn in the table's)
                const QFontMetrics fm(item->data(Qt::FontRole).isValid() ? item->font() : t->font());
                const int need = fm.horizontalAdvance(item->text()) + margin;
                if (need > t->columnWidth(c))
                    return QStringLiteral("cell \"%1\" %2 px wide in a %3 px column")
                        .arg(item->text())
                        .arg(need)
                        .arg(t->columnWidth(c));
            }
        }
        return {};
    }
    if (auto* t = qobject_cast<QTabBar*>(w)) {
        const int space = t->style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, t);
        for (int i = 0; i < t->count(); ++i)
            if (t->isTabVisible(i) &&
                t->tabRect(i).width() < fm.horizontalAdvance(ShownText(t->tabText(i))) + space)
                return QStringLiteral("tab \"%1\" shortened").arg(t->tabText(i));
        return {};
    }
    return {};
}

// The contrast of two colours as the accessibility guidelines count it: 1 (none) to 21.
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto lin = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * lin(c.redF()) + 0.7152 * lin(c.greenF()) + 0.0722 * lin(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// The numbers written inside the segments of a chart's donuts that do not stand out from their
// segment's colour.
QStringList UnreadableSegmentLabels(QChartView* view) {
    QStringList out;
    if (!view->chart()) return out;
    for (QAbstractSeries* s : view->chart()->series())
        if (auto* pie = qobject_cast<QPieSeries*>(s))
            for (QPieSlice* slice : pie->slices())
                if (slice->isLabelVisible() && slice->labelPosition() != QPieSlice::LabelOutside &&
                    Contrast(slice->labelColor(), slice->color()) < 4.5)
                    out << QStringLiteral("%1: \"%2\" in %3 on %4")
                               .arg(view->objectName(), slice->label(), slice->labelColor().name(),
                                    slice->color().name());
    return out;
}

// What of the page `page` of `window` does not show whole: the page larger than the pages'
// scroller (a scroll bar), a scroll area of the page that scrolls sideways, a widget
// past the window's right edge or its bottom or cut by what holds it, a text cut (TextCut), a
// donut's number dark on a dark segment or light on a light one. Parts
// of controls and the contents of the page's own scroll areas are judged by their holder.
QStringList CutParts(QWidget* page, QWidget* window, QScrollArea* scroller) {
    QStringList out;
    if (scroller->horizontalScrollBar()->maximum() > 0)
        out << QStringLiteral("the page needs a horizontal scroll bar (%1 px more)")
                   .arg(scroller->horizontalScrollBar()->maximum());
    if (scroller->verticalScrollBar()->maximum() > 0)
        out << QStringLiteral("the page needs a vertical scroll bar (%1 px more)")
                   .arg(scroller->verticalScrollBar()->maximum());
    const QRect edge = GlobalRect(window);
    QList<QWidget*> all = page->findChildren<QWidget*>();
    all.prepend(page);
    for (QWidget* w : all) {
        if (!w->isVisible() || w->window() != window || w->objectName().startsWith(QLatin1String("qt_")))
            continue;
        if (qobject_cast<QScrollBar*>(w) || InsideControl(w, window)) continue;
        bool scrolled = false; // inside a scroll area of the page (a chart's scene, a table's cells)
        for (QWidget* p = w->parentWidget(); p && p != page; p = p->parentWidget())
            if (qobject_cast<QAbstractScrollArea*>(p)) scrolled = true;
        if (scrolled) continue;
        const QRect r = GlobalRect(w);
        if (r.isEmpty()) continue; // nothing to see (a group whose buttons are all hidden)
        QRect clip = edge;
        for (QWidget* p = w->parentWidget(); p && p != window; p = p->parentWidget())
            clip &= GlobalRect(p);
        if (r.right() > edge.right())
            out << Describe(w, window) +
                       QStringLiteral(" past the window's right edge at %1").arg(edge.right());
        else if (r.bottom() > edge.bottom())
            out << Describe(w, window) + QStringLiteral(" past the window's bottom at %1").arg(edge.bottom());
        else if (!clip.contains(r))
            out << Describe(w, window) + QStringLiteral(" cut by what holds it (seen within %1,%2 %3x%4)")
                                             .arg(clip.x())
                                             .arg(clip.y())
                                             .arg(clip.width())
                                             .arg(clip.height());
        if (auto* area = qobject_cast<QAbstractScrollArea*>(w);
            area && area->horizontalScrollBar()->isVisible())
            out << Describe(w, window) + QStringLiteral(" needs a horizontal scroll bar");
        if (auto* chart = qobject_cast<QChartView*>(w))
            for (const QString& label : UnreadableSegmentLabels(chart))
                out << QStringLiteral("segment label hard to read, ") + label;
        if (const QString cut = TextCut(w); !cut.isEmpty()) {
            QString text = Describe(w, window);
            if (auto* l = qobject_cast<QLabel*>(w)) text += QStringLiteral(" \"%1\"").arg(l->text());
            out << text + QStringLiteral(": ") + cut;
        }
    }
    return out;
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
            CloseModalWindow(w);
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
    NewRecordPatient();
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
    if (ShellEditInProgress()) QTest::mouseClick(fmExamen->B_OK, Qt::LeftButton);

    // No page needs to scroll sideways on this screen.
    for (int k = 0; k < TfmVantriMain::kPageCount; ++k) {
        main->ChargePageControl(k);
        QApplication::processEvents();
        EXPECT_EQ(scroller->horizontalScrollBar()->maximum(), 0) << "page " << k;
    }
}

// Each kind of measurement the platform records, opened in the analysis window as the browser
// opens it: every page of the window (each tab, each running view, in expert and in simple
// mode) shows whole with the toolkit's and a desktop's usual font: no scroll bar, nothing past
// the window's edges or cut by what holds it, no text cut, the numbers of the donuts readable.
TEST_P(SmallScreen, EveryAnalysisPageShowsWhole) {
    Start();
    modalWatch.stop();
    ASSERT_EQ(main->screen()->geometry().size(), QSize(1366, 768));
    // The analysis window's and the capture's messages, answered and kept.
    QStringList boxes;
    QTimer answer;
    answer.setInterval(20);
    QObject::connect(&answer, &QTimer::timeout, [&boxes] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                boxes << box->text();
                box->done(QMessageBox::Ok);
            }
    });
    answer.start();
    fmAcqui->Prompt = [](const QString&, TPromptKind, std::function<void(bool)> reply) {
        QTimer::singleShot(0, fmAcqui, [reply] { reply(true); });
    };
    // The dynamic screen shows the CPEI of each foot (the options' "Afficher le CPEI").
    ASSERT_TRUE(fmOptions);
    if (!fmOptions->Cpei->isChecked()) fmOptions->Cpei->click();
    modeExpert = true;
    std::vector<std::pair<QVariant, QString>> recorded;
    const QString platform = QString::fromLatin1(GetParam().name);
    if (platform == QLatin1String("Plate")) {
        recorded.push_back({Record(&TfmType::B_Stat), QStringLiteral("statique")});
        recorded.push_back({Record(&TfmType::B_Dyn), QStringLiteral("dynamique")});
        recorded.push_back({Record(&TfmType::B_Posturo), QStringLiteral("posture")});
    } else {
        recorded.push_back({Record(&TfmType::B_Dyn), platform == QLatin1String("Walkway")
                                                         ? QStringLiteral("piste")
                                                         : QStringLiteral("tapis")});
    }
    ASSERT_FALSE(HasFailure());

    QScrollArea* scroller = PagesScroller();
    std::map<QString, QString> cut;
    int pages = 0;
    const auto look = [&](const QString& where) {
        QApplication::processEvents();
        ++pages;
        for (const QString& c : CutParts(fmAnalyse, main, scroller))
            cut.emplace(c, where);
    };
    // The toolkit's own default font and a desktop's usual one, a size larger; the default one
    // back at the end, whatever stops the test.
    struct TKeepFont {
        QFont font = QApplication::font();
        ~TKeepFont() { QApplication::setFont(font); }
    } keep;
    for (const QFont& font : {keep.font, QFont(QStringLiteral("DejaVu Sans"), 10)}) {
        QApplication::setFont(font);
        const QString typeface = QStringLiteral("%1 %2").arg(QFontInfo(font).family()).arg(font.pointSize());
        for (bool expert : {true, false}) {
            modeExpert = expert;
            if (OptionsWiring.ApplyExpertLayout) OptionsWiring.ApplyExpertLayout(expert);
            for (const auto& [key, kind] : recorded) {
                ASSERT_TRUE(F_Data->tMes->Locate(QStringLiteral("PK_MES"), key));
                ASSERT_TRUE(fmLoad->ChangeMesure(true));
                main->ChargePageControl(kPageAnalyse);
                QApplication::processEvents();
                ASSERT_EQ(fmAnalyse->LoadedKey, key);
                const QString mode = expert ? QStringLiteral("expert") : QStringLiteral("simple");
                std::vector<QToolButton*> views = {nullptr};
                if (fmAnalyse->tbRunning->isVisible()) views = {fmAnalyse->B_RunTapis, fmAnalyse->B_RunPiste};
                for (QToolButton* view : views) {
                    QString where = QStringLiteral("%1, %2 (%3)").arg(typeface, kind, mode);
                    if (view) {
                        if (!view->isEnabled()) continue;
                        view->click();
                        where += QStringLiteral(" ") + view->text();
                    }
                    QTabWidget* tabs = fmAnalyse->pcAnalyse;
                    for (int i = 0; i < tabs->count(); ++i) {
                        if (!tabs->isTabEnabled(i) || (!tabs->isTabVisible(i) && i != 0)) continue;
                        tabs->setCurrentIndex(i);
                        look(where + QStringLiteral(" > ") + tabs->tabText(i));
                        // Each analysis of the zone tab.
                        if (tabs->widget(i) == fmAnalyse->TS_ZONE && fmAnaZone)
                            for (QToolButton* b : {fmAnaZone->B_2zones, fmAnaZone->B_7zones,
                                                   fmAnaZone->B_10zones, fmAnaZone->B_12zones}) {
                                if (!b->isVisible() || !b->isEnabled()) continue;
                                b->click();
                                look(where + QStringLiteral(" > ") + tabs->tabText(i) + QStringLiteral(" ") +
                                     b->text());
                            }
                    }
                    tabs->setCurrentIndex(0);
                    QApplication::processEvents();
                }
            }
        }
    }
    // Every kind shown, on its analysis page and its tabs.
    EXPECT_GE(pages, platform == QLatin1String("Plate") ? 12 : 6);
    EXPECT_TRUE(cut.empty()) << GetParam().name << ": " << cut.size() << " parts not whole\n"
                             << Report(cut).toStdString();
    answer.stop();
}

// The comparison page with two measurements of a kind side by side, on each of its tabs: whole
// on the small screen, as the analysis pages are.
TEST_P(SmallScreen, TheComparisonPageShowsWhole) {
    Start();
    modalWatch.stop();
    fmAcqui->Prompt = [](const QString&, TPromptKind, std::function<void(bool)> reply) {
        QTimer::singleShot(0, fmAcqui, [reply] { reply(true); });
    };
    acqtest::MessageCatcher boxes;
    modeExpert = true;
    const QString platform = QString::fromLatin1(GetParam().name);
    QPushButton* TfmType::*kind = platform == QLatin1String("Plate") ? &TfmType::B_Stat : &TfmType::B_Dyn;
    const QVariant first = Record(kind), second = Record(kind);
    ASSERT_FALSE(HasFailure());
    ASSERT_TRUE(F_Data->tMes->Locate(QStringLiteral("PK_MES"), first));
    ASSERT_TRUE(fmLoad->ChangeMesure(true));
    main->ChargePageControl(kPageCompare);
    QApplication::processEvents();
    ASSERT_TRUE(fmCompare && fmCompare->B_Load->isEnabled());
    WhenModal<TfmLoad>([second](TfmLoad* d) {
        ASSERT_TRUE(F_Data->tMes->Locate("PK_MES", second));
        d->accept();
    });
    fmCompare->B_Load->click();
    QApplication::processEvents();
    ASSERT_EQ(fmCompare->Children().size(), 2u);
    std::map<QString, QString> cut;
    QTabWidget* tabs = fmCompare->pcCompare;
    for (int i = 0; i < tabs->count(); ++i) {
        if (!tabs->isTabEnabled(i) || !tabs->isTabVisible(i)) continue;
        tabs->setCurrentIndex(i);
        QApplication::processEvents();
        for (const QString& c : CutParts(fmCompare, main, PagesScroller()))
            cut.emplace(c, QStringLiteral("comparaison > ") + tabs->tabText(i));
    }
    tabs->setCurrentIndex(0);
    // The texts of a window the page or the analysis window opens, whole; its values legible.
    const auto lookAt = [&cut](QWidget* d, const QString& where) {
        QApplication::processEvents();
        for (QWidget* w : d->findChildren<QWidget*>()) {
            if (!w->isVisible()) continue;
            if (const QString c = TextCut(w); !c.isEmpty())
                cut.emplace(Describe(w, d) + QStringLiteral(": ") + c, where);
            if (auto* grid = qobject_cast<QAbstractItemView*>(w); grid && !grid->isEnabled())
                cut.emplace(Describe(w, d) + QStringLiteral(": values greyed as disabled"), where);
        }
    };
    WhenModal<TfmDataComp>([&lookAt](TfmDataComp* d) { lookAt(d, QStringLiteral("données numériques")); });
    fmCompare->B_DataComp->click();
    QApplication::processEvents();
    main->ChargePageControl(kPageAnalyse);
    QApplication::processEvents();
    ASSERT_TRUE(fmAnalyse->popPrintReal->isEnabled());
    WhenModal<TfmRealSize>([&lookAt](TfmRealSize* d) { lookAt(d, QStringLiteral("taille réelle")); });
    fmAnalyse->popPrintReal->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(cut.empty()) << GetParam().name << ": " << cut.size() << " parts not whole\n"
                             << Report(cut).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Platforms, SmallScreen,
                         ::testing::Values(PlatformCase{"Plate", CARTE_TORVO15, 1},
                                           PlatformCase{"Walkway", CARTE_MARVEX, 1},
                                           PlatformCase{"Treadmill", CARTE_MARVEX, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
