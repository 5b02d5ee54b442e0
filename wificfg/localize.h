#pragma once
// The tool's texts in French (the default), English (language 9) and Spanish (language 10),
// and the language of the main program's installation. The French texts go through Qt's
// translation system, so that the catalogue of the main program's language (language.h) gives
// them in English.
#include <QString>

struct TLocalizedTexts {
    QString label1;    // instruction 1
    QString label2;    // instruction 2
    QString listAgain; // Button2
    QString save;      // Button3
    QString close;     // Button1
    QString invalidPassword;
    QString keyQuestion;
    QString nothingChosen;
    QString adapterFound;
    // Failures the original left unsaid.
    QString listingFailed; // the adapters could not be listed
    QString setupFailed;   // the rename or the profile registration failed
    QString invalidSsid;   // a refused access point name, with the rule it breaks
    QString writeFailed;   // a file could not be written; %1 is its name
};

// The texts of a language index: 9 English, 10 Spanish, any other French.
TLocalizedTexts TextsForLanguage(int languageIndex);

// The language index of the installation in folder: [Main] Language (default -1) of
// "Cadeno.ini" when it exists there, else of "Kestra.ini"; current when neither exists.
int ReadLanguage(const QString& folder, int current);
