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

void TTranslations::Clear() {
    for (auto& t : translators_)
        QCoreApplication::removeTranslator(t.get());
    translators_.clear();
    files_.clear();
}

int TTranslations::Install(int curLg) {
    Clear();
    const QString code = LanguageCodeOf(curLg);
    if (code == QLatin1String("en")) return 0;
    auto load = [this](const QString& base, const QStringList& folders) {
        for (const QString& folder : folders) {
            auto t = std::make_unique<QTranslator>();
            if (t->load(base, folder) && QCoreApplication::installTranslator(t.get())) {
                files_ << QDir(folder).filePath(base + QStringLiteral(".qm"));
                translators_.push_back(std::move(t));
                return;
            }
        }
    };
    load(QStringLiteral("qtbase_") + code, QtTranslationFolders());
    load(QStringLiteral("vantri_") + code, {QDir(ExePath).filePath(QStringLiteral("translations"))});
    return static_cast<int>(translators_.size());
}

bool TranslationDictionaryAvailable() {
    if (QFileInfo::exists(QDir(ExePath).filePath(QStringLiteral("translations")))) return true;
    for (const QString& folder : QtTranslationFolders())
        if (QFileInfo::exists(QDir(folder).filePath(QStringLiteral("qtbase_fr.qm")))) return true;
    return false;
}
