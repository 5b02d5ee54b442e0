<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>DiskFull</name>
    <message>
        <source>Le disque est plein (%1) : %2 n&apos;a pas pu être écrit. Libérez de la place puis recommencez.</source>
        <translation>The disk is full (%1): %2 could not be written. Free some space and try again.</translation>
    </message>
</context>
<context>
    <name>MediaBackend</name>
    <message>
        <source>Vidéo indisponible : %1</source>
        <translation>Video unavailable: %1</translation>
    </message>
    <message>
        <source>aucun module de Qt Multimedia n&apos;est installé (paquet libqt6multimedia6).</source>
        <translation>no Qt Multimedia backend is installed (package libqt6multimedia6).</translation>
    </message>
    <message>
        <source>le module « %1 » de Qt Multimedia est introuvable (paquet libqt6multimedia6).</source>
        <translation>the Qt Multimedia backend &quot;%1&quot; cannot be found (package libqt6multimedia6).</translation>
    </message>
    <message>
        <source>le module « %1 » de Qt Multimedia ne se charge pas (%2).</source>
        <translation>the Qt Multimedia backend &quot;%1&quot; does not load (%2).</translation>
    </message>
    <message>
        <source>les greffons GStreamer de base manquent (paquet gstreamer1.0-plugins-base).</source>
        <translation>the GStreamer base plug-ins are missing (package gstreamer1.0-plugins-base).</translation>
    </message>
    <message>
        <source>le module « %1 » du programme est introuvable.</source>
        <translation>the program&apos;s module &quot;%1&quot; cannot be found.</translation>
    </message>
    <message>
        <source>le module « %1 » du programme ne se charge pas (%2).</source>
        <translation>the program&apos;s module &quot;%1&quot; does not load (%2).</translation>
    </message>
</context>
<context>
    <name>TScanner</name>
    <message>
        <source>Profondeur non prise en charge (%1 bits)</source>
        <translation>Unsupported depth (%1 bits)</translation>
    </message>
    <message>
        <source>Profondeur de couleur non prise en charge (1 bit)</source>
        <translation>Unsupported colour depth (1 bit)</translation>
    </message>
    <message>
        <source>Taille d&apos;image non valide (%1 x %2 pixels)</source>
        <translation>Invalid picture size (%1 x %2 pixels)</translation>
    </message>
    <message>
        <source>Longueur de ligne non valide (%1 octets pour %2 pixels)</source>
        <translation>Invalid line length (%1 bytes for %2 pixels)</translation>
    </message>
    <message>
        <source>Image incomplète (%1 octets, %2 attendus)</source>
        <translation>Short picture (%1 bytes, %2 expected)</translation>
    </message>
    <message>
        <source>Mémoire insuffisante pour l&apos;image</source>
        <translation>Out of memory for the picture</translation>
    </message>
    <message>
        <source>%1 : %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>La numérisation a été annulée.</source>
        <translation>The scan was cancelled</translation>
    </message>
    <message>
        <source>Lecture de l&apos;image impossible</source>
        <translation>Reading the picture</translation>
    </message>
    <message>
        <source>Le scanner a envoyé plus d&apos;une image.</source>
        <translation>The scanner sent more than a picture</translation>
    </message>
    <message>
        <source>Démarrage de la numérisation impossible</source>
        <translation>Starting the scan</translation>
    </message>
    <message>
        <source>Lecture des paramètres de numérisation impossible</source>
        <translation>Reading the scan parameters</translation>
    </message>
    <message>
        <source>Paramètres de numérisation non valides.</source>
        <translation>Invalid scan parameters</translation>
    </message>
    <message>
        <source>Format de trame non pris en charge (%1).</source>
        <translation>Unsupported frame format (%1)</translation>
    </message>
    <message>
        <source>Ouverture du scanner impossible</source>
        <translation>Opening the scanner</translation>
    </message>
    <message>
        <source>Le scanner n&apos;a envoyé aucune image.</source>
        <translation>The scanner sent no picture</translation>
    </message>
</context>
<context>
    <name>TSystemLibrary</name>
    <message>
        <source>La bibliothèque %1 ne se charge pas : %2</source>
        <translation>The library %1 does not load: %2</translation>
    </message>
    <message>
        <source>Il manque à la bibliothèque %1 la fonction %2</source>
        <translation>The library %1 lacks the function %2</translation>
    </message>
</context>
<context>
    <name>TVideoWriter</name>
    <message>
        <source>Il manque aux bibliothèques de FFmpeg la fonction %1</source>
        <translation>FFmpeg&apos;s libraries lack the function %1</translation>
    </message>
    <message>
        <source>Les bibliothèques de FFmpeg ne se chargent pas : %1</source>
        <translation>FFmpeg&apos;s libraries cannot be loaded: %1</translation>
    </message>
    <message>
        <source>%1 : %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Écriture du fichier vidéo %1 impossible</source>
        <translation>Cannot write the video file %1</translation>
    </message>
    <message>
        <source>Encodage de l&apos;image de la vidéo impossible</source>
        <translation>Cannot encode the video frame</translation>
    </message>
    <message>
        <source>Taille de vidéo non valide : %1 x %2</source>
        <translation>Invalid video size %1 x %2</translation>
    </message>
    <message>
        <source>Fréquence d&apos;images de la vidéo non valide : %1</source>
        <translation>Invalid video frame rate %1</translation>
    </message>
    <message>
        <source>Création du fichier vidéo %1 impossible : %2</source>
        <translation>Cannot create the video file %1: %2</translation>
    </message>
    <message>
        <source>Préparation de l&apos;écriture AVI impossible</source>
        <translation>Cannot prepare the AVI writer</translation>
    </message>
    <message>
        <source>Mémoire insuffisante pour écrire la vidéo</source>
        <translation>Out of memory for the video writer</translation>
    </message>
    <message>
        <source>L&apos;encodeur Motion-JPEG n&apos;est pas disponible</source>
        <translation>The Motion-JPEG encoder is not available</translation>
    </message>
    <message>
        <source>Ouverture de l&apos;encodeur Motion-JPEG impossible</source>
        <translation>Cannot open the Motion-JPEG encoder</translation>
    </message>
    <message>
        <source>Préparation du flux vidéo impossible</source>
        <translation>Cannot prepare the video stream</translation>
    </message>
    <message>
        <source>Mémoire insuffisante pour les images de la vidéo</source>
        <translation>Out of memory for the video frames</translation>
    </message>
    <message>
        <source>Le fichier vidéo est déjà fermé</source>
        <translation>The video file is already closed</translation>
    </message>
    <message>
        <source>Image de vidéo vide</source>
        <translation>Empty video frame</translation>
    </message>
    <message>
        <source>Conversion de l&apos;image de la vidéo impossible</source>
        <translation>Cannot convert the video frame</translation>
    </message>
</context>
<context>
    <name>TWorkbook</name>
    <message>
        <source>La cellule (%1, %2) est en dehors de la feuille</source>
        <translation>Cell (%1, %2) is outside the worksheet</translation>
    </message>
    <message>
        <source>Lecture du classeur %1 impossible : %2</source>
        <translation>Cannot read the workbook %1: %2</translation>
    </message>
    <message>
        <source>ce n&apos;est pas un classeur (le fichier est vide)</source>
        <translation>not a workbook (the file is empty)</translation>
    </message>
    <message>
        <source>ce n&apos;est pas un classeur (%1)</source>
        <translation>not a workbook (%1)</translation>
    </message>
    <message>
        <source>la partie %1 manque</source>
        <translation>the part %1 is missing</translation>
    </message>
    <message>
        <source>la partie %1 est trop grande</source>
        <translation>the part %1 is too large</translation>
    </message>
    <message>
        <source>la partie %1 ne s&apos;ouvre pas</source>
        <translation>the part %1 cannot be opened</translation>
    </message>
    <message>
        <source>la partie %1 est endommagée</source>
        <translation>the part %1 is damaged</translation>
    </message>
    <message>
        <source>un texte est plus long que ce qu&apos;une cellule contient</source>
        <translation>a text is longer than a cell holds</translation>
    </message>
    <message>
        <source>il contient plus de texte que ce programme n&apos;en écrit</source>
        <translation>it holds more text than this program writes</translation>
    </message>
    <message>
        <source>il contient plus de textes que ce programme n&apos;en écrit</source>
        <translation>it holds more texts than this program writes</translation>
    </message>
    <message>
        <source>les textes partagés sont endommagés (%1)</source>
        <translation>the shared strings are damaged (%1)</translation>
    </message>
    <message>
        <source>une cellule de %1 est au-delà de ce que ce programme écrit</source>
        <translation>a cell of %1 lies beyond what this program writes</translation>
    </message>
    <message>
        <source>%1 fixe plus de largeurs de colonnes que ce programme n&apos;en écrit</source>
        <translation>%1 sets more column widths than this program writes</translation>
    </message>
    <message>
        <source>la référence de cellule « %1 » de %2 n&apos;est pas valide</source>
        <translation>the cell reference &quot;%1&quot; of %2 is not valid</translation>
    </message>
    <message>
        <source>une cellule de %1 est en dehors de la feuille</source>
        <translation>a cell of %1 lies outside the worksheet</translation>
    </message>
    <message>
        <source>il contient plus de cellules que ce programme n&apos;en écrit</source>
        <translation>it holds more cells than this program writes</translation>
    </message>
    <message>
        <source>une cellule de %1 désigne un texte partagé absent</source>
        <translation>a cell of %1 names a missing shared text</translation>
    </message>
    <message>
        <source>la cellule %1 de %2 ne contient pas de nombre</source>
        <translation>the cell %1 of %2 holds no number</translation>
    </message>
    <message>
        <source>la feuille %1 est endommagée (%2)</source>
        <translation>the sheet %1 is damaged (%2)</translation>
    </message>
    <message>
        <source>Le classeur n&apos;a pas de feuille %1</source>
        <translation>The workbook has no sheet %1</translation>
    </message>
    <message>
        <source>il n&apos;a pas été écrit par ce programme</source>
        <translation>it was not written by this program</translation>
    </message>
    <message>
        <source>ses relations sont endommagées</source>
        <translation>its relationships are damaged</translation>
    </message>
    <message>
        <source>la feuille « %1 » n&apos;a pas de partie</source>
        <translation>the sheet &quot;%1&quot; has no part</translation>
    </message>
    <message>
        <source>la feuille « %1 » renvoie hors du classeur</source>
        <translation>the sheet &quot;%1&quot; points outside the workbook</translation>
    </message>
    <message>
        <source>ses feuilles ne sont pas celles que ce programme écrit</source>
        <translation>its sheets are not those this program writes</translation>
    </message>
    <message>
        <source>sa liste de feuilles est endommagée</source>
        <translation>its sheet list is damaged</translation>
    </message>
    <message>
        <source>il ne contient aucune feuille</source>
        <translation>it holds no sheet</translation>
    </message>
    <message>
        <source>Écriture du classeur %1 impossible : %2</source>
        <translation>Cannot write the workbook %1: %2</translation>
    </message>
    <message>
        <source>pas de dossier temporaire (%1)</source>
        <translation>no temporary folder (%1)</translation>
    </message>
    <message>
        <source>l&apos;écriture n&apos;a pas pu commencer</source>
        <translation>the writer could not start</translation>
    </message>
    <message>
        <source>la propriété du document n&apos;a pas pu être fixée</source>
        <translation>the document property could not be set</translation>
    </message>
    <message>
        <source>la feuille « %1 » n&apos;a pas pu être ajoutée</source>
        <translation>the sheet &quot;%1&quot; could not be added</translation>
    </message>
    <message>
        <source>une cellule de « %1 » n&apos;a pas pu être écrite (%2)</source>
        <translation>a cell of &quot;%1&quot; could not be written (%2)</translation>
    </message>
</context>
</TS>
