/*
 * Puts a media module's sound behind the TAlarmSound interface: Open checks that the file exists
 * before handing it on, StatusChanged passes a loading failure to OnFailed, and Play sounds once
 * loading is ready.
 */
#include "acquisition/alarmsound.h"

#include "platform/mediamodule.h"

#include <QFileInfo>
#include <QUrl>

namespace {

using platform::media::TSound;

class TModuleAlarmSound final : public TAlarmSound {
public:
    explicit TModuleAlarmSound(std::unique_ptr<TSound> sound) : sound_(std::move(sound)) {
        sound_->StatusChanged = [this] {
            if (sound_->Status() == TSound::TStatus::Error && OnFailed) OnFailed();
        };
    }
    bool Open(const QString& file) override {
        if (!QFileInfo(file).isFile()) return false;
        sound_->SetSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
        return true;
    }
    bool Failed() const override { return sound_->Status() == TSound::TStatus::Error; }
    void Play() override {
        // A call made while the sound is still loading, has failed or is playing does nothing, so
        // repeated ticks neither restart nor queue a tone.
        if (sound_->Status() == TSound::TStatus::Ready && !sound_->IsPlaying()) sound_->Play();
    }

private:
    std::unique_ptr<TSound> sound_;
};

} // namespace

std::unique_ptr<TAlarmSound> MakeAlarmSound() {
    // Without Qt Multimedia's module no sound is made: the alarms say they cannot sound.
    platform::media::TModule* module = platform::media::Module();
    if (!module) return nullptr;
    return std::make_unique<TModuleAlarmSound>(module->MakeSound());
}
