/*
 * Lays out the practice's record sheets as A4 reports and prints them. A builder opens a TSheet,
 * which takes hold of the print module and prepares frame and title, then asks for detail bands
 * page by page and places named items down them with a running y; the finished report is returned
 * as a copy. The printing functions hand such a builder to PrintSheet, which runs it at once,
 * passes the result to DoPrint and shows a standard exception in a message box.
 */
#include "reports/sheets.h"

#include "app/db/database.h"
#include "model/rounding.h"
#include "model/settings.h"
#include "reports/reportrender.h"
#include "reports/texts.h"
#include "results/balance.h"

#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPixmap>
#include <QWidget>
#include <memory>

namespace {

// An invalid date, such as a birth date left empty, becomes a blank field.
QString SheetDate(const QDate& d) {
    return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// One fill of a record sheet: the print module and its lock for the fill's duration, and the
// A4 report in the compact frame with the logo and the print date.
struct TSheet {
    // The order of these members matters: `own` must exist before Module may fill it, `fill` works
    // on `print`, and `w` is measured on `r`. They are destroyed in reverse, so the fill ends
    // before a module held by `own` goes.
    std::unique_ptr<TF_Print> own;
    TF_Print& print;
    TReportFill fill;
    TReport r;
    double w;

    // Uses the shared F_Print when there is one; otherwise it creates a module that belongs to
    // this sheet and lives as long as it does.
    static TF_Print& Module(std::unique_ptr<TF_Print>& own) {
        if (F_Print) return *F_Print;
        own = std::make_unique<TF_Print>();
        return *own;
    }
    // The width comes from page 0 and the builders reuse it on later pages. The title height must
    // be set here, before Page(0) is called, because Page subtracts it from the first band.
    TSheet(const QString& name, const QString& title, const TReportData& data, const TReportOptions& options,
           QPageLayout::Orientation o = QPageLayout::Portrait, bool patientStrip = false)
        : print(Module(own)), fill(print), r(name, QPageSize::A4, o, 0), w(r.ContentSize(0).width()) {
        BuildCompactFrame(r, data, patientStrip);
        SetLogoAndDate(r, options.logo, options.showDate);
        r.title.name = QStringLiteral("title");
        r.title.height = 34;
        r.title.Add(TextItem("ppTitre", {0, 0, w, 30}, title, 16, true, Qt::AlignCenter));
    }
    // Detail band of page `i`, sized to the room left under the header, title and footer.
    TReportBand& Page(int i) {
        // The title stands on page 0 alone, so with equal content sizes a later page offers 34
        // more. The list builders test their page breaks against this height, so they must take a
        // page through here before placing rows on it.
        TReportBand& d = r.Detail(i);
        d.height =
            r.ContentSize(i).height() - kCompactHeaderHeight - kFooterHeight - (i == 0 ? r.title.height : 0);
        return d;
    }
};

// A label and its value on one line.
void SheetField(TReportBand& d, const QString& name, double x, double y, double labelW, double valueW,
                const QString& label, const QString& value) {
    // The label is named after the value with an `l` in front, which leaves the plain name to the
    // value; BuildBalance looks values up by it.
    d.Add(TextItem("l" + name, {x, y, labelW, 18}, label, 10, true));
    d.Add(TextItem(name, {x + labelW, y, valueW, 18}, value));
}

} // namespace

// --- Patient sheet ----------------------------------------------------------------------------

TReport BuildFichePatient(const TPatientSheet& s, const TReportData& data, const TReportOptions& options) {
    TSheet sheet(QStringLiteral("ppFichePatient"), TF_Print2Tx::tr("Fiche patient"), data, options);
    TReportBand& d = sheet.Page(0);
    const double w = sheet.w;
    const double half = w / 2;
    double y = 8;
    // `y` is captured by reference, so two calls with no step between them share a line, one at x
    // 0 and one at `half`. Label and value together take half - 10, which keeps the columns 10
    // apart. Steps of 34 instead of 22 separate the blocks.
    auto row = [&](const char* name, const QString& label, const QString& value, double x = 0) {
        SheetField(d, QString::fromLatin1(name), x, y, 130, half - 140, label, value);
    };
    row("ppFPNom", TF_Print2Tx::tr("Nom :"), s.nom);
    row("ppFPPrenom", TF_Print2Tx::tr("Prénom :"), s.prenom, half);
    y += 22;
    row("ppFPDateNais", TF_Print2Tx::tr("Né(e) le :"), s.dateNais);
    row("ppFPLieuNais", TF_Print2Tx::tr("à :"), s.lieuNais, half);
    y += 22;
    row("ppFPSexe", TF_Print2Tx::tr("Sexe :"), s.sexe);
    row("ppFPProfession", TF_Print2Tx::tr("Profession :"), s.profession, half);
    y += 34;
    row("ppFPAdresse", TF_Print2Tx::tr("Adresse :"), s.adresse);
    y += 22;
    row("ppFPCPostal", TF_Print2Tx::tr("Code postal :"), s.cpostal);
    row("ppFPVille", TF_Print2Tx::tr("Ville :"), s.ville, half);
    y += 22;
    row("ppFPTelPerso", TF_Print2Tx::tr("Tél. personnel :"), s.telPerso);
    row("ppFPTelProf", TF_Print2Tx::tr("Tél. bureau :"), s.telProf, half);
    y += 22;
    row("ppFPMobile", TF_Print2Tx::tr("Portable :"), s.mobile);
    row("ppFPMail", TF_Print2Tx::tr("E-mail :"), s.mail, half);
    y += 34;
    row("ppFPTaille", TF_Print2Tx::tr("Taille :"), s.taille);
    row("ppFPPoids", TF_Print2Tx::tr("Poids :"), s.poids, half);
    y += 22;
    row("ppFPPointure", TF_Print2Tx::tr("Pointure :"), s.pointure);
    row("ppFPPied", TF_Print2Tx::tr("Pied dominant :"), s.pied, half);
    y += 34;
    d.Add(TextItem("lNote", {0, y, 130, 18}, TF_Print2Tx::tr("Notes :"), 10, true));
    // The notes take what is left of the page: y is 242 here, so the memo starts at 262 and is
    // d.height - 272 high, ending 10 above the bottom of the band.
    d.Add(MemoItem("ppPatNote", {0, y + 20, w, d.height - y - 30}, s.note));
    return sheet.r;
}

// --- Examination sheet ------------------------------------------------------------------------

void SetExamSheetHeadings(TExamSheet& s) {
    // Overwrites all five headings whatever they hold, so an edition's own headings have to be set
    // after this call.
    s.pathHeading = TF_Print2Tx::tr("Pathologie");
    s.formulaHeading = TF_Print2Tx::tr("Formule métatarsienne");
    s.orthesesHeading = TF_Print2Tx::tr("Orthèses");
    s.shoeExamHeading = TF_Print2Tx::tr("Usure des chaussures");
    s.shoeTypeHeading = TF_Print2Tx::tr("Type de chaussures");
}

// Fills a single page from top to bottom in blocks of fixed height; only the detail memo at the
// end adapts to the page. A change to any step of y therefore moves everything below it and
// shortens that memo.
TReport BuildExamen(const TExamSheet& s, const TReportData& data, const TReportOptions& options) {
    TSheet sheet(QStringLiteral("ppExamen"), s.intitule, data, options);
    TReportBand& d = sheet.Page(0);
    const double w = sheet.w;
    double y = 0;
    d.Add(TextItem("ppExaPatient", {0, y, w * 0.6, 20}, s.patient, 12, true));
    d.Add(TextItem("ppExaDate", {w * 0.6, y, w * 0.4, 20}, s.date, 11, true,
                   Qt::AlignRight | Qt::AlignVCenter));
    y += 24;
    d.Add(TextItem("ppExaClasse", {0, y, 150, 18}, s.classe, 10, true));
    SheetField(d, "ppExaTaille", 160, y, 56, 80, TF_Print2Tx::tr("Taille :"), s.taille);
    SheetField(d, "ppExaPoids", 310, y, 56, 80, TF_Print2Tx::tr("Poids :"), s.poids);
    SheetField(d, "ppExaPointure", 460, y, 70, 80, TF_Print2Tx::tr("Pointure :"), s.pointure);
    y += 22;
    d.Add(TextItem("ppExaPresc", {0, y, w, 18}, s.presc));
    y += 20;
    SheetField(d, "ppExaPath", 0, y, 100, w - 100, s.pathHeading + QStringLiteral(" :"), s.path);
    y += 22;
    d.Add(MemoItem("ppExaNote", {0, y, w, 46}, s.note, 9));
    y += 52;
    d.Add(TextItem("lInterro", {0, y, 200, 18}, TF_Print2Tx::tr("Interrogatoire"), 10, true));
    y += 18;
    d.Add(MemoItem("ppExaInterro", {0, y, w, 70}, s.interro, 9));
    y += 78;

    // The clinical examination grid.
    d.Add(TextItem("lGauche", {170, y, 150, 18}, TF_Print2Tx::tr("Gauche"), 10, true, Qt::AlignCenter));
    d.Add(TextItem("lDroit", {330, y, 150, 18}, TF_Print2Tx::tr("Droit"), 10, true, Qt::AlignCenter));
    y += 20;
    // Rows count from 1 to match the arrays, whose element 0 is not printed, and the number also
    // ends up in the item names.
    for (int k = 1; k <= kSheetParams; ++k) {
        const std::size_t i = std::size_t(k);
        const QString n = QString::number(k);
        d.Add(TextItem("ppExaLab_" + n, {0, y, 165, 18}, s.labels[i], 10, true));
        // Row 10 has no left and right values: the orthoses text runs across all the value
        // columns, and left, right and extra are not read for it.
        if (k == 10) {
            d.Add(TextItem("ppExaOrth", {170, y, w - 170, 18}, s.ortheses));
        } else {
            d.Add(TextItem("ppExaG_" + n, {170, y, 150, 18}, s.left[i], 10, false, Qt::AlignCenter)).frame =
                true;
            d.Add(TextItem("ppExaD_" + n, {330, y, 150, 18}, s.right[i], 10, false, Qt::AlignCenter)).frame =
                true;
            d.Add(TextItem("ppExaQ_" + n, {490, y, w - 490, 18}, s.extra[i]));
        }
        y += 21;
    }
    y += 8;

    // Wear and shoes.
    const double col = w / 3;
    d.Add(TextItem("lWear", {0, y, col, 18}, s.shoeExamHeading, 10, true));
    d.Add(TextItem("lShoes", {col, y, col, 18}, s.shoeTypeHeading, 10, true));
    d.Add(TextItem("lFormule", {2 * col, y, col, 18}, s.formulaHeading, 10, true));
    d.Add(TextItem("ppExaFormule", {2 * col, y + 20, col, 18}, s.formule));
    // The macro only marks the texts for the translation catalogue; tr looks them up at each
    // print, so the static array does not fix a language. The context named here must be the one
    // TF_Print2Tx uses, or the lookup finds nothing.
    static const char* wearTexts[4] = {
        QT_TRANSLATE_NOOP("TF_Print2", "Antéro interne"), QT_TRANSLATE_NOOP("TF_Print2", "Antéro externe"),
        QT_TRANSLATE_NOOP("TF_Print2", "Postéro interne"), QT_TRANSLATE_NOOP("TF_Print2", "Postéro externe")};
    // The caption is 18 high and starts 2 above the 14 high box, so both have their middle at yy +
    // 7.
    auto box = [&](const QString& name, double x, double yy, bool on, const QString& caption) {
        d.Add(TextItem(name, {x, yy, 14, 14}, on ? QStringLiteral("X") : QString(), 9, true, Qt::AlignCenter))
            .frame = true;
        d.Add(TextItem(name + "Lab", {x + 18, yy - 2, col - 24, 18}, caption, 9));
    };
    // Elements 0 to 3 are the left foot and 4 to 7 the right one, half a column further on; i % 4
    // picks both line and text. For i = 6 the box stands at col / 2, on the third line, captioned
    // "D Postéro interne".
    for (int i = 0; i < 8; ++i)
        box("ppUsure_" + QString::number(i), i < 4 ? 0 : col / 2, y + 22 + (i % 4) * 18,
            s.wear[std::size_t(i)],
            (i < 4 ? TF_Print2Tx::tr("G ") : TF_Print2Tx::tr("D ")) + TF_Print2Tx::tr(wearTexts[i % 4]));
    for (int i = 1; i <= 7; ++i) {
        QString caption = s.shoeCaptions[std::size_t(i)];
        // The free text joins the last caption whenever it is given, whether or not that box is
        // ticked.
        if (i == 7 && !s.shoeOther.isEmpty()) caption += QStringLiteral(" : ") + s.shoeOther;
        box("ppShoes_" + QString::number(i), col, y + 22 + (i - 1) * 18, s.shoes[std::size_t(i)], caption);
    }
    // Clears the tallest of the three columns, the seven shoe lines: 22 + 126 + 10 = 158.
    y += 22 + 7 * 18 + 10;
    d.Add(ShapeItem("ppSExam", {0, y - 4, w, 4}, Qt::transparent, 0)).visible = s.dentalFrame;
    d.Add(TextItem("lDetail", {0, y, 200, 18}, TF_Print2Tx::tr("Détail"), 10, true));
    // With y at 653 the memo starts at 671 and stops 6 above the bottom of the band, but it is
    // never made less than 40 high.
    d.Add(MemoItem("ppExaDetail", {0, y + 18, w, std::max(40.0, d.height - y - 24)}, s.detail, 9));
    return sheet.r;
}

// --- Load balance -----------------------------------------------------------------------------

int BalanceMaskHeight(const TBalanceSheet& s, double lastPercent, int gaugeHeight) {
    // The mask covers the part of the gauge that is not loaded: at 45 % on a height of 300 it is
    // 55 x 300 / 100 = 165 high and leaves 135 of colour. An exact half goes to the even number,
    // so 45.5 % gives 163.5 and then 164. The result is not clamped, so lastPercent has to lie
    // between 0 and 100. The left history decides for both feet, as TBalanceHistory::Add extends
    // the two together.
    if (s.loadG.size() < 2) return gaugeHeight;
    return int(vantri::RoundHalfEven((100.0 - lastPercent) * gaugeHeight / 100.0));
}

TReport BuildBalance(const TBalanceSheet& s, const TReportData& data, const TReportOptions& options) {
    TSheet sheet(QStringLiteral("ppBalance"), TF_Print2Tx::tr("Poussée Gauche / Droite"), data, options,
                 QPageLayout::Portrait, true);
    TReportBand& d = sheet.Page(0);
    const double w = sheet.w;
    double y = 90;
    constexpr int kGaugeH = 300;
    constexpr double kGaugeW = 60;
    // The chart stands between the two gauges, 40 away from each, hence the width w - 200.
    d.Add(PictureItem("ppBalanceImg", {kGaugeW + 40, y, w - 2 * kGaugeW - 80, kGaugeH}, s.chart));
    auto gauge = [&](const QString& side, double x, const QColor& colour, const std::vector<double>& load) {
        // The coloured bar goes in at full height first and the white mask over its top, so the
        // colour still showing at the bottom is the last load. The mask keeps an outline in the
        // foot's colour, which makes the empty part readable on white paper.
        d.Add(ShapeItem("ppShape" + side, {x, y, kGaugeW, double(kGaugeH)}, colour));
        // back() must not be called on an empty vector; a load of 0 then gives a full mask.
        const int mask = BalanceMaskHeight(s, load.empty() ? 0 : load.back(), kGaugeH);
        TReportItem inside = ShapeItem("ppInside" + side, {x, y, kGaugeW, double(mask)}, Qt::white);
        inside.penColor = colour;
        d.Add(inside);
    };
    gauge(QStringLiteral("G"), 0, s.colourG, s.loadG);
    gauge(QStringLiteral("D"), w - kGaugeW, s.colourD, s.loadD);
    d.Add(TextItem("lPiedG", {0, y + kGaugeH + 4, 160, 18}, TF_Print2Tx::tr("Pied gauche"), 10, true));
    d.Add(TextItem("lPiedD", {w - 160, y + kGaugeH + 4, 160, 18}, TF_Print2Tx::tr("Pied droit"), 10, true,
                   Qt::AlignRight | Qt::AlignVCenter));
    y += kGaugeH + 30;
    const char* rows[3] = {QT_TRANSLATE_NOOP("TF_Print2", "Max"), QT_TRANSLATE_NOOP("TF_Print2", "Moy"),
                           QT_TRANSLATE_NOOP("TF_Print2", "Min")};
    const QString g[3] = {s.maxG, s.moyG, s.minG};
    const QString dr[3] = {s.maxD, s.moyD, s.minD};
    const char* namesG[3] = {"ppMaxG", "ppMoyG", "ppMinG"};
    const char* namesD[3] = {"ppMaxD", "ppMoyD", "ppMinD"};
    for (int i = 0; i < 3; ++i) {
        SheetField(d, namesG[i], 0, y + i * 20, 50, 60, TF_Print2Tx::tr(rows[i]),
                   g[i] + QStringLiteral(" %"));
        SheetField(d, namesD[i], w - 110, y + i * 20, 50, 60, TF_Print2Tx::tr(rows[i]),
                   dr[i] + QStringLiteral(" %"));
        // The percent sign was added above in any case, so a missing value is blanked here and its
        // label stays alone. Item finds the value by name, so this has to come after SheetField
        // has placed it.
        if (g[i].isEmpty()) sheet.r.Item(namesG[i]).text.clear();
        if (dr[i].isEmpty()) sheet.r.Item(namesD[i]).text.clear();
    }
    return sheet.r;
}

// --- Statistics and lists ---------------------------------------------------------------------

TReport BuildStat(bool chart, const QString& caption, const QStringList& counters,
                  const std::vector<TStatRow>& rows, const QImage& chartPicture, const TReportData& data,
                  const TReportOptions& options) {
    TSheet sheet(chart ? QStringLiteral("ppStat") : QStringLiteral("ppStatList"), caption, data, options);
    const double w = sheet.w;
    // A pointer rather than a reference, because the list moves on to the band of a new page when
    // one is full.
    TReportBand* d = &sheet.Page(0);
    double y = 6;
    static const char* labels[3] = {QT_TRANSLATE_NOOP("TF_Print2", "Nombre de patients :"),
                                    QT_TRANSLATE_NOOP("TF_Print2", "Nombre d'examens :"),
                                    QT_TRANSLATE_NOOP("TF_Print2", "Nombre de mesures :")};
    for (int i = 0; i < 3; ++i) {
        // Fewer than three counters are accepted: the missing ones print their label with a blank
        // value.
        SheetField(*d, "ppStatNb" + QString::number(i), 0, y, 180, 100, TF_Print2Tx::tr(labels[i]),
                   i < counters.size() ? counters[i] : QString());
        y += 20;
    }
    y += 10;
    if (chart) {
        // The chart form ends here and never reads the rows: the picture fills the page from y =
        // 76 down to 10 above the bottom. The list form in turn ignores the picture.
        sheet.r.pageLimit = 1;
        d->Add(PictureItem("ppStatImg", {0, y, w, d->height - y - 10}, chartPicture));
        return sheet.r;
    }
    int page = 0;
    d->Add(TextItem("lItem", {0, y, w - 120, 18}, caption, 10, true));
    d->Add(TextItem("lCpt", {w - 120, y, 120, 18}, TF_Print2Tx::tr("Total"), 10, true,
                    Qt::AlignRight | Qt::AlignVCenter));
    y += 22;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The room is tested before a row is placed, so no row is split. Later pages start at 0
        // without repeating the column headings, and the row index in the names keeps them
        // distinct across pages.
        if (y + 18 > d->height) {
            d = &sheet.Page(++page);
            y = 0;
        }
        const QString n = QString::number(i);
        d->Add(TextItem("ppItem" + n, {0, y, w - 120, 18}, rows[i].Item.toString()));
        d->Add(TextItem("ppCpt" + n, {w - 120, y, 120, 18}, QString::number(rows[i].Cpt), 10, false,
                        Qt::AlignRight | Qt::AlignVCenter));
        y += 18;
    }
    return sheet.r;
}

// A heading is printed each time Name differs from the row before, so the rows must arrive already
// ordered by Name; a name that comes back later gets a second heading.
TReport BuildList(TLst kind, const std::vector<TListRow>& rows, const TReportData& data,
                  const TReportOptions& options) {
    static const char* names[3] = {"ppListPres", "ppListPath", "ppListProf"};
    static const char* titles[3] = {QT_TRANSLATE_NOOP("TF_Print2", "Liste des patients par correspondant"),
                                    QT_TRANSLATE_NOOP("TF_Print2", "Liste des patients par pathologie"),
                                    QT_TRANSLATE_NOOP("TF_Print2", "Liste des patients par profession")};
    // Keeps an unexpected kind within the two arrays.
    const int k = std::clamp(int(kind), 0, 2);
    TSheet sheet(QString::fromLatin1(names[k]), TF_Print2Tx::tr(titles[k]), data, options);
    const double w = sheet.w;
    int page = 0;
    TReportBand* d = &sheet.Page(0);
    double y = 4;
    QString group;
    bool first = true;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // `first` is needed because `group` starts empty: without it, a first row with an empty
        // Name would get no heading.
        const bool newGroup = first || rows[i].Name != group;
        // A new group asks for more room than a plain row, so that its heading moves to the next
        // page together with its first patient.
        const double need = newGroup ? 46 : 18;
        if (y + need > d->height) {
            d = &sheet.Page(++page);
            y = 0;
        }
        const QString n = QString::number(i);
        if (newGroup) {
            y += first ? 0 : 8;
            d->Add(TextItem("ppGroup" + n, {0, y, w, 20}, rows[i].Name, 11, true));
            d->Add(LineItem("ppGroupLine" + n, {0, y + 20}, {w, y + 20}, 0.5));
            y += 24;
            group = rows[i].Name;
            first = false;
        }
        d->Add(TextItem("ppPatName" + n, {20, y, w - 160, 18}, rows[i].PatName));
        d->Add(TextItem("ppBirthDt" + n, {w - 140, y, 140, 18}, SheetDate(rows[i].BirthDt), 10, false,
                        Qt::AlignRight | Qt::AlignVCenter));
        y += 18;
    }
    return sheet.r;
}

// --- FPI sheet and notes history ----------------------------------------------------------------

QImage PrintedGrid(QWidget& grid) {
    // The grid is read-only (disabled) whenever the sheet can be printed: its picture is taken
    // with the disabled colours set to black ink on white paper, as an enabled grid prints.
    const QPalette shown = grid.palette();
    // Has to be read before setPalette, which sets this attribute itself. It tells whether the
    // widget had a palette of its own; if not, putting `shown` back would freeze colours the
    // widget should go on inheriting.
    const bool ownPalette = grid.testAttribute(Qt::WA_SetPalette);
    QPalette ink = shown;
    for (const QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        ink.setColor(QPalette::Disabled, role, Qt::black);
    ink.setColor(QPalette::Disabled, QPalette::Base, Qt::white);
    grid.setPalette(ink);
    // grab paints the widget at once, so it must stand between the two setPalette calls.
    const QImage picture = grid.grab().toImage();
    grid.setPalette(ownPalette ? shown : QPalette()); // back to the inherited colours
    return picture;
}

// Landscape and limited to one page; the picture gets the whole band below the patient's name.
// `grid` is a null image when the page has no grid.
TReport BuildFPI(const QImage& grid, const TReportData& data, const TReportOptions& options) {
    TSheet sheet(QStringLiteral("ppFPI"), TF_Print2Tx::tr("Foot Posture Index"), data, options,
                 QPageLayout::Landscape);
    sheet.r.pageLimit = 1;
    TReportBand& d = sheet.Page(0);
    const double w = sheet.w;
    d.Add(TextItem("ppFPINom", {0, 0, w, 22}, ppStaticNomGetText(data.patNom, data.patPrenom), 12, true));
    d.Add(PictureItem("ppFPI_Img", {0, 28, w, d.height - 34}, grid));
    return sheet.r;
}

// Reads rows by index instead of moving the cursor, so the screen's current examination stays
// where it is. Without an open, filled table the list is empty and the sheet prints just its
// heading and the patient note.
std::vector<TNoteRow> NotesFromCursor() {
    std::vector<TNoteRow> rows;
    TDataTable* exa = (F_Data && F_Data->tExa && F_Data->tExa->Active()) ? F_Data->tExa.get() : nullptr;
    if (!exa || exa->IsEmpty()) return rows;
    // A negative RecNo starts at the first row. The rows keep the table's order, which is not
    // sorted here.
    for (int r = std::max(0, exa->RecNo()); r < exa->RecordCount(); ++r)
        rows.push_back({SheetDate(exa->ValueAt(r, QStringLiteral("DATE_EXA")).toDate()),
                        exa->ValueAt(r, QStringLiteral("INTITULE")).toString(),
                        exa->ValueAt(r, QStringLiteral("NOTE")).toString()});
    return rows;
}

TReport BuildNotes(const std::vector<TNoteRow>& rows, const QString& patientNote, const TReportData& data,
                   const TReportOptions& options) {
    TSheet sheet(QStringLiteral("ppNotes"), TF_Print2Tx::tr("Examens antérieurs"), data, options);
    const double w = sheet.w;
    int page = 0;
    TReportBand* d = &sheet.Page(0);
    d->Add(TextItem("ppNotesNom", {0, 0, w - 120, 20}, ppStaticNomGetText(data.patNom, data.patPrenom), 12,
                    true));
    d->Add(TextItem("ppNotesAge", {w - 120, 0, 120, 20}, ppStaticAgeGetText(data.birthDate), 10, false,
                    Qt::AlignRight | Qt::AlignVCenter));
    d->Add(MemoItem("ppNotesPatNote", {0, 22, w, 40}, patientNote, 9));
    double y = 70;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The height is worked out from the line breaks in the note: two breaks make three lines
        // and 14 x 3 + 6 = 48. From 14 lines on, the limit of 200 applies.
        const int lines = std::max(1, int(rows[i].note.count(QLatin1Char('\n'))) + 1);
        const double noteH = std::min(200.0, 14.0 * lines + 6);
        // An entry is the title line, 20 with its gap, and the note; it moves to a new page as a
        // whole. The step of 28 + noteH below leaves 8 before the next entry.
        if (y + 22 + noteH > d->height) {
            d = &sheet.Page(++page);
            y = 0;
        }
        const QString n = QString::number(i);
        d->Add(TextItem("ppNotesDate" + n, {0, y, 100, 18}, rows[i].date, 10, true));
        d->Add(TextItem("ppNotesTitre" + n, {104, y, w - 104, 18}, rows[i].intitule, 10, true));
        d->Add(MemoItem("ppNotesNote" + n, {20, y + 20, w - 20, noteH}, rows[i].note, 9));
        y += 28 + noteH;
    }
    return sheet.r;
}

// --- Wiring -------------------------------------------------------------------------------------

namespace {

// Fills and prints with an hourglass; a failure of the output is said, not thrown through the
// window's event handling.
template <typename Build> void PrintSheet(QWidget* parent, Build build) {
    // Override cursors form a stack, so each way out must restore exactly once. On failure that
    // happens before the message box, which would otherwise show the hourglass while it waits for
    // an answer.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // The builder's TSheet is gone once build returns, so its hold on the print module has
        // ended before DoPrint starts.
        const TReport r = build();
        DoPrint(r);
    } catch (const std::exception& e) {
        QApplication::restoreOverrideCursor();
        QMessageBox::warning(parent, QCoreApplication::applicationName(), QString::fromUtf8(e.what()));
        return;
    }
    QApplication::restoreOverrideCursor();
}

} // namespace

void PrintBalance(QWidget* parent, const TBalanceSheet& sheet) {
    // The lambda may capture by reference because PrintSheet runs it before returning. Report data
    // and options are read inside it, so an exception from them also ends in the message box.
    PrintSheet(parent, [&sheet] { return BuildBalance(sheet, CurrentReportData(), CurrentReportOptions()); });
}

void PrintPatientSheet(QWidget* parent, const TPatientSheet& sheet) {
    PrintSheet(parent,
               [&sheet] { return BuildFichePatient(sheet, CurrentReportData(), CurrentReportOptions()); });
}

void PrintExamSheet(QWidget* parent, const TExamSheet& sheet) {
    PrintSheet(parent, [&sheet] { return BuildExamen(sheet, CurrentReportData(), CurrentReportOptions()); });
}

void PrintFPISheet(QWidget& page, QWidget* grid) {
    // The grid is pictured inside the builder, under the hourglass; a null `grid` prints the sheet
    // with an empty picture.
    PrintSheet(&page, [grid] {
        return BuildFPI(grid ? PrintedGrid(*grid) : QImage(), CurrentReportData(), CurrentReportOptions());
    });
}

void PrintNotesSheet(QWidget* parent, const QImage& logo, bool showDate) {
    // Starts from the current options and replaces the logo and date choice with the caller's.
    TReportOptions o = CurrentReportOptions();
    o.logo = logo;
    o.showDate = showDate;
    const TReportData data = CurrentReportData();
    QString patientNote;
    // The patient note stays blank unless a patient table is open and has a row; the sheet still
    // prints.
    if (F_Data && F_Data->tPat && F_Data->tPat->Active() && !F_Data->tPat->IsEmpty())
        patientNote = F_Data->tPat->AsString(QStringLiteral("NOTE"));
    PrintSheet(parent, [&] { return BuildNotes(NotesFromCursor(), patientNote, data, o); });
}

void PrintListSheet(TLst kind, const std::vector<TListRow>& rows) {
    // activeWindow may be null, in which case the message box simply has no parent.
    PrintSheet(QApplication::activeWindow(),
               [&] { return BuildList(kind, rows, CurrentReportData(), CurrentReportOptions()); });
}

void PrintStatSheet(bool chart, const QString& caption, const QStringList& counters,
                    const std::vector<TStatRow>& rows, const QImage& picture) {
    PrintSheet(QApplication::activeWindow(), [&] {
        return BuildStat(chart, caption, counters, rows, picture, CurrentReportData(),
                         CurrentReportOptions());
    });
}
