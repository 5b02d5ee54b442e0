#pragma once
// "Paramètres de capture" of the foot-scan page: the scanner's resolution and mode, chosen
// among what the source offers ("Défaut" keeps the device's own), kept in [Scan] "Resolution"
// and "Mode" of the main settings file.
#include "platform/scanner.h"

#include <QDialog>

class QComboBox;

class TScanParamDialog : public QDialog {
    Q_OBJECT
public:
    // The choices of the source, the current settings selected (a value the source does not
    // offer shows as "Défaut").
    TScanParamDialog(const TScanChoices& choices, const TScanOptions& current, QWidget* parent = nullptr);
    // The settings as chosen.
    TScanOptions Chosen() const;

    QComboBox *cbResolution, *cbMode;
};

// The French caption of a SANE scan mode ("Color" -> "Couleur", ...; others as they are).
QString ScanModeCaption(const QString& mode);
