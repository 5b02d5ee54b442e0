#pragma once
// User-interface texts shared by several forms.
#include <QCoreApplication>
#include <QString>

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
