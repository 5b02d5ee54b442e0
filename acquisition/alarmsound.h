#pragma once
// The warning sounds of the live centre-of-pressure screen (MediaAnt, MediaLat): a small
// player interface over Qt Multimedia's QSoundEffect, so that the screen runs, and is tested,
// without a sound device. The sound files ("AlarmAnt.wav", "AlarmLat.wav") are the program
// folder's own, short tones made for this program.
#include <QString>

#include <functional>
#include <memory>

class TAlarmSound {
public:
    virtual ~TAlarmSound() = default;
    // Opens a WAV file; false when there is no such file.
    virtual bool Open(const QString& file) = 0;
    // The opened file could not be decoded (known once loading has ended).
    virtual bool Failed() const = 0;
    // Plays the sound once, unless it is still playing (the screen asks at every tick).
    virtual void Play() = 0;
    // Not a port: a callback its owner (the screen that plays the sound) sets for itself.
    // Called when loading fails after Open has returned.
    std::function<void()> OnFailed;
};

// A player on the machine's default sound output; null when sound cannot be played (Qt Multimedia's
// back end or the program's module for it cannot load: platform/mediamodule.h).
std::unique_ptr<TAlarmSound> MakeAlarmSound();

// The players the screen makes (tests replace it; unset: MakeAlarmSound).
inline std::function<std::unique_ptr<TAlarmSound>()> AlarmSoundFactory;
