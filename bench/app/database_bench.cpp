// Listing the patients of a practice ordered by name, from an embedded database.
#include "app/db/database.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct PatientDatabase {
    PatientDatabase() {
        // QCoreApplication keeps a reference to argc and uses argv for its whole life, so these
        // are static to outlive it.
        static int argc = 1;
        static char name[] = "bench_app";
        static char* argv[] = {name, nullptr};
        if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
        settings.dataFolder = tmp.filePath("data");
        data = std::make_unique<TF_Data>();
        if (!data->DataModuleCreate(settings)) throw std::runtime_error(data->ErrorDetail().toStdString());
        // One transaction holds all 10000 inserts, which spares a commit for each row.
        TTransaction tx(data->Session());
        QSqlQuery q = data->Query();
        q.prepare("INSERT INTO PATIENT (PK_PAT, NOM, PRENOM, VILLE, BIRTHDT, POIDS, FLAG) "
                  "VALUES (NEXT VALUE FOR PATIENT_PK_PAT_GEN, ?, ?, ?, ?, ?, ?)");
        // The seed is fixed and the arithmetic wraps at 32 bits, so each run stores the same
        // names; the first x is 3554416254, whose remainder by 26 is 12, giving a name that starts
        // with M.
        quint32 x = 12345;
        for (int i = 0; i < 10000; ++i) {
            x = x * 1103515245u + 12345u;
            QString nom;
            for (int k = 0; k < 8; ++k)
                nom += QChar('A' + static_cast<int>((x >> (k * 3)) % 26));
            q.addBindValue(nom + (i % 7 == 0 ? "'" : ""));
            q.addBindValue(QString("Prénom %1").arg(i));
            q.addBindValue("Saint-Étienne");
            // Days stop at 28 so that the date exists in each month, February included.
            q.addBindValue(QDate(1950 + i % 60, 1 + i % 12, 1 + i % 28));
            q.addBindValue(50 + i % 50);
            q.addBindValue("A");
            if (!q.exec()) throw std::runtime_error("insert failed");
        }
        tx.Commit();
    }
    // Members are destroyed in reverse order: data goes before the temporary folder that holds its
    // files, and the application object goes last.
    std::unique_ptr<QCoreApplication> app;
    QTemporaryDir tmp;
    TDatabaseSettings settings;
    std::unique_ptr<TF_Data> data;
};

void BM_ListPatientsByName(benchmark::State& state) {
    // Static, so the rows are inserted once even when the library calls this function again to
    // settle its iteration count.
    static PatientDatabase db;
    TDataTable& t = *db.data->tPat;
    for (auto _ : state) {
        t.Refresh();
        qsizetype chars = 0;
        for (int i = 0; i < t.RecordCount(); ++i)
            chars += t.ValueAt(i, "NOM").toString().size();
        benchmark::DoNotOptimize(chars);
        if (t.RecordCount() != 10000) state.SkipWithError("wrong row count");
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_ListPatientsByName)->Unit(benchmark::kMillisecond);

} // namespace
