#pragma once
// A walkway pass of a known gait (tests/model/gaitfixture.h) stored in a real database as the
// acquisition page stores it: the new MESURE row is the current one.
#include "app/db/database.h"
#include "app/db/datatable.h"
#include "model/acquisition.h"
#include "model/gaitfixture.h"
#include "results/openmeasurement.h"

#include <QVariant>

namespace walkway_fixture {

inline QVariant SaveWalkway(TF_Data& data, const gaitfixture::Gait& g, int plate, const QString& note) {
    OpenMeasurement().InitFromType("T");
    OpenMeasurement().Walkway()->SampleList = gaitfixture::record(g);
    const int n = OpenMeasurement().Walkway()->SampleList.Count();
    data.tMes->Append();
    data.tMes->SetField("TYPE", "T");
    data.tMes->SetField("NBIMAGE", n);
    data.tMes->SetField("FREQUENCE", g.Freq);
    data.tMes->SetField("DUREE", n * 1000 / g.Freq);
    data.tMes->SetField("ID_PLA", plate);
    data.tMes->SetField("NOTE", note);
    OpenMeasurement().SaveToDB();
    return data.tMes->KeyValue();
}

} // namespace walkway_fixture
