<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>TForm1</name>
    <message>
        <source>1- Sélectionnez l&apos;interface Wifi pour la plateforme</source>
        <translation>1- Select the wifi interface for the plate</translation>
    </message>
    <message>
        <source>2 - Cliquez sur &quot;Enregistrer&quot;</source>
        <translation>2 - Click on &quot;Save&quot;</translation>
    </message>
    <message>
        <source>&amp;Enregistrer</source>
        <translation>&amp;Save</translation>
    </message>
    <message>
        <source>&amp;Fermer</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Relire</source>
        <translation>Update</translation>
    </message>
    <message>
        <source> non trouvé</source>
        <translation> not found</translation>
    </message>
</context>
<context>
    <name>TLocalizedTexts</name>
    <message>
        <source>1- Sélectionnez l&apos;interface Wifi pour la plateforme</source>
        <translation>1- Select the wifi interface for the plate</translation>
    </message>
    <message>
        <source>2 - Cliquez sur &quot;Enregistrer</source>
        <translation>2 - Click on &quot;Save&quot;</translation>
    </message>
    <message>
        <source>Relire</source>
        <translation>Update</translation>
    </message>
    <message>
        <source>Enregistrer</source>
        <translation>Save</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Invalid Password</source>
        <translation>Invalid Password</translation>
    </message>
    <message>
        <source>Avez vous bien connecté la clé Wifi fournie ?</source>
        <translation>Have you connected the provided Wifi Key ?</translation>
    </message>
    <message>
        <source>Aucune Interface sélectionnée</source>
        <translation>No interface selected</translation>
    </message>
    <message>
        <source> interface found </source>
        <translation> interface found </translation>
    </message>
    <message>
        <source>Impossible de lister les interfaces Wifi.</source>
        <translation>The Wi-Fi interfaces could not be listed.</translation>
    </message>
    <message>
        <source>L&apos;interface Wifi n&apos;a pas pu être configurée : le renommage ou l&apos;enregistrement du profil a échoué.</source>
        <translation>The Wi-Fi interface could not be set up: renaming it or registering the profile failed.</translation>
    </message>
    <message>
        <source>Nom de réseau refusé : il doit compter de 1 à 32 caractères de la page de codes Windows, sans caractère de contrôle.</source>
        <translation>Network name refused: it must have 1 to 32 characters of the Windows code page and no control character.</translation>
    </message>
    <message>
        <source>Impossible d&apos;écrire dans %1</source>
        <translation>Unable to write to %1</translation>
    </message>
</context>
</TS>
