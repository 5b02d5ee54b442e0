/*
 * Finds the main program's language and installs the English catalogue for as long as a
 * TToolTranslation lives. Texts translated before it is constructed stay French.
 */
#include "wificfg/language.h"

#include "model/inifile.h"
#include "model/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTranslator>

namespace {

// The tool's English catalogue, compiled into it.
const QString kEnglishCatalogue = QStringLiteral(":/i18n/vantri_wificfg_en.qm");

} // namespace

int ProgramLanguage(const QString& programFolder) {
    // An empty path would make QDir look in the current directory and pick up an unrelated
    // settings file.
    if (programFolder.isEmpty()) return kProgramFrench;
    const QString file = QDir(programFolder).filePath(QStringLiteral("vantrid10.ini"));
    if (!QFile::exists(file)) return kProgramFrench;
    // Ties the result for a missing file to the one for a missing key.
    static_assert(kProgramFrench == 5, "the default of CurLg");
    return CurLg.ReadValue(TIniFile(file));
}

TToolTranslation::TToolTranslation(const QString& programFolder) {
    if (ProgramLanguage(programFolder) == kProgramFrench) return;
    auto t = std::make_unique<QTranslator>();
    // Both members are set only after loading and installing succeed, so a failure leaves
    // Installed() empty and nothing to remove.
    if (!t->load(kEnglishCatalogue) || !QCoreApplication::installTranslator(t.get())) return;
    translator_ = std::move(t);
    file_ = kEnglishCatalogue;
}

TToolTranslation::~TToolTranslation() {
    if (translator_) QCoreApplication::removeTranslator(translator_.get());
}
