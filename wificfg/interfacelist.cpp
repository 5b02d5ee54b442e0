/*
 * Writes the interface listing and reads it back, with both directions relying on one layout.
 * FormatInterfaceListing puts the name, description and GUID on consecutive lines, and the readers
 * find the name and description by their distance from a recognised label. Changing the order, the
 * heading or the separator on one side therefore breaks the other.
 */
#include "wificfg/interfacelist.h"

QString svrNameLabel(QLocale::Language language) {
    switch (language) {
    case QLocale::Czech:
        return QStringLiteral("N zev");
    case QLocale::Spanish:
        return QStringLiteral("Nombre");
    case QLocale::French:
        return QStringLiteral("Nom");
    case QLocale::Italian:
    case QLocale::Portuguese:
        return QStringLiteral("Nome");
    case QLocale::Polish:
        return QStringLiteral("Nazwa");
    default:
        return QStringLiteral("Name");
    }
}

QString ValueOfLine(const QString& line) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    // Skips the colon and the blank after it. Later colons belong to the value, so "Physical
    // address : 00:11:22" gives "00:11:22" whole.
    return colon < 0 ? QString() : line.mid(colon + 2);
}

namespace {

// The label of a line: the text before its first colon (the whole line without one). A value
// (an adapter's description, a network's name) may hold any word: only labels are looked at.
QString LabelOfLine(const QString& line) {
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    return colon < 0 ? line : line.left(colon);
}

} // namespace

QList<TListedAdapter> ListInterfacesByGuid(const QStringList& lines) {
    QList<TListedAdapter> out;
    if (lines.size() < 3) return out;
    // Starting at the fourth line passes over the heading and keeps i - 2 in range. With one
    // adapter the name is at index 3, the description at 4 and the GUID at 5.
    for (qsizetype i = 3; i < lines.size(); ++i) {
        if (!LabelOfLine(lines[i]).contains(QLatin1String("GUID"))) continue;
        const QString name = ValueOfLine(lines[i - 2]);
        const QString description = ValueOfLine(lines[i - 1]);
        out.append({name + QStringLiteral(" : ") + description, name});
    }
    return out;
}

QList<TListedAdapter> ListInterfacesByName(const QStringList& lines, const QString& nameWord) {
    QList<TListedAdapter> out;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // The match is case-sensitive, and an empty nameWord would match every line.
        if (!LabelOfLine(lines[i]).contains(nameWord)) continue;
        const QString name = ValueOfLine(lines[i]);
        // A name on the very last line has no line after it and gets an empty description.
        const QString description = i + 1 < lines.size() ? ValueOfLine(lines[i + 1]) : QString();
        out.append({name + QStringLiteral(" : ") + description, name});
    }
    return out;
}

QString FirstInterfaceName(const QStringList& lines, const QString& nameWord) {
    for (const QString& line : lines)
        if (LabelOfLine(line).contains(nameWord)) return ValueOfLine(line);
    return {};
}

QString FormatInterfaceListing(const QList<TWifiAdapterInfo>& adapters, const QString& nameWord) {
    // A value stays on its line whatever it holds.
    auto field = [](const QString& label, QString value) {
        // A line break inside a value would add a line and shift the name and description that
        // ListInterfacesByGuid looks for above the GUID.
        value.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
        // Four blanks and a label padded to 23 put the colon at index 27 and the value at 29. A
        // longer label is not cut but moves the colon, which does no harm because readers search
        // for it.
        return QStringLiteral("    ") + label.leftJustified(23, QLatin1Char(' ')) + QStringLiteral(": ") +
               value + QStringLiteral("\n");
    };
    QString text = QStringLiteral("\n");
    text += adapters.size() == 1
                ? QStringLiteral("There is 1 interface on the system:\n")
                : QStringLiteral("There are %1 interfaces on the system:\n").arg(adapters.size());
    for (const TWifiAdapterInfo& a : adapters) {
        // For the first adapter this blank line is the third line of the heading; for later ones
        // it separates the blocks.
        text += QStringLiteral("\n");
        text += field(nameWord, a.name);
        text += field(QStringLiteral("Description"), a.description);
        text += field(QStringLiteral("GUID"), a.guid);
        text += field(QStringLiteral("Physical address"), a.macAddress);
        text += field(QStringLiteral("State"), a.state);
    }
    return text;
}
