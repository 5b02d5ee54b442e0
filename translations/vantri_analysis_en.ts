<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>TAnnotations</name>
    <message>
        <source>Annotations tronquées à l&apos;octet %1 (%2 octets demandés, %3 restants)</source>
        <translation>Annotation stream too short at byte %1 (%2 bytes needed, %3 left)</translation>
    </message>
    <message>
        <source>Nombre de points d&apos;annotation non valide (%1) dans %2</source>
        <translation>Invalid annotation point count (%1) in %2</translation>
    </message>
    <message>
        <source>Nom d&apos;image de repère non valide dans les annotations : seul un fichier .ico du dossier des images du programme peut être nommé</source>
        <translation>Invalid mark picture name in annotation stream: only a .ico file of the program&apos;s picture folder can be named</translation>
    </message>
    <message>
        <source>Version des annotations non prise en charge : %1</source>
        <translation>Unsupported annotation stream version %1</translation>
    </message>
    <message>
        <source>Nombre de formes d&apos;annotation non valide (%1 pour %2 octets)</source>
        <translation>Invalid annotation shape count (%1 for %2 bytes)</translation>
    </message>
    <message>
        <source>Longueur de nom de classe d&apos;annotation non valide (%1)</source>
        <translation>Invalid annotation class name length (%1)</translation>
    </message>
    <message>
        <source>Classe de forme d&apos;annotation inconnue « %1 » (forme %2)</source>
        <translation>Unknown annotation shape class &quot;%1&quot; (shape %2)</translation>
    </message>
</context>
<context>
    <name>TGaitLines</name>
    <message>
        <source>Ligne de marche des centres de pression</source>
        <translation>Gait line of the centres of pressure</translation>
    </message>
    <message>
        <source>Ligne de marche des maximums</source>
        <translation>Gait line of the peaks</translation>
    </message>
</context>
<context>
    <name>TPictureScreen</name>
    <message>
        <source>Centrer</source>
        <translation>Centre</translation>
    </message>
    <message>
        <source>Plein écran</source>
        <translation>Full screen</translation>
    </message>
    <message>
        <source>Curseur (%1)</source>
        <translation>Cursor (%1)</translation>
    </message>
    <message>
        <source>Notes de la mesure</source>
        <translation>Measurement notes</translation>
    </message>
    <message>
        <source>Déplacer l&apos;image à gauche</source>
        <translation>Move the picture left</translation>
    </message>
    <message>
        <source>Déplacer l&apos;image vers le haut</source>
        <translation>Move the picture up</translation>
    </message>
    <message>
        <source>Déplacer l&apos;image à droite</source>
        <translation>Move the picture right</translation>
    </message>
    <message>
        <source>Déplacer l&apos;image vers le bas</source>
        <translation>Move the picture down</translation>
    </message>
    <message>
        <source>Tourner l&apos;image à gauche</source>
        <translation>Rotate the picture left</translation>
    </message>
    <message>
        <source>Tourner l&apos;image à droite</source>
        <translation>Rotate the picture right</translation>
    </message>
</context>
<context>
    <name>TfmAnaDyn</name>
    <message>
        <source>Phases</source>
        <translation>Phases</translation>
    </message>
    <message>
        <source>Mesure</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>RAZ</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Durée (ms) :</source>
        <translation>Duration (ms):</translation>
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
        <source>Risque potentiel</source>
        <translation>Potential risk</translation>
    </message>
    <message>
        <source>Annotations illisibles : </source>
        <translation>Unreadable annotations: </translation>
    </message>
    <message>
        <source>Phases illisibles : </source>
        <translation>Unreadable phases: </translation>
    </message>
    <message>
        <source>Phases : </source>
        <translation>Phases: </translation>
    </message>
    <message>
        <source>Image du pied gauche</source>
        <translation>Image of the left foot</translation>
    </message>
    <message>
        <source>Image du pied droit</source>
        <translation>Image of the right foot</translation>
    </message>
    <message>
        <source>Courbe affichée</source>
        <translation>Curve shown</translation>
    </message>
    <message>
        <source>Mesure du pied gauche</source>
        <translation>Measure the left foot</translation>
    </message>
    <message>
        <source>Mesure du pied droit</source>
        <translation>Measure the right foot</translation>
    </message>
    <message>
        <source>Remise à zéro des phases du pied gauche</source>
        <translation>Reset the phases of the left foot</translation>
    </message>
    <message>
        <source>Remise à zéro des phases du pied droit</source>
        <translation>Reset the phases of the right foot</translation>
    </message>
    <message>
        <source>Tourner le pied gauche à gauche</source>
        <translation>Rotate the left foot left</translation>
    </message>
    <message>
        <source>Tourner le pied gauche à droite</source>
        <translation>Rotate the left foot right</translation>
    </message>
    <message>
        <source>Tourner le pied droit à gauche</source>
        <translation>Rotate the right foot left</translation>
    </message>
    <message>
        <source>Tourner le pied droit à droite</source>
        <translation>Rotate the right foot right</translation>
    </message>
</context>
<context>
    <name>TfmAnaPost</name>
    <message>
        <source>Surface (%1) :</source>
        <translation>Area (%1):</translation>
    </message>
    <message>
        <source>Poids (%1) :</source>
        <translation>Weight (%1):</translation>
    </message>
    <message>
        <source>Poussée (%) :</source>
        <translation>Thrust (%):</translation>
    </message>
    <message>
        <source>Analyse de la trace</source>
        <translation>Path analysis</translation>
    </message>
    <message>
        <source>Longueur (%1)</source>
        <translation>Length (%1)</translation>
    </message>
    <message>
        <source>Surface (%1)</source>
        <translation>Area (%1)</translation>
    </message>
    <message>
        <source>Vit.Moy. (%1)</source>
        <translation>Mean sp. (%1)</translation>
    </message>
    <message>
        <source>Vit.Lat. (%1)</source>
        <translation>Lat. sp. (%1)</translation>
    </message>
    <message>
        <source>Vit.Ant. (%1)</source>
        <translation>Ant. sp. (%1)</translation>
    </message>
    <message>
        <source>Var.Lat. (%1)</source>
        <translation>Lat. var. (%1)</translation>
    </message>
    <message>
        <source>Var.Ant. (%1)</source>
        <translation>Ant. var. (%1)</translation>
    </message>
    <message>
        <source>Courant</source>
        <translation>Current</translation>
    </message>
    <message>
        <source>Moyen</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>Etendue</source>
        <translation>Range</translation>
    </message>
    <message>
        <source>S. (%1) :</source>
        <translation>A. (%1):</translation>
    </message>
    <message>
        <source>GH</source>
        <translation>UL</translation>
    </message>
    <message>
        <source>GB</source>
        <translation>LL</translation>
    </message>
    <message>
        <source>DH</source>
        <translation>UR</translation>
    </message>
    <message>
        <source>DB</source>
        <translation>LR</translation>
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
        <source>Courbe affichée</source>
        <translation>Curve shown</translation>
    </message>
</context>
<context>
    <name>TfmAnaSta</name>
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
</context>
<context>
    <name>TfmAnalyse</name>
    <message>
        <source>Analyse</source>
        <translation>Analysis</translation>
    </message>
    <message>
        <source>Mosaïque</source>
        <translation>Mosaic</translation>
    </message>
    <message>
        <source>Vidéo</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Scanner</source>
        <translation>Scanner</translation>
    </message>
    <message>
        <source>Médio-latéral</source>
        <translation>Medio-lateral</translation>
    </message>
    <message>
        <source>Analyse par zones</source>
        <translation>Zone analysis</translation>
    </message>
    <message>
        <source>Papillon</source>
        <translation>Butterfly</translation>
    </message>
    <message>
        <source>Analyse des pas</source>
        <translation>Step analysis</translation>
    </message>
    <message>
        <source>Visu tapis</source>
        <translation>Treadmill view</translation>
    </message>
    <message>
        <source>Visu piste</source>
        <translation>Walkway view</translation>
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
        <source>Imprimer (%1)</source>
        <translation>Print (%1)</translation>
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
        <source>Rapport spécifique</source>
        <translation>Specific report</translation>
    </message>
    <message>
        <source>Synthèse des résultats</source>
        <translation>Results summary</translation>
    </message>
    <message>
        <source>Rapport pied diabétique</source>
        <translation>Diabetic foot report</translation>
    </message>
    <message>
        <source>Enregistre l&apos;image</source>
        <translation>Save the picture</translation>
    </message>
    <message>
        <source>Mesure</source>
        <translation>Measure</translation>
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
        <source>Calculs</source>
        <translation>Calculations</translation>
    </message>
    <message>
        <source>Echelle graphe 1:1</source>
        <translation>Chart scale 1:1</translation>
    </message>
    <message>
        <source>Convertir en mesure &apos;D&apos;</source>
        <translation>Convert to a &apos;D&apos; measurement</translation>
    </message>
    <message>
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>Ratio Pied Diabétique &gt; 2</source>
        <translation>Diabetic Foot Ratio &gt; 2</translation>
    </message>
    <message>
        <source>Risque élevé</source>
        <translation>High risk</translation>
    </message>
    <message>
        <source>Ratio Pied Diabétique &lt; 2</source>
        <translation>Diabetic Foot Ratio &lt; 2</translation>
    </message>
    <message>
        <source>Risque limité</source>
        <translation>Limited risk</translation>
    </message>
    <message>
        <source>Première image</source>
        <translation>First image</translation>
    </message>
    <message>
        <source>Image précédente</source>
        <translation>Previous image</translation>
    </message>
    <message>
        <source>Animer</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Image suivante</source>
        <translation>Next image</translation>
    </message>
    <message>
        <source>Image globale</source>
        <translation>Overall image</translation>
    </message>
    <message>
        <source>Vitesse d&apos;animation</source>
        <translation>Playback speed</translation>
    </message>
    <message>
        <source>Statique</source>
        <translation>Static</translation>
    </message>
    <message>
        <source>Posturo</source>
        <translation>Posture</translation>
    </message>
    <message>
        <source>Dynamique</source>
        <translation>Dynamic</translation>
    </message>
    <message>
        <source>La mesure affichée n&apos;est plus sélectionnée : rechargez-la.</source>
        <translation>The measurement shown is no longer selected: load it again.</translation>
    </message>
    <message>
        <source>Annotations illisibles : </source>
        <translation>Unreadable annotations: </translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Export 1:1</source>
        <translation>Export 1:1</translation>
    </message>
    <message>
        <source>Opération réussie...</source>
        <translation>Operation successful...</translation>
    </message>
    <message>
        <source>Echec... </source>
        <translation>Failed... </translation>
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
        <source>Exporter une vidéo</source>
        <translation>Export a video</translation>
    </message>
    <message>
        <source>Exporter les séries dans Excel</source>
        <translation>Export the series to a workbook</translation>
    </message>
    <message>
        <source>Exporter les matrices</source>
        <translation>Export the matrices</translation>
    </message>
    <message>
        <source>CadCam</source>
        <translation>CadCam</translation>
    </message>
    <message>
        <source>Enregistrer en taille réelle</source>
        <translation>Save at real size</translation>
    </message>
    <message>
        <source>Intervertir PG/PD</source>
        <translation>Swap LF/RF</translation>
    </message>
    <message>
        <source>Vidéo AVI (*.avi)</source>
        <translation>AVI video (*.avi)</translation>
    </message>
    <message>
        <source>Compression et enregistrement des vidéos en cours ... Patientez</source>
        <translation>Compressing and saving the videos ... Please wait</translation>
    </message>
    <message>
        <source>le fichier du rapport n&apos;a pas été écrit</source>
        <translation>the report file was not written</translation>
    </message>
    <message>
        <source>Aucun enregistrement à écrire</source>
        <translation>No recording to write</translation>
    </message>
    <message>
        <source>L&apos;image %1 ne peut être dessinée</source>
        <translation>The image %1 cannot be drawn</translation>
    </message>
</context>
<context>
    <name>TfmCalculsPost</name>
    <message>
        <source>Calculs Posturo</source>
        <translation>Posture calculations</translation>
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
        <source>Vit.Moy. (%1)</source>
        <translation>Mean sp. (%1)</translation>
    </message>
    <message>
        <source>Vit.Lat. (%1)</source>
        <translation>Lat. sp. (%1)</translation>
    </message>
    <message>
        <source>Vit.Ant. (%1)</source>
        <translation>Ant. sp. (%1)</translation>
    </message>
    <message>
        <source>Var.Lat. (%1)</source>
        <translation>Lat. var. (%1)</translation>
    </message>
    <message>
        <source>Var.Ant. (%1)</source>
        <translation>Ant. var. (%1)</translation>
    </message>
    <message>
        <source>Gauche</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Droit</source>
        <translation>Right</translation>
    </message>
</context>
<context>
    <name>TfmToolMesure</name>
    <message>
        <source>Mesures</source>
        <translation>Measurements</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Longueur</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>Commentaire</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>Pression</source>
        <translation>Pressure</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>Zone</source>
        <translation>Zone</translation>
    </message>
    <message>
        <source>&amp;Effacer</source>
        <translation>&amp;Erase</translation>
    </message>
    <message>
        <source>Effacer &amp;tout</source>
        <translation>Erase &amp;all</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Etalonner</source>
        <translation>Calibrate</translation>
    </message>
    <message>
        <source>Veuillez faire un étalonnage avant de mesurer une longueur.</source>
        <translation>Please calibrate before measuring a length.</translation>
    </message>
</context>
<context>
    <name>TfmToolMesureLight</name>
    <message>
        <source>Mesures</source>
        <translation>Measurements</translation>
    </message>
    <message>
        <source>Longueur</source>
        <translation>Length</translation>
    </message>
    <message>
        <source>Angle</source>
        <translation>Angle</translation>
    </message>
    <message>
        <source>Commentaire</source>
        <translation>Comment</translation>
    </message>
    <message>
        <source>&amp;Effacer</source>
        <translation>&amp;Erase</translation>
    </message>
    <message>
        <source>Effacer &amp;tout</source>
        <translation>Erase &amp;all</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Etalonner</source>
        <translation>Calibrate</translation>
    </message>
    <message>
        <source>Gauche</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Droite</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Coord.</source>
        <translation>Coord.</translation>
    </message>
    <message>
        <source>Mémoire</source>
        <translation>Memory</translation>
    </message>
    <message>
        <source>Résultats</source>
        <translation>Results</translation>
    </message>
    <message>
        <source>Veuillez faire un étalonnage avant de mesurer une longueur.</source>
        <translation>Please calibrate before measuring a length.</translation>
    </message>
    <message>
        <source>Donner la longueur réelle en %1 :</source>
        <translation>Enter the real length in %1:</translation>
    </message>
</context>
<context>
    <name>TfmVideo</name>
    <message>
        <source>Source vidéo désactivée ou en veille</source>
        <translation>Video source disabled or on standby</translation>
    </message>
    <message>
        <source>Première image</source>
        <translation>First image</translation>
    </message>
    <message>
        <source>Image précédente</source>
        <translation>Previous image</translation>
    </message>
    <message>
        <source>Animer</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Image suivante</source>
        <translation>Next image</translation>
    </message>
    <message>
        <source>Dernière image</source>
        <translation>Last image</translation>
    </message>
    <message>
        <source>La position de la vidéo est trop éloignée pour être enregistrée comme synchronisation.</source>
        <translation>The video position is too far off to be saved as the synchronisation.</translation>
    </message>
    <message>
        <source>Vidéo</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Images (*.jpg *.jpeg *.bmp *.png)</source>
        <translation>Pictures (*.jpg *.jpeg *.bmp *.png)</translation>
    </message>
    <message>
        <source>Image JPEG (*.jpg);;Image bitmap (*.bmp)</source>
        <translation>JPEG picture (*.jpg);;Bitmap picture (*.bmp)</translation>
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
        <source>Mesure</source>
        <translation>Measure</translation>
    </message>
    <message>
        <source>Enregistrer une vidéo</source>
        <translation>Record a video</translation>
    </message>
    <message>
        <source>Arrêter l&apos;enregistrement</source>
        <translation>Stop recording</translation>
    </message>
    <message>
        <source>Paramètres de capture</source>
        <translation>Capture settings</translation>
    </message>
    <message>
        <source>Associer une vidéo</source>
        <translation>Link a video</translation>
    </message>
    <message>
        <source>Insérer une image</source>
        <translation>Insert a picture</translation>
    </message>
    <message>
        <source>Supprimer le média</source>
        <translation>Delete the media</translation>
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
        <source>Rotation gauche</source>
        <translation>Rotate left</translation>
    </message>
    <message>
        <source>Rotation droite</source>
        <translation>Rotate right</translation>
    </message>
    <message>
        <source>Grille</source>
        <translation>Grid</translation>
    </message>
    <message>
        <source>Synchroniser la vidéo</source>
        <translation>Synchronise the video</translation>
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
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
    <message>
        <source>Le fichier n&apos;existe pas. Voulez vous supprimer la référence</source>
        <translation>The file does not exist. Do you want to delete the reference</translation>
    </message>
    <message>
        <source>Un média existe pour cette mesure. Confirmez l&apos;effacement</source>
        <translation>A media exists for this measurement. Confirm its deletion</translation>
    </message>
    <message>
        <source>Echec... </source>
        <translation>Failed... </translation>
    </message>
    <message>
        <source>Voulez-vous vraiment supprimer </source>
        <translation>Do you really want to delete </translation>
    </message>
    <message>
        <source>Opération réussie...</source>
        <translation>Operation successful...</translation>
    </message>
    <message>
        <source>Vidéo AVI (*.avi);;Vidéo MOV (*.mov);;Vidéo MP4 (*.mp4);;Vidéo WMV (*.wmv);;All types (*.*)</source>
        <translation>AVI video (*.avi);;MOV video (*.mov);;MP4 video (*.mp4);;WMV video (*.wmv);;All types (*.*)</translation>
    </message>
    <message>
        <source>Image de la mesure</source>
        <translation>Image of the measurement</translation>
    </message>
    <message>
        <source>Position dans la vidéo</source>
        <translation>Position in the video</translation>
    </message>
</context>
<context>
    <name>TfmZoom</name>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <source>Quitter le plein écran</source>
        <translation>Exit full screen</translation>
    </message>
    <message>
        <source>Synchro</source>
        <translation>Sync</translation>
    </message>
    <message>
        <source>Image du pied gauche</source>
        <translation>Image of the left foot</translation>
    </message>
    <message>
        <source>Image affichée</source>
        <translation>Image shown</translation>
    </message>
    <message>
        <source>Image du pied droit</source>
        <translation>Image of the right foot</translation>
    </message>
</context>
<context>
    <name>TfmZoomDyn</name>
    <message>
        <source>Zoom</source>
        <translation>Zoom</translation>
    </message>
</context>
</TS>
