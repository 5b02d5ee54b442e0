#pragma once
// The settings of the program as typed entries in one registry.
//
// Every key of the settings files is one TSetting<T>: the value, where it is kept (a section
// and a key of "vantrid10.ini", "options.ini", "qzwificfg.ini" or "online.ini" in the program
// folder), its value before anything is read, its value when the file or the key is missing,
// its range and a one-line meaning. The entries are declared where the program reads them
// (model/settings.h, model/preferences.h, model/acquisitionsettings.h, model/datasettings.h)
// and register themselves in the registry when they are made, so that
// SettingsRegistry().Entries() lists every one. The registry holds only what a file holds: the
// values of the run that no file keeps are the members of the run object (model/runstate.h).
//
// Reading an entry is reading a plain variable (an inline conversion, no look-up). Assigning an
// entry stores the value and, when it differs, emits SettingsRegistry().changed(section, key).
// Writing to a file is separate and explicit: TSettingsRegistry::Write(entry), or
// entry.Save(value).
//
// Files follow TIniFile's rules: reading a missing file gives every default and creates
// nothing; "options.ini", "qzwificfg.ini" and "online.ini" are written only when they exist,
// "vantrid10.ini" too unless the entry says it may create the file. Values are written as
// today's code writes them: booleans 1 and 0, integers in decimal, decimal numbers as
// TIniFile::WriteFloat writes them, texts as they are.
#include <QColor>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

#include "model/inifile.h"

// Where an entry is kept.
enum class TSettingFile {
    Main,     // "vantrid10.ini" (IniFileName) of the program folder
    Options,  // "options.ini" of the program folder
    WifiTool, // "qzwificfg.ini" of the program folder: the Wi-Fi tool's own settings
    Online,   // "online.ini" of the program folder: the online service's credentials
};

// What a number read from a file outside the entry's range becomes.
enum class TOutOfRange {
    None,    // no range
    Keep,    // kept as read (the range says what the program expects, nothing more)
    Clamp,   // brought to the nearest bound
    Default, // the entry's default
};

// What an entry is, apart from its value.
struct TSettingMeta {
    const char* name;     // the entry's name in the code
    TSettingFile file;    // where it is kept
    const char* section;  // section of the file
    const char* key;      // key of the file
    const char* meaning;  // one line: what the value is
    int min = 0, max = 0; // range of a number read from the file
    TOutOfRange outOfRange = TOutOfRange::None;
    int scale = 1;            // a number is held as the stored number times this
    bool createsFile = false; // written even when the file does not exist yet
};

class TSettingBase {
public:
    explicit TSettingBase(const TSettingMeta& meta);
    virtual ~TSettingBase();
    TSettingBase(const TSettingBase&) = delete;
    TSettingBase& operator=(const TSettingBase&) = delete;

    const TSettingMeta& Meta() const { return meta_; }
    QString Name() const { return QString::fromLatin1(meta_.name); }
    TSettingFile File() const { return meta_.file; }
    // Section and key of the file.
    QString Section() const;
    QString Key() const;
    QString Meaning() const { return QString::fromUtf8(meta_.meaning); }

    virtual QVariant Value() const = 0;
    virtual QVariant InitialValue() const = 0; // before anything is read
    virtual QVariant DefaultValue() const = 0; // read from a missing file or key
    // The value read from `ini` (its default when the key is missing, its range applied).
    virtual void ReadFrom(const TIniFile& ini) = 0;
    // The value written to `ini`.
    virtual void WriteTo(TIniFile& ini) const = 0;
    // Back to the value before anything is read.
    virtual void Restore() = 0;
    // Sets the value from a variant of the entry's type (as Value() gives it).
    virtual void SetValue(const QVariant& v) = 0;

protected:
    void Notify() const;

private:
    TSettingMeta meta_;
};

namespace settingsdetail {
// What a settings file holds: a switch, a text, a whole number (or an enumeration held as one)
// or a decimal number.
template <class T>
constexpr bool kNumber = (std::is_integral_v<T> && !std::is_same_v<T, bool>) || std::is_enum_v<T>;
template <class T>
constexpr bool kStorable =
    std::is_same_v<T, bool> || std::is_same_v<T, QString> || kNumber<T> || std::is_floating_point_v<T>;
} // namespace settingsdetail

template <class T> class TSetting final : public TSettingBase {
    static_assert(settingsdetail::kStorable<T>, "an entry holds what a settings file holds");

public:
    // `initial`: the value before anything is read; `dflt`: the value read from a missing file
    // or key.
    TSetting(const TSettingMeta& meta, T initial, T dflt)
        : TSettingBase(meta), value_(initial), initial_(std::move(initial)), default_(std::move(dflt)) {}
    TSetting(const TSettingMeta& meta, const T& initial) : TSetting(meta, initial, initial) {}

    // Reading: the value itself.
    operator const T&() const noexcept { return value_; }
    const T& Get() const noexcept { return value_; }
    const T* operator->() const noexcept { return &value_; }
    template <class I> decltype(auto) operator[](I i) const { return value_[i]; }

    // Assigning: stores, and tells the registry's listeners when the value changes.
    TSetting& operator=(const T& v) {
        Set(v);
        return *this;
    }
    // One entry's value into another ("a = b = false"): the value only.
    TSetting& operator=(const TSetting& other) {
        Set(other.value_);
        return *this;
    }
    void Set(const T& v) {
        if (value_ == v) return;
        value_ = v;
        Notify();
    }
    // Empties a text or a list.
    void clear() { Set(T{}); }
    TSetting& operator+=(const T& v) {
        Set(value_ + v);
        return *this;
    }
    // Stores and writes to the entry's file (TSettingsRegistry::Write's rules).
    void Save(const T& v);

    const T& Initial() const { return initial_; }
    const T& Default() const { return default_; }

    QVariant Value() const override { return QVariant::fromValue(value_); }
    QVariant InitialValue() const override { return QVariant::fromValue(initial_); }
    QVariant DefaultValue() const override { return QVariant::fromValue(default_); }
    void ReadFrom(const TIniFile& ini) override { ReadFrom(ini, default_); }
    // The value read from `ini`, `fallback` when the key is missing (a default that depends
    // on the run, such as a colour of the palette).
    void ReadFrom(const TIniFile& ini, const T& fallback);
    // The value `ini` holds for this entry (its default when the key is missing, its range
    // applied) without changing the run's value: for a dialog that keeps its own copy.
    T ReadValue(const TIniFile& ini) const { return ReadValue(ini, default_); }
    T ReadValue(const TIniFile& ini, const T& fallback) const;
    void WriteTo(TIniFile& ini) const override { WriteValue(ini, value_); }
    // Writes `v` as this entry's key to `ini`, without changing the run's value.
    void WriteValue(TIniFile& ini, const T& v) const;
    // Writes `v` to the entry's file without changing the run's value, for a key that takes
    // effect at the next start; the listeners hear of it. False when nothing was written.
    bool Store(const T& v);
    void Restore() override { Set(initial_); }
    void SetValue(const QVariant& v) override { Set(v.value<T>()); }

private:
    T value_;
    T initial_;
    T default_;
};

// The registry of every entry, and the signal of their changes.
class TSettingsRegistry : public QObject {
    Q_OBJECT
public:
    // Every entry, in the order they were made.
    const std::vector<TSettingBase*>& Entries() const;
    // The entry of a file's section and key (letter case ignored, as in the files), or of a
    // name; nullptr when there is none.
    TSettingBase* Find(TSettingFile file, const QString& section, const QString& key) const;
    TSettingBase* Find(const QString& name) const;

    // The path of a file: ExePath + "options.ini", ExePath + "qzwificfg.ini", ExePath +
    // "online.ini", or ExePath + IniFileName ("vantrid10.ini" when not set yet).
    static QString FileName(TSettingFile file);
    // Reads every entry of `file` (a missing file gives every default; nothing is created).
    void Read(TSettingFile file);
    // Writes one entry to its file: only when the file exists, unless the entry creates it.
    // False when nothing was written. A failed write raises IniFileError.
    bool Write(const TSettingBase& entry);

signals:
    // An entry's value changed: its section and key.
    void changed(const QString& section, const QString& key);

private:
    friend TSettingsRegistry& SettingsRegistry();
    friend class TSettingBase;
    TSettingsRegistry() = default;
    void Emit(const TSettingBase& entry);
};

// The registry of the program.
TSettingsRegistry& SettingsRegistry();

// Calls `refresh` when one of `entries` changes (its section and key heard through
// SettingsRegistry().changed), as long as `owner` lives: once, at the next turn of the event
// loop, however many of them changed meanwhile; a change of any other key calls nothing. The
// screens use it to draw again when the options dialog changes a setting they draw with.
void RefreshOnSettingChange(QObject* owner, std::vector<const TSettingBase*> entries,
                            std::function<void()> refresh);

// Sets an entry for the time of a scope (a test, one drawing) and restores its value after.
template <class T> class ScopedSetting {
public:
    ScopedSetting(TSetting<T>& entry, const T& value) : entry_(entry), saved_(entry.Get()) { entry_ = value; }
    explicit ScopedSetting(TSetting<T>& entry) : entry_(entry), saved_(entry.Get()) {}
    ~ScopedSetting() { entry_ = saved_; }
    ScopedSetting(const ScopedSetting&) = delete;
    ScopedSetting& operator=(const ScopedSetting&) = delete;

private:
    TSetting<T>& entry_;
    T saved_;
};
template <class T, class V> ScopedSetting(TSetting<T>&, const V&) -> ScopedSetting<T>;

// Every entry's value kept when made and put back when it goes (a test's changes undone).
class ScopedSettings {
public:
    ScopedSettings() {
        for (TSettingBase* e : SettingsRegistry().Entries())
            saved_.emplace_back(e, e->Value());
    }
    ~ScopedSettings() {
        for (auto& [e, v] : saved_)
            e->SetValue(v);
    }
    ScopedSettings(const ScopedSettings&) = delete;
    ScopedSettings& operator=(const ScopedSettings&) = delete;

private:
    std::vector<std::pair<TSettingBase*, QVariant>> saved_;
};

// --- Reading and writing by type -------------------------------------------------------------

namespace settingsdetail {
QString ReadString(const TIniFile& ini, const TSettingMeta& m, const QString& dflt);
int ReadInteger(const TIniFile& ini, const TSettingMeta& m, int dflt);
bool ReadBool(const TIniFile& ini, const TSettingMeta& m, bool dflt);
double ReadFloat(const TIniFile& ini, const TSettingMeta& m, double dflt);
void WriteString(TIniFile& ini, const TSettingMeta& m, const QString& v);
void WriteInteger(TIniFile& ini, const TSettingMeta& m, int v);
void WriteBool(TIniFile& ini, const TSettingMeta& m, bool v);
void WriteFloat(TIniFile& ini, const TSettingMeta& m, double v);
bool Write(const TSettingBase& entry);
bool CanWrite(const TSettingBase& entry);

} // namespace settingsdetail

template <class T> void TSetting<T>::ReadFrom(const TIniFile& ini, const T& fallback) {
    Set(ReadValue(ini, fallback));
}

template <class T> T TSetting<T>::ReadValue(const TIniFile& ini, const T& fallback) const {
    const TSettingMeta& m = Meta();
    if constexpr (std::is_same_v<T, bool>) {
        return settingsdetail::ReadBool(ini, m, fallback);
    } else if constexpr (std::is_same_v<T, QString>) {
        return settingsdetail::ReadString(ini, m, fallback);
    } else if constexpr (settingsdetail::kNumber<T>) {
        const int scale = m.scale ? m.scale : 1;
        int v = settingsdetail::ReadInteger(ini, m, int(fallback) / scale);
        if (m.outOfRange != TOutOfRange::None && (v < m.min || v > m.max)) {
            if (m.outOfRange == TOutOfRange::Clamp)
                v = std::clamp(v, m.min, m.max);
            else if (m.outOfRange == TOutOfRange::Default)
                v = int(default_) / scale;
        }
        return static_cast<T>(v * scale);
    } else {
        // A decimal number; outside the range or not finite: as the entry's rule says.
        double v = settingsdetail::ReadFloat(ini, m, double(fallback));
        if (m.outOfRange != TOutOfRange::None && !(v >= m.min && v <= m.max)) {
            if (m.outOfRange == TOutOfRange::Clamp && std::isfinite(v))
                v = std::clamp(v, double(m.min), double(m.max));
            else if (m.outOfRange != TOutOfRange::Keep)
                v = double(default_);
        }
        return static_cast<T>(v);
    }
}

template <class T> void TSetting<T>::WriteValue(TIniFile& ini, const T& v) const {
    const TSettingMeta& m = Meta();
    if constexpr (std::is_same_v<T, bool>) {
        settingsdetail::WriteBool(ini, m, v);
    } else if constexpr (std::is_same_v<T, QString>) {
        settingsdetail::WriteString(ini, m, v);
    } else if constexpr (settingsdetail::kNumber<T>) {
        settingsdetail::WriteInteger(ini, m, int(v) / (m.scale ? m.scale : 1));
    } else {
        settingsdetail::WriteFloat(ini, m, double(v));
    }
}

template <class T> bool TSetting<T>::Store(const T& v) {
    if (!settingsdetail::CanWrite(*this)) return false;
    TIniFile ini(TSettingsRegistry::FileName(File()));
    WriteValue(ini, v);
    Notify();
    return true;
}

template <class T> void TSetting<T>::Save(const T& v) {
    Set(v);
    settingsdetail::Write(*this);
}
