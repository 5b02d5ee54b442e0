#pragma once
// Languages of the interface: the language index of the main settings file ([Main]
// Language, CurLg) and the translation catalogues loaded with it: Qt's own (qtbase_fr.qm,
// ... from Qt's translations folder, so that the standard dialogs speak the language) and
// the program's, one a library ("vantri_<library>_<code>.qm"), built into the program and
// possibly given in the program folder's "translations" folder. The program's texts are
// written in French; a language without catalogues of its own gets the English ones.
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class QTranslator;

struct TLanguage {
    int index;    // CurLg
    QString code; // ISO 639-1
    QString name; // in the language itself
};

// The languages of the interface, French first.
const std::vector<TLanguage>& Languages();
// ISO code of a language index; "en" for an index without a language of its own.
QString LanguageCodeOf(int curLg);
// Folders searched for Qt's catalogues (Qt's translations folder); tests may replace it.
QStringList QtTranslationFolders();

// The catalogues of one language, installed in the application while the object lives.
class TTranslations {
public:
    TTranslations();
    ~TTranslations();
    // Removes what was installed, then installs the catalogues of `curLg`. The number of
    // catalogues installed (none for French, the program's own language, but Qt's).
    int Install(int curLg);
    // Names of the catalogue files installed.
    QStringList Installed() const { return files_; }

private:
    void Clear();
    std::vector<std::unique_ptr<QTranslator>> translators_;
    QStringList files_;
};

// The program's catalogues of a language (files or built-in resources), none for French.
QStringList ProgramCatalogues(const QString& code);

// Whether a translation dictionary is there to choose a language from: Qt's French
// catalogue (the standard dialogs) or the program's own translations folder.
bool TranslationDictionaryAvailable();
