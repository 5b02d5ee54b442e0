<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>TfmVantriMain</name>
    <message>
        <source>Afficher ou masquer la colonne des pages</source>
        <translation>Show or hide the page column</translation>
    </message>
    <message>
        <source>&amp;Fichiers</source>
        <translation>&amp;Files</translation>
    </message>
    <message>
        <source>Correspondants</source>
        <translation>Referrers</translation>
    </message>
    <message>
        <source>Examen clinique</source>
        <translation>Clinical examination</translation>
    </message>
    <message>
        <source>Pathologies</source>
        <translation>Pathologies</translation>
    </message>
    <message>
        <source>Professions</source>
        <translation>Occupations</translation>
    </message>
    <message>
        <source>Quitter</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>&amp;Utilitaires</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>Exportation examens</source>
        <translation>Export examinations</translation>
    </message>
    <message>
        <source>Importation examens</source>
        <translation>Import examinations</translation>
    </message>
    <message>
        <source>Publipostage</source>
        <translation>Mail merge</translation>
    </message>
    <message>
        <source>Synchronisation mobile</source>
        <translation>Mobile synchronisation</translation>
    </message>
    <message>
        <source>&amp;Statistiques</source>
        <translation>&amp;Statistics</translation>
    </message>
    <message>
        <source>&amp;Graphiques</source>
        <translation>&amp;Charts</translation>
    </message>
    <message>
        <source>Pointures</source>
        <translation>Shoe sizes</translation>
    </message>
    <message>
        <source>&amp;Listes</source>
        <translation>&amp;Lists</translation>
    </message>
    <message>
        <source>Patients par correspondant</source>
        <translation>Patients by referrer</translation>
    </message>
    <message>
        <source>Patients par pathologie</source>
        <translation>Patients by pathology</translation>
    </message>
    <message>
        <source>Patients par profession</source>
        <translation>Patients by occupation</translation>
    </message>
    <message>
        <source>&amp;Configuration</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>Cabinet médical</source>
        <translation>Practice</translation>
    </message>
    <message>
        <source>Droits d&apos;accès</source>
        <translation>Access rights</translation>
    </message>
    <message>
        <source>Paramètres</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Plate-forme</source>
        <translation>Platform</translation>
    </message>
    <message>
        <source>Langue</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>&amp;Aide</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Aide de la page</source>
        <translation>Help on this page</translation>
    </message>
    <message>
        <source>Légende Bessou</source>
        <translation>Bessou legend</translation>
    </message>
    <message>
        <source>Légende CPEI</source>
        <translation>CPEI legend</translation>
    </message>
    <message>
        <source>Légende M/M</source>
        <translation>M/M legend</translation>
    </message>
    <message>
        <source>Nouveautés</source>
        <translation>What&apos;s new</translation>
    </message>
    <message>
        <source>A propos</source>
        <translation>About</translation>
    </message>
</context>
</TS>
