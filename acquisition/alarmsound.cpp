#include "acquisition/alarmsound.h"

#include <QFileInfo>
#include <QSoundEffect>
#include <QUrl>

namespace {

class TSoundEffectAlarm final : public TAlarmSound {
public:
    TSoundEffectAlarm() {
        QObject::connect(&effect_, &QSoundEffect::statusChanged, &effect_, [this] {
            if (effect_.status() == QSoundEffect::Error && OnFailed) OnFailed();
        });
    }
    bool Open(const QString& file) override {
        if (!QFileInfo(file).isFile()) return false;
        effect_.setSource(QUrl::fromLocalFile(QFileInfo(file).absoluteFilePath()));
        return true;
    }
    bool Failed() const override { return effect_.status() == QSoundEffect::Error; }
    void Play() override {
        if (effect_.status() == QSoundEffect::Ready && !effect_.isPlaying()) effect_.play();
    }

private:
    QSoundEffect effect_;
};

} // namespace

std::unique_ptr<TAlarmSound> MakeAlarmSound() {
    return std::make_unique<TSoundEffectAlarm>();
}
