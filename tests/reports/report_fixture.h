#pragma once
// The report tests' set-up: a real database with the practice, the patient and the examination
// a test adds, the analysis host the test builds through `rig`, and every print redirected to a
// PDF file in a temporary folder; dates in the program's format whatever the locale.
#include "analysis/analysis_fixture.h"
#include "analysis/host_rig.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "app/records/loadmesure.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "reports/pdf_util.h"
#include "reports/printcore.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QImage>
#include <QLocale>
#include <QRectF>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

class ReportFixture : public DatabaseFixture {
protected:
    ScopedSettings keepSettings;              // the options set below put back after the test
    static constexpr int kReportPlate = 1515; // 48 x 48 sensors, 8 mm

    void SetUp() override {
        ASSERT_TRUE(out.isValid());
        // The options the pages are printed with: the print's date and the CPEI shown.
        prefs::PrintDate = true;
        prefs::Cpei = true;
        InitMetrique(0, 0);
        CurFilter = 5;
        globalDrawMode = DrawModeNormal;
        fSettings = QLocale::c();
        DatabaseFixture::SetUp();
        F_Data = data.get();
        palette = std::make_unique<PaletteOwner>();
        gTblAcquisition = data->tMes.get();
        PrintRedirect = {out.path(), {}};
    }
    void TearDown() override {
        PrintRedirect = {};
        rig.Release();
        F_Data = nullptr;
        gTblAcquisition = nullptr;
        OpenMeasurement().Clear();
        globalDrawMode = DrawModeNormal;
    }
    // Stores the current measurement object as a row of the examination.
    QVariant SaveMeasure(const QString& code, int frames, int freq, const QString& note = {},
                         int plate = kReportPlate) {
        data->tMes->Append();
        data->tMes->SetField("TYPE", code);
        data->tMes->SetField("NBIMAGE", frames);
        data->tMes->SetField("FREQUENCE", freq);
        data->tMes->SetField("DUREE", frames * 1000 / freq);
        data->tMes->SetField("ID_PLA", plate);
        if (!note.isNull()) data->tMes->SetField("NOTE", note);
        OpenMeasurement().SaveToDB();
        return data->tMes->KeyValue();
    }
    // Opens the browser's current measurement in the host.
    void Open() {
        ASSERT_TRUE(load->ChangeMesure(true));
        QApplication::processEvents();
    }
    // The one PDF printed since the last call (empty when none or several were).
    QString TakePrinted() {
        EXPECT_EQ(PrintRedirect.files.size(), 1u);
        if (PrintRedirect.files.empty()) return {};
        const QString pdf = PrintRedirect.files.back();
        PrintRedirect.files.clear();
        return pdf;
    }
    // Non-white pixels of a region of `page` (a page rendered at 96 dpi), in report units
    // inside the margins, under a header of `headerHeight`.
    int Inked(const QRectF& region, double headerHeight) const {
        int n = 0;
        const QRect r = region.translated(24, 24 + headerHeight).toRect();
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (page.pixelColor(x, y) != Qt::white) ++n;
        return n;
    }

    QTemporaryDir out;
    QImage page; // the page a test rendered
    std::unique_ptr<PaletteOwner> palette;
    std::unique_ptr<TfmAnalyse> host;
    std::unique_ptr<TfmLoad> load;
    QStringList errors;
    analysis_fixture::THostRig rig{host, load};
};
