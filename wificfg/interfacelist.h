#pragma once
// The listing of the computer's Wi-Fi interfaces ("inter.txt") and how the tool reads it.
//
// The listing has the layout of a Wi-Fi interface report: a heading of three lines, then one
// block per interface whose first three lines are the name, the description and the GUID,
// each as a label, blanks, a colon, a blank and the value:
//
//     Name                   : wlan0
//     Description            : Realtek Semiconductor Corp. RTL8188EUS 802.11n Wireless Network Adapter
//     GUID                   : /sys/devices/.../net/wlan0
//
// The label of the name line is in the system's language (see svrNameLabel); the others are
// always English. The tool lists the interfaces by their GUID lines and falls back on the
// name lines when there are none.
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>

// One Wi-Fi adapter as a backend reports it.
struct TWifiAdapterInfo {
    QString name;        // the name the system knows the interface by
    QString description; // the adapter's description (maker and product)
    QString guid;        // a stable identifier of the interface
    QString macAddress;
    QString state;
};

// One adapter as the window lists it: visible line name + " : " + description, hidden name.
struct TListedAdapter {
    QString line;
    QString name;
    bool operator==(const TListedAdapter&) const = default;
};

// The word that labels the interface name, by the system's language: Czech "N zev", Spanish
// "Nombre", French "Nom", Italian and Portuguese "Nome", Polish "Nazwa", any other "Name".
QString svrNameLabel(QLocale::Language language);

// The value of a line: the text from the second character after its first colon to its end;
// empty when the line has no colon.
QString ValueOfLine(const QString& line);

// Adapters of the GUID lines: for each line from the fourth on whose label (the text before its
// first colon) contains "GUID", the name is the value of the line two above and the
// description the value of the line above. Fewer than three lines list nothing. Values are
// never taken for labels, whatever words they hold.
QList<TListedAdapter> ListInterfacesByGuid(const QStringList& lines);

// Adapters of the name lines: for each line whose label contains nameWord, the name is its
// value and the description the value of the next line.
QList<TListedAdapter> ListInterfacesByName(const QStringList& lines, const QString& nameWord);

// The value of the first line whose label contains nameWord; empty when there is none.
QString FirstInterfaceName(const QStringList& lines, const QString& nameWord);

// Writes the listing for the adapters, with nameWord as the label of the name lines.
QString FormatInterfaceListing(const QList<TWifiAdapterInfo>& adapters, const QString& nameWord);
