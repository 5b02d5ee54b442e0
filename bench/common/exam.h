#pragma once
// The examination the benchmarks work in: a program database in a temporary folder holding one
// patient and one examination of 72 kg. Forces, pressures and their curves are worked out from
// the examination's weight; without it the screens draw them as zeros, which no practitioner
// sees. Throws std::runtime_error when the database cannot be made.
#include "app/db/database.h"

#include <QDate>
#include <QTemporaryDir>

#include <stdexcept>

namespace benchexam {

struct Exam {
    QTemporaryDir folder;
    TF_Data data;
    Exam() {
        TDatabaseSettings settings;
        settings.dataFolder = folder.filePath(QStringLiteral("data"));
        if (!data.DataModuleCreate(settings)) throw std::runtime_error(data.ErrorDetail().toStdString());
        data.tPat->Append();
        data.tPat->SetField(QStringLiteral("NOM"), QStringLiteral("BENCH"));
        data.tPat->Post();
        data.tExa->Append();
        data.tExa->SetField(QStringLiteral("DATE_EXA"), QDate(2025, 3, 1));
        data.tExa->SetField(QStringLiteral("POIDS"), 72);
        data.tExa->Post();
    }
};

} // namespace benchexam
