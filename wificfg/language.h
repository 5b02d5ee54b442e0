#pragma once
// The tool's language. Its texts are written in French and go through Qt's translation system,
// as the main program's do; it speaks the main program's language, [Main] Language of the
// settings file "vantrid10.ini" in the main program's folder (French when the file or the key
// is missing), and any language but French reads the tool in English, the catalogue built into
// it, by the main program's own rule. (The language files of other installations, read by the
// window, still choose their own texts; see localize.h.)
#include <QString>
#include <memory>

class QTranslator;

// The main program's language index of French.
inline constexpr int kProgramFrench = 5;

// The language index of the main program's installation in folder: [Main] Language of its
// "vantrid10.ini", kProgramFrench when the file or the key is missing.
int ProgramLanguage(const QString& programFolder);

// The tool's catalogue of the main program's language, installed into the application while
// the object lives: none for French, the English one for any other language.
class TToolTranslation {
public:
    explicit TToolTranslation(const QString& programFolder);
    ~TToolTranslation();
    TToolTranslation(const TToolTranslation&) = delete;
    TToolTranslation& operator=(const TToolTranslation&) = delete;
    // The catalogue installed (a resource name), empty for none.
    QString Installed() const { return file_; }

private:
    std::unique_ptr<QTranslator> translator_;
    QString file_;
};
