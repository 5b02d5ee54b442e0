<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>CompareValues</name>
    <message>
        <source>Surface (%1)</source>
        <translation>Area (%1)</translation>
    </message>
    <message>
        <source>Surface=%1 %2</source>
        <translation>Area=%1 %2</translation>
    </message>
    <message>
        <source>P.Max=%1 %2</source>
        <translation>P.Peak=%1 %2</translation>
    </message>
    <message>
        <source>P.Moy=%1 %2</source>
        <translation>P.Mean=%1 %2</translation>
    </message>
    <message>
        <source>P.Max (%1)</source>
        <translation>Peak P. (%1)</translation>
    </message>
    <message>
        <source>P.Moy (%1)</source>
        <translation>Mean P. (%1)</translation>
    </message>
    <message>
        <source>Poussée (%)</source>
        <translation>Thrust (%)</translation>
    </message>
    <message>
        <source>Répartition (%)</source>
        <translation>Distribution (%)</translation>
    </message>
    <message>
        <source>Poids (%1)</source>
        <translation>Weight (%1)</translation>
    </message>
    <message>
        <source>Longueur (%1)</source>
        <translation>Length (%1)</translation>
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
        <source>Mesure %1</source>
        <translation>Measurement %1</translation>
    </message>
</context>
<context>
    <name>CurveNames</name>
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
        <translation>Peak P.</translation>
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
        <source>Déviations</source>
        <translation>Deviations</translation>
    </message>
    <message>
        <source>Instabilité Post</source>
        <translation>Postural instab.</translation>
    </message>
</context>
<context>
    <name>DynamicValues</name>
    <message>
        <source>Pied gauche</source>
        <translation>Left foot</translation>
    </message>
    <message>
        <source>Pied droit</source>
        <translation>Right foot</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Temps (ms)</source>
        <translation>Time (ms)</translation>
    </message>
    <message>
        <source>Surface :</source>
        <translation>Area:</translation>
    </message>
    <message>
        <source>P.Max :</source>
        <translation>Peak P.:</translation>
    </message>
    <message>
        <source>P.Moy :</source>
        <translation>Mean P.:</translation>
    </message>
    <message>
        <source>Durée (ms) :</source>
        <translation>Duration (ms):</translation>
    </message>
    <message>
        <source>Surface (%1) :</source>
        <translation>Area (%1):</translation>
    </message>
    <message>
        <source>P.Max (%1) :</source>
        <translation>Peak P. (%1):</translation>
    </message>
    <message>
        <source>P.Moy (%1) :</source>
        <translation>Mean P. (%1):</translation>
    </message>
    <message>
        <source>Surfaces</source>
        <translation>Areas</translation>
    </message>
    <message>
        <source>Forces</source>
        <translation>Forces</translation>
    </message>
    <message>
        <source>Pressions moyennes</source>
        <translation>Mean pressures</translation>
    </message>
    <message>
        <source>Pressions maximales</source>
        <translation>Peak pressures</translation>
    </message>
    <message>
        <source>Pied Gauche</source>
        <translation>Left Foot</translation>
    </message>
    <message>
        <source>Pied Droit</source>
        <translation>Right Foot</translation>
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
        <source>Ratio Pied Diabétique =</source>
        <translation>Diabetic Foot Ratio =</translation>
    </message>
    <message>
        <source>Données de phases non valides (%1 octets, %2 au plus attendus)</source>
        <translation>Invalid phase data (%1 bytes, at most %2 expected)</translation>
    </message>
    <message>
        <source>Données de phases non valides (%1 octets, un nombre entier de valeurs de 4 octets attendu)</source>
        <translation>Invalid phase data (%1 bytes, a whole number of 4-byte values expected)</translation>
    </message>
    <message>
        <source>Données de phases non valides (valeur %1 à la position %2)</source>
        <translation>Invalid phase data (value %1 at offset %2)</translation>
    </message>
    <message>
        <source>L&apos;enregistrement du pied gauche n&apos;a aucune image</source>
        <translation>FillRes: the left recording has no image</translation>
    </message>
    <message>
        <source>Pronation</source>
        <translation>Pronation</translation>
    </message>
    <message>
        <source>Normal</source>
        <translation>Normal</translation>
    </message>
    <message>
        <source>Supination</source>
        <translation>Supination</translation>
    </message>
    <message>
        <source>OverPronation</source>
        <translation>Overpronation</translation>
    </message>
    <message>
        <source>OverSupination</source>
        <translation>Oversupination</translation>
    </message>
</context>
<context>
    <name>PostureValues</name>
    <message>
        <source>Images</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Temps (s)</source>
        <translation>Time (s)</translation>
    </message>
    <message>
        <source>Global : S=%1 %2  P.Max=%3 %4  P.Moy=%5 %6</source>
        <translation>Overall: A=%1 %2  P.Peak=%3 %4  P.Mean=%5 %6</translation>
    </message>
    <message>
        <source>Déviation Latéro-latéral</source>
        <translation>Medio-lateral deviation</translation>
    </message>
    <message>
        <source>Déviation Antéro-postérieur</source>
        <translation>Antero-posterior deviation</translation>
    </message>
    <message>
        <source>Instabilité posturale</source>
        <translation>Postural instability</translation>
    </message>
</context>
<context>
    <name>RunView</name>
    <message>
        <source>Pied gauche</source>
        <translation>Left foot</translation>
    </message>
    <message>
        <source>Pied droit</source>
        <translation>Right foot</translation>
    </message>
    <message>
        <source>Pied %1</source>
        <translation>Foot %1</translation>
    </message>
    <message>
        <source>Forces (%)</source>
        <translation>Forces (%)</translation>
    </message>
    <message>
        <source>Surfaces (%1)</source>
        <translation>Areas (%1)</translation>
    </message>
    <message>
        <source>Pressions moyennes (%1)</source>
        <translation>Mean pressures (%1)</translation>
    </message>
    <message>
        <source>Pressions maximales (%1)</source>
        <translation>Peak pressures (%1)</translation>
    </message>
    <message>
        <source>Somme</source>
        <translation>Sum</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Suspension (ms)</source>
        <translation>Float (ms)</translation>
    </message>
    <message>
        <source>Double / Simple appuis (ms)</source>
        <translation>Double / Single stance (ms)</translation>
    </message>
    <message>
        <source>MOYENNES</source>
        <translation>MEANS</translation>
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
        <translation>P.Peak</translation>
    </message>
    <message>
        <source>Durée</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Appuis</source>
        <translation>Stance</translation>
    </message>
    <message>
        <source>Surface (%1)</source>
        <translation>Area (%1)</translation>
    </message>
    <message>
        <source>P.Moy (%1)</source>
        <translation>Mean P. (%1)</translation>
    </message>
    <message>
        <source>P.Max (%1)</source>
        <translation>Peak P. (%1)</translation>
    </message>
    <message>
        <source>Durée (ms)</source>
        <translation>Duration (ms)</translation>
    </message>
    <message>
        <source>Moy</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>MOYENNES - %1</source>
        <translation>MEANS - %1</translation>
    </message>
    <message>
        <source>La piste ne peut être déroulée à %1 km/h : l&apos;enregistrement ne donne pas la taille de ses capteurs.</source>
        <translation>The track cannot be unrolled at %1 km/h: the recording does not give the size of its sensors.</translation>
    </message>
    <message>
        <source>À %1 km/h, la piste déroulée mesurerait %2 m, plus que les %3 m qu&apos;elle peut mesurer : vérifiez la vitesse du tapis.</source>
        <translation>At %1 km/h, the unrolled track would be %2 m long, more than the %3 m it can be: check the belt speed.</translation>
    </message>
    <message>
        <source>Fréquence d&apos;acquisition nulle : la piste ne peut être calculée</source>
        <translation>Acquisition frequency of zero: the track cannot be computed</translation>
    </message>
</context>
<context>
    <name>StaticValues</name>
    <message>
        <source>G</source>
        <comment>left foot</comment>
        <translation>L</translation>
    </message>
    <message>
        <source>D</source>
        <comment>right foot</comment>
        <translation>R</translation>
    </message>
    <message>
        <source>Surface par cadran (%1)</source>
        <translation>Area by quadrant (%1)</translation>
    </message>
    <message>
        <source>HG</source>
        <translation>UL</translation>
    </message>
    <message>
        <source>BG</source>
        <translation>LL</translation>
    </message>
    <message>
        <source>BD</source>
        <translation>LR</translation>
    </message>
    <message>
        <source>HD</source>
        <translation>UR</translation>
    </message>
    <message>
        <source>Surface G/D
(%1)</source>
        <translation>Area L/R
(%1)</translation>
    </message>
    <message>
        <source>Poussée par cadran (%)</source>
        <translation>Thrust by quadrant (%)</translation>
    </message>
    <message>
        <source>Poussée G/D
(%)</source>
        <translation>Thrust L/R
(%)</translation>
    </message>
    <message>
        <source>Répartition Av/Arr 
(%)</source>
        <translation>Fore/rear distribution 
(%)</translation>
    </message>
    <message>
        <source>Poids G/D
(%1)</source>
        <translation>Weight L/R
(%1)</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>P.Max</source>
        <translation>P.Peak</translation>
    </message>
    <message>
        <source>P.Moy</source>
        <translation>P.Mean</translation>
    </message>
    <message>
        <source>Pied plat</source>
        <translation>Flat foot</translation>
    </message>
    <message>
        <source>Pied creux</source>
        <translation>Hollow foot</translation>
    </message>
    <message>
        <source>Pied normal</source>
        <translation>Normal foot</translation>
    </message>
    <message>
        <source>Erreur Réponse</source>
        <translation>Response error</translation>
    </message>
</context>
<context>
    <name>TOpenMeasurement</name>
    <message>
        <source>La note de la mesure n&apos;a pas pu être enregistrée : l&apos;impression est annulée.</source>
        <translation>The measurement note could not be stored: printing is cancelled.</translation>
    </message>
    <message>
        <source>Aucune mesure en cours pour y charger les données</source>
        <translation>No current measurement to load into</translation>
    </message>
    <message>
        <source>Pas de table des mesures</source>
        <translation>No measurement table</translation>
    </message>
    <message>
        <source>Aucune mesure en cours à enregistrer</source>
        <translation>No current measurement to save</translation>
    </message>
</context>
<context>
    <name>WalkValues</name>
    <message>
        <source>Forces</source>
        <translation>Forces</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Temps (ms)</source>
        <translation>Time (ms)</translation>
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
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Durée du Pas (ms)</source>
        <translation>Step time (ms)</translation>
    </message>
    <message>
        <source>Durée du Cycle (ms)</source>
        <translation>Cycle time (ms)</translation>
    </message>
    <message>
        <source>Durée du Simple Appui (ms)</source>
        <translation>Single support time (ms)</translation>
    </message>
    <message>
        <source>Durée du Double Appui (ms)</source>
        <translation>Double support time (ms)</translation>
    </message>
    <message>
        <source>Durée du Balancement (ms)</source>
        <translation>Swing time (ms)</translation>
    </message>
    <message>
        <source>Durée de l&apos;Enjambée (ms)</source>
        <translation>Stride time (ms)</translation>
    </message>
    <message>
        <source>Longueur du Pas (%1)</source>
        <translation>Step length (%1)</translation>
    </message>
    <message>
        <source>Longueur du Cycle (%1)</source>
        <translation>Cycle length (%1)</translation>
    </message>
    <message>
        <source>Angle (°)</source>
        <translation>Angle (°)</translation>
    </message>
    <message>
        <source>Surfaces</source>
        <translation>Areas</translation>
    </message>
    <message>
        <source>Pressions moyennes</source>
        <translation>Mean pressures</translation>
    </message>
    <message>
        <source>Pressions maximales</source>
        <translation>Peak pressures</translation>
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
</context>
<context>
    <name>ZoneViews</name>
    <message>
        <source>Pied gauche</source>
        <translation>Left foot</translation>
    </message>
    <message>
        <source>Pied droit</source>
        <translation>Right foot</translation>
    </message>
    <message>
        <source>Arrière</source>
        <translation>Rear</translation>
    </message>
    <message>
        <source>Avant</source>
        <translation>Front</translation>
    </message>
    <message>
        <source>Symétrie G/D : %1%</source>
        <translation>L/R symmetry: %1%</translation>
    </message>
    <message>
        <source>Pic 1</source>
        <translation>Peak 1</translation>
    </message>
    <message>
        <source>Pic 2</source>
        <translation>Peak 2</translation>
    </message>
    <message>
        <source>Creux</source>
        <translation>Hollow</translation>
    </message>
    <message>
        <source>G</source>
        <translation>L</translation>
    </message>
    <message>
        <source>D</source>
        <translation>R</translation>
    </message>
    <message>
        <source>Intensité des pics</source>
        <translation>Peak intensity</translation>
    </message>
    <message>
        <source>Temps de charge</source>
        <translation>Load time</translation>
    </message>
    <message>
        <source>Avant %</source>
        <translation>Front %</translation>
    </message>
    <message>
        <source>Arrière %</source>
        <translation>Rear %</translation>
    </message>
    <message>
        <source>Total %</source>
        <translation>Total %</translation>
    </message>
    <message>
        <source>Symétrie : %1%</source>
        <translation>Symmetry: %1%</translation>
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
        <translation>Peak P.</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Temps (ms)</source>
        <translation>Time (ms)</translation>
    </message>
    <message>
        <source>Durée x Pression</source>
        <translation>Time x Pressure</translation>
    </message>
    <message>
        <source>Long. pied</source>
        <translation>Foot length</translation>
    </message>
    <message>
        <source>Force (%)</source>
        <translation>Force (%)</translation>
    </message>
    <message>
        <source>Surface</source>
        <translation>Area</translation>
    </message>
    <message>
        <source>P.Max</source>
        <translation>P.Peak</translation>
    </message>
    <message>
        <source>P.Moy</source>
        <translation>P.Mean</translation>
    </message>
    <message>
        <source>Pied d&apos;appui</source>
        <translation>Support foot</translation>
    </message>
    <message>
        <source>Pied moteur</source>
        <translation>Driving foot</translation>
    </message>
    <message>
        <source>Intersection à %1 ms</source>
        <translation>Intersection at %1 ms</translation>
    </message>
</context>
</TS>
