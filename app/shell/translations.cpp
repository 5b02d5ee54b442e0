/*
 * Loads the Qt and program catalogues for an interface language number and installs them as
 * translators on the running application. Install first clears the previous set, turns the number
 * into a two-letter code, then adds one Qt base catalogue and the program's own. The object owns
 * the translators while the application holds plain pointers to them, so both sides have to be
 * kept in step. The free functions supply the codes, folders and file names.
 */
#include "app/shell/translations.h"

#include "model/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

const std::vector<TLanguage>& Languages() {
    static const std::vector<TLanguage> list = {{5, QStringLiteral("fr"), QStringLiteral("Français")},
                                                {2, QStringLiteral("en"), QStringLiteral("English")},
                                                {1, QStringLiteral("de"), QStringLiteral("Deutsch")},
                                                {4, QStringLiteral("es"), QStringLiteral("Español")},
                                                {6, QStringLiteral("it"), QStringLiteral("Italiano")},
                                                {0, QStringLiteral("da"), QStringLiteral("Dansk")},
                                                {8, QStringLiteral("nl"), QStringLiteral("Nederlands")},
                                                {9, QStringLiteral("pl"), QStringLiteral("Polski")},
                                                {10, QStringLiteral("pt"), QStringLiteral("Português")}};
    return list;
}

// Matches the index field, not the position in the list: 5 gives "fr" though it stands first.
// Numbers absent from the list, such as 3 or 7, fall back to "en".
QString LanguageCodeOf(int curLg) {
    for (const TLanguage& l : Languages())
        if (l.index == curLg) return l.code;
    return QStringLiteral("en");
}

QStringList QtTranslationFolders() {
    return {QLibraryInfo::path(QLibraryInfo::TranslationsPath),
            QStringLiteral("/usr/share/qt6/translations")};
}

TTranslations::TTranslations() = default;

TTranslations::~TTranslations() {
    Clear();
}

// Translators are withdrawn from the application while their pointers are still valid, and only
// then destroyed.
void TTranslations::Clear() {
    for (auto& t : translators_)
        QCoreApplication::removeTranslator(t.get());
    translators_.clear();
    files_.clear();
}

QStringList ProgramCatalogues(const QString& code) {
    QStringList found;
    if (code == QLatin1String("fr")) return found; // the program's own language
    const QDir builtIn(QStringLiteral(":/i18n"));
    const QDir installed(QDir(ExePath).filePath(QStringLiteral("translations")));
    // The order sets precedence: installed files come before built-in ones, by name within each
    // folder. For "en" the pattern takes vantri_x_en.qm but not vantri_en.qm, which lacks the
    // second underscore.
    for (const QDir& dir : {installed, builtIn})
        for (const QString& name : dir.entryList({QStringLiteral("vantri_*_") + code + QStringLiteral(".qm")},
                                                 QDir::Files, QDir::Name))
            found << dir.filePath(name);
    return found;
}

int TTranslations::Install(int curLg) {
    Clear();
    const QString code = LanguageCodeOf(curLg);
    auto install = [this](std::unique_ptr<QTranslator> t, const QString& file) {
        // A refused translator is destroyed on return and is neither listed nor counted.
        if (!QCoreApplication::installTranslator(t.get())) return;
        files_ << file;
        translators_.push_back(std::move(t));
    };
    for (const QString& folder : QtTranslationFolders()) {
        auto t = std::make_unique<QTranslator>();
        if (t->load(QStringLiteral("qtbase_") + code, folder)) {
            install(std::move(t),
                    QDir(folder).filePath(QStringLiteral("qtbase_") + code + QStringLiteral(".qm")));
            // The first folder whose catalogue loads wins; the later one is only a fallback.
            break;
        }
    }
    // A language without catalogues of its own reads the program in English, whose help pages
    // exist too, rather than in French.
    QStringList catalogues = ProgramCatalogues(code);
    if (catalogues.isEmpty() && code != QLatin1String("fr"))
        catalogues = ProgramCatalogues(QStringLiteral("en"));
    // Installed last, looked up first: a catalogue of the program folder comes before the
    // built-in one of the same library.
    for (auto it = catalogues.crbegin(); it != catalogues.crend(); ++it) {
        auto t = std::make_unique<QTranslator>();
        if (t->load(*it)) install(std::move(t), *it);
    }
    // Counts the Qt catalogue too, so French gives at most 1.
    return static_cast<int>(translators_.size());
}

// True when an English program catalogue or Qt's French one exists; the files are not loaded to
// check them.
bool TranslationDictionaryAvailable() {
    if (!ProgramCatalogues(QStringLiteral("en")).isEmpty()) return true;
    for (const QString& folder : QtTranslationFolders())
        if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("qtbase_fr.qm")))) return true;
    return false;
}
