#include "compare/forms.h"

#include "analysis/analyse.h"
#include "app/db/database.h"
#include "app/records/loadmesure.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"
#include "compare/comparepage.h"

#include <QTabWidget>
#include <QToolButton>

void ConnectBrowserToCompare(TfmCompare& page, TfmLoad& load) {
    load.Hooks.CreateChild = [](bool newSet, int nbImages, int poids) {
        if (fmCompare) fmCompare->CreateChild(newSet, nbImages, poids);
    };
    load.Hooks.CompareRefresh = [] {
        if (!fmCompare) return;
        fmCompare->IsRombergVisible();
        fmCompare->IsGraphVisible();
    };
    load.Hooks.HideCompareTabs = [] {
        if (!fmCompare) return;
        fmCompare->pcCompare->setTabVisible(1, false);
        fmCompare->pcCompare->setTabVisible(2, false);
    };
    // A measurement chosen from the page is appended to the set.
    page.OpenLoader = [] {
        if (!fmLoad) return;
        fmLoad->OnCompare = true;
        fmLoad->exec();
        fmLoad->OnCompare = false;
    };
    page.B_Load->setEnabled(true);
}

void RegisterCompareForms() {
    RegisterFormCreation(7, QStringLiteral("fmCompare"), [](TfmVantriMain& main) {
        if (!F_Data) return;
        auto* page = new TfmCompare(*F_Data, &main);
        fmCompare = page;
        main.DockPage(kPageCompare, page);
        if (fmLoad) ConnectBrowserToCompare(*page, *fmLoad);
        auto previous = ShellHooks.PreparePage;
        ShellHooks.PreparePage = [previous](int p) {
            if (p == kPageCompare && fmCompare) {
                // The first visit of the run loads the current measurement into the set.
                if (fmAnalyse && fmAnalyse->NbImages == -1 && fmLoad) fmLoad->ChangeMesure(true);
                fmCompare->Relayout();
            }
            if (previous) previous(p);
        };
    });
}
