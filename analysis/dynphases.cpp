/*
 * Reads and writes one foot's gait phases inside the PHASE blob of the current row; a failed write
 * cancels the edit and passes the exception on.
 */
#include "analysis/dynphases.h"

#include "app/db/datatable.h"

TPhaseTimes GetTimeDyn(TDataTable& mes, TFoot foot) {
    return ReadPhaseBlob(mes.AsBytes(QStringLiteral("PHASE")), foot);
}

void SetTimeDyn(TDataTable& mes, TFoot foot, const TPhaseTimes& t) {
    const QByteArray blob = WritePhaseBlob(mes.AsBytes(QStringLiteral("PHASE")), foot, t);
    if (!mes.Editing()) mes.Edit();
    try {
        mes.SetField(QStringLiteral("PHASE"), blob);
        mes.Post();
    } catch (...) {
        if (mes.Editing()) mes.Cancel();
        throw;
    }
}
