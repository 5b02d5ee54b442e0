#pragma once
// The waiting windows of long operations, alike wherever they show.
class QProgressDialog;
class QString;

// Makes `dialog` a waiting window of a long operation: named `objectName`, modal to the whole
// program (the rest of it waits with the operation), shown at once, kept open and at its
// value when it reaches its maximum or is cancelled (its owner closes it).
void SetUpWaitingDialog(QProgressDialog& dialog, const QString& objectName);
