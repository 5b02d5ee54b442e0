<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>TModel</name>
    <message>
        <source>Données de la mesure : écriture impossible</source>
        <translation>Measurement payload: cannot write</translation>
    </message>
    <message>
        <source>Données de la mesure : pas d&apos;octet de version</source>
        <translation>Measurement payload: no version byte</translation>
    </message>
    <message>
        <source>Données de la mesure : %1 octets après leur fin</source>
        <translation>Measurement payload: %1 bytes after its end</translation>
    </message>
    <message>
        <source>Mesure %1 (type « %2 »)</source>
        <translation>Measurement %1 (type &quot;%2&quot;)</translation>
    </message>
    <message>
        <source>Pas de table des mesures</source>
        <translation>No measurement table</translation>
    </message>
    <message>
        <source>Code d&apos;acquisition non valide : %1</source>
        <translation>Invalid AcqCode:%1</translation>
    </message>
    <message>
        <source>%1 : les données ne sont pas des données compressées valides (%2)</source>
        <translation>%1: DATA is not valid compressed data (%2)</translation>
    </message>
    <message>
        <source>%1 : les données dépassent %2 octets une fois décompressées, plus que la mesure ne peut contenir</source>
        <translation>%1: DATA inflates past %2 bytes, more than the measurement can hold</translation>
    </message>
    <message>
        <source>flux zlib non valide ou tronqué</source>
        <translation>invalid or truncated zlib stream</translation>
    </message>
    <message>
        <source>%1 : %2 octets suivent les données compressées</source>
        <translation>%1: %2 bytes follow the compressed DATA</translation>
    </message>
    <message>
        <source>%1 : les données annoncent %2</source>
        <translation>%1: DATA declares %2</translation>
    </message>
    <message>
        <source>%1 : image de %2 x %3 cellules, plus de 255 x 255</source>
        <translation>%1: Image stream: size %2 x %3 exceeds 255 x 255</translation>
    </message>
    <message>
        <source>des images de %1 x %2 cellules, plus que la plateforme ne peut donner</source>
        <translation>frames of %1 x %2 cells, more than the plate can deliver</translation>
    </message>
    <message>
        <source>%1 : nombre d&apos;images négatif dans l&apos;enregistrement (%2)</source>
        <translation>%1: Recording stream: negative frame count %2</translation>
    </message>
    <message>
        <source>%1 images de %2 cellules, plus que ses %3 octets enregistrés ne peuvent contenir</source>
        <translation>%1 frames of %2 cells, more than its %3 stored bytes can hold</translation>
    </message>
    <message>
        <source>%1 : pas de mémoire pour des données de %2 octets</source>
        <translation>%1: no memory for a payload of %2 bytes</translation>
    </message>
    <message>
        <source>%1 : %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <source>Plus d&apos;un bloc de cellules demandé</source>
        <translation>TCellBlocks: more than a block asked</translation>
    </message>
    <message>
        <source>Indice de cellule hors limites</source>
        <translation>CellBuffer: cell index out of range</translation>
    </message>
    <message>
        <source>Une partie compressée ne se relit pas</source>
        <translation>A compressed part does not read back</translation>
    </message>
    <message>
        <source>Une partie compressée se relit à une autre taille</source>
        <translation>A compressed part reads back at another size</translation>
    </message>
    <message>
        <source>Compression des données de la mesure impossible</source>
        <translation>Cannot compress the measurement payload</translation>
    </message>
    <message>
        <source>Écriture de %1 impossible</source>
        <translation>Cannot write %1</translation>
    </message>
    <message>
        <source>Lecture de l&apos;image %1 impossible</source>
        <translation>Cannot read the bitmap %1</translation>
    </message>
    <message>
        <source>Format de nombre non pris en charge : %1</source>
        <translation>Unsupported number format %1</translation>
    </message>
    <message>
        <source>Le contexte de dessin n&apos;a pas de support</source>
        <translation>The drawing context has no canvas</translation>
    </message>
    <message>
        <source>La palette de couleurs n&apos;a pas été faite</source>
        <translation>The colour palette has not been made</translation>
    </message>
    <message>
        <source>Aucune image liée (TResPression.%1)</source>
        <translation>TResPression.%1: no image bound</translation>
    </message>
    <message>
        <source>TResPression.ComputeCadrans : nombre de cellules incorrect</source>
        <translation>TResPression.ComputeCadrans NbrCpt incorrect</translation>
    </message>
    <message>
        <source>Tapis virtuel de %1 colonnes pour un déplacement du tapis de %2 mm par image et un pas de %3 mm (1 à %4 attendues)</source>
        <translation>Virtual walkway of %1 columns for a belt displacement of %2 mm per frame and a pitch of %3 mm (1 to %4 expected)</translation>
    </message>
    <message>
        <source>Indice de liste hors limites (%1)</source>
        <translation>List index out of bounds (%1)</translation>
    </message>
    <message>
        <source>TSample.GetZone : rectangle en dehors de l&apos;image</source>
        <translation>TSample.GetZone: rectangle outside the image</translation>
    </message>
    <message>
        <source>TSample.Rotate : plus de 255 lignes ou colonnes</source>
        <translation>TSample.Rotate: more than 255 rows or columns</translation>
    </message>
    <message>
        <source>Empreinte %1 hors limites (%2 empreintes)</source>
        <translation>Footprint %1 out of range (%2 footprints)</translation>
    </message>
    <message>
        <source>Zone d&apos;empreinte de plus de 255 cellules</source>
        <translation>Footprint zone larger than 255 cells</translation>
    </message>
    <message>
        <source>Erreur d&apos;écriture : %1</source>
        <translation>Write error: %1</translation>
    </message>
    <message>
        <source>TSample.Crop : plus de colonnes que l&apos;image n&apos;en a</source>
        <translation>TSample.Crop: more columns than the image has</translation>
    </message>
    <message>
        <source>Image : en-tête incomplet (%1 octets sur 9)</source>
        <translation>Image stream: header is short (%1 of 9 bytes)</translation>
    </message>
    <message>
        <source>Image : taille de %1 x %2, plus de 255 x 255</source>
        <translation>Image stream: size %1 x %2 exceeds 255 x 255</translation>
    </message>
    <message>
        <source>Image : une image de %1 x %2 demande %3 octets de cellules, %4 suivent</source>
        <translation>Image stream: %1 x %2 image needs %3 cell bytes, %4 follow</translation>
    </message>
    <message>
        <source>TSample.Draw : une dimension est 0</source>
        <translation>TSample.Draw one dimension is 0</translation>
    </message>
    <message>
        <source>TSample.Draw : mode de dessin non défini</source>
        <translation>TSample.Draw undefined DrawMode</translation>
    </message>
    <message>
        <source>TSampleList.Add : pas d&apos;image</source>
        <translation>TSampleList.Add: no frame</translation>
    </message>
    <message>
        <source>TSampleList.Crop : une image de %1 colonnes ne peut être coupée à %2</source>
        <translation>TSampleList.Crop: frame of %1 columns cannot be cut to %2</translation>
    </message>
    <message>
        <source>Enregistrement : l&apos;image %1 a %2 cellules, l&apos;image 0 en a %3</source>
        <translation>Recording stream: frame %1 is %2 cells, frame 0 is %3</translation>
    </message>
    <message>
        <source>Enregistrement : l&apos;image %1 contient %2 cellules au lieu de %3</source>
        <translation>Recording stream: frame %1 holds %2 cells instead of %3</translation>
    </message>
    <message>
        <source>Enregistrement : en-tête incomplet (%1 octets sur 5)</source>
        <translation>Recording stream: header is short (%1 of 5 bytes)</translation>
    </message>
    <message>
        <source>Enregistrement : nombre d&apos;images négatif (%1)</source>
        <translation>Recording stream: negative frame count %1</translation>
    </message>
    <message>
        <source>Enregistrement : %1 images de %2 cellules</source>
        <translation>Recording stream: %1 frames of %2 cells</translation>
    </message>
    <message>
        <source>Création de %1 impossible : %2</source>
        <translation>Cannot create %1: %2</translation>
    </message>
    <message>
        <source>Enregistrement : %1 images supplémentaires de %2 cellules demandent %3 octets, %4 suivent</source>
        <translation>Recording stream: %1 further frames of %2 cells need %3 bytes, %4 follow</translation>
    </message>
</context>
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
    <message>
        <source>Le contexte de dessin n&apos;a pas de support</source>
        <translation>The drawing context has no canvas</translation>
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
