#pragma once
// Pieces shared by the captures of the vendor-driver plates and the walkway: the broadcast
// messages around a capture, the recording header written in front of the captured
// images, and the live preview of a standing capture.
#include <QByteArray>
#include <cstdint>
#include <vector>

class TPreviewTarget;
class TSample;
class TSampleList;

// Posts a broadcast message (identifier 0 is not sent) to the program and its peers.
void PostPlateMessage(std::uint32_t msg, qint64 wParam = 0, qint64 lParam = 0);
// System tick count in ms, carried by the first-impact message.
qint64 PlateTickCount();

// Writes the recording header (version 1, nbImages, then the first image's header with
// the geometry and the pitch in tenths of mm, rounded) into the first
// TAILLE_ENTETE_SAMPLELIST bytes of stream.
void WriteCaptureHeader(std::vector<std::uint8_t>& stream, int nbImages, int nbCapX, int nbCapY,
                        float dimCapX, float dimCapY);
// Loads a stream made by a capture (header plus nbImages images) into sampleList; false,
// with the reason traced and sampleList unchanged, when it does not hold a recording.
bool LoadCaptureStream(const std::vector<std::uint8_t>& stream, TSampleList& sampleList);

// Draws sample into the preview in normal mode at zoom 100 % and shows it. With
// withResults the axes, load split, maximum and centres of pressure are drawn too. A
// preview without a picture, or a drawing failure (traced), shows nothing.
void ShowPreview(TPreviewTarget* imgPreview, const TSample& sample, bool withResults);
