/*
 * Turns the open examination into a plain TReportData, lays the shared header, footer and
 * examination blocks out on a TReport, and sends the finished report to a printer, a preview or a
 * PDF file. Data is read from the tables once by ReadReportData; the frame builders then work on
 * that copy and pass its values through the text handlers. The frames give their items fixed
 * names, and SetLogoAndDate and FillIsoLegend look items up by these names, so a frame or legend
 * has to be built before it is filled. TF_Print holds one scratch picture for the picture fillers,
 * and TReportFill guards it during a fill. DoPrint chooses the output, with the folder set in
 * PrintRedirect taking precedence over preview, dialog and device.
 */
#include "reports/printcore.h"
#include "reports/ports.h"

#include "app/db/database.h"
#include "model/helpers.h"
#include "model/rounding.h"
#include "model/sampledraw.h"
#include "model/settings.h"
#include "reports/preview.h"
#include "reports/reportrender.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTemporaryFile>
#include <QWidget>

#include <cerrno>
#include <cstdio>
#include <cstring>

// Reset to null by the destructor of the object it points to, so test it before use.
TF_Print* F_Print = nullptr;
// A non-empty pdfFolder diverts DoPrint and PrintToPrinter to numbered PDF files before a preview
// or dialog can open; the paths and the reports written are collected here too.
TPrintRedirect PrintRedirect;

namespace {

QString DateText(const QDate& d) {
    return PrintDateText(d);
}

// The NOM (and PRENOM) of the row of `table` whose key is `key`, without moving its cursor.
QString NameByKey(TDataTable* table, const QString& keyField, int key, QString* prenom = nullptr) {
    // Key 0 stands for "no link" and gives an empty name without a search. Otherwise the first row
    // with the key wins, and `prenom` is written only on a match, so the caller's value stays when
    // nothing is found.
    if (!table || key == 0 || !table->Active()) return {};
    for (int r = 0; r < table->RecordCount(); ++r)
        if (table->ValueAt(r, keyField).toInt() == key) {
            if (prenom) *prenom = table->ValueAt(r, QStringLiteral("PRENOM")).toString();
            return table->ValueAt(r, QStringLiteral("NOM")).toString();
        }
    return {};
}

// A null, closed or empty table gives an empty text, which lets ReadReportData read every table
// without checking each one first.
QString Field(TDataTable* t, const char* name) {
    if (!t || !t->Active() || t->IsEmpty()) return {};
    return t->AsString(QString::fromLatin1(name));
}

// The same rule as Field, with 0 for a missing table. For the FK_ keys this 0 is also "no link",
// so NameByKey and the ppDB handlers then give nothing.
int IntField(TDataTable* t, const char* name) {
    if (!t || !t->Active() || t->IsEmpty()) return 0;
    return t->AsInteger(QString::fromLatin1(name));
}

} // namespace

// --- Data -------------------------------------------------------------------------------------

TReportData ReadReportData(TF_Data& data) {
    TReportData d;
    TDataTable* clefs = data.tClefs.get();
    d.cabNom = Field(clefs, "NOM");
    d.cabAdresse = Field(clefs, "ADRESSE");
    d.cabTel = Field(clefs, "TEL");
    d.cabMail = Field(clefs, "MAIL");
    d.cabWeb = Field(clefs, "WEB");

    TDataTable* pat = data.tPat.get();
    d.patNom = Field(pat, "NOM");
    d.patPrenom = Field(pat, "PRENOM");
    if (pat && pat->Active() && !pat->IsEmpty())
        d.birthDate = pat->FieldByName(QStringLiteral("BIRTHDT")).toDate();
    d.fkPro = IntField(pat, "FK_PRO");
    d.profNom = NameByKey(data.tProf.get(), QStringLiteral("PK_PRO"), d.fkPro);

    TDataTable* exa = data.tExa.get();
    if (exa && exa->Active() && !exa->IsEmpty()) {
        d.dateExa = exa->FieldByName(QStringLiteral("DATE_EXA")).toDate();
        d.prescDt = exa->FieldByName(QStringLiteral("PRESCDT")).toDate();
    }
    d.intitule = Field(exa, "INTITULE");
    d.noteExa = Field(exa, "NOTE");
    // IntField cannot tell a weight not given from 0, so the null test comes first: a null field
    // stays an empty text, and WithUnit then prints nothing instead of "0" and a unit. The shoe
    // size below follows the same rule.
    d.poids = exa && !exa->IsEmpty() && !exa->IsNull(QStringLiteral("POIDS"))
                  ? QString::number(IntField(exa, "POIDS"))
                  : QString();
    d.taille = Field(exa, "TAILLE");
    d.pointure = exa && !exa->IsEmpty() && !exa->IsNull(QStringLiteral("POINTURE"))
                     ? QString::number(IntField(exa, "POINTURE"))
                     : QString();
    d.fkPre = IntField(exa, "FK_PRE");
    d.fkPth = IntField(exa, "FK_PTH");
    // One lookup fills both names: the surname is returned and the first name goes through the
    // pointer. Both stay empty when the examination has no prescriber.
    d.presNom = NameByKey(data.tPres.get(), QStringLiteral("PK_PRE"), d.fkPre, &d.presPrenom);
    d.pathNom = NameByKey(data.tPath.get(), QStringLiteral("PK_PTH"), d.fkPth);

    TDataTable* mes = data.tMes.get();
    d.duree = IntField(mes, "DUREE");
    d.frequence = IntField(mes, "FREQUENCE");
    d.vitesse = IntField(mes, "VITESSE");
    d.noteMes = Field(mes, "NOTE");
    return d;
}

TReportData CurrentReportData() {
    return F_Data ? ReadReportData(*F_Data) : TReportData{};
}

// --- Text handlers ----------------------------------------------------------------------------

QString ppStaticNomGetText(const QString& nom, const QString& prenom) {
    return nom + QLatin1Char(' ') + prenom;
}

// Counts full years: someone born on 20 June 2000 gives 24 on 10 June 2024, less one because the
// birthday is still to come, so 23. An invalid date and 1 January 1900 both count as not given and
// print nothing.
QString ppStaticAgeGetText(const QDate& birthDate, const QDate& today) {
    if (!birthDate.isValid() || birthDate == QDate(1900, 1, 1)) return {};
    int age = today.year() - birthDate.year();
    if (today.month() < birthDate.month() ||
        (today.month() == birthDate.month() && today.day() < birthDate.day()))
        --age;
    // The unsigned cast lets a single upper limit catch negative ages as well: a birth date in the
    // future gives -1, which becomes 65535 and is over 100. Ages from 5 to 100 are printed, the
    // others show "# ans".
    const std::uint16_t asWord = static_cast<std::uint16_t>(age);
    if (asWord > 100 || asWord < 5) return QStringLiteral("# ") + TF_Print::tr("ans");
    return QString::number(asWord) + QLatin1Char(' ') + TF_Print::tr("ans");
}

namespace {
// A value and its unit; nothing for a value not given (no lone unit on the page).
QString WithUnit(const QString& value, const QString& unit) {
    return value.trimmed().isEmpty() ? QString() : value + QLatin1Char(' ') + unit;
}
} // namespace

QString ppPoidsGetText(const QString& value) {
    return WithUnit(value, Msg_UnitPoids);
}

QString ppTailleGetText(const QString& value) {
    return WithUnit(value, Msg_UnitLong);
}

// Takes milliseconds and divides by a floating-point 1000, so the rounding is left to the format:
// 12600 becomes 12.6 and prints as "13 s".
QString ppDureeGetText(int dureeMs) {
    return FormatValue(QStringLiteral("%.0f s"), dureeMs / 1000.0);
}

QString ppFreqGetText(int frequence) {
    return QString::number(frequence) + QStringLiteral(" Hz");
}

// The 'g' format drops trailing zeros, so 5500 gives "5.5" and 6000 gives "6". It writes a point
// whatever the locale, hence the replacement by the decimal sign of the settings.
QString ppVitesseGetText(int vitesse) {
    QString number = QString::number(vitesse / 1000.0, 'g', 15);
    number.replace(QLatin1Char('.'), fSettings.decimalPoint());
    return number + QLatin1Char(' ') + Msg_UnitPathSpeed;
}

// The limit is in the same thousandths as ppVitesseGetText: 6000, shown there as 6, is the first
// value titled as running.
QString ppRunTitreGetText(int vitesse) {
    return vitesse > 5999 ? TF_Print::tr("Analyse de la course") : TF_Print::tr("Analyse de la marche");
}

// The key decides, not the text: with key 0 nothing is printed even if a text is passed in. The
// two handlers below work alike.
QString ppDBPathGetText(int fkPth, const QString& text) {
    return fkPth == 0 ? QString() : text;
}
QString ppDBPresGetText(int fkPre, const QString& text) {
    return fkPre == 0 ? QString() : text;
}
QString ppDBProfGetText(int fkPro, const QString& text) {
    return fkPro == 0 ? QString() : text;
}

QString ppDBAdresseCabGetText(const QString& address) {
    QString s = address;
    // The pair must be replaced before the single characters, otherwise each Windows line break
    // would leave two spaces in the address.
    s.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    s.replace(QLatin1Char('\r'), QLatin1Char(' '));
    s.replace(QLatin1Char('\n'), QLatin1Char(' '));
    return s;
}

QString SetFooter(int edition) {
    switch (edition) {
    case 58:
        return QStringLiteral("KRB Products - Netherlands");
    case 35:
        return QStringLiteral("Varonel Software");
    default:
        return QStringLiteral(" ");
    }
}

QString SetFooter() {
    return SetFooter(codeDistrib);
}

QString ppRealSizeTitleGetText(const QString& mainCaption, const QString& shoeSizeCaption,
                               const QString& pointure) {
    return mainCaption + QLatin1Char(' ') + shoeSizeCaption + QLatin1Char(' ') + pointure;
}

// --- Frames -----------------------------------------------------------------------------------

namespace {

constexpr double kLogoSize = 107; // 28.3 mm

// Stacks five lines from `top`: the name takes 22 units and the others 18 each, 94 in all. The
// full frame relies on this to keep its header line at 118 clear of the texts.
void PracticeTexts(TReportBand& band, const TReportData& d, double x, double w, Qt::Alignment align,
                   double top) {
    band.Add(TextItem("ppCabNom", {x, top, w, 22}, d.cabNom, 12, true, align));
    band.Add(TextItem("ppCabAdresse", {x, top + 22, w, 18}, ppDBAdresseCabGetText(d.cabAdresse), 10, false,
                      align));
    band.Add(TextItem("ppCabTel", {x, top + 40, w, 18}, d.cabTel, 10, false, align));
    band.Add(TextItem("ppCabMail", {x, top + 58, w, 18}, d.cabMail, 10, false, align));
    band.Add(TextItem("ppCabWeb", {x, top + 76, w, 18}, d.cabWeb, 10, false, align));
}

// The date is optional because the compact frame already has a "ppPrintDate" in its header;
// SetLogoAndDate looks it up by name, so a report should hold just one.
void Footer(TReport& report, double w, bool withDate, bool pageNumbers) {
    report.footer.name = QStringLiteral("footer");
    report.footer.height = kFooterHeight;
    report.footer.Add(TextItem("ppFooter", {0, 0, w / 2, kFooterHeight}, SetFooter(), 8));
    if (withDate)
        report.footer.Add(SysVarItem("ppPrintDate", {w / 2, 0, w / 2, kFooterHeight}, TSysVar::PrintDate));
    if (pageNumbers)
        report.footer.Add(SysVarItem("ppPageNo", {w / 3, 0, w / 3, kFooterHeight}, TSysVar::PageOfCount, 8,
                                     Qt::AlignCenter));
}

} // namespace

void BuildFullFrame(TReport& report, const QString& title, const TReportData& d, unsigned fields,
                    bool pageNumbers) {
    // Widths and the detail height are derived from the page content size, so the page format must
    // be set on the report before its frame is built.
    const QSizeF content = report.ContentSize(0);
    const double w = content.width();
    TReportBand& h = report.header;
    h.name = QStringLiteral("header");
    h.height = kFullHeaderHeight;
    h.Add(PictureItem("ppLogo", {0, 0, kLogoSize, kLogoSize}));
    // Keeps 8 units free beside each logo: with a content width of 700 the texts start at 115 and
    // are 700 - 230 = 470 wide.
    PracticeTexts(h, d, kLogoSize + 8, w - 2 * (kLogoSize + 8), Qt::AlignCenter, 0);
    h.Add(PictureItem("ppLogo2", {w - kLogoSize, 0, kLogoSize, kLogoSize}));
    h.Add(LineItem("ppHeaderLine", {0, 118}, {w, 118}, 2.25));

    TReportBand& det = report.Detail(0);
    // The detail band takes exactly what header and footer leave, so changing either height
    // constant moves the space open to the report's own items.
    det.height = content.height() - kFullHeaderHeight - kFooterHeight;
    det.Add(TextItem("ppStaticNom", {0, 0, w / 2, 26}, ppStaticNomGetText(d.patNom, d.patPrenom), 14, true));
    det.Add(TextItem("ppTitre", {w / 2, 0, w / 2, 26}, title, 14, true, Qt::AlignRight | Qt::AlignVCenter));
    if (fields != 0) AddExamBlock(det, d, fields, w);
    Footer(report, w, true, pageNumbers);
}

// Uses fixed positions: each item is added whatever `fields` says and those not chosen are only
// hidden. The rest therefore stay in place and every name exists in the band, unlike in
// AddExamColumn, which leaves the unchosen rows out and closes the gaps.
void AddExamBlock(TReportBand& det, const TReportData& d, unsigned fields, double w) {
    det.Add(ShapeItem("ppExamBlock", {0, 30, w, 112}, Qt::transparent));
    auto add = [&](unsigned flag, TReportItem item) {
        item.visible = (fields & flag) != 0;
        det.Add(std::move(item));
    };
    // Rows are 20 apart inside the block that starts at 30; the notes begin at 94 and are 46 high,
    // so they end at 140, just above the block's lower edge at 142.
    const double r1 = 34, r2 = 54, r3 = 74, r4 = 94;
    add(efDateExa, TextItem("lExamenDu", {6, r1, 80, 18}, TF_Print::tr("Examen du :"), 10, true));
    add(efDateExa, TextItem("ppDateExa", {88, r1, 100, 18}, DateText(d.dateExa)));
    add(efIntitule, TextItem("ppIntitule", {200, r1, w - 206, 18}, d.intitule));
    add(efAge, TextItem("lAge", {6, r2, 44, 18}, TF_Print::tr("Age :"), 10, true));
    add(efAge, TextItem("ppAge", {52, r2, 76, 18}, ppStaticAgeGetText(d.birthDate)));
    add(efPoids, TextItem("lPoids", {130, r2, 52, 18}, TF_Print::tr("Poids :"), 10, true));
    add(efPoids, TextItem("ppPoids", {184, r2, 84, 18}, ppPoidsGetText(d.poids)));
    add(efTaille, TextItem("lTaille", {270, r2, 52, 18}, TF_Print::tr("Taille :"), 10, true));
    add(efTaille, TextItem("ppTaille", {324, r2, 84, 18}, ppTailleGetText(d.taille)));
    add(efPointure, TextItem("lPointure", {410, r2, 70, 18}, TF_Print::tr("Pointure :"), 10, true));
    add(efPointure, TextItem("ppPointure", {482, r2, 60, 18}, d.pointure));
    add(efDuree, TextItem("lDuree", {6, r3, 52, 18}, TF_Print::tr("Durée :"), 10, true));
    add(efDuree, TextItem("ppDuree", {60, r3, 68, 18}, ppDureeGetText(d.duree)));
    add(efFrequence, TextItem("lFrequence", {130, r3, 80, 18}, TF_Print::tr("Fréquence :"), 10, true));
    add(efFrequence, TextItem("ppFreq", {212, r3, 80, 18}, ppFreqGetText(d.frequence)));
    add(efPathologie, TextItem("ppPath", {300, r3, w - 306, 18}, ppDBPathGetText(d.fkPth, d.pathNom)));
    add(efNoteExa, MemoItem("ppNoteExa", {6, r4, w / 2 - 12, 46}, d.noteExa, 9));
    add(efNoteMes, MemoItem("ppNoteMes", {w / 2, r4, w / 2 - 6, 46}, d.noteMes, 9));
}

// Writes the chosen fields one under the other in `frame` and gives the notes the space that
// remains. Items not chosen are not created, so code that looks one up by name must allow for its
// absence.
void AddExamColumn(TReportBand& det, const TReportData& d, unsigned fields, const QRectF& frame) {
    det.Add(ShapeItem("ppExamBlock", frame, Qt::transparent));
    const double x = frame.x() + 6, lw = 78;
    // A block as wide as the page is too low for its rows and both notes one under the other:
    // the notes then take its right half, beside the rows.
    const bool notesBeside = frame.width() >= 560 && (fields & (efNoteExa | efNoteMes));
    // The 12 is a margin of 6 on either side. A frame 600 wide with a note gives rows of 300 - 12
    // = 288, and the notes get the same width in the right half; without a note the rows are 588
    // wide.
    const double w = (notesBeside ? frame.width() / 2 : frame.width()) - 12;
    double y = frame.y() + 4;
    auto row = [&](unsigned flag, const char* label, const char* name, const QString& value) {
        // Returns before `y` moves on, so a field not chosen leaves no empty line.
        if (!(fields & flag)) return;
        if (label)
            det.Add(TextItem("l" + QString::fromLatin1(name), {x, y, lw, 17}, TF_Print::tr(label), 9, true));
        // Without a label the value starts at the left margin and takes the full row width.
        det.Add(
            TextItem(QString::fromLatin1(name), {label ? x + lw : x, y, label ? w - lw : w, 17}, value, 9));
        y += 17;
    };
    row(efDateExa, "Examen du :", "ppDateExa", DateText(d.dateExa));
    row(efIntitule, nullptr, "ppIntitule", d.intitule);
    row(efAge, "Age :", "ppAge", ppStaticAgeGetText(d.birthDate));
    row(efPoids, "Poids :", "ppPoids", ppPoidsGetText(d.poids));
    row(efTaille, "Taille :", "ppTaille", ppTailleGetText(d.taille));
    row(efPointure, "Pointure :", "ppPointure", d.pointure);
    row(efDuree, "Durée :", "ppDuree", ppDureeGetText(d.duree));
    row(efFrequence, "Fréquence :", "ppFreq", ppFreqGetText(d.frequence));
    row(efPathologie, nullptr, "ppPath", ppDBPathGetText(d.fkPth, d.pathNom));
    // The notes share what is left: the examination note on top, the measurement note at the
    // bottom, each in its own half and at least one line high, so that they never overlap.
    const double noteX = notesBeside ? frame.x() + frame.width() / 2 + 6 : x;
    const double top = notesBeside ? frame.y() + 4 : y;
    // When the rows have already reached the frame's lower edge, this keeps the remaining height
    // at zero instead of negative; the minimum of one line below then sets the note heights.
    const double bottom = std::max(frame.bottom() - 4, top);
    constexpr double kLine = 14; // one line of a 9-point memo
    const bool both = (fields & efNoteExa) && (fields & efNoteMes);
    // With both notes, top 100 and bottom 180 give parts of 40: the examination note runs from 102
    // to 140 and the measurement note from 142 to 180. A single note takes the whole 80.
    const double exaH = both ? std::max((bottom - top) / 2, kLine) : std::max(bottom - top, kLine);
    if (fields & efNoteExa) det.Add(MemoItem("ppNoteExa", {noteX, top + 2, w, exaH - 2}, d.noteExa, 9));
    if (fields & efNoteMes) {
        // Without an examination note above it, the measurement note starts at the top of the
        // space and fills it.
        const double mesTop = (fields & efNoteExa) ? top + exaH : top;
        // The measurement note at the bottom of its part.
        TReportItem note =
            MemoItem("ppNoteMes", {noteX, mesTop + 2, w, std::max(bottom - mesTop, kLine) - 2}, d.noteMes, 9);
        note.align = Qt::AlignLeft | Qt::AlignBottom;
        det.Add(std::move(note));
    }
}

// The title is left to the caller, as is the detail band when `withPatientStrip` is false. With
// the strip, the top 78 units of the detail are taken, so the report's own items belong below
// them.
void BuildCompactFrame(TReport& report, const TReportData& d, bool withPatientStrip, bool pageNumbers) {
    const QSizeF content = report.ContentSize(0);
    const double w = content.width();
    TReportBand& h = report.header;
    h.name = QStringLiteral("header");
    h.height = kCompactHeaderHeight;
    h.Add(PictureItem("ppLogo", {0, 0, 90, 90}));
    // The texts run from 100 to w - 160, which leaves 10 units before the print date starting at w
    // - 150.
    PracticeTexts(h, d, 100, w - 260, Qt::AlignLeft | Qt::AlignVCenter, 0);
    h.Add(SysVarItem("ppPrintDate", {w - 150, 0, 150, 16}, TSysVar::PrintDate, 8));

    TReportBand& det = report.Detail(0);
    det.height = content.height() - kCompactHeaderHeight - kFooterHeight;
    if (withPatientStrip) {
        det.Add(ShapeItem("ppPatStrip", {0, 0, w, 78}, Qt::transparent));
        det.Add(TextItem("ppPatNom", {6, 2, 300, 20}, ppStaticNomGetText(d.patNom, d.patPrenom), 12, true));
        det.Add(TextItem("ppProf", {310, 2, 150, 20}, ppDBProfGetText(d.fkPro, d.profNom)));
        det.Add(TextItem("lCorrespondant", {460, 2, 100, 20}, TF_Print::tr("Correspondant :"), 10, true));
        // The prescription date does not depend on the prescriber: with key 0 the name is dropped
        // and the date still prints.
        det.Add(TextItem("ppPres", {560, 2, w - 566, 20},
                         DateText(d.prescDt) + QLatin1Char(' ') +
                             ppDBPresGetText(d.fkPre, ppStaticNomGetText(d.presNom, d.presPrenom))));
        det.Add(TextItem("lAge", {6, 22, 40, 18}, TF_Print::tr("Age :"), 10, true));
        det.Add(TextItem("ppAge", {48, 22, 76, 18}, ppStaticAgeGetText(d.birthDate)));
        det.Add(TextItem("lPoids", {130, 22, 52, 18}, TF_Print::tr("Poids :"), 10, true));
        det.Add(TextItem("ppPoids", {184, 22, 64, 18}, ppPoidsGetText(d.poids)));
        det.Add(TextItem("lTaille", {250, 22, 52, 18}, TF_Print::tr("Taille :"), 10, true));
        det.Add(TextItem("ppTaille", {304, 22, 64, 18}, ppTailleGetText(d.taille)));
        det.Add(TextItem("lPointure", {370, 22, 70, 18}, TF_Print::tr("Pointure :"), 10, true));
        det.Add(TextItem("ppPointure", {442, 22, 60, 18}, d.pointure));
        det.Add(TextItem("lDate", {6, 40, 44, 18}, TF_Print::tr("Date :"), 10, true));
        det.Add(TextItem("ppDateExa", {52, 40, 90, 18}, DateText(d.dateExa)));
        det.Add(TextItem("ppIntitule", {150, 40, 250, 18}, d.intitule));
        det.Add(TextItem("ppNoteExa", {410, 40, w - 416, 18}, d.noteExa, 9));
        det.Add(TextItem("lPathologie", {6, 58, 90, 18}, TF_Print::tr("Pathologie :"), 10, true));
        det.Add(TextItem("ppPath", {98, 58, w - 104, 18}, ppDBPathGetText(d.fkPth, d.pathNom)));
    }
    Footer(report, w, false, pageNumbers);
}

// Call this after the frame is built. Items are looked up through a pointer and skipped when
// absent, so it serves both frames although one has the date in the footer and the other in the
// header.
void SetLogoAndDate(TReport& report, const QImage& logo, bool showDate) {
    if (TReportItem* l = report.Find(QStringLiteral("ppLogo"))) l->picture = logo;
    if (TReportItem* date = report.Find(QStringLiteral("ppPrintDate"))) date->visible = showDate;
}

// Adds three squares with their texts, 18 units apart, all transparent and empty, so a legend that
// is never filled shows nothing. The prefix becomes part of the item names and must differ between
// two legends in one report.
void AddIsoLegend(TReportBand& band, const QString& prefix, QPointF at) {
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        TReportItem sq =
            ShapeItem(prefix + "Square" + n, {at.x(), at.y() + i * 18, 14, 14}, Qt::transparent, 0);
        band.Add(sq);
        band.Add(TextItem(prefix + "Text" + n, {at.x() + 18, at.y() + i * 18 - 2, 70, 18}, QString(), 9));
    }
}

// Needs AddIsoLegend to have run with the same prefix, since the items are taken by reference. The
// levels are read from the settings at this moment, so the legend shows the values in force when
// the report is filled.
void FillIsoLegend(TReport& report, const QString& prefix, bool isoMode,
                   const std::array<QColor, 3>& colours) {
    const std::array<int, 3> levels{datasettings::IsoPC1, datasettings::IsoPC2, datasettings::IsoPC3};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(i + 1);
        TReportItem& text = report.Item(prefix + "Text" + n);
        TReportItem& square = report.Item(prefix + "Square" + n);
        // Cleared first in either mode, so filling the same report again with `isoMode` off
        // removes the earlier texts and colours. With it on, a first level of 30 reads "1 : 30 %".
        text.text.clear();
        square.brushColor = Qt::transparent;
        if (isoMode) {
            text.text = n + QStringLiteral(" : ") + QString::number(levels[std::size_t(i)]) +
                        QLatin1Char(' ') + TF_Print::tr("%");
            square.brushColor = colours[std::size_t(i)];
        }
    }
}

// A hidden scale keeps whatever picture the item had; only its visibility changes.
void FillColorScale(TReportItem& picture, bool screenScaleVisible, const QImage& screenScale) {
    picture.visible = screenScaleVisible;
    if (screenScaleVisible) picture.picture = screenScale;
}

// --- Scratch picture and guards ---------------------------------------------------------------

TF_Print::TF_Print(QObject* parent) : QObject(parent) {
    setObjectName(QStringLiteral("F_Print"));
}

TF_Print::~TF_Print() {
    // The comparison keeps the global pointer intact when a different instance is destroyed.
    if (F_Print == this) F_Print = nullptr;
}

// Returns false on an empty size, a missing source or a failed drawing, and in these cases leaves
// both the item's picture and Scratch as they were.
bool TF_Print::PressureToPicture(TReportItem& picture, const TImageSave& imageSave, bool proportional,
                                 double propSample) {
    const int w = int(vantri::RoundHalfEven(picture.rect.width()));
    int h = int(vantri::RoundHalfEven(picture.rect.height()));
    // The width is kept and the height follows from the ratio: 400 wide with a `propSample` of 0.8
    // asks for an image 500 high. The item's own rectangle is not changed, and a ratio of 0 or
    // less falls back to the rectangle's height.
    if (proportional && propSample > 0) h = int(vantri::RoundHalfEven(w / propSample));
    if (w <= 0 || h <= 0 || !imageSave) return false;
    QImage rendered;
    if (!imageSave(QRect(0, 0, w, h), rendered) || rendered.isNull()) return false;
    Scratch = rendered;
    picture.picture = Scratch;
    return true;
}

void TF_Print::ChartToPicture(TReportItem& picture, const std::function<void(bool)>& setLook,
                              const std::function<TReportPicture()>& grab) {
    // Puts the screen look back when the function ends, also when `grab` throws; otherwise the
    // chart would stay in its print look on screen. It holds a reference, so it must not outlive
    // `setLook`.
    struct TLookBack {
        const std::function<void(bool)>& set;
        ~TLookBack() {
            if (set) set(false);
        }
    };
    // Comes before the grab so that the picture shows the print look. An empty `setLook` is
    // skipped, and an empty `grab` gives an empty picture.
    if (setLook) setLook(true);
    TLookBack back{setLook};
    Scratch = grab ? grab() : TReportPicture();
    picture.picture = Scratch;
}

void TF_Print::ScreenToPicture(TReportItem& picture, QWidget* control) {
    if (!control) return;
    // The conversion gives ReplaceColor one fixed 32-bit layout without transparency, whatever
    // format the grab delivers.
    QImage shot = control->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ReplaceColor(shot, QColor(0, 0, 0), QColor(255, 255, 255));
    Scratch = shot;
    picture.picture = Scratch;
}

// Allows one fill at a time per TF_Print, because the fillers share Scratch. A second fill throws
// from the constructor, so its destructor does not run and the flag and picture of the first fill
// remain untouched.
TReportFill::TReportFill(TF_Print& print) : print_(print) {
    if (print_.filling_) throw TReportBusy();
    print_.filling_ = true;
}

TReportFill::~TReportFill() {
    // Frees the scratch picture before the flag is lowered, so the next fill starts with an empty
    // one.
    print_.Scratch = QImage();
    print_.filling_ = false;
}

// A null widget makes the guard do nothing. The destructor enables the widget on every way out of
// the scope, exceptions included.
TDisableGuard::TDisableGuard(QWidget* w) : w_(w) {
    if (w_) w_->setEnabled(false);
}

TDisableGuard::~TDisableGuard() {
    if (w_) w_->setEnabled(true);
}

// --- Output -----------------------------------------------------------------------------------

namespace {

void WriteRedirected(const TReport& report) {
    QDir dir(PrintRedirect.pdfFolder);
    // Creates the folder together with any missing parents.
    dir.mkpath(QStringLiteral("."));
    QString path;
    // Takes the first free number, so existing files are kept: with "ppStatic_1.pdf" present the
    // next report becomes "ppStatic_2.pdf".
    for (int n = 1;; ++n) {
        path = dir.filePath(report.name + QLatin1Char('_') + QString::number(n) + QStringLiteral(".pdf"));
        if (!QFileInfo::exists(path)) break;
    }
    // The report comes in as const, so the print date is set on a copy. A date the report already
    // carries wins over the one of PrintRedirect.
    TReport dated = report;
    if (PrintRedirect.printDate.isValid() && !dated.printDate.isValid())
        dated.printDate = PrintRedirect.printDate;
    // The printer as the print dialog leaves it when "Print to File (PDF)" is chosen.
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(dated.Layout(0));
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(path);
    PrintOnPrinter(dated, printer);
    // Recorded only after printing has returned, so a report whose output threw appears in neither
    // list.
    PrintRedirect.files.push_back(path);
    PrintRedirect.reports.push_back(std::move(dated));
}

} // namespace

// A printer without a PDF file name is rendered to directly; the detour through a temporary file
// applies to PDF output alone. Failures are reported by exception, and a document name set by the
// caller is kept.
void PrintOnPrinter(const TReport& report, QPrinter& printer) {
    printer.setCreator(QStringLiteral("vantri99"));
    if (printer.docName().isEmpty()) printer.setDocName(report.name);
    const QString file = printer.outputFormat() == QPrinter::PdfFormat ? printer.outputFileName() : QString();
    if (file.isEmpty()) {
        RenderReport(report, printer);
        return;
    }
    // A PDF file is written under a temporary name beside it and takes its name only once
    // whole, so that a failed print never leaves half a file in place of an earlier one.
    const QFileInfo target(file);
    // The temporary file lies in the target's own folder so that the final rename stays within one
    // file system.
    QTemporaryFile part(
        target.absoluteDir().filePath(QStringLiteral(".") + target.fileName() + QStringLiteral(".XXXXXX")));
    if (!part.open())
        throw TReportError(
            QCoreApplication::translate("TReport", "Écriture du fichier PDF %1 impossible : %2")
                .arg(file, part.errorString())
                .toStdString());
    // Opening was needed to create the file and fix its unique name; the printer writes to it by
    // name. The object stays alive, so a later throw still removes the unfinished file.
    part.close();
    printer.setOutputFileName(part.fileName());
    // Gives the printer its real file name back on success and on failure, so the caller never
    // sees the temporary one.
    struct TNameBack {
        QPrinter& printer;
        QString name;
        ~TNameBack() { printer.setOutputFileName(name); }
    } nameBack{printer, file};
    RenderReport(report, printer);
    // A write error can show up in the printer's state without an exception, so it is tested
    // before the file may take the final name.
    if (printer.printerState() == QPrinter::Error)
        throw TReportError(QCoreApplication::translate("TReport", "Écriture du fichier PDF %1 impossible")
                               .arg(file)
                               .toStdString());
    // On POSIX systems this replaces an existing file in one step, whereas QFile::rename refuses
    // when the target exists.
    if (std::rename(QFile::encodeName(part.fileName()).constData(), QFile::encodeName(file).constData()) != 0)
        throw TReportError(
            QCoreApplication::translate("TReport", "Écriture du fichier PDF %1 impossible : %2")
                .arg(file, QString::fromLocal8Bit(std::strerror(errno)))
                .toStdString());
    // Only now does the file belong to its final name; until here automatic removal cleans up
    // after every failure.
    part.setAutoRemove(false);
}

// Tests the redirection itself because it can be called without going through DoPrint.
void PrintToPrinter(const TReport& report, QWidget* parent) {
    if (!PrintRedirect.pdfFolder.isEmpty()) {
        WriteRedirected(report);
        return;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(report.Layout(0));
    if (report.ShowPrintDialog) {
        QPrintDialog dialog(&printer, parent);
        // Cancelling the dialog is not an error: the function returns and nothing is printed.
        if (dialog.exec() != QDialog::Accepted) return;
    }
    // The user may have chosen a PDF file in the dialog; PrintOnPrinter reads that from the
    // printer and takes the temporary file route.
    PrintOnPrinter(report, printer);
}

void DoPrint(const TReport& report) {
    if (!PrintRedirect.pdfFolder.isEmpty()) {
        WriteRedirected(report);
        return;
    }
    // The port may be unset, so it is tested before the call. With the option on, the preview
    // replaces the device choice below, including file output.
    if (ReportsPorts.PreviewOption && ReportsPorts.PreviewOption()) {
        auto* preview = new TfmPreview(QApplication::activeWindow());
        preview->SetReport(report);
        preview->ShowModal();
        return;
    }
    switch (report.device) {
    case TDeviceType::Printer:
        PrintToPrinter(report, QApplication::activeWindow());
        break;
    case TDeviceType::Screen: {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(report.Layout(0));
        QPrintPreviewDialog dialog(&printer, QApplication::activeWindow());
        // Qt asks for the pages again whenever the preview needs redrawing, for instance after a
        // change of page format, so rendering must be repeatable. Capturing the report by
        // reference works because exec() blocks until the dialog closes.
        QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&report](QPrinter* p) {
            try {
                RenderReport(report, *p);
            } catch (const std::exception& e) {
                // An exception must not pass through Qt's signal handling, so it ends here as a
                // warning and the dialog stays open.
                qWarning("Preview: %s", e.what());
            }
        });
        dialog.exec();
        break;
    }
    case TDeviceType::File:
        WriteReportPdf(report, report.TextFileName);
        break;
    }
}
