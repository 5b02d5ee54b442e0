// The language of the interface as the program starts with it: the program's texts are
// written in French, English comes from the built-in catalogues, and a language without
// catalogues of its own reads the program in English.
#include "app/shell/translations.h"
#include "program_fixture.h"

#include <QMenuBar>

namespace {

class Language : public ::testing::Test, protected TProgramFolder {
protected:
    void TearDown() override { Close(); }

    // The program started with [Main] Language set to `language`; the main window's menu titles.
    QStringList StartIn(int language) {
        OpenInLanguage(CARTE_TORVO15, 1, language);
        StartProgram();
        QStringList titles;
        if (!fmVantriMain) return titles;
        for (QAction* a : fmVantriMain->menuBar()->actions())
            if (a->menu()) titles << a->text();
        return titles;
    }
};

TEST_F(Language, FrenchIsTheProgramsOwnLanguage) {
    EXPECT_TRUE(ProgramCatalogues("fr").isEmpty());
    EXPECT_EQ(StartIn(5),
              (QStringList{"&Fichiers", "&Utilitaires", "&Statistiques", "&Configuration", "&Aide"}));
    EXPECT_EQ(fmVantriMain->MenuAction("mnuPlate")->text(), "Plate-forme");
}

TEST_F(Language, EnglishGivesAnEnglishProgram) {
    EXPECT_FALSE(ProgramCatalogues("en").isEmpty());
    EXPECT_EQ(StartIn(2), (QStringList{"&Files", "&Tools", "&Statistics", "&Settings", "&Help"}));
    EXPECT_EQ(fmVantriMain->MenuAction("mnuPlate")->text(), "Platform");
    EXPECT_EQ(fmVantriMain->MenuAction("mnuPageHelp")->text(), "Help on this page");
}

TEST_F(Language, ALanguageWithoutCataloguesReadsTheProgramInEnglish) {
    ASSERT_TRUE(ProgramCatalogues("de").isEmpty());
    const QStringList titles = StartIn(1); // Deutsch
    ASSERT_FALSE(titles.isEmpty());
    EXPECT_EQ(titles.first(), "&Files");
}

} // namespace
