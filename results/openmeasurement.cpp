/*
 * Keeps the open measurement together with its type letter and the views computed from it. A new
 * measurement goes in through Install, which empties the old state and then sets letter and
 * pointer, so the typed accessors can choose their cast from the letter alone. Database loading
 * either fills the measurement already open or prepares a new one that takes its place once its
 * data is read.
 */
#include "results/openmeasurement.h"

#include "results/dynview.h"
#include "results/runview.h"
#include "results/zoneviews.h"

#include <QCoreApplication>

#include <stdexcept>

TOpenMeasurement::TOpenMeasurement()
    : zones_(std::make_unique<TZoneValues>()), dyn_(std::make_unique<TDynView>()),
      runs_(std::make_unique<TRunValues>()) {}

// Defined here because destroying the view pointers needs their complete types, which the header
// only declares.
TOpenMeasurement::~TOpenMeasurement() {
    // Frees the measurement while the other members still exist; by declaration order alone,
    // current_ would go last.
    Clear();
}

TAcqStatique* TOpenMeasurement::Static() const {
    // The cast is unchecked: it relies on TypeCode() giving this letter for this class alone. The
    // four accessors below rest on the same rule.
    return code_ == QLatin1String("S") ? static_cast<TAcqStatique*>(current_.get()) : nullptr;
}

TAcqDynamique* TOpenMeasurement::Dynamic() const {
    return code_ == QLatin1String("D") ? static_cast<TAcqDynamique*>(current_.get()) : nullptr;
}

TAcqPosturo* TOpenMeasurement::Posture() const {
    return code_ == QLatin1String("P") ? static_cast<TAcqPosturo*>(current_.get()) : nullptr;
}

TAcqTrack* TOpenMeasurement::Walkway() const {
    return code_ == QLatin1String("T") ? static_cast<TAcqTrack*>(current_.get()) : nullptr;
}

TAcqRunning* TOpenMeasurement::Running() const {
    return code_ == QLatin1String("R") ? static_cast<TAcqRunning*>(current_.get()) : nullptr;
}

void TOpenMeasurement::Clear() {
    // With the letter gone first, the typed accessors already answer null while the rest is
    // emptied.
    code_.clear();
    *zones_ = TZoneValues{}; // computed from the measurement that goes
    *dyn_ = TDynView{};
    runs_->Forget();
    phases_ = {};
    choices_.Mosaic = {}; // made on the measurement that goes
    std::unique_ptr<TAcquisition> old = std::move(current_);
    old.reset(); // freed once nothing answers with it
}

void TOpenMeasurement::Install(std::unique_ptr<TAcquisition> acq) {
    Clear();
    if (!acq) return;
    // Read before the move, which leaves acq null.
    code_ = acq->TypeCode();
    current_ = std::move(acq);
}

void TOpenMeasurement::InitFromType(const QString& AcqCode) {
    // Install clears too, but Create can throw before it is reached; clearing here leaves nothing
    // open in that case.
    Clear();
    Install(TgAcquisition::Create(AcqCode));
}

void TOpenMeasurement::LoadFromDB() {
    if (!current_)
        throw std::runtime_error(QCoreApplication::translate(
                                     "TOpenMeasurement", "Aucune mesure en cours pour y charger les données")
                                     .toStdString());
    TgAcquisition::LoadFromDB(*current_);
}

void TOpenMeasurement::InitFromDB() {
    if (!gTblAcquisition)
        throw std::runtime_error(
            QCoreApplication::translate("TOpenMeasurement", "Pas de table des mesures").toStdString());
    std::unique_ptr<TAcquisition> acq;
    try {
        acq = TgAcquisition::Create(gTblAcquisition->FieldByName("TYPE").toString());
    } catch (const AcqCodeError&) {
        Clear(); // as InitFromType does with an unknown code
        throw;
    }
    // Loaded while still held locally: if this throws, acq is freed and the previous measurement
    // stays as it was.
    TgAcquisition::LoadFromDB(*acq);
    Install(std::move(acq));
}

void TOpenMeasurement::SaveToDB() {
    if (!current_)
        throw std::runtime_error(
            QCoreApplication::translate("TOpenMeasurement", "Aucune mesure en cours à enregistrer")
                .toStdString());
    TgAcquisition::SaveToDB(*current_);
}

TOpenMeasurement& OpenMeasurement() {
    // Built on the first call and kept until the program ends, so references to it stay valid
    // throughout the run.
    static TOpenMeasurement owner;
    return owner;
}

namespace {

double AspectOf(const TSample* s) {
    return s && s->NbrCptY ? double(s->NbrCptX) / s->NbrCptY : 1.0;
}

} // namespace

double PictureAspect(const TOpenMeasurement& open) {
    // The accessors test one letter, so at most one of them answers and the order of these tests
    // does not change the result.
    if (open.Static()) return AspectOf(open.Static()->sample.get());
    if (open.Dynamic()) return AspectOf(open.Dynamic()->SampleMaxLeft.get());
    if (open.Running()) return 2.0;
    if (open.Posture()) return AspectOf(open.Posture()->SampleMax.get());
    if (open.Walkway()) return AspectOf(open.Walkway()->SampleMax.get());
    return 1.0;
}
