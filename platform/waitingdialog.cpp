/*
 * Gives a caller's progress dialog its shared behaviour; the caller still creates, fills and
 * closes it.
 */
#include "platform/waitingdialog.h"

#include <QProgressDialog>

void SetUpWaitingDialog(QProgressDialog& dialog, const QString& objectName) {
    dialog.setObjectName(objectName);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
}
