#pragma once
// The command line of qzwificfg. Arguments are read by position and only the first one is
// lower-cased before it is tested; the tests run in this order:
//
//   "auto" (whole argument)         automatic mode; a second argument (card name) is kept
//   contains "svr="                 access point name := the text after "svr="
//   contains "profile"              profile mode: SSID := value of the first argument, upper
//                                   case; a second argument containing "path" names the main
//                                   program's folder, a third containing "pwd" a password
//   "?"                             usage text on the standard output
//   anything else                   nothing (the interactive set-up follows every mode)
//
// The password is a secret: it is checked here and dropped; only the verdict is kept.
#include <QString>
#include <QStringList>

enum class TStartMode { Interactive, Automatic, AlternativeServer, Profile, Usage };

struct TCommandLine {
    TStartMode mode = TStartMode::Interactive;
    QString cardName = QStringLiteral("wna3100m"); // automatic mode: kept, not used to match
    QString svrName;                               // AlternativeServer: the new access point name
    QString ssid;                                  // Profile: upper-case SSID
    bool hasFolder = false;                        // Profile: the second argument holds "path"
    QString folder;                                // Profile: the main program's folder, case kept
    bool passwordValid = true;                     // Profile: the password argument passes IsValidPassword
};

// The text after the first "=", or the whole argument when it has none.
QString ValueAfterEquals(const QString& argument);

// True when every character is one of # & * + - / 0-9 = @ A-Z a-z { }; an empty text is valid.
bool IsValidPassword(const QString& text);

// Reads the arguments (without the program name).
TCommandLine ParseCommandLine(const QStringList& arguments);

// Title with version, and the usage text, one line each (CR LF not included).
QString ToolCaption();
QStringList UsageText();
