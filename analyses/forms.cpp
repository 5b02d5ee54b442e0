#include "analyses/forms.h"

#include "analyses/isolevels.h"
#include "app/options/options.h"
#include "app/shell/hooks.h"
#include "app/shell/mainwindow.h"

void RegisterAnalysesForms() {
    RegisterFormCreation(6, QStringLiteral("F_Iso"), [](TfmVantriMain& main) { new TF_Iso(&main); });
    OptionsHooks.IsoPanelColor = [](int panel, TColor c) {
        if (F_Iso) F_Iso->SetPanelColor(panel, c);
    };
}
