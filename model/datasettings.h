#pragma once
// The keys that the practice database, the data exchanges and the measuring tools of the
// screens read and write: in "vantrid10.ini" the database's connection ([Main] ServerName,
// ServerPort, ServerPassword, DirDB, DateMask), the phone transfer ([Synchro]), the numbering
// of imported videos ([Video] LastIndex), the scales of the measuring tools ([Video] and
// [Scan] Etalon), the iso levels ([IsoPression]), the scan screen ([Scan]), the zone maxima
// screen ([Max9]) and what the program's windows read themselves ([Main] ServiceCode, Titres,
// SaveSensor, [Options] Facture, [External] URL_TL); in "online.ini" the online service's
// credentials and addresses ([Online]). Each is an entry of the settings registry
// (model/settingsregistry.h), named after its key.
//
// Their readers keep their own copy of what they read (a connection's settings, a transfer's
// settings): they read a key from the file they opened with ReadValue(ini) (with a fallback of
// the run where the default depends on it, such as the host's name) and write it with
// WriteValue(ini, v), at the same moments and into the same file as before, without changing
// the run's value of the entry.
#include "model/settingsregistry.h"

#include <QString>
#include <cstdint>

namespace datasettings {

// [Main]: the practice database's connection (app/db/database.cpp).
extern TSetting<QString> ServerName;
extern TSetting<std::int32_t> ServerPort;
extern TSetting<QString> ServerPassword;
extern TSetting<QString> DirDB;
extern TSetting<QString> DateMask;

// [Synchro]: the transfer server of the phone application (exchange/mobilesync.cpp); the
// network name and address default to the host's.
extern TSetting<QString> SynchroSsid;
extern TSetting<QString> SynchroIp;
extern TSetting<std::int32_t> SynchroPort;
extern TSetting<bool> SynchroDelFile;
extern TSetting<std::int32_t> SynchroNbPatSplit;
extern TSetting<std::int32_t> SynchroFileSizeMax;
extern TSetting<QString> SynchroSecretKey;

// [Video] LastIndex: the number of the last video an exchange import named
// (exchange/exchangeimport.cpp).
extern TSetting<std::int32_t> VideoLastIndex;

// [Video] and [Scan] Etalon: the scales of the measuring tools (analysis/toolmesure.cpp),
// kept as written (a decimal number in the system's spelling).
extern TSetting<QString> VideoEtalon;
extern TSetting<QString> ScanEtalon;

// [IsoPression]: the three iso levels in percent of the maximum (analyses/isolevels.cpp).
extern TSetting<std::uint8_t> IsoPC1;
extern TSetting<std::uint8_t> IsoPC2;
extern TSetting<std::uint8_t> IsoPC3;

// [Online] of "online.ini": the online service (exchange/onlinedb.cpp).
extern TSetting<QString> OnlineClientId;
extern TSetting<QString> OnlineClientSecret;
extern TSetting<QString> OnlineRefreshToken;
extern TSetting<QString> OnlineTokenEndpoint;
extern TSetting<QString> OnlineBaseUrlUS;
extern TSetting<QString> OnlineBaseUrlEU;
extern TSetting<QString> OnlineBaseUrlIN;
extern TSetting<QString> OnlineBaseUrlAU;
extern TSetting<QString> OnlineBaseUrlCN;
extern TSetting<std::int32_t> OnlineTimeOut;

// [Scan]: the scan screen's capture and outline settings (analyses/scanalign.cpp,
// analyses/anascan.cpp); the scanner source is prefs::ScanSourceIndex.
extern TSetting<std::int32_t> ScanMarge;
extern TSetting<std::int32_t> ScanSaut;
extern TSetting<std::int32_t> ScanLimit;
extern TSetting<std::int32_t> ScanChute;
extern TSetting<std::int32_t> ScanAlpha;
extern TSetting<std::int32_t> ScanDoigt;
extern TSetting<bool> ScanShowIHM;
extern TSetting<std::int32_t> ScanHeight;
extern TSetting<bool> ScanAuto;
extern TSetting<bool> ScanPied;
extern TSetting<bool> ScanBlanc;
extern TSetting<bool> ScanMiroir;
extern TSetting<bool> ScanTwainOK;
extern TSetting<std::int32_t> ScanResolution;
extern TSetting<QString> ScanMode;

// [Max9]: the check boxes of the zone maxima screen (analyses/anazone.cpp).
extern TSetting<bool> Max9Sensor;
extern TSetting<bool> Max9Axe;
extern TSetting<bool> Max9MaxZone;

// What the program's windows read themselves: the after-sales code (app/shell/login.cpp), the
// main window's titles (app/shell/mainwindow.cpp), the mailing's invoice criterion
// (app/records/mailing.cpp), the spreadsheet export's sensor values (exchange/xlexp.cpp) and
// the online ordering page (exchange/onlinedb.cpp).
extern TSetting<QString> ServiceCode;
extern TSetting<bool> Titres;
extern TSetting<bool> Facture;
extern TSetting<bool> SaveSensor;
extern TSetting<QString> OrderPage;

} // namespace datasettings
