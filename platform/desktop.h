#pragma once
// What the windows ask of the desktop beside opening a document (spreadsheet.h's OpenDocument):
// today's date and a file chosen in the desktop's open dialog. Each goes through a seam that
// the tests replace; an empty seam is the desktop's own.
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace platform {

// Today's date: the system's, or the one a test gives. Returns the source it replaces.
using TTodaySource = std::function<QDate()>;
QDate Today();
TTodaySource SetTodaySource(TTodaySource source);

// An existing file to open, asked in the desktop's open dialog over `parent`: the folder it
// opens in, the suffix added to a name typed without one, and the name filters offered.
struct TFileChoice {
    QString folder;
    QString defaultSuffix;
    QStringList filters;
};
// The file chosen, empty when the dialog is cancelled. Returns the chooser it replaces.
using TFileChooser = std::function<QString(QWidget* parent, const TFileChoice& choice)>;
QString ChooseExistingFile(QWidget* parent, const TFileChoice& choice);
TFileChooser SetFileChooser(TFileChooser chooser);

} // namespace platform
