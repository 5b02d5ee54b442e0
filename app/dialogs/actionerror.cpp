/*
 * Words a failed action's cause for the user and reports it, tracing the untranslated cause first
 * because the message box blocks until it is closed.
 */
#include "app/dialogs/actionerror.h"

#include "model/trace.h"

#include <QApplication>
#include <QMessageBox>

QString ActionErrorText(const QString& cause) {
    return QCoreApplication::translate("ActionError", "L'opération n'a pas pu aboutir :\n%1").arg(cause);
}

void ReportActionError(const QString& cause) {
    outstring(QStringLiteral("Action failed: ") + cause);
    QMessageBox::critical(QApplication::activeWindow(), QApplication::applicationName(),
                          ActionErrorText(cause));
}
