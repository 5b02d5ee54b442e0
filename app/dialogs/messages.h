#pragma once
// User-interface texts shared by several forms.
#include <QCoreApplication>
#include <QString>

#include <algorithm>

// A text shown to the user, translated into the chosen language where it is read.
struct TShownText {
    const char* context;
    const char* source;
    QString Text() const { return QCoreApplication::translate(context, source); }
    operator QString() const { return Text(); }
};

inline constexpr TShownText kMsgEditMode{
    "Messages", QT_TRANSLATE_NOOP("Messages", "Mode édition activé ... Vous devez valider ou annuler !")};
inline constexpr TShownText kMsgFormatDates{
    "Messages", QT_TRANSLATE_NOOP("Messages", "Format incorrect pour les dates ... Corrigez S.V.P. !")};

// Why a command that opens a document is disabled: the document is not where it is looked for
// (a practice puts the PDF manuals into the data folder's documents), or a program is not
// installed. Shown as the command's tooltip and status tip.
inline QString MissingDocumentHint(const QString& path) {
    if (path.isEmpty())
        return QCoreApplication::translate("Messages", "Indisponible : le programme n'est pas installé");
    const int slash = int(std::max(path.lastIndexOf(QLatin1Char('/')), path.lastIndexOf(QLatin1Char('\\'))));
    return QCoreApplication::translate("Messages", "Indisponible : placez « %1 » dans le dossier « %2 »")
        .arg(path.mid(slash + 1), slash > 0 ? path.left(slash) : QString());
}
