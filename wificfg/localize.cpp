#include "wificfg/localize.h"

#include "model/inifile.h"

#include <QDir>
#include <QFile>

TLocalizedTexts TextsForLanguage(int languageIndex) {
    switch (languageIndex) {
    case 9:
        return {QStringLiteral("1- Select the wifi interface for the plate"),
                QStringLiteral("2 - Click on \"Save\""),
                QStringLiteral("Update"),
                QStringLiteral("Save"),
                QStringLiteral("Close"),
                QStringLiteral("Invalid Password"),
                QStringLiteral("Have you connected the provided Wifi Key ?"),
                QStringLiteral("No interface found"),
                QStringLiteral(" Interface found ")};
    case 10:
        return {QStringLiteral("1- Seleccione la interfaz Wifi para la plataforma"),
                QStringLiteral("2 - Clic en \"Guardar\""),
                QStringLiteral("Actualizar"),
                QStringLiteral("Guardar"),
                QStringLiteral("Dejar"),
                QStringLiteral("Contraseña no válida"),
                QStringLiteral("¿Ha conectado la clave Wifi provista?"),
                QStringLiteral("Interfaz no encontrada"),
                QStringLiteral(" Interfaz encontrada ")};
    default:
        return {QStringLiteral("1- Sélectionnez l'interface Wifi pour la plateforme"),
                QStringLiteral("2 - Cliquez sur \"Enregistrer"),
                QStringLiteral("Relire"),
                QStringLiteral("Enregistrer"),
                QStringLiteral("Fermer"),
                QStringLiteral("Invalid Password"),
                QStringLiteral("Avez vous bien connecté la clé Wifi fournie ?"),
                QStringLiteral("Aucune Interface sélectionnée"),
                QStringLiteral(" interface found ")};
    }
}

int ReadLanguage(const QString& folder, int current) {
    const QDir dir(folder);
    QString file = dir.filePath(QStringLiteral("Cadeno.ini"));
    if (!QFile::exists(file)) file = dir.filePath(QStringLiteral("Kestra.ini"));
    if (!QFile::exists(file)) return current;
    return TIniFile(file).ReadInteger(QStringLiteral("Main"), QStringLiteral("Language"), -1);
}
