#pragma once
// What the picture outputs compute without a window: the date stamp of attachment names, the
// crop of a picture, the file names of the picture folder and of report attachments, the video
// frame size, the real-size picture size, and the writing of pictures and private files so
// that a failed write is never taken for a success.
//
// The analysis host's commands that use them (image save, copy, attachments, real size, video
// export, matrices, picture folder) are TfmAnalyse members in analysis/imageoutput.cpp; the
// exports write their pictures through them too.
#include "model/globals.h"

#include <QDateTime>
#include <QImage>
#include <QSize>
#include <QString>

class TSample;

// The current date and time as the system writes them (short date, long time) with every
// "/", ":" and " " removed.
QString OutputStamp(const QDateTime& now = QDateTime::currentDateTime());

// Output gets the input's pixel format and the size W x H, and the W x H block of the input
// whose top-left corner is (X, Y) (parts outside the input stay black).
void CropBitmap(const QImage& input, QImage& output, int X, int Y, int W, int H);

// Writes a picture: a bitmap when the extension in lower case is ".bmp", else JPEG data
// whatever the extension. The file is written under a temporary name and read back; true only
// when the file under its name holds the whole picture. error gets the reason otherwise.
// quality: the JPEG quality 0..100, -1 the writer's default.
bool SavePictureFile(const QImage& picture, const QString& fileName, QString* error = nullptr,
                     int quality = -1);

// Writes a file readable and writable by its owner only (under a temporary name first).
bool WritePrivateFile(const QString& fileName, const QByteArray& bytes, QString* error = nullptr);

// Frame size of an exported video by the width-to-height ratio of the pictures: exactly 2
// gives 1000 x 500, exactly 3 gives 900 x 300, anything else 500 x 500.
QSize VideoFrameSize(float propSample);

// The plate width in millimetres of an image (columns x pitch, rounded; 0 becomes 1).
int PlateWidthMm(const TSample& maxImage);
// Pixel size of a real-size picture (3.78 pixels per millimetre): width from the plate
// width, height from the ratio; a dynamic picture takes its width from the height and the
// reference picture's proportions.
QSize RealSizePixels(int plateWidthMm, float propSample, bool dynamic, QSize reference);

// Prefix of the PDF attachment of the analysis report by kind ("STA_", "DYN_", "POS_",
// "TRK_", "RUN1_" treadmill view, "RUN2_" track view) or of other pages by Tag (2 "REPORT_",
// 3 "VID_", 4 "SCAN_").
QString ReportAttachPrefix(int tag, TTypeAcq kind, bool trackView);

// Picture folder names: one image, or a dynamic foot (tfLeft / tfRight), and the patient
// information files.
QString PictureFolderFile(TTypeAcq kind, TFoot foot, qint64 pkPat, qint64 pkExa, qint64 pkMes,
                          const QString& format);
