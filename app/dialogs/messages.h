#pragma once
// User-interface texts shared by several forms.
#include <QString>

inline const QString kMsgEditMode = QStringLiteral("Mode édition activé ... Vous devez valider ou annuler !");
inline const QString kMsgFormatDates =
    QStringLiteral("Format incorrect pour les dates ... Corrigez S.V.P. !");
