<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>TResStat</name>
    <message>
        <source>G</source>
        <translation>L</translation>
    </message>
    <message>
        <source>D</source>
        <translation>R</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
</context>
<context>
    <name>TResTrack</name>
    <message>
        <source>Longueur du Pas</source>
        <translation>Step length</translation>
    </message>
    <message>
        <source>Longueur du Cycle</source>
        <translation>Stride length</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Pied gauche</source>
        <translation>Left foot</translation>
    </message>
    <message>
        <source>Pied droit</source>
        <translation>Right foot</translation>
    </message>
    <message>
        <source>Suspension</source>
        <translation>Float</translation>
    </message>
    <message>
        <source>Double Appui</source>
        <translation>Double support</translation>
    </message>
    <message>
        <source>Simple Appui</source>
        <translation>Single support</translation>
    </message>
</context>
<context>
    <name>TZoneCalc</name>
    <message>
        <source>Pas d&apos;image maximum pour ce pied.</source>
        <translation>No maximum image for this foot.</translation>
    </message>
    <message>
        <source>Référence de poids nulle.</source>
        <translation>Weight reference is zero.</translation>
    </message>
    <message>
        <source>Découpage en zones impossible pour ce pied.</source>
        <translation>This foot cannot be divided into zones.</translation>
    </message>
    <message>
        <source>Force (%)</source>
        <translation>Force (%)</translation>
    </message>
    <message>
        <source>Surface (%1)</source>
        <translation>Area (%1)</translation>
    </message>
    <message>
        <source>P.Max (%1)</source>
        <translation>P.Max (%1)</translation>
    </message>
    <message>
        <source>P.Moy (%1)</source>
        <translation>P.Mean (%1)</translation>
    </message>
    <message>
        <source>Zone %1</source>
        <translation>Zone %1</translation>
    </message>
</context>
<context>
    <name>Units</name>
    <message>
        <source>cm²</source>
        <translation>cm²</translation>
    </message>
    <message>
        <source>mm</source>
        <translation>mm</translation>
    </message>
    <message>
        <source>mm²</source>
        <translation>mm²</translation>
    </message>
    <message>
        <source>mm/s</source>
        <translation>mm/s</translation>
    </message>
    <message>
        <source>km/h</source>
        <translation>km/h</translation>
    </message>
    <message>
        <source>Kg</source>
        <translation>kg</translation>
    </message>
    <message>
        <source>cm</source>
        <translation>cm</translation>
    </message>
    <message>
        <source>in²</source>
        <translation>in²</translation>
    </message>
    <message>
        <source>in</source>
        <translation>in</translation>
    </message>
    <message>
        <source>in/s</source>
        <translation>in/s</translation>
    </message>
    <message>
        <source>mph</source>
        <translation>mph</translation>
    </message>
    <message>
        <source>lb</source>
        <translation>lb</translation>
    </message>
    <message>
        <source>ft</source>
        <translation>ft</translation>
    </message>
    <message>
        <source>x10in</source>
        <translation>x10in</translation>
    </message>
    <message>
        <source>g/cm²</source>
        <translation>g/cm²</translation>
    </message>
    <message>
        <source>KPa</source>
        <translation>kPa</translation>
    </message>
    <message>
        <source>N/cm²</source>
        <translation>N/cm²</translation>
    </message>
</context>
</TS>
