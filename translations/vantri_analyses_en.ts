<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>TF_Iso</name>
    <message>
        <source>Iso-pression</source>
        <translation>Isopressure</translation>
    </message>
    <message>
        <source>Ré&amp;initialiser</source>
        <translation>Re&amp;set</translation>
    </message>
    <message>
        <source>Niveau d&apos;iso-pression %1</source>
        <translation>Isopressure level %1</translation>
    </message>
</context>
<context>
    <name>TScanParamDialog</name>
    <message>
        <source>Couleur</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Niveaux de gris</source>
        <translation>Greyscale</translation>
    </message>
    <message>
        <source>Noir et blanc</source>
        <translation>Black and white</translation>
    </message>
    <message>
        <source>Paramètres de capture</source>
        <translation>Capture settings</translation>
    </message>
    <message>
        <source>Défaut</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>%1 dpi</source>
        <translation>%1 dpi</translation>
    </message>
    <message>
        <source>Résolution</source>
        <translation>Resolution</translation>
    </message>
    <message>
        <source>Mode</source>
        <translation>Mode</translation>
    </message>
</context>
<context>
    <name>TXlsChoiceDialog</name>
    <message>
        <source>Exporter dans Excel</source>
        <translation>Export to Excel</translation>
    </message>
    <message>
        <source>Exporter dans un fichier existant</source>
        <translation>Export into an existing file</translation>
    </message>
    <message>
        <source>&amp;Sélectionner tout</source>
        <translation>&amp;Select all</translation>
    </message>
    <message>
        <source>&amp;Effacer tout</source>
        <translation>&amp;Clear all</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Annuler</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Classeurs (*.xlsx)</source>
        <translation>Workbooks (*.xlsx)</translation>
    </message>
    <message>
        <source>Exportation du classeur ... Patientez</source>
        <translation>Exporting the workbook ... Please wait</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Le classeur %1 n&apos;a pas pu être écrit.
%2</source>
        <translation>The workbook %1 could not be written.
%2</translation>
    </message>
    <message>
        <source>Le classeur %1 a été écrit mais aucun programme ne l&apos;ouvre.</source>
        <translation>The workbook %1 was written but no program opens it.</translation>
    </message>
</context>
<context>
    <name>TfmAnaMrvx</name>
    <message>
        <source>Cadence (pas/min) :</source>
        <translation>Cadence (steps/min):</translation>
    </message>
    <message>
        <source>Calculs</source>
        <translation>Calculations</translation>
    </message>
    <message>
        <source>Papillon</source>
        <translation>Butterfly</translation>
    </message>
    <message>
        <source>Mosaïque</source>
        <translation>Mosaic</translation>
    </message>
    <message>
        <source>Curseur</source>
        <translation>Cursor</translation>
    </message>
    <message>
        <source>Résultats</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Courbe affichée</source>
        <translation>Curve shown</translation>
    </message>
</context>
<context>
    <name>TfmAnaRun</name>
    <message>
        <source>Curseur</source>
        <translation>Cursor</translation>
    </message>
    <message>
        <source>Vitesse (%1)</source>
        <translation>Speed (%1)</translation>
    </message>
    <message>
        <source>Force vitesse</source>
        <translation>Set speed</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Notes de la mesure</source>
        <translation>Measurement notes</translation>
    </message>
    <message>
        <source>Plein écran</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Vitesse incorrecte : %1</source>
        <translation>Incorrect speed: %1</translation>
    </message>
    <message>
        <source>Image de la mesure</source>
        <translation>Image of the measurement</translation>
    </message>
</context>
<context>
    <name>TfmAnaRunGlob</name>
    <message>
        <source>Curseur</source>
        <translation>Cursor</translation>
    </message>
    <message>
        <source>Vitesse (%1)</source>
        <translation>Speed (%1)</translation>
    </message>
    <message>
        <source>N°</source>
        <translation>No.</translation>
    </message>
    <message>
        <source>Calculs</source>
        <translation>Calculations</translation>
    </message>
    <message>
        <source>Force vitesse</source>
        <translation>Set speed</translation>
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
        <source>Cadence (pas/mn) :</source>
        <translation>Cadence (steps/min):</translation>
    </message>
    <message>
        <source>Notes de la mesure</source>
        <translation>Measurement notes</translation>
    </message>
    <message>
        <source>Graphes</source>
        <translation>Charts</translation>
    </message>
    <message>
        <source>Plein écran</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Intervertir PG/PD</source>
        <translation>Swap LF/RF</translation>
    </message>
    <message>
        <source>Vitesse</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Numéros des pas</source>
        <translation>Step numbers</translation>
    </message>
    <message>
        <source>Résultats</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Image de la mesure</source>
        <translation>Image of the measurement</translation>
    </message>
</context>
<context>
    <name>TfmAnaRunPas</name>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Convertir en mesure &apos;D&apos;</source>
        <translation>Convert to &apos;D&apos; measurement</translation>
    </message>
    <message>
        <source>Papillon</source>
        <translation>Butterfly</translation>
    </message>
    <message>
        <source>Courbes moyennes</source>
        <translation>Mean curves</translation>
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
        <source>Echelle graphe 1:1</source>
        <translation>Chart scale 1:1</translation>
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
        <source>Durée (ms)</source>
        <translation>Duration (ms)</translation>
    </message>
    <message>
        <source>Double / Simple appuis (ms)</source>
        <translation>Double / Single stance (ms)</translation>
    </message>
    <message>
        <source>Analyse</source>
        <translation>Analysis</translation>
    </message>
    <message>
        <source>Il faut au moins un passage</source>
        <translation>At least one pass is needed</translation>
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
        <source>Pied</source>
        <translation>Foot</translation>
    </message>
    <message>
        <source>MOYENNES</source>
        <translation>MEANS</translation>
    </message>
</context>
<context>
    <name>TfmAnaScan</name>
    <message>
        <source>Un média existe pour cette mesure. Confirmez l&apos;effacement</source>
        <translation>A media file exists for this measurement. Confirm the deletion</translation>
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
        <source>Impression taille réelle</source>
        <translation>Real-size print</translation>
    </message>
    <message>
        <source>Mesure</source>
        <translation>Measurement</translation>
    </message>
    <message>
        <source>Acquisition</source>
        <translation>Acquisition</translation>
    </message>
    <message>
        <source>Insérer une image</source>
        <translation>Insert a picture</translation>
    </message>
    <message>
        <source>Paramètres de capture</source>
        <translation>Capture settings</translation>
    </message>
    <message>
        <source>Recadrage auto</source>
        <translation>Auto crop</translation>
    </message>
    <message>
        <source>Empreintes podo</source>
        <translation>Footprints</translation>
    </message>
    <message>
        <source>Fond blanc</source>
        <translation>White background</translation>
    </message>
    <message>
        <source>Image miroir</source>
        <translation>Mirror image</translation>
    </message>
    <message>
        <source>Rotation</source>
        <translation>Rotation</translation>
    </message>
    <message>
        <source>Confirmation</source>
        <translation>Confirmation</translation>
    </message>
    <message>
        <source>Scanner</source>
        <translation>Scanner</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.bmp *.png *.tif *.tiff)</source>
        <translation>Images (*.jpg *.jpeg *.bmp *.png *.tif *.tiff)</translation>
    </message>
    <message>
        <source>Le fichier n&apos;existe pas. Voulez vous supprimer la référence</source>
        <translation>The file does not exist. Do you want to delete the reference</translation>
    </message>
    <message>
        <source>Positionnez le patient en appui bi-podal !</source>
        <translation>Have the patient stand on both feet!</translation>
    </message>
    <message>
        <source>Annotations illisibles : </source>
        <translation>Unreadable annotations: </translation>
    </message>
    <message>
        <source>Le scanner ne répond pas</source>
        <translation>The scanner does not answer</translation>
    </message>
    <message>
        <source>Image illisible : </source>
        <translation>Unreadable image: </translation>
    </message>
    <message>
        <source>Copier dans le presse papier</source>
        <translation>Copy to the clipboard</translation>
    </message>
    <message>
        <source>Enregistrer dans un fichier</source>
        <translation>Save to a file</translation>
    </message>
</context>
<context>
    <name>TfmAnaZone</name>
    <message>
        <source>Analyse 2 zones</source>
        <translation>2-zone analysis</translation>
    </message>
    <message>
        <source>Analyse 7 zones</source>
        <translation>7-zone analysis</translation>
    </message>
    <message>
        <source>Analyse 10 zones</source>
        <translation>10-zone analysis</translation>
    </message>
    <message>
        <source>Analyse 12 zones</source>
        <translation>12-zone analysis</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Exporter les séries dans Excel</source>
        <translation>Export the series to Excel</translation>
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
        <source>Visualisation</source>
        <translation>Display</translation>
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
        <source>Durée de contact</source>
        <translation>Contact time</translation>
    </message>
    <message>
        <source>Durée x Pression</source>
        <translation>Time x Pressure</translation>
    </message>
    <message>
        <source>Graphes</source>
        <translation>Charts</translation>
    </message>
    <message>
        <source>Nb de zones</source>
        <translation>Zones</translation>
    </message>
</context>
<context>
    <name>TfmAnaZone10</name>
    <message>
        <source>Capteurs</source>
        <translation>Sensors</translation>
    </message>
    <message>
        <source>Axes </source>
        <translation>Axes </translation>
    </message>
    <message>
        <source>Max / Zone</source>
        <translation>Max / Zone</translation>
    </message>
    <message>
        <source>Echelle log</source>
        <translation>Log scale</translation>
    </message>
</context>
<context>
    <name>TfmAnaZone2</name>
    <message>
        <source>Surface (</source>
        <translation>Area (</translation>
    </message>
    <message>
        <source>P.Max (</source>
        <translation>P.Max (</translation>
    </message>
    <message>
        <source>P.Moy (</source>
        <translation>P.Mean (</translation>
    </message>
    <message>
        <source>Force (%) :</source>
        <translation>Force (%):</translation>
    </message>
    <message>
        <source>Coef charge :</source>
        <translation>Load coef.:</translation>
    </message>
    <message>
        <source>Elasticité</source>
        <translation>Elasticity</translation>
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
        <source>Pied gauche</source>
        <translation>Left foot</translation>
    </message>
    <message>
        <source>Pied droit</source>
        <translation>Right foot</translation>
    </message>
</context>
<context>
    <name>TfmAnaZone7</name>
    <message>
        <source>Coef charge :</source>
        <translation>Load coef.:</translation>
    </message>
</context>
<context>
    <name>TfmBalance</name>
    <message>
        <source>Commencer</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>RAZ</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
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
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
</context>
<context>
    <name>TfmButterfly</name>
    <message>
        <source>Papillon</source>
        <translation>Butterfly</translation>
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
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
</context>
<context>
    <name>TfmMosaiq</name>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Image précédente</source>
        <translation>Previous frame</translation>
    </message>
    <message>
        <source>Zoom arrière</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <source>Zoom avant</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <source>Image suivante</source>
        <translation>Next frame</translation>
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
        <source>Sélection</source>
        <translation>Selection</translation>
    </message>
    <message>
        <source>des images</source>
        <translation>frames</translation>
    </message>
    <message>
        <source>des phases</source>
        <translation>phases</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>&amp;Automatique</source>
        <translation>&amp;Automatic</translation>
    </message>
    <message>
        <source>&amp;Effacer</source>
        <translation>&amp;Clear</translation>
    </message>
    <message>
        <source>Effacer &amp;tout</source>
        <translation>Clear &amp;all</translation>
    </message>
    <message>
        <source>Phases</source>
        <translation>Phases</translation>
    </message>
    <message>
        <source>RAZ Phases</source>
        <translation>Reset phases</translation>
    </message>
    <message>
        <source>Mosaïque</source>
        <translation>Mosaic</translation>
    </message>
    <message>
        <source>Phases illisibles : </source>
        <translation>Unreadable phases: </translation>
    </message>
    <message>
        <source>Phases : </source>
        <translation>Phases: </translation>
    </message>
</context>
<context>
    <name>TfmMultitrack</name>
    <message>
        <source>Acquisition dynamique multiple</source>
        <translation>Multiple dynamic acquisition</translation>
    </message>
    <message>
        <source>ATTENTE ACQUISITION</source>
        <translation>WAITING FOR ACQUISITION</translation>
    </message>
    <message>
        <source>Force </source>
        <translation>Force </translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>Pmax </source>
        <translation>Pmax </translation>
    </message>
    <message>
        <source>Pmoy</source>
        <translation>Pmean</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Annuler</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Convertir en mesure &apos;D&apos;</source>
        <translation>Convert to &apos;D&apos; measurement</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Copier dans le presse papier</source>
        <translation>Copy to the clipboard</translation>
    </message>
    <message>
        <source>Enregistrer dans un fichier</source>
        <translation>Save to a file</translation>
    </message>
    <message>
        <source>ACQUISITION</source>
        <translation>ACQUISITION</translation>
    </message>
    <message>
        <source>CALCUL</source>
        <translation>COMPUTING</translation>
    </message>
    <message>
        <source>ACQUISITION ARRÊTÉE</source>
        <translation>ACQUISITION STOPPED</translation>
    </message>
    <message>
        <source>L&apos;acquisition multiple s&apos;est arrêtée :
</source>
        <translation>The multiple acquisition stopped:
</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Frames</translation>
    </message>
    <message>
        <source>Moy</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>Il faut au moins un passage</source>
        <translation>At least one pass is needed</translation>
    </message>
    <message>
        <source>Voulez-vous quitter ?</source>
        <translation>Do you want to quit?</translation>
    </message>
    <message>
        <source>La conversion n&apos;a pas pu être enregistrée.</source>
        <translation>The conversion could not be saved.</translation>
    </message>
</context>
<context>
    <name>TfmRealSize</name>
    <message>
        <source>Cadrage de l&apos;impression taille réelle</source>
        <translation>Framing of the real-size print</translation>
    </message>
    <message>
        <source>Format papier</source>
        <translation>Paper size</translation>
    </message>
    <message>
        <source>Taille plate-forme</source>
        <translation>Platform size</translation>
    </message>
</context>
<context>
    <name>TfmSpacioTemp</name>
    <message>
        <source>Calculs Spatio-Temporels</source>
        <translation>Spatio-Temporal Calculations</translation>
    </message>
</context>
<context>
    <name>TfmSpeed</name>
    <message>
        <source>Vitesse d&apos;animation</source>
        <translation>Playback speed</translation>
    </message>
</context>
<context>
    <name>TfmXLExpSeq</name>
    <message>
        <source>Vous souhaitez exporter :</source>
        <translation>You want to export:</translation>
    </message>
    <message>
        <source>Pour les zones :</source>
        <translation>For the zones:</translation>
    </message>
</context>
</TS>
