<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>TQuotientPanel</name>
    <message>
        <source>Quotient</source>
        <translation>Quotient</translation>
    </message>
    <message>
        <source>Longueur</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>Quotients</source>
        <translation>Quotients</translation>
    </message>
</context>
<context>
    <name>TfmAnaLateral</name>
    <message>
        <source>Analyse médio-latérale</source>
        <translation>Medio-lateral analysis</translation>
    </message>
    <message>
        <source>Indice L/M</source>
        <translation>L/M index</translation>
    </message>
    <message>
        <source>Latéral</source>
        <translation>Lateral</translation>
    </message>
    <message>
        <source>Médial</source>
        <translation>Medial</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Excel</source>
        <translation>Excel</translation>
    </message>
    <message>
        <source>Exporter les séries dans Excel</source>
        <translation>Export the series to Excel</translation>
    </message>
    <message>
        <source>Visualisation</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>Médio-latéral</source>
        <translation>Medio-lateral</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Isopression</source>
        <translation>Isopressure</translation>
    </message>
    <message>
        <source>Centres de pression</source>
        <translation>Centres of pressure</translation>
    </message>
    <message>
        <source>Pourcentages</source>
        <translation>Percentages</translation>
    </message>
    <message>
        <source>Mesure 1 : </source>
        <translation>Measurement 1: </translation>
    </message>
    <message>
        <source>Mesure 1</source>
        <translation>Measurement 1</translation>
    </message>
    <message>
        <source>Mesure 2 : </source>
        <translation>Measurement 2: </translation>
    </message>
    <message>
        <source>Mesure 2</source>
        <translation>Measurement 2</translation>
    </message>
    <message>
        <source>Index %1 - %2</source>
        <translation>%1 index - %2</translation>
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
        <source>Index </source>
        <translation>Index </translation>
    </message>
    <message>
        <source> - Index </source>
        <translation> - Index </translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>Temps (ms)</source>
        <translation>Time (ms)</translation>
    </message>
</context>
<context>
    <name>TfmCompare</name>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Isopression</source>
        <translation>Isopressure</translation>
    </message>
    <message>
        <source>Centres de pression</source>
        <translation>Centres of pressure</translation>
    </message>
    <message>
        <source>Pourcentages</source>
        <translation>Percentages</translation>
    </message>
    <message>
        <source>Durée x Pression</source>
        <translation>Time x Pressure</translation>
    </message>
    <message>
        <source>Durée de contact</source>
        <translation>Contact time</translation>
    </message>
    <message>
        <source>Risque potentiel</source>
        <translation>Potential risk</translation>
    </message>
    <message>
        <source>Recherche</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Visualisation</source>
        <translation>Display</translation>
    </message>
    <message>
        <source>Médio-latéral</source>
        <translation>Medio-lateral</translation>
    </message>
    <message>
        <source>Mosaïque verticale</source>
        <translation>Vertical mosaic</translation>
    </message>
    <message>
        <source>Mosaïque horizontale</source>
        <translation>Horizontal mosaic</translation>
    </message>
    <message>
        <source>Comparaison des données numériques</source>
        <translation>Numerical data comparison</translation>
    </message>
    <message>
        <source>Calculs</source>
        <translation>Calculations</translation>
    </message>
    <message>
        <source>Première image</source>
        <translation>First frame</translation>
    </message>
    <message>
        <source>Image précédente</source>
        <translation>Previous frame</translation>
    </message>
    <message>
        <source>Animer</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Image suivante</source>
        <translation>Next frame</translation>
    </message>
    <message>
        <source>Image globale</source>
        <translation>Whole image</translation>
    </message>
    <message>
        <source>Comparaison</source>
        <translation>Comparison</translation>
    </message>
    <message>
        <source>Forces</source>
        <translation>Forces</translation>
    </message>
    <message>
        <source>Surfaces</source>
        <translation>Areas</translation>
    </message>
    <message>
        <source>P. moyennes</source>
        <translation>Mean P.</translation>
    </message>
    <message>
        <source>P. maximales</source>
        <translation>Max. P.</translation>
    </message>
    <message>
        <source>Graphes</source>
        <translation>Charts</translation>
    </message>
    <message>
        <source>Mesure %1</source>
        <translation>Measurement %1</translation>
    </message>
</context>
<context>
    <name>TfmDataComp</name>
    <message>
        <source>Comparaison des données numériques</source>
        <translation>Numerical data comparison</translation>
    </message>
    <message>
        <source>Podo</source>
        <translation>Plantar</translation>
    </message>
    <message>
        <source>Posturo</source>
        <translation>Posture</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>GLOBAL</source>
        <translation>OVERALL</translation>
    </message>
    <message>
        <source>PIED GAUCHE</source>
        <translation>LEFT FOOT</translation>
    </message>
    <message>
        <source> PIED  DROIT</source>
        <translation> RIGHT  FOOT</translation>
    </message>
    <message>
        <source>Avant / Arrière</source>
        <translation>Front / Rear</translation>
    </message>
    <message>
        <source>Global</source>
        <translation>Overall</translation>
    </message>
</context>
</TS>
