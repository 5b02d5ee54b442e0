/*
 * Lets the user pick a video source and one of its formats, and returns the pair as capture
 * options. The source list is filled once, while fillFormats rebuilds the format list whenever the
 * source changes. Entries carry their value as item data, which Chosen reads back, so the visible
 * text plays no part in the result.
 */
#include "acquisition/videoparam.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

TVideoParamDialog::TVideoParamDialog(const QList<TVideoDevice>& devices, const TVideoCaptureOptions& current,
                                     QWidget* parent)
    : QDialog(parent), devices_(devices) {
    setObjectName(QStringLiteral("fmVideoParam"));
    setWindowTitle(tr("Paramètres de capture"));
    auto* form = new QFormLayout(this);
    cbDevice = new QComboBox(this);
    cbDevice->setObjectName(QStringLiteral("cbDevice"));
    for (const TVideoDevice& d : devices_)
        cbDevice->addItem(d.Description.isEmpty() ? d.Id : d.Description, d.Id);
    // findData gives -1 for a source that is no longer listed, which is raised to 0, the first
    // one.
    cbDevice->setCurrentIndex(std::max(0, cbDevice->findData(current.Device)));
    form->addRow(tr("Source vidéo"), cbDevice);
    cbFormat = new QComboBox(this);
    cbFormat->setObjectName(QStringLiteral("cbFormat"));
    form->addRow(tr("Format"), cbFormat);
    fillFormats(current);
    // Connected after the first fill, so selecting the current source above does not lose its
    // format. A later change passes empty options, so the previous source's format is not carried
    // over.
    connect(cbDevice, &QComboBox::currentIndexChanged, this, [this] { fillFormats({}); });
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
}

void TVideoParamDialog::fillFormats(const TVideoCaptureOptions& current) {
    cbFormat->clear();
    cbFormat->addItem(tr("Défaut"));
    const int i = cbDevice->currentIndex();
    // Without a source the index is -1, and "Défaut" stays the one entry.
    if (i < 0 || i >= devices_.size()) return;
    for (const TVideoFormat& f : devices_[i].Formats)
        cbFormat->addItem(
            tr("%1 x %2, %3 images/s").arg(f.Size.width()).arg(f.Size.height()).arg(f.FrameRate),
            QVariant::fromValue(QList<int>{f.Size.width(), f.Size.height(), f.FrameRate}));
    // Row 0 is "Défaut", hence the + 1: the format at index 2 is in row 3.
    if (current.Device == devices_[i].Id)
        if (const auto f = ChosenFormat(devices_[i].Formats, current))
            cbFormat->setCurrentIndex(int(devices_[i].Formats.indexOf(*f)) + 1);
}

TVideoCaptureOptions TVideoParamDialog::Chosen() const {
    TVideoCaptureOptions o;
    o.Device = cbDevice->currentData().toString();
    // "Défaut" has no item data, so the list comes back empty and the size and rate keep their
    // initial values.
    const QList<int> f = cbFormat->currentData().value<QList<int>>();
    if (f.size() == 3) {
        o.Size = QSize(f[0], f[1]);
        o.FrameRate = f[2];
    }
    return o;
}

bool EditVideoCaptureOptions(QWidget* parent, const QList<TVideoDevice>& devices,
                             TVideoCaptureOptions& options) {
    if (AskVideoCaptureOptions) return AskVideoCaptureOptions(devices, options);
    TVideoParamDialog dialog(devices, options, parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    // The caller's options are replaced after acceptance, so a cancelled dialog leaves them as
    // they were.
    options = dialog.Chosen();
    return true;
}
