/*
 * Writes the results of the ten-zone and twelve-zone analyses into workbooks. For ten zones,
 * CurrentZone10XlsInfo first collects the dates, rates, image counts and centres of pressure, and
 * Zone10Workbook then lays out a fixed set of sheets from them. For twelve zones, a dialog chooses
 * quantities and zones, and each chosen quantity gets a sheet that can also be extended to the
 * right in an existing workbook. WireZoneExports joins both to the zone page, and the files
 * themselves go through RunWorkbookExport.
 */
#include "analyses/zonexls.h"
#include "results/openmeasurement.h"

#include "analyses/anazone.h"
#include "analysis/analyse.h"
#include "app/db/database.h"
#include "app/records/loadmesure.h"
#include "model/acquisition.h"
#include "model/resdyn.h"
#include "model/samplelist.h"

#include <QCheckBox>
#include <QDate>
#include <QPushButton>
#include <QTime>
#include <QToolButton>

#include <algorithm>
#include <cmath>

using namespace zones;

namespace {

constexpr int kColA = 25;

void Put(TWorksheet& ws, int row, int col, TCellValue v) {
    ws.SetCell(row, col, std::move(v));
}

// The foot block of the header: "<Left|Right> foot data", an empty line, the rectangle lines
// (0: the rectangles are not used) and an empty line; 8 rows from `row`.
void FootBlock(TWorksheet& ws, int row, bool right) {
    Put(ws, row, 1, right ? QStringLiteral("Right foot data") : QStringLiteral("Left foot data"));
    Put(ws, row + 2, 1,
        right ? QStringLiteral("Right rectangle position") : QStringLiteral("Left rectangle position"));
    static const char* const rect[4] = {"Rect top", "Rect left", "Rect width", "Rect Height"};
    for (int k = 0; k < 4; ++k) {
        Put(ws, row + 3 + k, 1, QString::fromLatin1(rect[k]));
        Put(ws, row + 3 + k, 2, 0.0);
    }
}

void ColumnLine(TWorksheet& ws, int row, const QStringList& titles) {
    for (int c = 0; c < titles.size(); ++c)
        Put(ws, row, c + 1, titles[c]);
}

// The order must match the columns xlExportZone writes: frame in 1, ms in 2, zone z (from 0) in 3
// + z, and the sum in 3 + NB_ZONES10.
QStringList ZoneColumns() {
    QStringList t{QStringLiteral("Frame"), QStringLiteral("ms")};
    for (int z = 0; z < NB_ZONES10; ++z)
        t << Zone10Title(z);
    t << QStringLiteral("Sum");
    return t;
}

} // namespace

// The rate wins when it is known: 100 Hz gives 10 ms. Without it, 1200 ms over 60 images gives 20
// ms. With neither the result is 0, and the ms column then shows 0 for each frame.
double MsPerImage(int freq, int dureeMs, int nbImage) {
    if (freq > 0) return 1000.0 / freq;
    if (dureeMs > 0 && nbImage > 0) return double(dureeMs) / nbImage;
    return 0;
}

TZone10XlsInfo CurrentZone10XlsInfo(const TOpenMeasurement& measurement) {
    TZone10XlsInfo info;
    // The host's rows, else the program's (no analysis window: the rows of the measurement).
    TF_Data* data = fmAnalyse ? fmAnalyse->Data() : F_Data;
    int duree = 0, nbImage = 0;
    // A table that is closed or has no current record leaves its fields of info at their defaults,
    // and the export still goes on.
    if (data && data->tExa && data->tExa->Active() && data->tExa->RecNo() >= 0) {
        const QDate d = data->tExa->FieldByName(QStringLiteral("DATE_EXA")).toDate();
        info.date = d.toString(QStringLiteral("dd/MM/yyyy"));
    }
    if (data && data->tMes && data->tMes->Active() && data->tMes->RecNo() >= 0) {
        const QTime t = data->tMes->FieldByName(QStringLiteral("HEURE")).toTime();
        info.time = t.toString(QStringLiteral("HH:mm:ss"));
        info.freq = data->tMes->AsInteger(QStringLiteral("FREQUENCE"));
        duree = data->tMes->AsInteger(QStringLiteral("DUREE"));
        nbImage = data->tMes->AsInteger(QStringLiteral("NBIMAGE"));
    }
    info.nbImages = fmAnalyse ? std::max(fmAnalyse->NbImages, 0) : 0;
    // Without a dynamic measurement the per-foot counts, times and centres keep their defaults.
    if (!measurement.Dynamic()) return info;
    if (!fmAnalyse) info.nbImages = MeasurementImageCount(*measurement.Dynamic());
    // The measurement's own rate is preferred for the time per image, and the database row's is
    // the fallback. The header lines print info.freq, which stays the row's value.
    const int freq = measurement.Dynamic()->Freq > 0 ? measurement.Dynamic()->Freq : info.freq;
    for (TFoot f : {tfLeft, tfRight}) {
        const std::size_t i = f == tfRight ? 1 : 0;
        info.count[i] = FootList(*measurement.Dynamic(), f).Count();
        info.msPerImage[i] = MsPerImage(freq, duree, nbImage);
        // Each frame gets an entry, with NaN for a missing centre, so that the index in cop stays
        // the frame number. The list can be shorter than count when the results are, which
        // xlExportCop checks before reading.
        if (const TResDyn* res = FootRes(*measurement.Dynamic(), f))
            for (int n = 0; n < info.count[i] && n < int(res->CdPTotal.size()); ++n)
                info.cop[i].push_back(
                    HasCdp(res->CdPTotal[std::size_t(n)])
                        ? QPointF(res->CdPTotal[std::size_t(n)].X, res->CdPTotal[std::size_t(n)].Y)
                        : QPointF(std::nan(""), std::nan("")));
    }
    if (const TSample* max = FootMax(*measurement.Dynamic(), tfLeft)) info.matrixCols = max->NbrCptX;
    return info;
}

void Zone10Header(TWorksheet& ws, const QString& title, const TZone10XlsInfo& info) {
    ws.SetColumnWidth(1, kColA);
    Put(ws, 1, 1, title);
    Put(ws, 2, 1, QStringLiteral("Measurement done on"));
    Put(ws, 2, 2, info.date + QStringLiteral("-") + info.time);
    Put(ws, 3, 1, QStringLiteral("Scanning speed for left foot"));
    Put(ws, 3, 2, QString::number(info.freq) + QStringLiteral(" Hz"));
    Put(ws, 4, 1, QStringLiteral("Scanning speed for right foot"));
    Put(ws, 4, 2, QString::number(info.freq) + QStringLiteral(" Hz"));
    FootBlock(ws, 6, false);
}

void xlExportCop(TWorksheet& ws, const TZone10XlsInfo& info) {
    ws.SetName(QStringLiteral("COP"));
    Zone10Header(ws, QStringLiteral("Center of force"), info);
    // Without images the sheet still has its name and header, but no column titles or frames.
    if (info.nbImages <= 0) return;
    const QStringList columns{QStringLiteral("Frame"), QStringLiteral("ms"), QStringLiteral("X"),
                              QStringLiteral("Y"), QStringLiteral("Force(N)")};
    ColumnLine(ws, 14, columns);
    const auto lines = [&](int row, std::size_t foot) {
        // Frames are counted from 0, so the first row stands at 0 ms.
        for (int i = 0; i < info.count[foot]; ++i) {
            Put(ws, row + i, 1, double(i));
            Put(ws, row + i, 2, RoundedAs(i * info.msPerImage[foot], 1));
            // A frame without load has no centre: its cells stay empty.
            if (std::size_t(i) < info.cop[foot].size() && !std::isnan(info.cop[foot][std::size_t(i)].x())) {
                Put(ws, row + i, 3, RoundedAs(info.cop[foot][std::size_t(i)].x(), 2));
                Put(ws, row + i, 4, RoundedAs(info.cop[foot][std::size_t(i)].y(), 2));
            }
        }
    };
    lines(15, 0);
    // The right foot starts after two empty rows below the left one. With 50 left frames, rows 15
    // to 64 are used, the block starts at 67, its column titles are in row 75 and its first frame
    // in row 76.
    const int r = 15 + info.count[0] + 2;
    FootBlock(ws, r, true);
    ColumnLine(ws, r + 8, columns);
    lines(r + 9, 1);
}

void xlExportZone(TWorksheet& ws, const TZone10XlsInfo& info, const TZone10View& view, int kind) {
    static const char* const names[3] = {"Force by Zone", "Area by Zone", "Impulse by Zone"};
    static const char* const titles[3] = {"Pressures and Forces measurement", "Area measurement",
                                          "Impulse calculations"};
    // Clamping keeps both name tables in range, and the same k chooses the curves read from
    // Zone10Curve.
    const int k = std::clamp(kind, 0, 2);
    ws.SetName(QString::fromLatin1(names[k]));
    Zone10Header(ws, QString::fromLatin1(titles[k]), info);
    if (info.nbImages <= 0) return;
    Put(ws, 14, 1, QStringLiteral("Force graphs zones"));
    ColumnLine(ws, 15, ZoneColumns());
    const auto lines = [&](int row, TFoot foot) {
        const std::size_t f = foot == tfRight ? 1 : 0;
        std::array<std::vector<std::optional<double>>, NB_ZONES10> values;
        // The curves are fetched once per foot, before the rows. The row loop reads entries 0 to
        // count - 1 without a check, so each curve must have at least count entries.
        for (int z = 0; z < NB_ZONES10; ++z)
            values[std::size_t(z)] = Zone10Curve(view.results, foot, k, z, info.count[f], view.sensorCm2);
        for (int n = 0; n < info.count[f]; ++n) {
            Put(ws, row + n, 1, double(n));
            Put(ws, row + n, 2, RoundedAs(n * info.msPerImage[f], 1));
            double sum = 0;
            for (int z = 0; z < NB_ZONES10; ++z) {
                const auto& v = values[std::size_t(z)][std::size_t(n)];
                if (!v) continue; // a missing or negative value: its cell stays empty
                // The sum adds the values as written, not the raw ones, so that it agrees with the
                // cells beside it. A frame whose zones are all empty still gets a sum of 0.
                const double written = RoundedAs(*v, 2);
                sum += written;
                Put(ws, row + n, 3 + z, written);
            }
            Put(ws, row + n, 3 + NB_ZONES10, RoundedAs(sum, 2));
        }
    };
    lines(16, tfLeft);
    // One row lower than in xlExportCop, because the line "Force graphs zones" comes before the
    // column titles.
    const int r = 16 + info.count[0] + 2;
    FootBlock(ws, r, true);
    ColumnLine(ws, r + 8, ZoneColumns());
    lines(r + 9, tfRight);
}

void xlExportMatrix(TWorksheet& ws, const TZone10XlsInfo& info) {
    ws.SetName(QStringLiteral("Matrix"));
    // With 48 sensor columns, sheet columns 2 to 47 are narrowed; with 2 or fewer the loop does
    // nothing. Column 1 gets its width from Zone10Header.
    for (int c = 2; c <= info.matrixCols - 1; ++c)
        ws.SetColumnWidth(c, 4);
    Zone10Header(ws, QStringLiteral("Dynamic roll off"), info);
}

void Zone10Workbook(TWorkbook& wb, const TZone10XlsInfo& info, const TZone10View& view,
                    const std::function<void(TWorksheet&)>& patSheet) {
    // The sheets are addressed by fixed numbers below, so they must exist first: 1 for patSheet, 2
    // for the centres, 3 to 5 for the three kinds and 6 for the matrix. A workbook that already
    // has 7 sheets gets no more.
    while (wb.SheetCount() < 7)
        wb.AddSheet();
    if (patSheet) patSheet(wb.Sheet(1));
    xlExportCop(wb.Sheet(2), info);
    for (int k = 0; k < 3; ++k)
        xlExportZone(wb.Sheet(3 + k), info, view, k);
    xlExportMatrix(wb.Sheet(6), info);
}

// --- Twelve zones -------------------------------------------------------------------------------

void Zone12AcqSheet(TWorksheet& ws, const TZone12XlsAcq& acq, int offset) {
    const TXlsCaptions& c = acq.captions;
    const TXlsAcqValues& v = acq.values;
    ws.SetColumnWidth(1, kColA);
    // Captions stay in column 1, and the values go to the column that also holds the image numbers
    // of this measurement. An offset of 0 gives column 2.
    const int col = offset + 2;
    const QString captions[13] = {c.nom,
                                  c.prenom,
                                  QStringLiteral("Age"),
                                  c.taille,
                                  c.pointure,
                                  c.poids,
                                  c.date,
                                  c.heure,
                                  c.duree + QStringLiteral("(s)"),
                                  c.frequence + QStringLiteral("(Hz)"),
                                  QStringLiteral("Type"),
                                  QStringLiteral("Pied"),
                                  c.note};
    for (int r = 0; r < 13; ++r)
        Put(ws, r + 1, 1, captions[r]);
    // Without a patient the first six value cells are left alone, while the measurement rows are
    // still written.
    if (v.patientFound) {
        Put(ws, 1, col, v.nom);
        Put(ws, 2, col, v.prenom);
        Put(ws, 3, col, double(v.age));
        Put(ws, 4, col, v.taille);
        Put(ws, 5, col, NumberOrText(v.pointure));
        Put(ws, 6, col, v.poids);
    }
    Put(ws, 7, col, v.date); // a text, as the date cell's text format keeps it
    Put(ws, 8, col, v.heure);
    Put(ws, 9, col, v.dureeMs / 1000.0);
    Put(ws, 10, col, double(v.frequence));
    Put(ws, 11, col, XlsTypeText(v.type));
    Put(ws, 12, col, acq.leftFoot ? QStringLiteral("Pied gauche") : QStringLiteral("Pied droit"));
    Put(ws, 13, col, v.note);
}

QString Zone12SheetName(const QString& caption) {
    // "Force (N)" becomes "Force par zone": the unit and the space before it are dropped. A
    // caption without a parenthesis is kept whole. ExportZone12 looks up existing sheets by this
    // same name, so a change here would stop it from finding sheets written earlier.
    const qsizetype paren = caption.indexOf(QLatin1Char('('));
    QString head = paren < 0 ? caption : caption.left(paren);
    if (paren > 0 && head.endsWith(QLatin1Char(' '))) head.chop(1);
    return head + QStringLiteral(" par zone");
}

void Zone12GraphSheet(TWorksheet& ws, int quantity, const QString& caption, const TZone12Result& r,
                      const std::array<bool, 12>& zonesChosen, const TZone12XlsAcq& acq, bool appending) {
    const int q = std::clamp(quantity, 0, 3);
    ws.SetName(Zone12SheetName(caption));
    constexpr int r0 = 15;
    // The free columns must be looked for before anything is written to row 15. If the run starts
    // at column 10, the offset is 9: column 10 stays empty, the images go to column 11 and the
    // zones start at 12. A new sheet uses columns 2 and 3.
    const int offset = appending ? ws.FirstEmptyRun(r0, 2) - 1 : 0;
    Zone12AcqSheet(ws, acq, offset);
    // The chart's points after its leading 0: one per image of the foot.
    const int n = r.ok ? std::max<int>(0, int(r.curves[0][std::size_t(q)].size()) - 1) : 0;
    // Each column has n + 2 cells. With 40 images the title is in row 15, the images in rows 16 to
    // 55 and the global value in row 56.
    TCellGrid images;
    images.push_back({QStringLiteral("Images")});
    for (int m = 1; m <= n; ++m)
        images.push_back({double(m)});
    images.push_back({QStringLiteral("Image globale")});
    ws.WriteBlock(r0, offset + 2, images);
    int col = offset + 3;
    for (int z = 1; z <= NB_ZONES12; ++z) {
        // Skipped zones leave no gap: with only zones 2 and 5 chosen, they take columns offset + 3
        // and offset + 4.
        if (!zonesChosen[std::size_t(z - 1)]) continue;
        TCellGrid column;
        column.push_back({QStringLiteral("Zone ") + QString::number(z)});
        // Index 0 holds the leading 0, so image m is read at index m. The row count comes from
        // zone 1, and a shorter curve is filled up with 0.
        const auto& s = r.curves[std::size_t(z - 1)][std::size_t(q)];
        for (int m = 1; m <= n; ++m)
            column.push_back({RoundedAs(m < int(s.size()) ? s[std::size_t(m)] : 0.0, 1)});
        column.push_back({RoundedAs(r.ok ? r.resGlobaux[std::size_t(q)][std::size_t(z - 1)] : 0.0, 1)});
        ws.WriteBlock(r0, col++, column);
    }
}

TfmXLExpSeq::TfmXLExpSeq(const QStringList& quantities, QWidget* parent) : TXlsChoiceDialog(parent) {
    setObjectName(QStringLiteral("fmXLExpSeq"));
    cbGraph = AddFamily(tr("Vous souhaitez exporter :"), quantities);
    QStringList zonesText;
    for (int z = 1; z <= NB_ZONES12; ++z)
        zonesText << QString::number(z);
    // Six columns put the twelve zones in two rows. ExportZone12 reads these boxes by position, so
    // their order must stay that of the zones.
    cbZone = AddFamily(tr("Pour les zones :"), zonesText, 6);
    for (std::size_t i = 0; i < cbGraph.size(); ++i)
        cbGraph[i]->setObjectName(QStringLiteral("cbGraph%1").arg(i));
    for (std::size_t z = 0; z < cbZone.size(); ++z) {
        cbZone[z]->setObjectName(QStringLiteral("cbZone%1").arg(z + 1));
        cbZone[z]->setProperty("Tag", int(z + 1));
    }
}

// --- The zone page's export button ------------------------------------------------------------------

QString ExportZone10(TfmAnaZone& zone, const std::function<void(TWorksheet&)>& patSheet) {
    TfmAnaZone10& z = *zone.Zone10;
    const TZone10XlsInfo info = CurrentZone10XlsInfo(zone.Measurement);
    return RunWorkbookExport(&zone, false, 7, QStringLiteral("Zones10.xlsx"),
                             [&](TWorkbook& wb, bool) { Zone10Workbook(wb, info, z.View, patSheet); });
}

QString ExportZone12(TfmAnaZone& zone, TfmXLExpSeq& dialog) {
    // The count is also the number of sheets a new workbook gets, so it must agree with the boxes
    // handled in the loop below. With nothing chosen no file is asked for.
    const int chosen = TXlsChoiceDialog::Count(dialog.cbGraph);
    if (chosen == 0) return {};
    TfmAnaZone12& z = *zone.Zone12;
    TZone12XlsAcq acq;
    acq.captions = TXlsCaptions::Current();
    acq.leftFoot = zone.B_LeftFoot->isChecked();
    if (TF_Data* data = fmAnalyse ? fmAnalyse->Data() : nullptr) {
        // A key of 0 stands for a table that is missing, closed or without a current record.
        const auto key = [](TDataTable* t) {
            return t && t->Active() && t->RecNo() >= 0 ? t->KeyValue().toInt() : 0;
        };
        // The measurement the host shows, which the browser's current row may have left.
        const int mes = fmAnalyse->LoadedKey.isValid() ? fmAnalyse->LoadedKey.toInt() : key(data->tMes.get());
        acq.values = ReadXlsAcqValues(*data, key(data->tPat.get()), key(data->tExa.get()), mes);
    }
    std::array<bool, 12> zonesChosen{};
    for (std::size_t i = 0; i < zonesChosen.size() && i < dialog.cbZone.size(); ++i)
        zonesChosen[i] = dialog.cbZone[i]->isChecked();
    const bool existing = dialog.cbExist->isChecked();
    return RunWorkbookExport(
        &dialog, existing, chosen, QStringLiteral("Zones12.xlsx"), [&](TWorkbook& wb, bool appending) {
            // In a new workbook the sheet number advances only for chosen quantities: with the
            // first and third chosen, q is 0 and 2 while the sheets are 1 and 2.
            int sheet = 1;
            for (std::size_t q = 0; q < dialog.cbGraph.size() && q < 4; ++q) {
                if (!dialog.cbGraph[q]->isChecked()) continue;
                const QString caption = dialog.cbGraph[q]->text();
                // When appending, the sheet is found by its name, so the position of the sheets in
                // the existing workbook does not matter.
                TWorksheet& ws = appending ? wb.RecupFeuille(Zone12SheetName(caption)) : wb.Sheet(sheet);
                Zone12GraphSheet(ws, int(q), caption, z.View.result, zonesChosen, acq, appending);
                ++sheet;
            }
        });
}

void WireZoneExports(TfmAnaZone& zone, std::function<void(TWorksheet&)> patSheet) {
    // The closure is stored in the zone page it refers to. patSheet is moved into it, so nothing
    // of the caller's needs to stay alive.
    zone.ExportXL = [&zone, patSheet = std::move(patSheet)]() -> QString {
        if (!XlsAvailable(&zone)) return {};
        if (zone.QuelZone == C_ANA_10) return ExportZone10(zone, patSheet);
        if (zone.QuelZone != C_ANA_12) return {};
        QStringList quantities;
        // The four quantity names come from the title row of the page's grid, columns 1 to 4.
        // Their order is that of the curves Zone12GraphSheet picks by index.
        for (int c = 1; c < 5; ++c)
            quantities << zone.Zone12->View.grid[0][std::size_t(c)];
        TfmXLExpSeq dialog(quantities, &zone);
        QString written;
        // The export runs while the dialog is still open, because it reads the boxes and uses the
        // dialog as parent of its windows. The dialog then closes whatever the outcome, and an
        // empty result means that no file was written.
        QObject::connect(dialog.B_OK, &QPushButton::clicked, &dialog, [&] {
            written = ExportZone12(zone, dialog);
            dialog.accept();
        });
        dialog.exec();
        return written;
    };
    zone.InitZone();
}
