/*
 * Turns the argument list into a TCommandLine in a single pass. The first argument selects the
 * mode, and later ones are read only in the modes that use them; whatever is absent keeps the
 * default of the struct.
 */
#include "wificfg/cmdline.h"

QString ValueAfterEquals(const QString& argument) {
    // Only the first "=" separates, so "pwd=a=b" gives "a=b".
    const qsizetype eq = argument.indexOf(QLatin1Char('='));
    return eq < 0 ? argument : argument.mid(eq + 1);
}

bool IsValidPassword(const QString& text) {
    for (QChar c : text) {
        const char16_t u = c.unicode();
        const bool ok = (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
                        u == '#' || u == '&' || u == '*' || u == '+' || u == '-' || u == '/' || u == '=' ||
                        u == '@' || u == '{' || u == '}';
        if (!ok) return false;
    }
    return true;
}

TCommandLine ParseCommandLine(const QStringList& arguments) {
    TCommandLine cl;
    if (arguments.isEmpty()) return cl;
    const QString first = arguments.at(0).toLower();
    if (first == QLatin1String("auto")) {
        cl.mode = TStartMode::Automatic;
        if (arguments.size() > 1) cl.cardName = arguments.at(1);
    } else if (first.contains(QLatin1String("svr="))) {
        cl.mode = TStartMode::AlternativeServer;
        cl.svrName = first.mid(first.indexOf(QLatin1String("svr=")) + 4);
    } else if (first.contains(QLatin1String("profile"))) {
        cl.mode = TStartMode::Profile;
        // The first argument was lower-cased for the tests; upper-casing its value gives the SSID
        // one fixed case.
        cl.ssid = ValueAfterEquals(first).toUpper();
        // The folder is taken from the argument as typed, which keeps its case. The word "path"
        // itself must therefore be in lower case.
        if (arguments.size() > 1 && arguments.at(1).contains(QLatin1String("path"))) {
            cl.hasFolder = true;
            cl.folder = ValueAfterEquals(arguments.at(1));
        }
        // The password counts only in third place. Without it passwordValid stays true.
        if (arguments.size() > 2 && arguments.at(2).contains(QLatin1String("pwd")))
            cl.passwordValid = IsValidPassword(ValueAfterEquals(arguments.at(2)));
    } else if (first == QLatin1String("?")) {
        cl.mode = TStartMode::Usage;
    }
    return cl;
}

QString ToolCaption() {
    return QStringLiteral("qzWifiCfg V1.62");
}

QStringList UsageText() {
    return {
        ToolCaption() + QStringLiteral("- Vantri 2026"),
        QStringLiteral("qzwificfg\" - manual mode to connect to PLATE_SVR_0"),
        QStringLiteral("qzwificfg auto \"card name\" - auto configuration with card name"),
        QStringLiteral("qzwificfg svr=\"serveur name\" - manual configuration to alternative serveur"),
        QStringLiteral("qzwificfg profile=\"profile name\" - create a profile.xml file"),
    };
}
