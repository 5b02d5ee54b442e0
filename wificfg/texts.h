#pragma once

// The Wi-Fi tool's translation contexts: one struct per context of the library's catalogue, declared once
// for the files that show its texts, which are compiled together (docs/development.md). The context names
// are those of the catalogue.

#include <QCoreApplication>

// The French texts, the tool's own, translated by the catalogue of the main program's language.
struct TLocalizedTextsTx {
    Q_DECLARE_TR_FUNCTIONS(TLocalizedTexts)
};
