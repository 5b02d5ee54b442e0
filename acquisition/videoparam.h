#pragma once
// "Paramètres de capture" of the video tab: the video source and its capture format (frame
// size and rate), chosen among what the sources offer ("Défaut" keeps the source's own).
#include "acquisition/videorecorder.h"

#include <QDialog>

#include <functional>

class QComboBox;

class TVideoParamDialog : public QDialog {
    Q_OBJECT
public:
    // The sources, the current settings selected (a source or format no longer offered shows
    // the first source with "Défaut").
    TVideoParamDialog(const QList<TVideoDevice>& devices, const TVideoCaptureOptions& current,
                      QWidget* parent = nullptr);
    TVideoCaptureOptions Chosen() const;

    QComboBox *cbDevice, *cbFormat;

private:
    void fillFormats(const TVideoCaptureOptions& current);
    QList<TVideoDevice> devices_;
};

// The settings dialog over the sources; false when cancelled (tests replace it; unset: the
// dialog, modal).
inline std::function<bool(const QList<TVideoDevice>&, TVideoCaptureOptions&)> AskVideoCaptureOptions;
bool EditVideoCaptureOptions(QWidget* parent, const QList<TVideoDevice>& devices,
                             TVideoCaptureOptions& options);
