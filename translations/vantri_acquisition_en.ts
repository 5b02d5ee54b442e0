<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>TSaveMesure</name>
    <message>
        <source>La ligne de la mesure n&apos;est pas en cours de modification.</source>
        <translation>The measurement row is not being edited.</translation>
    </message>
    <message>
        <source>Aucun examen en cours pour y enregistrer la mesure.</source>
        <translation>No current examination to store the measurement into.</translation>
    </message>
    <message>
        <source>Type d&apos;acquisition non valide</source>
        <translation>Invalid Acquisition type</translation>
    </message>
    <message>
        <source>Une mesure est déjà en cours d&apos;enregistrement.</source>
        <translation>A measurement is already being stored.</translation>
    </message>
    <message>
        <source>Impossible d&apos;ajouter une mesure pendant qu&apos;une autre est modifiée.</source>
        <translation>Cannot add a measurement while another one is being edited.</translation>
    </message>
    <message>
        <source>Mesure %1</source>
        <translation>Measurement %1</translation>
    </message>
    <message>
        <source>Les deux moitiés de l&apos;image statique ne forment pas une image carrée</source>
        <translation>The two halves of the static image do not make a square image</translation>
    </message>
</context>
<context>
    <name>TVideoParamDialog</name>
    <message>
        <source>Paramètres de capture</source>
        <translation>Capture settings</translation>
    </message>
    <message>
        <source>Source vidéo</source>
        <translation>Video source</translation>
    </message>
    <message>
        <source>Format</source>
        <translation>Format</translation>
    </message>
    <message>
        <source>Défaut</source>
        <translation>Default</translation>
    </message>
    <message>
        <source>%1 x %2, %3 images/s</source>
        <translation>%1 x %2, %3 frames/s</translation>
    </message>
</context>
<context>
    <name>TVideoRecording</name>
    <message>
        <source>Le fichier n&apos;existe pas.</source>
        <translation>The file does not exist.</translation>
    </message>
    <message>
        <source>Source vidéo désactivée ou en veille</source>
        <translation>Video source disabled or on standby</translation>
    </message>
    <message>
        <source>Caméra simulée</source>
        <translation>Simulated camera</translation>
    </message>
    <message>
        <source>Impossible de copier la vidéo vers %1.</source>
        <translation>Cannot copy the video to %1.</translation>
    </message>
    <message>
        <source>Impossible de remplacer %1.</source>
        <translation>Cannot replace %1.</translation>
    </message>
    <message>
        <source>Le premier impact est venu plus de 214 s après le début de la vidéo : la vidéo est enregistrée sans synchronisation.</source>
        <translation>The first impact came more than 214 s after the start of the video: the video is stored without synchronisation.</translation>
    </message>
    <message>
        <source>La caméra n&apos;a pas terminé son enregistrement à temps.</source>
        <translation>The camera did not finish its recording in time.</translation>
    </message>
    <message>
        <source>Échec du démarrage de l&apos;enregistrement : </source>
        <translation>Message fail start: </translation>
    </message>
    <message>
        <source>Échec de l&apos;arrêt de l&apos;enregistrement : </source>
        <translation>Message fail stop: </translation>
    </message>
    <message>
        <source>Aucune mesure en cours pour la vidéo.</source>
        <translation>No current measurement for the video.</translation>
    </message>
    <message>
        <source>Aucun dossier des vidéos n&apos;est choisi.</source>
        <translation>No movies folder is chosen.</translation>
    </message>
</context>
<context>
    <name>TfmAcqui</name>
    <message>
        <source>Vidéo</source>
        <translation>Video</translation>
    </message>
    <message>
        <source>Acquisition</source>
        <translation>Capture</translation>
    </message>
    <message>
        <source>Poussée G/D</source>
        <translation>L/R thrust</translation>
    </message>
    <message>
        <source>Visu CG</source>
        <translation>CoP view</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Podoscope</source>
        <translation>Podoscope</translation>
    </message>
    <message>
        <source>PODOSCOPE   </source>
        <translation>PODOSCOPE   </translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Notes de la mesure</source>
        <translation>Measurement notes</translation>
    </message>
    <message>
        <source>Vitesse</source>
        <translation>Speed</translation>
    </message>
    <message>
        <source>Plate forme au sol</source>
        <translation>Platform on the floor</translation>
    </message>
    <message>
        <source>Vitesse (%1)</source>
        <translation>Speed (%1)</translation>
    </message>
    <message>
        <source>Connexion à la plateforme, patientez </source>
        <translation>Connecting to the platform, please wait </translation>
    </message>
    <message>
        <source>Aucun patient sélectionné !</source>
        <translation>No patient selected!</translation>
    </message>
    <message>
        <source>Les deux pieds n&apos;ont pas été enregistrés.</source>
        <translation>The two feet were not recorded.</translation>
    </message>
    <message>
        <source>Le patient doit commencer la marche avant %1 sec</source>
        <translation>The patient must start walking within %1 s</translation>
    </message>
    <message>
        <source>Compression et enregistrement des vidéos en cours ... Patientez</source>
        <translation>Compressing and saving the videos ... Please wait</translation>
    </message>
    <message>
        <source>Attente pied gauche</source>
        <translation>Waiting for the left foot</translation>
    </message>
    <message>
        <source>Attente pied droit</source>
        <translation>Waiting for the right foot</translation>
    </message>
    <message>
        <source>L&apos;acquisition est-elle correcte ?</source>
        <translation>Is the capture correct?</translation>
    </message>
    <message>
        <source>Voulez-vous supprimer cette mesure ?</source>
        <translation>Do you want to delete this measurement?</translation>
    </message>
    <message>
        <source>Mode édition activé ... Vous devez valider ou annuler !</source>
        <translation>Edit mode on ... You must confirm or cancel!</translation>
    </message>
    <message>
        <source>La plate-forme ne répond plus : vérifiez son branchement, puis recommencez la mesure.</source>
        <translation>The platform no longer answers: check its connection, then take the measurement again.</translation>
    </message>
    <message>
        <source>Aucune image n&apos;a été reçue de la plate-forme : la mesure de ce pied est recommencée.</source>
        <translation>No image came from the platform: the measurement of this foot starts again.</translation>
    </message>
    <message>
        <source>La mesure n&apos;a pas pu être enregistrée :</source>
        <translation>The measurement could not be saved:</translation>
    </message>
    <message>
        <source>Durée de la moyenne statique incorrecte :</source>
        <translation>Incorrect static averaging time:</translation>
    </message>
    <message>
        <source>Vitesse incorrecte :</source>
        <translation>Incorrect speed:</translation>
    </message>
    <message>
        <source>plate-forme en cours d&apos;initialisation</source>
        <translation>platform initialising</translation>
    </message>
    <message>
        <source>La plate-forme a enregistré %1 images à %2 Hz (%3 s) au lieu des %4 images à %5 Hz (%6 s) demandées : la mesure est enregistrée telle qu&apos;elle a été reçue.</source>
        <translation>The platform recorded %1 images at %2 Hz (%3 s) instead of the %4 images at %5 Hz (%6 s) asked for: the measurement is stored as it came.</translation>
    </message>
    <message>
        <source>Enregistrement… %1 / %2 images</source>
        <translation>Saving… %1 / %2 images</translation>
    </message>
    <message>
        <source>Type d&apos;acquisition non valide</source>
        <translation>Invalid Acquisition type</translation>
    </message>
    <message>
        <source>Intervalle de lecture (ms)</source>
        <translation>Reading interval (ms)</translation>
    </message>
    <message>
        <source>Fréquence (Hz)</source>
        <translation>Frequency (Hz)</translation>
    </message>
</context>
<context>
    <name>TfmConfigPlate</name>
    <message>
        <source>Configuration plate-forme</source>
        <translation>Platform configuration</translation>
    </message>
    <message>
        <source>Plate-forme</source>
        <translation>Platform</translation>
    </message>
    <message>
        <source>Type de Carte</source>
        <translation>Board type</translation>
    </message>
    <message>
        <source>Taille Matrice</source>
        <translation>Matrix size</translation>
    </message>
    <message>
        <source>Interface</source>
        <translation>Interface</translation>
    </message>
    <message>
        <source>Série</source>
        <translation>Serial</translation>
    </message>
    <message>
        <source>Simulation (sans matériel)</source>
        <translation>Simulation (no hardware)</translation>
    </message>
    <message>
        <source>Initialiser</source>
        <translation>Initialise</translation>
    </message>
    <message>
        <source>&amp;Annuler</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Vitesse tapis</source>
        <translation>Treadmill speed</translation>
    </message>
    <message>
        <source>Ouvrir</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Démarrer</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Arrêter</source>
        <translation>Stop</translation>
    </message>
    <message>
        <source>Réinitialiser</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Compter</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Arrêter le comptage</source>
        <translation>Stop counting</translation>
    </message>
    <message>
        <source>Démarrer la lecture continue de la vitesse</source>
        <translation>Start reading the speed continuously</translation>
    </message>
    <message>
        <source>Arrêter la lecture continue de la vitesse</source>
        <translation>Stop reading the speed continuously</translation>
    </message>
    <message>
        <source>Réinitialiser le capteur de vitesse</source>
        <translation>Reset the speed sensor</translation>
    </message>
    <message>
        <source>Compter les lectures reçues</source>
        <translation>Count the readings received</translation>
    </message>
    <message>
        <source>Intervalle de lecture</source>
        <translation>Reading interval</translation>
    </message>
    <message>
        <source>Type plate-forme incorrect</source>
        <translation>Incorrect platform type</translation>
    </message>
    <message>
        <source>Connexion à la plateforme, patientez </source>
        <translation>Connecting to the platform, please wait </translation>
    </message>
    <message>
        <source>Plate-forme podo absente ou défectueuse !</source>
        <translation>Platform missing or faulty!</translation>
    </message>
    <message>
        <source>Opération réussie...</source>
        <translation>Operation successful...</translation>
    </message>
    <message>
        <source>Port ouvert </source>
        <translation>Port open </translation>
    </message>
    <message>
        <source>Erreur ouvert. </source>
        <translation>Open error. </translation>
    </message>
    <message>
        <source>Connexion tapis absente ou défectueuse !</source>
        <translation>Treadmill connection missing or faulty!</translation>
    </message>
    <message>
        <source>port ouvert </source>
        <translation>port open </translation>
    </message>
    <message>
        <source>Port fermé </source>
        <translation>Port closed </translation>
    </message>
    <message>
        <source>Erreur fermet. </source>
        <translation>Close error. </translation>
    </message>
    <message>
        <source> reset ok</source>
        <translation> reset ok</translation>
    </message>
    <message>
        <source> Erreur Reset</source>
        <translation> Reset error</translation>
    </message>
    <message>
        <source>Choisissez la carte de la plate-forme branchée sur cet ordinateur, la taille de sa matrice et son interface, puis cliquez sur « Initialiser » ; pour essayer le programme sans matériel, cochez « Simulation (sans matériel) ».</source>
        <translation>Choose the board of the platform connected to this computer, the size of its matrix and its interface, then click “Initialise”; to try the program without hardware, tick “Simulation (no hardware)”.</translation>
    </message>
    <message>
        <source>plate-forme</source>
        <translation>platform</translation>
    </message>
    <message>
        <source>piste de marche ou tapis roulant</source>
        <translation>walkway or treadmill</translation>
    </message>
    <message>
        <source>non pris en charge</source>
        <translation>not supported</translation>
    </message>
    <message>
        <source>piste de marche</source>
        <translation>walkway</translation>
    </message>
    <message>
        <source>tapis roulant</source>
        <translation>treadmill</translation>
    </message>
    <message>
        <source>Port du capteur de vitesse</source>
        <translation>Speed sensor port</translation>
    </message>
    <message>
        <source>Lectures du capteur de vitesse</source>
        <translation>Speed sensor readings</translation>
    </message>
</context>
<context>
    <name>TfmParamAcq</name>
    <message>
        <source>Paramètres d&apos;acquisition</source>
        <translation>Capture parameters</translation>
    </message>
    <message>
        <source>Fréquence</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>Durée</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Nombre d&apos;images</source>
        <translation>Number of images</translation>
    </message>
    <message>
        <source>Enregistrement vidéo</source>
        <translation>Video recording</translation>
    </message>
    <message>
        <source>Faites descendre le patient de la plateforme</source>
        <translation>Ask the patient to step off the platform</translation>
    </message>
    <message>
        <source>Stabilisation de la vitesse</source>
        <translation>Speed settling</translation>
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
        <source>Le nombre d&apos;images est limité à %1</source>
        <translation>The number of images is limited to %1</translation>
    </message>
    <message>
        <source>Paramètre hors limite</source>
        <translation>Parameter out of range</translation>
    </message>
    <message>
        <source>Durée maximale à %1 Hz : %2 s (%3 images)</source>
        <translation>Longest duration at %1 Hz: %2 s (%3 images)</translation>
    </message>
    <message>
        <source>Durée ramenée à %1 s : au plus %2 images à %3 Hz</source>
        <translation>Duration brought down to %1 s: at most %2 images at %3 Hz</translation>
    </message>
</context>
<context>
    <name>TfmProgress</name>
    <message>
        <source>Progression</source>
        <translation>Progress</translation>
    </message>
    <message>
        <source>Durée :</source>
        <translation>Duration:</translation>
    </message>
    <message>
        <source>&amp;Annuler</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>TfmSaveMulti</name>
    <message>
        <source>Sélection </source>
        <translation>Selection </translation>
    </message>
    <message>
        <source>Choisissez 2 pas :</source>
        <translation>Choose 2 steps:</translation>
    </message>
    <message>
        <source>Tout Enregistrer</source>
        <translation>Save all</translation>
    </message>
    <message>
        <source>Enregistrer la sélection</source>
        <translation>Save the selection</translation>
    </message>
    <message>
        <source>Convertir</source>
        <translation>Convert</translation>
    </message>
</context>
<context>
    <name>TfmSaveMultiWP</name>
    <message>
        <source>Voulez-vous sauvegarder une autre mesure ?</source>
        <translation>Do you want to save another measurement?</translation>
    </message>
    <message>
        <source>Sélection </source>
        <translation>Selection </translation>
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
        <source>1. Sélectionnez un couple &quot; pied gauche / pied droit &quot;
2. Enregistrez la sélection
3. Recommencez si nécessaire</source>
        <translation>1. Select a &quot; left foot / right foot &quot; pair
2. Save the selection
3. Repeat if needed</translation>
    </message>
    <message>
        <source>Enregistrer la sélection</source>
        <translation>Save the selection</translation>
    </message>
    <message>
        <source>&amp;Annuler</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>TfmType</name>
    <message>
        <source>Type de mesure</source>
        <translation>Measurement type</translation>
    </message>
    <message>
        <source>Statique</source>
        <translation>Static</translation>
    </message>
    <message>
        <source>Dynamique option vidéo</source>
        <translation>Dynamic, video option</translation>
    </message>
    <message>
        <source>Dynamique multiple</source>
        <translation>Multiple dynamic</translation>
    </message>
    <message>
        <source>Posturologique</source>
        <translation>Posture</translation>
    </message>
    <message>
        <source>puis Scan</source>
        <translation>then Scan</translation>
    </message>
    <message>
        <source>Avec positionneur</source>
        <translation>With positioner</translation>
    </message>
    <message>
        <source>&amp;Annuler</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Couplage</source>
        <translation>Coupling</translation>
    </message>
</context>
<context>
    <name>TfmVantriMain</name>
    <message>
        <source>Traitement en cours ... Patientez</source>
        <translation>Processing ... Please wait</translation>
    </message>
</context>
<context>
    <name>TfmVisuCG</name>
    <message>
        <source>Lignes</source>
        <translation>Lines</translation>
    </message>
    <message>
        <source>CG gauche/droite</source>
        <translation>Left/right CoP</translation>
    </message>
    <message>
        <source>Alarme sonore</source>
        <translation>Sound alarm</translation>
    </message>
    <message>
        <source>RAZ limites</source>
        <translation>Reset limits</translation>
    </message>
    <message>
        <source>Commencer</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>RAZ</source>
        <translation>Reset</translation>
    </message>
    <message>
        <source>Positionnez le patient en appui bi-podal !</source>
        <translation>Place the patient standing on both feet!</translation>
    </message>
    <message>
        <source>Pause</source>
        <translation>Pause</translation>
    </message>
</context>
<context>
    <name>TfmXAcqDyn</name>
    <message>
        <source>Il faut sélectionner un pied gauche et un pied droit</source>
        <translation>Select a left foot and a right foot</translation>
    </message>
    <message>
        <source>Acquisition dynamique multiple</source>
        <translation>Multiple dynamic capture</translation>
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
        <source>Pied gauche</source>
        <translation>Left foot</translation>
    </message>
    <message>
        <source>Pied droit</source>
        <translation>Right foot</translation>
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
        <source>L&apos;image n&apos;a pas pu être enregistrée : </source>
        <translation>The picture could not be saved: </translation>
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
        <source>P. maximales</source>
        <translation>Peak P.</translation>
    </message>
    <message>
        <source>P. moyennes</source>
        <translation>Mean P.</translation>
    </message>
    <message>
        <source>ATTENTE ACQUISITION</source>
        <translation>WAITING FOR CAPTURE</translation>
    </message>
    <message>
        <source>Notes de la mesure</source>
        <translation>Measurement notes</translation>
    </message>
    <message>
        <source>Enregistrer la sélection</source>
        <translation>Save the selection</translation>
    </message>
    <message>
        <source>Enregistrement multiple</source>
        <translation>Multiple save</translation>
    </message>
    <message>
        <source>&amp;Annuler</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Papillon</source>
        <translation>Butterfly</translation>
    </message>
    <message>
        <source>ACQUISITION ARRÊTÉE</source>
        <translation>CAPTURE STOPPED</translation>
    </message>
    <message>
        <source>L&apos;acquisition multiple s&apos;est arrêtée :
</source>
        <translation>The multiple capture stopped:
</translation>
    </message>
    <message>
        <source>Impression impossible :
</source>
        <translation>Printing impossible:
</translation>
    </message>
    <message>
        <source>Voulez-vous quitter ?</source>
        <translation>Do you want to quit?</translation>
    </message>
    <message>
        <source>Courbe affichée</source>
        <translation>Curve shown</translation>
    </message>
</context>
</TS>
