<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>TF_Print</name>
    <message>
        <source>Pied droit</source>
        <translation>Right foot</translation>
    </message>
    <message>
        <source>Pied gauche</source>
        <translation>Left foot</translation>
    </message>
    <message>
        <source> - Index Forces</source>
        <translation> - Force index</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>1 Forces</source>
        <translation>1 Forces</translation>
    </message>
    <message>
        <source>%</source>
        <translation>%</translation>
    </message>
    <message>
        <source>Analyse statique</source>
        <translation>Static analysis</translation>
    </message>
    <message>
        <source>Plat</source>
        <translation>Flat</translation>
    </message>
    <message>
        <source>Creux</source>
        <translation>Hollow</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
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
        <source>Arrière D</source>
        <translation>Rear R</translation>
    </message>
    <message>
        <source>Avant D</source>
        <translation>Front R</translation>
    </message>
    <message>
        <source>Avant</source>
        <translation>Front</translation>
    </message>
    <message>
        <source>Arrière</source>
        <translation>Rear</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Surface :</source>
        <translation>Area:</translation>
    </message>
    <message>
        <source>Poussée :</source>
        <translation>Thrust:</translation>
    </message>
    <message>
        <source>Répartition :</source>
        <translation>Distribution:</translation>
    </message>
    <message>
        <source>Résultats pied gauche</source>
        <translation>Left foot results</translation>
    </message>
    <message>
        <source>Résultats pied droit</source>
        <translation>Right foot results</translation>
    </message>
    <message>
        <source>Notes de la mesure</source>
        <translation>Measurement notes</translation>
    </message>
    <message>
        <source>Analyse posturologique</source>
        <translation>Posture analysis</translation>
    </message>
    <message>
        <source>Analyse de la trace</source>
        <translation>Trace analysis</translation>
    </message>
    <message>
        <source>Longueur (mm) :</source>
        <translation>Length (mm):</translation>
    </message>
    <message>
        <source>Surface (mm²) :</source>
        <translation>Area (mm²):</translation>
    </message>
    <message>
        <source>L/S (1/mm) :</source>
        <translation>L/A (1/mm):</translation>
    </message>
    <message>
        <source>Vit.Moy. (mm/s) :</source>
        <translation>Mean sp. (mm/s):</translation>
    </message>
    <message>
        <source>Vit.Lat. (mm/s) :</source>
        <translation>Lat. sp. (mm/s):</translation>
    </message>
    <message>
        <source>Vit.Ant. (mm/s) :</source>
        <translation>A-P sp. (mm/s):</translation>
    </message>
    <message>
        <source>Var.Lat. (mm) :</source>
        <translation>Lat. var. (mm):</translation>
    </message>
    <message>
        <source>Var.Ant. (mm) :</source>
        <translation>A-P var. (mm):</translation>
    </message>
    <message>
        <source>X moy. (mm) :</source>
        <translation>Mean X (mm):</translation>
    </message>
    <message>
        <source>Y moy. (mm) :</source>
        <translation>Mean Y (mm):</translation>
    </message>
    <message>
        <source>X etd (mm) :</source>
        <translation>X SD (mm):</translation>
    </message>
    <message>
        <source>Y etd (mm) :</source>
        <translation>Y SD (mm):</translation>
    </message>
    <message>
        <source>Surface env. :</source>
        <translation>Hull area:</translation>
    </message>
    <message>
        <source>Surface rect. :</source>
        <translation>Rect. area:</translation>
    </message>
    <message>
        <source>Surface RMS :</source>
        <translation>RMS area:</translation>
    </message>
    <message>
        <source>Long./Durée :</source>
        <translation>Length/Time:</translation>
    </message>
    <message>
        <source>Long./Surf. env. :</source>
        <translation>Length/Hull area:</translation>
    </message>
    <message>
        <source>S. (cm²) :</source>
        <translation>A. (cm²):</translation>
    </message>
    <message>
        <source>P. (%) :</source>
        <translation>T. (%):</translation>
    </message>
    <message>
        <source>R. (%) :</source>
        <translation>D. (%):</translation>
    </message>
    <message>
        <source>GLOBAL</source>
        <translation>OVERALL</translation>
    </message>
    <message>
        <source>Surface (cm²) :</source>
        <translation>Area (cm²):</translation>
    </message>
    <message>
        <source>P.Max (g/cm²) :</source>
        <translation>P.Max (g/cm²):</translation>
    </message>
    <message>
        <source>P.Moy (g/cm²) :</source>
        <translation>P.Mean (g/cm²):</translation>
    </message>
    <message>
        <source>PG</source>
        <translation>LF</translation>
    </message>
    <message>
        <source>Poussée (%) :</source>
        <translation>Thrust (%):</translation>
    </message>
    <message>
        <source>Poids (kg) :</source>
        <translation>Weight (kg):</translation>
    </message>
    <message>
        <source>PD</source>
        <translation>RF</translation>
    </message>
    <message>
        <source>ans</source>
        <translation>years</translation>
    </message>
    <message>
        <source>Analyse de la course</source>
        <translation>Running analysis</translation>
    </message>
    <message>
        <source>Analyse de la marche</source>
        <translation>Gait analysis</translation>
    </message>
    <message>
        <source>Examen du :</source>
        <translation>Examination:</translation>
    </message>
    <message>
        <source>Age :</source>
        <translation>Age:</translation>
    </message>
    <message>
        <source>Poids :</source>
        <translation>Weight:</translation>
    </message>
    <message>
        <source>Taille :</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>Pointure :</source>
        <translation>Shoe size:</translation>
    </message>
    <message>
        <source>Durée :</source>
        <translation>Duration:</translation>
    </message>
    <message>
        <source>Fréquence :</source>
        <translation>Frequency:</translation>
    </message>
    <message>
        <source>Correspondant :</source>
        <translation>Referrer:</translation>
    </message>
    <message>
        <source>Date :</source>
        <translation>Date:</translation>
    </message>
    <message>
        <source>Pathologie :</source>
        <translation>Pathology:</translation>
    </message>
    <message>
        <source>Calculs</source>
        <translation>Calculations</translation>
    </message>
    <message>
        <source>Analyse 2 zones</source>
        <translation>2-zone analysis</translation>
    </message>
    <message>
        <source>Analyse 10 zones</source>
        <translation>10-zone analysis</translation>
    </message>
    <message>
        <source>Synthèse des résultats</source>
        <translation>Summary of results</translation>
    </message>
    <message>
        <source>Analyse dynamique</source>
        <translation>Dynamic analysis</translation>
    </message>
    <message>
        <source>Ligne de marche</source>
        <translation>Gait line</translation>
    </message>
    <message>
        <source>Ligne des max.</source>
        <translation>Max. line</translation>
    </message>
    <message>
        <source>Risque élevé</source>
        <translation>High risk</translation>
    </message>
    <message>
        <source>Risque limité</source>
        <translation>Limited risk</translation>
    </message>
    <message>
        <source>Risque potentiel</source>
        <translation>Potential risk</translation>
    </message>
    <message>
        <source>Phases de la marche</source>
        <translation>Gait phases</translation>
    </message>
    <message>
        <source>Phase taligrade</source>
        <translation>Heel phase</translation>
    </message>
    <message>
        <source>Phase plantigrade</source>
        <translation>Flat-foot phase</translation>
    </message>
    <message>
        <source>Phase digitigrade</source>
        <translation>Toe phase</translation>
    </message>
    <message>
        <source>Médio-latéral</source>
        <translation>Medio-lateral</translation>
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
        <source>Indice L/M</source>
        <translation>L/M index</translation>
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
        <source>Saisissez votre texte</source>
        <translation>Enter your text</translation>
    </message>
    <message>
        <source>Ligne des maxima</source>
        <translation>Maxima line</translation>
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
        <source>Pas</source>
        <translation>Step</translation>
    </message>
    <message>
        <source>Vitesse :</source>
        <translation>Speed:</translation>
    </message>
    <message>
        <source>double appui</source>
        <translation>double stance</translation>
    </message>
    <message>
        <source>simple appui</source>
        <translation>single stance</translation>
    </message>
    <message>
        <source>pas gauche</source>
        <translation>left step</translation>
    </message>
    <message>
        <source>pas droit</source>
        <translation>right step</translation>
    </message>
    <message>
        <source>cycle</source>
        <translation>cycle</translation>
    </message>
    <message>
        <source>enjambée</source>
        <translation>stride</translation>
    </message>
    <message>
        <source>Pieds représentatifs</source>
        <translation>Representative feet</translation>
    </message>
    <message>
        <source>Papillon</source>
        <translation>Butterfly</translation>
    </message>
    <message>
        <source>Moyennes</source>
        <translation>Means</translation>
    </message>
    <message>
        <source>Résultats Podométriques</source>
        <translation>Plantar pressure results</translation>
    </message>
    <message>
        <source>Notes personnelles</source>
        <translation>Personal notes</translation>
    </message>
    <message>
        <source>Capture vidéo </source>
        <translation>Video capture </translation>
    </message>
    <message>
        <source>P.Max. : </source>
        <translation>P.Max.: </translation>
    </message>
    <message>
        <source>P.Moy. :</source>
        <translation>P.Mean:</translation>
    </message>
    <message>
        <source>Temps : </source>
        <translation>Time: </translation>
    </message>
    <message>
        <source>Résultats Spatio-Temporels</source>
        <translation>Spatio-temporal results</translation>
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
        <source>Analyse Dynamique</source>
        <translation>Dynamic Analysis</translation>
    </message>
    <message>
        <source>Elasticité</source>
        <translation>Elasticity</translation>
    </message>
    <message>
        <source>Coef charge</source>
        <translation>Load coef.</translation>
    </message>
    <message>
        <source>Analyse par zones</source>
        <translation>Zone analysis</translation>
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
        <source>Coef charge :</source>
        <translation>Load coef.:</translation>
    </message>
    <message>
        <source>Analyse 12 zones</source>
        <translation>12-zone analysis</translation>
    </message>
    <message>
        <source>Mosaïque</source>
        <translation>Mosaic</translation>
    </message>
</context>
<context>
    <name>TF_Print2</name>
    <message>
        <source>Fiche patient</source>
        <translation>Patient record</translation>
    </message>
    <message>
        <source>Nom :</source>
        <translation>Name:</translation>
    </message>
    <message>
        <source>Prénom :</source>
        <translation>First name:</translation>
    </message>
    <message>
        <source>Né(e) le :</source>
        <translation>Born on:</translation>
    </message>
    <message>
        <source>à :</source>
        <translation>in:</translation>
    </message>
    <message>
        <source>Sexe :</source>
        <translation>Sex:</translation>
    </message>
    <message>
        <source>Profession :</source>
        <translation>Occupation:</translation>
    </message>
    <message>
        <source>Adresse :</source>
        <translation>Address:</translation>
    </message>
    <message>
        <source>Code postal :</source>
        <translation>Postcode:</translation>
    </message>
    <message>
        <source>Ville :</source>
        <translation>Town:</translation>
    </message>
    <message>
        <source>Tél. personnel :</source>
        <translation>Home phone:</translation>
    </message>
    <message>
        <source>Tél. bureau :</source>
        <translation>Work phone:</translation>
    </message>
    <message>
        <source>Portable :</source>
        <translation>Mobile:</translation>
    </message>
    <message>
        <source>E-mail :</source>
        <translation>E-mail:</translation>
    </message>
    <message>
        <source>Taille :</source>
        <translation>Height:</translation>
    </message>
    <message>
        <source>Poids :</source>
        <translation>Weight:</translation>
    </message>
    <message>
        <source>Pointure :</source>
        <translation>Shoe size:</translation>
    </message>
    <message>
        <source>Pied dominant :</source>
        <translation>Dominant foot:</translation>
    </message>
    <message>
        <source>Notes :</source>
        <translation>Notes:</translation>
    </message>
    <message>
        <source>Pathologie</source>
        <translation>Pathology</translation>
    </message>
    <message>
        <source>Formule métatarsienne</source>
        <translation>Metatarsal formula</translation>
    </message>
    <message>
        <source>Orthèses</source>
        <translation>Orthoses</translation>
    </message>
    <message>
        <source>Usure des chaussures</source>
        <translation>Shoe wear</translation>
    </message>
    <message>
        <source>Type de chaussures</source>
        <translation>Type of shoes</translation>
    </message>
    <message>
        <source>Interrogatoire</source>
        <translation>History</translation>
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
        <source>Antéro interne</source>
        <translation>Antero-medial</translation>
    </message>
    <message>
        <source>Antéro externe</source>
        <translation>Antero-lateral</translation>
    </message>
    <message>
        <source>Postéro interne</source>
        <translation>Postero-medial</translation>
    </message>
    <message>
        <source>Postéro externe</source>
        <translation>Postero-lateral</translation>
    </message>
    <message>
        <source>G </source>
        <translation>L </translation>
    </message>
    <message>
        <source>D </source>
        <translation>R </translation>
    </message>
    <message>
        <source>Détail</source>
        <translation>Detail</translation>
    </message>
    <message>
        <source>Poussée Gauche / Droite</source>
        <translation>Thrust Left / Right</translation>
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
        <source>Max</source>
        <translation>Max</translation>
    </message>
    <message>
        <source>Moy</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>Min</source>
        <translation>Min</translation>
    </message>
    <message>
        <source>Nombre de patients :</source>
        <translation>Number of patients:</translation>
    </message>
    <message>
        <source>Nombre d&apos;examens :</source>
        <translation>Number of examinations:</translation>
    </message>
    <message>
        <source>Nombre de mesures :</source>
        <translation>Number of measurements:</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Liste des patients par correspondant</source>
        <translation>Patients by referrer</translation>
    </message>
    <message>
        <source>Liste des patients par pathologie</source>
        <translation>Patients by pathology</translation>
    </message>
    <message>
        <source>Liste des patients par profession</source>
        <translation>Patients by occupation</translation>
    </message>
    <message>
        <source>Foot Posture Index</source>
        <translation>Foot Posture Index</translation>
    </message>
    <message>
        <source>Examens antérieurs</source>
        <translation>Previous examinations</translation>
    </message>
</context>
<context>
    <name>TF_PrintReferto</name>
    <message>
        <source>Analyse statique</source>
        <translation>Static analysis</translation>
    </message>
    <message>
        <source>Plat</source>
        <translation>Flat</translation>
    </message>
    <message>
        <source>Creux</source>
        <translation>Hollow</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Analyse dynamique</source>
        <translation>Dynamic analysis</translation>
    </message>
    <message>
        <source>Ligne de marche</source>
        <translation>Gait line</translation>
    </message>
    <message>
        <source>Ligne des max.</source>
        <translation>Max. line</translation>
    </message>
    <message>
        <source>Risque élevé</source>
        <translation>High risk</translation>
    </message>
    <message>
        <source>Risque limité</source>
        <translation>Limited risk</translation>
    </message>
    <message>
        <source>Synthèse des résultats</source>
        <translation>Summary of results</translation>
    </message>
</context>
<context>
    <name>TReport</name>
    <message>
        <source>Écriture de l&apos;image du graphique %1 impossible</source>
        <translation>Cannot write the chart picture %1</translation>
    </message>
    <message>
        <source>Écriture du fichier PDF %1 impossible : %2</source>
        <translation>Cannot write the PDF file %1: %2</translation>
    </message>
    <message>
        <source>Écriture du fichier PDF %1 impossible</source>
        <translation>Cannot write the PDF file %1</translation>
    </message>
    <message>
        <source>Aucune mesure dynamique n&apos;est ouverte</source>
        <translation>No dynamic measurement is open</translation>
    </message>
    <message>
        <source>Aucune mesure statique n&apos;est ouverte</source>
        <translation>No static measurement is open</translation>
    </message>
    <message>
        <source>Aucune mesure de posture n&apos;est ouverte</source>
        <translation>No posture measurement is open</translation>
    </message>
    <message>
        <source>Aucune mesure de course n&apos;est ouverte</source>
        <translation>No running measurement is open</translation>
    </message>
    <message>
        <source>La page de la vidéo n&apos;est pas là</source>
        <translation>The video page is not there</translation>
    </message>
    <message>
        <source>Lecture de l&apos;image %1 impossible</source>
        <translation>Cannot read the bitmap %1</translation>
    </message>
    <message>
        <source>Aucune mesure de tapis n&apos;est ouverte</source>
        <translation>No walkway measurement is open</translation>
    </message>
    <message>
        <source>Aucun passage n&apos;est choisi</source>
        <translation>No pass is selected</translation>
    </message>
    <message>
        <source>Pas de rapport pour cette analyse par zones</source>
        <translation>No report for that zone analysis</translation>
    </message>
    <message>
        <source>Le rapport %1 n&apos;a pas d&apos;élément %2</source>
        <translation>Report %1 has no item %2</translation>
    </message>
    <message>
        <source>Le rapport %1 ne peut être imprimé</source>
        <translation>The report %1 cannot be printed</translation>
    </message>
    <message>
        <source>Le rapport %1 ne peut ajouter de page</source>
        <translation>The report %1 cannot add a page</translation>
    </message>
</context>
<context>
    <name>TfmAnalyse</name>
    <message>
        <source>Durée x Pression</source>
        <translation>Time x Pressure</translation>
    </message>
    <message>
        <source>Risque potentiel</source>
        <translation>Potential risk</translation>
    </message>
</context>
<context>
    <name>TfmPreview</name>
    <message>
        <source>Aperçu avant impression</source>
        <translation>Print preview</translation>
    </message>
    <message>
        <source>Zoom à la page</source>
        <translation>Zoom to page</translation>
    </message>
    <message>
        <source>Zoom à la largeur</source>
        <translation>Zoom to width</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Envoyer par mail</source>
        <translation>Send by e-mail</translation>
    </message>
    <message>
        <source>Impossible d&apos;imprimer le rapport.
</source>
        <translation>The report could not be printed.
</translation>
    </message>
</context>
</TS>
