/*
 * Lets the user pick a scan resolution and mode from those the source offers. Each list entry
 * carries the raw value as item data beside its translated caption; the constructor selects by
 * that data and Chosen reads it back, so captions can change without affecting the stored
 * settings.
 */
#include "analyses/scanparam.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

QString ScanModeCaption(const QString& mode) {
    if (mode.compare(QStringLiteral("Color"), Qt::CaseInsensitive) == 0)
        return TScanParamDialog::tr("Couleur");
    if (mode.compare(QStringLiteral("Gray"), Qt::CaseInsensitive) == 0)
        return TScanParamDialog::tr("Niveaux de gris");
    if (mode.compare(QStringLiteral("Lineart"), Qt::CaseInsensitive) == 0)
        return TScanParamDialog::tr("Noir et blanc");
    // Modes without a translation stay selectable under their own name.
    return mode;
}

TScanParamDialog::TScanParamDialog(const TScanChoices& choices, const TScanOptions& current, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("fmScanParam"));
    setWindowTitle(tr("Paramètres de capture"));
    auto* form = new QFormLayout(this);
    cbResolution = new QComboBox(this);
    cbResolution->setObjectName(QStringLiteral("cbResolution"));
    cbResolution->addItem(tr("Défaut"), 0);
    for (int dpi : choices.Resolutions)
        cbResolution->addItem(tr("%1 dpi").arg(dpi), dpi);
    // findData gives -1 for a value not in the list, which becomes entry 0. With 150 and 300
    // offered, a current 200 selects the default, and Chosen then returns 0.
    cbResolution->setCurrentIndex(std::max(0, cbResolution->findData(current.Resolution)));
    cbResolution->setEnabled(!choices.Resolutions.isEmpty());
    form->addRow(tr("Résolution"), cbResolution);
    cbMode = new QComboBox(this);
    cbMode->setObjectName(QStringLiteral("cbMode"));
    cbMode->addItem(tr("Défaut"), QString());
    for (const QString& mode : choices.Modes)
        cbMode->addItem(ScanModeCaption(mode), mode);
    cbMode->setCurrentIndex(current.Mode.isEmpty() ? 0 : std::max(0, cbMode->findData(current.Mode)));
    // With nothing offered the list holds only the default entry, so Chosen returns an empty mode.
    cbMode->setEnabled(!choices.Modes.isEmpty());
    form->addRow(tr("Mode"), cbMode);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

TScanOptions TScanParamDialog::Chosen() const {
    return {cbResolution->currentData().toInt(), cbMode->currentData().toString()};
}
