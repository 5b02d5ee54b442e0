<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>Charts</name>
    <message>
        <source>Pied gauche</source>
        <translation>Left foot</translation>
    </message>
    <message>
        <source>Pied droit</source>
        <translation>Right foot</translation>
    </message>
    <message>
        <source>Durée</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>P. Max</source>
        <translation>Peak P.</translation>
    </message>
    <message>
        <source>P. Moy</source>
        <translation>Mean P.</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Area</translation>
    </message>
</context>
</TS>
