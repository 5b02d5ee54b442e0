#pragma once
// A small file system that fills up: a tmpfs of a few kibibytes mounted on a temporary folder
// (needs root; the test skips itself otherwise), unmounted when the object goes.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class TTinyDisk {
public:
    explicit TTinyDisk(int kib) {
        if (!dir_.isValid()) return;
        QProcess mount;
        mount.start("mount",
                    {"-t", "tmpfs", "-o", QStringLiteral("size=%1k").arg(kib), "tmpfs", dir_.path()});
        mounted_ = mount.waitForFinished(10000) && mount.exitStatus() == QProcess::NormalExit &&
                   mount.exitCode() == 0;
    }
    ~TTinyDisk() {
        if (!mounted_) return;
        QProcess umount;
        umount.start("umount", {"-l", dir_.path()});
        umount.waitForFinished(10000);
    }
    bool Mounted() const { return mounted_; }
    QString Path(const QString& name = {}) const {
        return name.isEmpty() ? dir_.path() : dir_.filePath(name);
    }

private:
    QTemporaryDir dir_;
    bool mounted_ = false;
};

#define SKIP_WITHOUT_TINY_DISK(disk)                                                                         \
    if (!(disk).Mounted()) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root)"
