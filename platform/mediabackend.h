#pragma once
// The media backend of Qt Multimedia (video playback, camera recording).
//
// Qt Multimedia fixes its backend when the first multimedia object of the run asks for it, from
// QT_MEDIA_BACKEND. The program and its tests choose the FFmpeg backend, which decodes and
// encodes the AVI/MJPEG, MOV, MP4 and WMV media with its own libraries, so that both run on the
// same backend whatever GStreamer plug-ins a machine has. A backend that cannot load (no
// plug-in, a library of its own missing, GStreamer without its base plug-ins) makes Qt end the
// run or crash when a player or a camera list is made: the video features ask
// MediaBackendProblem() first and, when it answers, stay unavailable and say why.
#include <QString>

namespace platform {

// Names the FFmpeg backend in QT_MEDIA_BACKEND, unless the user named one. Called by main (the
// program's and the tests') before the application object and any multimedia object exist.
void ChooseMediaBackend();

// The backend that Qt Multimedia loads: QT_MEDIA_BACKEND, lower case (empty: Qt's default).
QString MediaBackendName();

// Empty when the backend can be loaded; else why the video features are unavailable (French,
// shown to the user). Looks for the backend's plug-in in the application's library paths and
// loads it (without making any multimedia object).
QString MediaBackendProblem();

} // namespace platform
