#pragma once
// Fixtures of the acquisition tests: recordings with a known shape, and a database with a
// patient and an examination.
#include "app/dbtest_util.h"
#include "model/acquisition.h"
#include "results/openmeasurement.h"

#include <QDate>

// A frame of w x h cells with a 3 x 3 blob of value v centred on (x, y).
inline std::unique_ptr<TSample> BlobFrame(int w, int h, int x, int y, int v) {
    auto s = std::make_unique<TSample>();
    s->SetBuffer(std::uint16_t(w), std::uint16_t(h), 7.5f, 7.5f);
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            const int cx = x + dx, cy = y + dy;
            if (cx >= 0 && cx < w && cy >= 0 && cy < h) s->Buffer[std::size_t(cy * w + cx)] = std::uint8_t(v);
        }
    return s;
}

// A step of n frames whose blob walks from column x0 by dx a frame, highest value vmax.
inline TSampleList Step(int n, int x0, int dx, int vmax, int w = 32, int h = 32) {
    TSampleList l;
    for (int i = 0; i < n; ++i)
        l.Add(BlobFrame(w, h, x0 + i * dx, h / 2, std::max(10, vmax - (n - 1 - i) * 3)));
    return l;
}

// A database with one patient and one examination dated `examDate`, current.
class AcqDatabaseFixture : public DatabaseFixture {
protected:
    void SetUp() override {
        DatabaseFixture::SetUp();
        if (HasFatalFailure()) return;
        AddRow(*data->tPat, {{"NOM", "MARTIN"}, {"PRENOM", "Jeanne"}});
        AddRow(*data->tExa, {{"DATE_EXA", QDate::currentDate().addDays(-3)}});
    }
    void TearDown() override {
        OpenMeasurement().Clear();
        gTblAcquisition = nullptr;
    }
};
