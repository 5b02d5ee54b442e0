/*
 * Each question goes to a replaceable std::function if one is set, and to Qt otherwise. The
 * setters swap the function and return the former one, so a caller can put it back later.
 */
#include "platform/desktop.h"

#include <QDialog>
#include <QFileDialog>

#include <utility>

namespace platform {

namespace {

// A function-local static is built at its first use, so no initialisation order has to be
// respected.
TTodaySource& TodaySource() {
    static TTodaySource source;
    return source;
}

TFileChooser& FileChooser() {
    static TFileChooser chooser;
    return chooser;
}

} // namespace

QDate Today() {
    return TodaySource() ? TodaySource()() : QDate::currentDate();
}

TTodaySource SetTodaySource(TTodaySource source) {
    return std::exchange(TodaySource(), std::move(source));
}

QString ChooseExistingFile(QWidget* parent, const TFileChoice& choice) {
    if (FileChooser()) return FileChooser()(parent, choice);
    QFileDialog dlg(parent);
    dlg.setFileMode(QFileDialog::ExistingFile);
    dlg.setDirectory(choice.folder);
    dlg.setDefaultSuffix(choice.defaultSuffix);
    dlg.setNameFilters(choice.filters);
    // A null QString stands for both a cancelled dialog and an empty selection.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return QString();
    return dlg.selectedFiles().first();
}

TFileChooser SetFileChooser(TFileChooser chooser) {
    return std::exchange(FileChooser(), std::move(chooser));
}

} // namespace platform
