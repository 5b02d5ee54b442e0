#pragma once
// What a save of a measurement on a thread of its own needs of the model.
//
// The measurement row of one thread: while a TAcquisitionRowScope lives, TgAcquisition reads
// and writes `row` on the thread that made the scope, in place of gTblAcquisition (which the
// other threads keep seeing). A save writing its row on a thread of its own uses it.
#include "model/datarow.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstddef>
#include <memory>

class TAcquisition;

class TAcquisitionRowScope {
public:
    explicit TAcquisitionRowScope(TDataRow& row);
    ~TAcquisitionRowScope();
    TAcquisitionRowScope(const TAcquisitionRowScope&) = delete;
    TAcquisitionRowScope& operator=(const TAcquisitionRowScope&) = delete;

private:
    TDataRow* previous_;
};

// TgAcquisition::StoredPayload of Acq (the same bytes), saying how far it is: `bytesTotal`
// receives the size of the uncompressed payload once it is built, `bytesDone` counts the bytes
// of it compressed so far (both may be read from another thread meanwhile). With `payloadOut`
// the uncompressed payload is handed over there.
QByteArray StoredPayloadCounted(const TAcquisition& Acq, std::atomic<std::size_t>& bytesDone,
                                std::atomic<std::size_t>& bytesTotal, QByteArray* payloadOut = nullptr);

// Makes sure the room kept for the next payload holds `bytes` (its pages resident), so that a
// save does not fault in the pages of a new block of that size; nothing over the kept limit.
// The measurement AcquisitionFromPayload made gives its payload's room back when it is freed.
void ReservePayloadRoom(std::size_t bytes);

// The measurement a load of a stored row gives (TgAcquisition::LoadFromStored: frames,
// derived images, results), made from its uncompressed payload and the row's TYPE,
// FREQUENCE, DUREE and ID_PLA, without inflating anything: what a save hands to the screens
// in place of reading back what it has just written; the frames are slices of `payload`. Throws PayloadError
// (naming `what`) for a payload that cannot be read, AcqCodeError for an unknown type.
std::unique_ptr<TAcquisition> AcquisitionFromPayload(QByteArray payload, const QString& type, int freq,
                                                     int duree, int idPlate, const QString& what);
