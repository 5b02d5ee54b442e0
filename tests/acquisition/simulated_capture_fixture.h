#pragma once
// Fixture of the capture tests that go through the acquisition-parameters dialog: the page
// fixture with an examination of a 70 kg patient dated today, the active plate on the
// program's simulation (real feet), the page wired to the dialog as the start-up wires it,
// and the rates the dialog offers read from the dialog itself.
#include "acquisition/acq_fixture.h"
#include "acquisition/page_fixture.h"
#include "acquisition/paramacq.h"
#include "acquisition/platesimulation.h"

#include <QComboBox>
#include <QPushButton>
#include <QStringList>

#include <memory>
#include <vector>

class SimulatedCaptureTest : public AcquiPageTest {
protected:
    void SetUp() override {
        AcquiPageTest::SetUp();
        if (HasFatalFailure()) return;
        InitMetrique(0, 0);
        CurFilter = 5;
        data->tExa->Edit();
        data->tExa->SetField("POIDS", 70);
        data->tExa->SetField("DATE_EXA", QDate::currentDate());
        data->tExa->Post();
    }
    void TearDown() override {
        delete fmParamAcq;
        fmParamAcq = nullptr;
        page.reset();
        if (ActivePlate) ActivePlate->Release_Interface();
        ActivePlate.reset();
        simulation.reset();
        AcquiPageTest::TearDown();
    }

    // The plate of that code on the program's simulation, the page with the parameters dialog
    // the start-up gives it; what the dialog says is kept in `dialogMessages`.
    void SimulatedPlate(int code, bool treadmill = false) {
        simulation = std::make_unique<TPlateSimulation>();
        ASSERT_TRUE(simulation->Prepare(code, 0, treadmill));
        ActivePlate = TPlateFactory(code);
        ASSERT_EQ(ActivePlate->init_interface(), PAS_ERREUR);
        needCalibration = false;
        MakePage();
        page->Hooks.ParamAcq = &ParamAcqDialog;
        fmParamAcq = new TfmParamAcq;
        fmParamAcq->ShowMessage = [this](const QString& text) { dialogMessages << text; };
    }

    // The rates the dialog offers for a kind of the page, read from the dialog itself.
    std::vector<int> Offered(int kind) {
        std::vector<int> rates;
        acqtest::WhenShown<TfmParamAcq>(fmParamAcq, [&rates](TfmParamAcq* d) {
            for (int i = 0; i < d->cbType->count(); ++i)
                rates.push_back(d->cbType->itemText(i).section(' ', 0, 0).toInt());
            d->btnCancel->click();
        });
        EXPECT_FALSE(ParamAcqDialog(kind, false));
        return rates;
    }

    std::unique_ptr<TPlateSimulation> simulation;
    QStringList dialogMessages;
};
