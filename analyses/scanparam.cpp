#include "analyses/scanparam.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

QString ScanModeCaption(const QString& mode) {
    if (mode.compare(QStringLiteral("Color"), Qt::CaseInsensitive) == 0) return QStringLiteral("Couleur");
    if (mode.compare(QStringLiteral("Gray"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Niveaux de gris");
    if (mode.compare(QStringLiteral("Lineart"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Noir et blanc");
    return mode;
}

TScanParamDialog::TScanParamDialog(const TScanChoices& choices, const TScanOptions& current, QWidget* parent)
    : QDialog(parent) {
    setObjectName(QStringLiteral("fmScanParam"));
    setWindowTitle(QStringLiteral("Paramètres de capture"));
    auto* form = new QFormLayout(this);
    cbResolution = new QComboBox(this);
    cbResolution->setObjectName(QStringLiteral("cbResolution"));
    cbResolution->addItem(QStringLiteral("Défaut"), 0);
    for (int dpi : choices.Resolutions)
        cbResolution->addItem(QStringLiteral("%1 dpi").arg(dpi), dpi);
    cbResolution->setCurrentIndex(std::max(0, cbResolution->findData(current.Resolution)));
    cbResolution->setEnabled(!choices.Resolutions.isEmpty());
    form->addRow(QStringLiteral("Résolution"), cbResolution);
    cbMode = new QComboBox(this);
    cbMode->setObjectName(QStringLiteral("cbMode"));
    cbMode->addItem(QStringLiteral("Défaut"), QString());
    for (const QString& mode : choices.Modes)
        cbMode->addItem(ScanModeCaption(mode), mode);
    cbMode->setCurrentIndex(current.Mode.isEmpty() ? 0 : std::max(0, cbMode->findData(current.Mode)));
    cbMode->setEnabled(!choices.Modes.isEmpty());
    form->addRow(QStringLiteral("Mode"), cbMode);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

TScanOptions TScanParamDialog::Chosen() const {
    return {cbResolution->currentData().toInt(), cbMode->currentData().toString()};
}
