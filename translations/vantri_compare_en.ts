<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>TComposer</name>
    <message>
        <source>Résultats Podo</source>
        <translation>Plantar results</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>P.Moy</source>
        <translation>P.Mean</translation>
    </message>
    <message>
        <source>P.Max</source>
        <translation>P.Max</translation>
    </message>
    <message>
        <source>Gauche</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Droit</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Surface (%1)</source>
        <translation>Area (%1)</translation>
    </message>
    <message>
        <source>Appui (%)</source>
        <translation>Stance (%)</translation>
    </message>
    <message>
        <source>Répart. (%)</source>
        <translation>Distr. (%)</translation>
    </message>
    <message>
        <source>Poids (kg)</source>
        <translation>Weight (kg)</translation>
    </message>
    <message>
        <source>Avant G</source>
        <translation>Front L</translation>
    </message>
    <message>
        <source>Arrière G</source>
        <translation>Rear L</translation>
    </message>
    <message>
        <source>Pied G</source>
        <translation>Left foot</translation>
    </message>
    <message>
        <source>Avant D</source>
        <translation>Front R</translation>
    </message>
    <message>
        <source>Arrière D</source>
        <translation>Rear R</translation>
    </message>
    <message>
        <source>Pied D</source>
        <translation>Right foot</translation>
    </message>
    <message>
        <source>Date : %1   Heure : %2   Durée (s) : %3   Fréq. (Hz) : %4</source>
        <translation>Date: %1   Time: %2   Duration (s): %3   Freq. (Hz): %4</translation>
    </message>
    <message>
        <source>Protocole :</source>
        <translation>Protocol:</translation>
    </message>
    <message>
        <source>Résultats Posturo</source>
        <translation>Posture results</translation>
    </message>
    <message>
        <source>Posturo</source>
        <translation>Posture</translation>
    </message>
</context>
<context>
    <name>TPrintComp</name>
    <message>
        <source>Surface</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>P. maximale</source>
        <translation>Max. pressure</translation>
    </message>
    <message>
        <source>P. moyenne</source>
        <translation>Mean pressure</translation>
    </message>
    <message>
        <source>Comparaison de 2 mesures</source>
        <translation>Comparison of 2 measurements</translation>
    </message>
    <message>
        <source>Comparaison de 4 mesures</source>
        <translation>Comparison of 4 measurements</translation>
    </message>
    <message>
        <source>Comparaison des résultats podologiques</source>
        <translation>Comparison of the plantar results</translation>
    </message>
    <message>
        <source>PIED GAUCHE</source>
        <translation>LEFT FOOT</translation>
    </message>
    <message>
        <source>PIED DROIT</source>
        <translation>RIGHT FOOT</translation>
    </message>
    <message>
        <source>Avant S.</source>
        <translation>Front A.</translation>
    </message>
    <message>
        <source>Avant P.</source>
        <translation>Front T.</translation>
    </message>
    <message>
        <source>Avant R.</source>
        <translation>Front D.</translation>
    </message>
    <message>
        <source>Arrière S.</source>
        <translation>Rear A.</translation>
    </message>
    <message>
        <source>Arrière P.</source>
        <translation>Rear T.</translation>
    </message>
    <message>
        <source>Arrière R.</source>
        <translation>Rear D.</translation>
    </message>
    <message>
        <source>Poussée</source>
        <translation>Thrust</translation>
    </message>
    <message>
        <source>Poids</source>
        <translation>Weight</translation>
    </message>
    <message>
        <source>GLOBAL</source>
        <translation>OVERALL</translation>
    </message>
    <message>
        <source>P. max.</source>
        <translation>P. max.</translation>
    </message>
    <message>
        <source>P. moy.</source>
        <translation>P. mean</translation>
    </message>
    <message>
        <source>Comparaison des résultats posturologiques</source>
        <translation>Comparison of the posture results</translation>
    </message>
</context>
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
    <message>
        <source>Grandeur affichée</source>
        <translation>Quantity shown</translation>
    </message>
    <message>
        <source>Empreinte %1</source>
        <translation>Footprint %1</translation>
    </message>
    <message>
        <source>Indice L/M, %1, mesure %2</source>
        <translation>L/M index, %1, measurement %2</translation>
    </message>
    <message>
        <source>pied gauche</source>
        <translation>left foot</translation>
    </message>
    <message>
        <source>pied droit</source>
        <translation>right foot</translation>
    </message>
</context>
<context>
    <name>TfmCompChild</name>
    <message>
        <source>Statique</source>
        <translation>Static</translation>
    </message>
    <message>
        <source>Dynamique</source>
        <translation>Dynamic</translation>
    </message>
    <message>
        <source>Posturologique</source>
        <translation>Posture</translation>
    </message>
    <message>
        <source>Marvex</source>
        <translation>Walkway</translation>
    </message>
    <message>
        <source>Tapis de course</source>
        <translation>Treadmill</translation>
    </message>
    <message>
        <source>Fermer la mesure</source>
        <translation>Close the measurement</translation>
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
    <message>
        <source>Courbe affichée</source>
        <translation>Curve shown</translation>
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
<context>
    <name>TfmRapport</name>
    <message>
        <source>Ajouter</source>
        <translation>Add</translation>
    </message>
    <message>
        <source>Images Empreintes</source>
        <translation>Footprint images</translation>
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
        <source>Durée de contact</source>
        <translation>Contact time</translation>
    </message>
    <message>
        <source>Durée x Pression</source>
        <translation>Time x Pressure</translation>
    </message>
    <message>
        <source>Risque potentiel</source>
        <translation>Potential risk</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Patient</source>
        <translation>Patient</translation>
    </message>
    <message>
        <source>Examen</source>
        <translation>Examination</translation>
    </message>
    <message>
        <source>Mesure</source>
        <translation>Measurement</translation>
    </message>
    <message>
        <source>Personnelle courte</source>
        <translation>Personal, short</translation>
    </message>
    <message>
        <source>Personnelle longue</source>
        <translation>Personal, long</translation>
    </message>
    <message>
        <source>Résultats</source>
        <translation>Results</translation>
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
        <source>Temporels</source>
        <translation>Temporal</translation>
    </message>
    <message>
        <source>Graphes dynamiques</source>
        <translation>Dynamic charts</translation>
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
        <source>Vitesses</source>
        <translation>Speeds</translation>
    </message>
    <message>
        <source>Rotations</source>
        <translation>Rotations</translation>
    </message>
    <message>
        <source>Synthèse 1</source>
        <translation>Summary 1</translation>
    </message>
    <message>
        <source>Synthèse 2</source>
        <translation>Summary 2</translation>
    </message>
    <message>
        <source>Graphes posturo</source>
        <translation>Posture charts</translation>
    </message>
    <message>
        <source>Déviations</source>
        <translation>Deviations</translation>
    </message>
    <message>
        <source>Instabilité Post</source>
        <translation>Postural instability</translation>
    </message>
    <message>
        <source>Cocher pour afficher sur 4 cases</source>
        <translation>Tick to show on 4 cells</translation>
    </message>
    <message>
        <source>Insérer une image</source>
        <translation>Insert a picture</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Attacher à l&apos;examen</source>
        <translation>Attach to the examination</translation>
    </message>
    <message>
        <source>Cabinet médical</source>
        <translation>Practice</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Editer la note perso</source>
        <translation>Edit the personal note</translation>
    </message>
    <message>
        <source>Saisissez votre texte</source>
        <translation>Enter your text</translation>
    </message>
    <message>
        <source>Ouvrir une image</source>
        <translation>Open a picture</translation>
    </message>
    <message>
        <source>Echec... </source>
        <translation>Failed... </translation>
    </message>
    <message>
        <source>Opération réussie...</source>
        <translation>Operation successful...</translation>
    </message>
    <message>
        <source>Vignettes du rapport</source>
        <translation>Report thumbnails</translation>
    </message>
    <message>
        <source>Éléments du rapport</source>
        <translation>Report items</translation>
    </message>
</context>
<context>
    <name>TfmXLExpLat</name>
    <message>
        <source>les graphes :</source>
        <translation>the charts:</translation>
    </message>
    <message>
        <source>les indices :</source>
        <translation>the indices:</translation>
    </message>
</context>
</TS>
