#pragma once
// A measurement stored in a real database and opened as the loader opens it, with no window in
// existence: the fixture of the reports made from stored measurements.
#include "analysis/analysis_fixture.h"
#include "app/db/database.h"
#include "app/dbtest_util.h"
#include "model/acquisition.h"
#include "model/palette.h"
#include "model/preferences.h"
#include "model/settings.h"
#include "results/openmeasurement.h"

#include <QApplication>
#include <QTime>

#include <memory>

class StoredMeasurementFixture : public DatabaseFixture {
protected:
    ScopedSettings keepSettings;        // the options set below put back after the test
    static constexpr int kPlate = 1515; // 48 x 48 sensors, 8 mm

    void SetUp() override {
        // The options the reports are printed with: the print's date and the CPEI shown.
        prefs::PrintDate = true;
        prefs::Cpei = true;
        InitMetrique(0, 0);
        CurFilter = 5;
        DatabaseFixture::SetUp();
        F_Data = data.get();
        palette = std::make_unique<PaletteOwner>();
        AddPatientAndExam();
        gTblAcquisition = data->tMes.get();
    }
    // The patient and the examination the measurements are stored under.
    virtual void AddPatientAndExam() {
        AddRow(*data->tPat, {{"NOM", "MARTIN"}, {"PRENOM", "Léa"}, {"SEXE", "F"}, {"PIED", "Droit"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate(2025, 3, 1)}, {"POIDS", 72}, {"TAILLE", 170}});
    }
    void TearDown() override {
        OpenMeasurement().Clear();
        gTblAcquisition = nullptr;
        F_Data = nullptr;
    }
    // Stores a measurement of `code` with `frames` images (a standing foot, a sway of it, or a
    // rolling step on each side) and opens it as the loader does.
    void StoreAndOpen(const QString& code, int frames) {
        using namespace analysis_fixture;
        auto acq = TgAcquisition::Create(code);
        const TSample standing = StandingImage(48, 48);
        if (auto* s = dynamic_cast<TAcqStatique*>(acq.get())) s->sample = std::make_unique<TSample>(standing);
        if (auto* p = dynamic_cast<TAcqPosturo*>(acq.get()))
            for (int i = 0; i < frames; ++i)
                p->SampleList.Add(std::make_unique<TSample>(SwayFrame(standing, i)));
        if (auto* d = dynamic_cast<TAcqDynamique*>(acq.get())) {
            const TStepLayout at;
            for (int i = 0; i < frames; ++i) {
                d->SampleLeft.Add(std::make_unique<TSample>(RollingStepFrame(i, frames, at)));
                d->SampleRight.Add(std::make_unique<TSample>(RollingStepFrame(i, frames, at, true)));
            }
        }
        data->tMes->Append();
        data->tMes->SetField("TYPE", code);
        data->tMes->SetField("HEURE", QTime(9, 15, 0));
        data->tMes->SetField("NBIMAGE", frames);
        data->tMes->SetField("FREQUENCE", 10);
        data->tMes->SetField("DUREE", frames * 100);
        data->tMes->SetField("ID_PLA", kPlate);
        TgAcquisition::SaveToDB(*acq);
        OpenMeasurement().Clear();
        OpenMeasurement().InitFromDB();
    }
    static bool NoWindow() { return QApplication::allWidgets().isEmpty(); }

    std::unique_ptr<PaletteOwner> palette;
};
