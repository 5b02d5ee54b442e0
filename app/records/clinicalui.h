#pragma once
// Small pieces shared by the clinical, FPI, documents and reference-list windows: a grid
// that follows a table's current row, the message box, the confirmation and the name
// dialog reached through their single instances (or a window of their own when the start-up
// did not create them, as in a test that builds only what it needs).
#include <QString>

class QTableView;
class QWidget;
class TDataTable;

// The view's current row follows the table's current row, and clicking a row makes it the
// table's current row (while the table is browsing).
void ClinicalBindGrid(QTableView* view, TDataTable& table);

// A modal information message.
void ClinicalMessage(const QString& text, QWidget* parent = nullptr);

// The confirmation dialog; mrOk or mrCancel.
int ClinicalConfirm(const QString& text);

// The name dialog (one field, or two with `secondLabel` shown); true when the user answered
// OK; `name` and `second` receive the texts.
bool ClinicalAskName(const QString& title, QString& name, const QString& preset = {}, bool withSecond = false,
                     const QString& secondLabel = {}, QString* second = nullptr,
                     const QString& secondPreset = {});
