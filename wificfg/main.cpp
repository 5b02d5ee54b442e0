// qzwificfg: prepares the computer's Wi-Fi adapter for the access point of a Wi-Fi platform
// (see wimain.h and cmdline.h).
#include "wificfg/cmdline.h"
#include "wificfg/dbgtool.h"
#include "wificfg/language.h"
#include "wificfg/nmwifibackend.h"
#include "wificfg/wimain.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetUpToolApplication();
    // The tool's files (the interface listing, the profile, the debug index) go to the main
    // program's folder, the user's data folder of an installed program.
    const QString toolFolder = ToolProgramFolder(QApplication::applicationDirPath());
    const int debugIndex = ReadDebugIndex(toolFolder);
    // The main program's language: of the folder it names (profile mode), else of the tool's.
    const TCommandLine commandLine = ParseCommandLine(QApplication::arguments().mid(1));
    const TToolTranslation translation(
        commandLine.hasFolder && !commandLine.folder.isEmpty() ? commandLine.folder : toolFolder);
    int result = 0;
    {
        TForm1 form(toolFolder, QApplication::arguments().mid(1), std::make_unique<NmWifiBackend>(), {},
                    nullptr, toolFolder);
        form.show();
        result = app.exec();
    }
    WriteDebugIndex(toolFolder, debugIndex);
    return result;
}
