/*
 * Supplies the window's texts for a language index and reads that index from an installation's INI
 * file. English and Spanish are fixed strings here, while French goes through tr() and so follows
 * the catalogue installed at the time of the call. The result is a set of plain strings: a
 * catalogue installed later does not change it.
 */
#include "wificfg/localize.h"

#include "model/inifile.h"
#include "wificfg/texts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

namespace {} // namespace

// Each list fills TLocalizedTexts by position, 13 strings in the order of its fields. As they all
// have the same type, two swapped entries would still compile and show up under the wrong control,
// so a new field needs its text at the same place in all three lists.
TLocalizedTexts TextsForLanguage(int languageIndex) {
    switch (languageIndex) {
    // These strings bypass tr(), so index 9 reads the same whether or not a catalogue is
    // installed.
    case 9:
        return {QStringLiteral("1- Select the wifi interface for the plate"),
                QStringLiteral("2 - Click on \"Save\""),
                QStringLiteral("Update"),
                QStringLiteral("Save"),
                QStringLiteral("Close"),
                QStringLiteral("Invalid Password"),
                QStringLiteral("Have you connected the provided Wifi Key ?"),
                QStringLiteral("No interface found"),
                QStringLiteral(" Interface found "),
                QStringLiteral("The Wi-Fi interfaces could not be listed."),
                QStringLiteral("The Wi-Fi interface could not be set up: renaming it or registering the "
                               "profile failed."),
                QStringLiteral("Network name refused: it must have 1 to 32 characters of the Windows code "
                               "page and no control character."),
                QStringLiteral("Unable to write to %1")};
    case 10:
        return {QStringLiteral("1- Seleccione la interfaz Wifi para la plataforma"),
                QStringLiteral("2 - Clic en \"Guardar\""),
                QStringLiteral("Actualizar"),
                QStringLiteral("Guardar"),
                QStringLiteral("Dejar"),
                QStringLiteral("Contraseña no válida"),
                QStringLiteral("¿Ha conectado la clave Wifi provista?"),
                QStringLiteral("Interfaz no encontrada"),
                QStringLiteral(" Interfaz encontrada "),
                QStringLiteral("No se han podido listar las interfaces Wifi."),
                QStringLiteral("No se ha podido configurar la interfaz Wifi: el cambio de nombre o el "
                               "registro del perfil ha fallado."),
                QStringLiteral("Nombre de red rechazado: debe tener de 1 a 32 caracteres de la página de "
                               "códigos de Windows y ningún carácter de control."),
                QStringLiteral("No se puede escribir en %1")};
    // Takes French and any index without a list of its own, including the -1 that ReadLanguage
    // returns for a missing key. When the installed catalogue has no entry for a text, tr() gives
    // back the French source.
    default:
        return {
            TLocalizedTextsTx::tr("1- Sélectionnez l'interface Wifi pour la plateforme"),
            TLocalizedTextsTx::tr("2 - Cliquez sur \"Enregistrer"),
            TLocalizedTextsTx::tr("Relire"),
            TLocalizedTextsTx::tr("Enregistrer"),
            TLocalizedTextsTx::tr("Fermer"),
            TLocalizedTextsTx::tr("Invalid Password"),
            TLocalizedTextsTx::tr("Avez vous bien connecté la clé Wifi fournie ?"),
            TLocalizedTextsTx::tr("Aucune Interface sélectionnée"),
            TLocalizedTextsTx::tr(" interface found "),
            TLocalizedTextsTx::tr("Impossible de lister les interfaces Wifi."),
            TLocalizedTextsTx::tr("L'interface Wifi n'a pas pu être configurée : le renommage ou "
                                  "l'enregistrement du profil a échoué."),
            TLocalizedTextsTx::tr("Nom de réseau refusé : il doit compter de 1 à 32 caractères de la page de "
                                  "codes Windows, sans caractère de contrôle."),
            TLocalizedTextsTx::tr("Impossible d'écrire dans %1")};
    }
}

int ReadLanguage(const QString& folder, int current) {
    const QDir dir(folder);
    QString file = dir.filePath(QStringLiteral("Cadeno.ini"));
    // Kestra.ini is looked at only when Cadeno.ini does not exist; a Cadeno.ini without the key
    // does not lead on to it. The next test then covers whichever name is left in file.
    if (!QFile::exists(file)) file = dir.filePath(QStringLiteral("Kestra.ini"));
    if (!QFile::exists(file)) return current;
    // A file without the key gives -1, not current. With current at 10, such a file leads to the
    // French branch of TextsForLanguage, whereas a folder with neither file keeps 10 and stays
    // Spanish.
    return TIniFile(file).ReadInteger(QStringLiteral("Main"), QStringLiteral("Language"), -1);
}
