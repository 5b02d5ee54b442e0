<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>ActionError</name>
    <message>
        <source>L&apos;opération n&apos;a pas pu aboutir :
%1</source>
        <translation>The operation could not be completed:
%1</translation>
    </message>
</context>
<context>
    <name>Messages</name>
    <message>
        <source>Mode édition activé ... Vous devez valider ou annuler !</source>
        <translation>Edit mode on ... You must confirm or cancel!</translation>
    </message>
    <message>
        <source>Format incorrect pour les dates ... Corrigez S.V.P. !</source>
        <translation>Wrong date format ... Please correct it!</translation>
    </message>
    <message>
        <source>Indisponible : le programme n&apos;est pas installé</source>
        <translation>Unavailable: the program is not installed</translation>
    </message>
    <message>
        <source>Indisponible : placez « %1 » dans le dossier « %2 »</source>
        <translation>Unavailable: put “%1” into the folder “%2”</translation>
    </message>
</context>
<context>
    <name>Records</name>
    <message>
        <source>Voulez-vous supprimer cet examen et les mesures associées ?</source>
        <translation>Do you want to delete this examination and its measurements?</translation>
    </message>
    <message>
        <source>Référence existante !</source>
        <translation>This reference already exists!</translation>
    </message>
    <message>
        <source>Les champs en couleur sont obligatoires !</source>
        <translation>The coloured fields are mandatory!</translation>
    </message>
    <message>
        <source>Format incorrect pour l&apos;adresse mail ... Corrigez S.V.P. !</source>
        <translation>Wrong e-mail address format ... Please correct it!</translation>
    </message>
    <message>
        <source>Patient existant ... Annuler les modifications et rechercher le patient !</source>
        <translation>Existing patient ... Cancel the changes and search for the patient!</translation>
    </message>
    <message>
        <source>Recherche du patient impossible :</source>
        <translation>The patient cannot be searched for:</translation>
    </message>
    <message>
        <source>Attention ! Le poids n&apos;est pas renseigné, les valeurs relatives aux pressions ne seront pas calculées.</source>
        <translation>Warning! The weight is not filled in, the values relative to pressures will not be calculated.</translation>
    </message>
    <message>
        <source>Texte trop long : ce champ garde %1 caractères au plus. La fin du texte n&apos;a pas été reprise.</source>
        <translation>Text too long: this field holds at most %1 characters. The end of the text was left out.</translation>
    </message>
    <message>
        <source>Lecture des listes cliniques impossible : %1</source>
        <translation>Cannot read the clinical lists: %1</translation>
    </message>
    <message>
        <source>Comptage des listes cliniques impossible : %1</source>
        <translation>Cannot count the clinical lists: %1</translation>
    </message>
    <message>
        <source>Création du classeur %1 impossible</source>
        <translation>Cannot create the workbook %1</translation>
    </message>
    <message>
        <source>Écriture du classeur %1 impossible : %2</source>
        <translation>Cannot write the workbook %1: %2</translation>
    </message>
    <message>
        <source>Préparation de la liste des patients impossible : %1</source>
        <translation>Cannot prepare the patient list: %1</translation>
    </message>
    <message>
        <source>Lecture de la liste des patients impossible : %1</source>
        <translation>Cannot read the patient list: %1</translation>
    </message>
    <message>
        <source>Écriture de %1 impossible : %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>Recherche du patient impossible : %1</source>
        <translation>Cannot look for the patient: %1</translation>
    </message>
    <message>
        <source>Pas de liste de références de ce genre</source>
        <translation>No reference list of this kind</translation>
    </message>
    <message>
        <source>Comptage des prescripteurs impossible : %1</source>
        <translation>Cannot count prescribers: %1</translation>
    </message>
    <message>
        <source>Comptage des références impossible : %1</source>
        <translation>Cannot count the references: %1</translation>
    </message>
    <message>
        <source>L&apos;entrée à supprimer n&apos;existe plus</source>
        <translation>The entry to delete no longer exists</translation>
    </message>
    <message>
        <source>Préparation des statistiques impossible : %1</source>
        <translation>Cannot prepare the statistics: %1</translation>
    </message>
    <message>
        <source>Lecture des statistiques impossible : %1</source>
        <translation>Cannot read the statistics: %1</translation>
    </message>
    <message>
        <source>Comptage de %1 impossible : %2</source>
        <translation>Cannot count %1: %2</translation>
    </message>
    <message>
        <source>Préparation de la liste impossible : %1</source>
        <translation>Cannot prepare the list: %1</translation>
    </message>
    <message>
        <source>Lecture de la liste impossible : %1</source>
        <translation>Cannot read the list: %1</translation>
    </message>
</context>
<context>
    <name>Schema</name>
    <message>
        <source>Préparation de « %1 » impossible : %2</source>
        <translation>Cannot prepare &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Exécution de « %1 » impossible : %2</source>
        <translation>Cannot execute &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Début de transaction impossible : %1</source>
        <translation>Cannot start a transaction: %1</translation>
    </message>
    <message>
        <source>Validation du changement de schéma impossible : %1</source>
        <translation>Cannot commit the schema change: %1</translation>
    </message>
    <message>
        <source>Lecture des colonnes de %1 impossible : %2</source>
        <translation>Cannot read the columns of %1: %2</translation>
    </message>
    <message>
        <source>Lecture des clés de %1 impossible : %2</source>
        <translation>Cannot read the keys of %1: %2</translation>
    </message>
    <message>
        <source>Lecture des index impossible : %1</source>
        <translation>Cannot read the indexes: %1</translation>
    </message>
    <message>
        <source>Lecture des générateurs impossible : %1</source>
        <translation>Cannot read the generators: %1</translation>
    </message>
    <message>
        <source>Pas de table %1 dans le schéma</source>
        <translation>No table %1 in the schema</translation>
    </message>
    <message>
        <source>Nom SQL vide</source>
        <translation>Empty SQL name</translation>
    </message>
    <message>
        <source>Nom SQL refusé : « %1 »</source>
        <translation>Refused SQL name &quot;%1&quot;</translation>
    </message>
    <message>
        <source>La version %1 du schéma est trop ancienne pour être mise à jour</source>
        <translation>Schema version %1 is too old to be upgraded</translation>
    </message>
    <message>
        <source>Contrôle des clés de %1 impossible : %2</source>
        <translation>Cannot check the keys of %1: %2</translation>
    </message>
    <message>
        <source>La table %1 contient la clé %2 plus d&apos;une fois : la base ne peut être mise à jour</source>
        <translation>Table %1 holds the key %2 more than once; the database cannot be upgraded</translation>
    </message>
    <message>
        <source>Début de transaction impossible pour la version du schéma</source>
        <translation>Cannot start a transaction for the schema version</translation>
    </message>
    <message>
        <source>Écriture de la version du schéma impossible : %1</source>
        <translation>Cannot write the schema version: %1</translation>
    </message>
    <message>
        <source>Lecture de CLEFS impossible : %1</source>
        <translation>Cannot read CLEFS: %1</translation>
    </message>
    <message>
        <source>CLEFS ne contient aucune ligne</source>
        <translation>CLEFS holds no row</translation>
    </message>
</context>
<context>
    <name>TClinicalExam</name>
    <message>
        <source>Ville</source>
        <translation>Town</translation>
    </message>
    <message>
        <source>Sport</source>
        <translation>Sport</translation>
    </message>
    <message>
        <source>A talon</source>
        <translation>Heeled</translation>
    </message>
    <message>
        <source>Plates</source>
        <translation>Flat</translation>
    </message>
    <message>
        <source>Médicales</source>
        <translation>Medical</translation>
    </message>
    <message>
        <source>Sur mesure</source>
        <translation>Custom-made</translation>
    </message>
    <message>
        <source>Autre</source>
        <translation>Other</translation>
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
        <source>Examen clinique</source>
        <translation>Clinical examination</translation>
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
        <source>Orthèses</source>
        <translation>Orthoses</translation>
    </message>
    <message>
        <source>Type de chaussures</source>
        <translation>Type of shoes</translation>
    </message>
    <message>
        <source>Usure des chaussures</source>
        <translation>Shoe wear</translation>
    </message>
    <message>
        <source>Pied grec</source>
        <translation>Greek foot</translation>
    </message>
    <message>
        <source>Pied carré</source>
        <translation>Square foot</translation>
    </message>
    <message>
        <source>Pied égyptien</source>
        <translation>Egyptian foot</translation>
    </message>
    <message>
        <source>Interrogatoire</source>
        <translation>Interview</translation>
    </message>
    <message>
        <source>Adolescent</source>
        <translation>Adolescent</translation>
    </message>
    <message>
        <source>Enfant</source>
        <translation>Child</translation>
    </message>
    <message>
        <source>Dentition temp.</source>
        <translation>Primary teeth</translation>
    </message>
    <message>
        <source>Détail des orthèses</source>
        <translation>Orthoses details</translation>
    </message>
    <message>
        <source>Autres chaussures</source>
        <translation>Other shoes</translation>
    </message>
    <message>
        <source>%1, fraction</source>
        <translation>%1, fraction</translation>
    </message>
    <message>
        <source>%1, gauche</source>
        <translation>%1, left</translation>
    </message>
    <message>
        <source>%1, droite</source>
        <translation>%1, right</translation>
    </message>
    <message>
        <source>%1, valeur</source>
        <translation>%1, value</translation>
    </message>
    <message>
        <source>%1, valeur à gauche</source>
        <translation>%1, left value</translation>
    </message>
    <message>
        <source>%1, valeur à droite</source>
        <translation>%1, right value</translation>
    </message>
</context>
<context>
    <name>TDataTable</name>
    <message>
        <source>La valeur « %1 » ne tient pas dans la colonne %2</source>
        <translation>Value &quot;%1&quot; does not fit column %2</translation>
    </message>
    <message>
        <source>La valeur « %1 » n&apos;est pas un nombre pour la colonne %2</source>
        <translation>Value &quot;%1&quot; is not a number for column %2</translation>
    </message>
    <message>
        <source>Début de transaction impossible : %1</source>
        <translation>Cannot start a transaction: %1</translation>
    </message>
    <message>
        <source>Validation sans transaction</source>
        <translation>Commit without a transaction</translation>
    </message>
    <message>
        <source>La transaction a été annulée parce qu&apos;une partie a échoué</source>
        <translation>The transaction was rolled back because a part of it failed</translation>
    </message>
    <message>
        <source>Validation impossible : %1</source>
        <translation>Cannot commit: %1</translation>
    </message>
    <message>
        <source>Lecture de %1 impossible : %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>Recherche impossible sur la colonne binaire %1</source>
        <translation>Cannot search on the blob column %1</translation>
    </message>
    <message>
        <source>La table %1 n&apos;a pas de colonne %2</source>
        <translation>Table %1 has no column %2</translation>
    </message>
    <message>
        <source>La ligne %1 de %2 n&apos;existe pas</source>
        <translation>Row %1 of %2 does not exist</translation>
    </message>
    <message>
        <source>La table %1 n&apos;est pas en cours de modification</source>
        <translation>Table %1 is not being edited</translation>
    </message>
    <message>
        <source>Opération impossible dans %1 : la table est fermée (%2)</source>
        <translation>Cannot %2 in %1: the table is closed</translation>
    </message>
    <message>
        <source>Opération impossible dans %1 pendant qu&apos;une ligne est modifiée (%2)</source>
        <translation>Cannot %2 in %1 while a row is being edited</translation>
    </message>
    <message>
        <source>Tirage d&apos;une clé pour %1 impossible : %2</source>
        <translation>Cannot draw a key for %1: %2</translation>
    </message>
    <message>
        <source>La table %1 n&apos;a pas de ligne à modifier</source>
        <translation>Table %1 has no row to edit</translation>
    </message>
    <message>
        <source>Une ligne de %1 demande une valeur pour %2</source>
        <translation>A row of %1 needs a value for %2</translation>
    </message>
    <message>
        <source>Écriture de %1 impossible : %2</source>
        <translation>Cannot write %1: %2</translation>
    </message>
    <message>
        <source>La ligne de %1 a été supprimée entre-temps : elle ne peut être enregistrée</source>
        <translation>The row of %1 was deleted meanwhile; it cannot be saved</translation>
    </message>
    <message>
        <source>La ligne de %1 est introuvable après l&apos;enregistrement</source>
        <translation>The row of %1 was not found after saving</translation>
    </message>
    <message>
        <source>La table %1 n&apos;a pas de ligne à supprimer</source>
        <translation>Table %1 has no row to delete</translation>
    </message>
    <message>
        <source>Suppression dans %1 impossible : %2</source>
        <translation>Cannot delete from %1: %2</translation>
    </message>
    <message>
        <source>Colonne %1 inconnue dans %2</source>
        <translation>Unknown column %1 in %2</translation>
    </message>
    <message>
        <source>Le texte « %1 » est trop long pour la colonne %2 : %3 caractères au plus</source>
        <translation>The text “%1” is too long for the column %2: %3 characters at most</translation>
    </message>
</context>
<context>
    <name>TDatabase</name>
    <message>
        <source>Ouverture d&apos;une liste impossible : %1</source>
        <translation>Cannot open a list query: %1</translation>
    </message>
    <message>
        <source>Paramètre de connexion trop long</source>
        <translation>Connection parameter too long</translation>
    </message>
    <message>
        <source>Ouverture de %1 impossible : %2</source>
        <translation>Cannot open %1: %2</translation>
    </message>
    <message>
        <source>Ouverture de %1 impossible : la base est absente</source>
        <translation>Cannot open %1: missing</translation>
    </message>
    <message>
        <source>Le pilote Firebird de Qt (QIBASE) n&apos;est pas disponible</source>
        <translation>The Firebird driver of Qt (QIBASE) is not available</translation>
    </message>
    <message>
        <source>Création du dossier des données %1 impossible</source>
        <translation>Cannot create the data folder %1</translation>
    </message>
    <message>
        <source>La base %1 existe déjà</source>
        <translation>The database %1 exists already</translation>
    </message>
    <message>
        <source>Création de %1 impossible : %2</source>
        <translation>Cannot create %1: %2</translation>
    </message>
    <message>
        <source>Activation des écritures forcées impossible : %1</source>
        <translation>Cannot turn forced writes on: %1</translation>
    </message>
    <message>
        <source>Écriture de la nouvelle base sur le disque impossible : %1</source>
        <translation>Cannot write the new database to the disk: %1</translation>
    </message>
    <message>
        <source>Déplacement de la nouvelle base vers %1 impossible</source>
        <translation>Cannot move the new database to %1</translation>
    </message>
    <message>
        <source>Ouverture d&apos;une seconde connexion à la base impossible : %1</source>
        <translation>Cannot open a second connection to the database: %1</translation>
    </message>
</context>
<context>
    <name>TF_About</name>
    <message>
        <source>A propos</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Chargement en cours ... Patientez S.V.P.</source>
        <translation>Loading ... Please wait.</translation>
    </message>
    <message>
        <source>Valider</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Utilisateur</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Mot de passe</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Utilisateur ou mot de passe incorrect !</source>
        <translation>Wrong user name or password!</translation>
    </message>
    <message>
        <source>Identification</source>
        <translation>Log in</translation>
    </message>
</context>
<context>
    <name>TF_Confirm</name>
    <message>
        <source>Confirmation...</source>
        <translation>Confirmation...</translation>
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
        <source>Attention ! Le poids n&apos;est pas renseigné, les valeurs relatives aux pressions ne seront pas calculées.</source>
        <translation>Warning! The weight is not filled in, the values relative to pressures will not be calculated.</translation>
    </message>
    <message>
        <source>Voulez-vous supprimer ce PATIENT, les examens et les mesures associés ?</source>
        <translation>Do you want to delete this PATIENT with their examinations and measurements?</translation>
    </message>
</context>
<context>
    <name>TF_Data</name>
    <message>
        <source>Erreur à l&apos;ouverture des tables de la base de données. Le logiciel ne peut être lancé.
%1</source>
        <translation>Error while opening the database tables. The program cannot start.
%1</translation>
    </message>
    <message>
        <source>Erreur à la connexion de &quot;%1&quot;. Le logiciel ne peut être lancé.</source>
        <translation>Error while connecting to &quot;%1&quot;. The program cannot start.</translation>
    </message>
    <message>
        <source>Version des tables incompatible ! Veuillez faire la mise à jour de la base de données.</source>
        <translation>Incompatible table version! Please update the database.</translation>
    </message>
    <message>
        <source>Le disque de la base de données est plein : l&apos;enregistrement n&apos;a pas pu être fait. Libérez de la place puis recommencez.</source>
        <translation>The database disk is full: the record could not be saved. Free some space and try again.</translation>
    </message>
</context>
<context>
    <name>TVantriStartup</name>
    <message>
        <source>Veuillez fermer les autres applications Varonel !</source>
        <translation>Please close the other Varonel programs!</translation>
    </message>
    <message>
        <source>IDENTIFICATION</source>
        <translation>LOGIN</translation>
    </message>
    <message>
        <source>Chargement de Main</source>
        <translation>Loading Main</translation>
    </message>
    <message>
        <source>Chargement de Patient</source>
        <translation>Loading Patient</translation>
    </message>
    <message>
        <source>Chargement terminé</source>
        <translation>Loading complete</translation>
    </message>
</context>
<context>
    <name>TfmBilan</name>
    <message>
        <source>Examen clinique</source>
        <translation>Clinical examination</translation>
    </message>
    <message>
        <source>Modifier</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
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
        <source>Voulez-vous vraiment supprimer %1 ?</source>
        <translation>Do you really want to delete %1?</translation>
    </message>
    <message>
        <source>Libellé du paramètre</source>
        <translation>Parameter caption</translation>
    </message>
</context>
<context>
    <name>TfmCab</name>
    <message>
        <source>Tout (*.bmp *.jpg *.jpeg *.png);;BMP Format (*.bmp);;JPEG Format (*.jpg *.jpeg);;PNG Format (*.png)</source>
        <translation>All (*.bmp *.jpg *.jpeg *.png);;BMP Format (*.bmp);;JPEG Format (*.jpg *.jpeg);;PNG Format (*.png)</translation>
    </message>
    <message>
        <source>Identification du cabinet médical</source>
        <translation>Practice details</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Last name</translation>
    </message>
    <message>
        <source>Adresse</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Tél / Fax</source>
        <translation>Phone / Fax</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Site Web</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>&amp;Changer Logo</source>
        <translation>&amp;Change logo</translation>
    </message>
    <message>
        <source>&amp;Aucun Logo</source>
        <translation>&amp;No logo</translation>
    </message>
    <message>
        <source>&amp;Fermer</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Ouvrir une image</source>
        <translation>Open a picture</translation>
    </message>
    <message>
        <source>Identification de la pharmacie</source>
        <translation>Pharmacy details</translation>
    </message>
    <message>
        <source>Chemin du logo trop long.</source>
        <translation>Logo path too long.</translation>
    </message>
    <message>
        <source>Format incorrect pour l&apos;adresse mail ... Corrigez S.V.P. !</source>
        <translation>Wrong e-mail address format ... Please correct it!</translation>
    </message>
    <message>
        <source>Format incorrect pour l&apos;adresse ... Corrigez S.V.P. !</source>
        <translation>Wrong address format ... Please correct it!</translation>
    </message>
</context>
<context>
    <name>TfmChangeRef</name>
    <message>
        <source>La pathologie :</source>
        <translation>The pathology:</translation>
    </message>
    <message>
        <source>d&apos;une pathologie</source>
        <translation>of a pathology</translation>
    </message>
    <message>
        <source>est référencé par les patients et les examens suivants :</source>
        <translation>is referenced by the following patients and examinations:</translation>
    </message>
    <message>
        <source>Choix d&apos;une nouvelle pathologie :</source>
        <translation>Choose a new pathology:</translation>
    </message>
    <message>
        <source>Supprimer la pathologie et en définir une autre pour les examens concernés.</source>
        <translation>Delete the pathology and set another one for the examinations concerned.</translation>
    </message>
    <message>
        <source>Supprimer la pathologie, les examens concernés n&apos;auront plus de pathologie</source>
        <translation>Delete the pathology, the examinations concerned will have no pathology</translation>
    </message>
    <message>
        <source>La pathologie &quot;%1&quot; va être supprimée.</source>
        <translation>The pathology &quot;%1&quot; will be deleted.</translation>
    </message>
    <message>
        <source>Les examens concernés vont être associés à la pathologie &quot;%1&quot;.</source>
        <translation>The examinations concerned will be linked to the pathology &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Les examens concernés n&apos;auront plus de pathologie</source>
        <translation>The examinations concerned will have no pathology</translation>
    </message>
    <message>
        <source>Le correspondant :</source>
        <translation>The referrer:</translation>
    </message>
    <message>
        <source>d&apos;un correspondant</source>
        <translation>of a referrer</translation>
    </message>
    <message>
        <source>Choix d&apos;un nouveau correspondant :</source>
        <translation>Choose a new referrer:</translation>
    </message>
    <message>
        <source>Supprimer le correspondant et en définir un autre pour les examens concernés.</source>
        <translation>Delete the referrer and set another one for the examinations concerned.</translation>
    </message>
    <message>
        <source>Supprimer le correspondant, les examens concernés n&apos;auront plus de correspondant.</source>
        <translation>Delete the referrer, the examinations concerned will have no referrer.</translation>
    </message>
    <message>
        <source>Le correspondant &quot;%1&quot; va être supprimé.</source>
        <translation>The referrer &quot;%1&quot; will be deleted.</translation>
    </message>
    <message>
        <source>Les examens concernés vont être associés au correspondant &quot;%1&quot;.</source>
        <translation>The examinations concerned will be linked to the referrer &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Les examens concernés n&apos;auront plus de correspondant.</source>
        <translation>The examinations concerned will have no referrer.</translation>
    </message>
    <message>
        <source>La profession :</source>
        <translation>The occupation:</translation>
    </message>
    <message>
        <source>d&apos;une profession</source>
        <translation>of an occupation</translation>
    </message>
    <message>
        <source>est référencée par les patients :</source>
        <translation>is referenced by the patients:</translation>
    </message>
    <message>
        <source>Choix d&apos;une nouvelle profession :</source>
        <translation>Choose a new occupation:</translation>
    </message>
    <message>
        <source>Supprimer la profession et en définir une autre pour les patients concernés.</source>
        <translation>Delete the occupation and set another one for the patients concerned.</translation>
    </message>
    <message>
        <source>Supprimer la profession, les patients concernés n&apos;auront plus de profession.</source>
        <translation>Delete the occupation, the patients concerned will have no occupation.</translation>
    </message>
    <message>
        <source>La profession &quot;%1&quot; va être supprimée.</source>
        <translation>The occupation &quot;%1&quot; will be deleted.</translation>
    </message>
    <message>
        <source>Les patients concernés vont être associés à la profession &quot;%1&quot;.</source>
        <translation>The patients concerned will be linked to the occupation &quot;%1&quot;.</translation>
    </message>
    <message>
        <source>Les patients concernés n&apos;auront plus de profession.</source>
        <translation>The patients concerned will have no occupation.</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Last name</translation>
    </message>
    <message>
        <source>Prénom</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Titre</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>&amp;Suivant &gt;</source>
        <translation>&amp;Next &gt;</translation>
    </message>
    <message>
        <source>Options possibles :</source>
        <translation>Possible options:</translation>
    </message>
    <message>
        <source>&lt; &amp;Précédent</source>
        <translation>&lt; &amp;Back</translation>
    </message>
    <message>
        <source>Recherche</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>&amp;Terminer</source>
        <translation>&amp;Finish</translation>
    </message>
    <message>
        <source>Assistant pour la suppression %1</source>
        <translation>Wizard for the deletion %1</translation>
    </message>
    <message>
        <source>Choisissez une nouvelle référence</source>
        <translation>Choose a new reference</translation>
    </message>
    <message>
        <source>Cliquez sur terminer pour effectuer le changement.</source>
        <translation>Click Finish to make the change.</translation>
    </message>
    <message>
        <source>Opération réussie...</source>
        <translation>Operation successful...</translation>
    </message>
    <message>
        <source>&amp;Fermer</source>
        <translation>&amp;Close</translation>
    </message>
    <message>
        <source>Echec... </source>
        <translation>Failed... </translation>
    </message>
</context>
<context>
    <name>TfmCourbes</name>
    <message>
        <source>Courbes</source>
        <translation>Curves</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Poids</source>
        <translation>Weight</translation>
    </message>
    <message>
        <source>Taille</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>IMC</source>
        <translation>BMI</translation>
    </message>
    <message>
        <source>Pointure</source>
        <translation>Shoe size</translation>
    </message>
</context>
<context>
    <name>TfmExamen</name>
    <message>
        <source>Envoyé par %1</source>
        <translation>Sent by %1</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>New</translation>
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
        <source>Modifier</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Valider</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Exporter l&apos;examen</source>
        <translation>Export the examination</translation>
    </message>
    <message>
        <source>Examen</source>
        <translation>Examination</translation>
    </message>
    <message>
        <source>Documents liés</source>
        <translation>Linked documents</translation>
    </message>
    <message>
        <source>FPI</source>
        <translation>FPI</translation>
    </message>
    <message>
        <source>Historique</source>
        <translation>History</translation>
    </message>
    <message>
        <source>Adulte</source>
        <translation>Adult</translation>
    </message>
    <message>
        <source>Poids (%1)</source>
        <translation>Weight (%1)</translation>
    </message>
    <message>
        <source>Taille (%1)</source>
        <translation>Height (%1)</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Intitulé</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Pathologie</source>
        <translation>Pathology</translation>
    </message>
    <message>
        <source>Adressé par</source>
        <translation>Referred by</translation>
    </message>
    <message>
        <source>Pointure</source>
        <translation>Shoe size</translation>
    </message>
    <message>
        <source>IMC</source>
        <translation>BMI</translation>
    </message>
    <message>
        <source>Notes de l&apos;examen</source>
        <translation>Examination notes</translation>
    </message>
    <message>
        <source>Correspondant</source>
        <translation>Referrer</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Documents liés*</source>
        <translation>Linked documents*</translation>
    </message>
    <message>
        <source>ans</source>
        <translation>years</translation>
    </message>
    <message>
        <source>Ajout de la pathologie</source>
        <translation>Add the pathology</translation>
    </message>
    <message>
        <source>Ajout du correspondant</source>
        <translation>Add the referrer</translation>
    </message>
    <message>
        <source>Correspondants</source>
        <translation>Referrers</translation>
    </message>
    <message>
        <source>Prénom</source>
        <translation>First name</translation>
    </message>
</context>
<context>
    <name>TfmFPI</name>
    <message>
        <source>Palpation de la tête du talus</source>
        <translation>Talar head palpation</translation>
    </message>
    <message>
        <source>Courbures sur et sous la malléole latérale</source>
        <translation>Supra and infra lateral malleolar curvature</translation>
    </message>
    <message>
        <source>Inversion / éversion du calcaneus</source>
        <translation>Calcaneal inversion / eversion</translation>
    </message>
    <message>
        <source>Congruence talo-naviculaire</source>
        <translation>Talonavicular congruence</translation>
    </message>
    <message>
        <source>Hauteur de l&apos;arche médial</source>
        <translation>Medial arch height</translation>
    </message>
    <message>
        <source>Abd-Adduction de l&apos;avant-pied</source>
        <translation>Forefoot abduction / adduction</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>Total</translation>
    </message>
    <message>
        <source>Transverse</source>
        <translation>Transverse</translation>
    </message>
    <message>
        <source>Frontal / Transverse</source>
        <translation>Frontal / Transverse</translation>
    </message>
    <message>
        <source>Frontal</source>
        <translation>Frontal</translation>
    </message>
    <message>
        <source>Sagittal</source>
        <translation>Sagittal</translation>
    </message>
    <message>
        <source>Arrière-pied</source>
        <translation>Rearfoot</translation>
    </message>
    <message>
        <source>Avant-pied</source>
        <translation>Forefoot</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Notes</source>
        <translation>Notes</translation>
    </message>
    <message>
        <source>Score %1</source>
        <translation>Score %1</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Modifier</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Valider</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Exporter les séries dans Excel</source>
        <translation>Export the series to a workbook</translation>
    </message>
    <message>
        <source>Manuel</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Normal = 0 à +5
En pronation = +6 à +9.
Hautement en pronation &gt;= 10
En supination = -1 à -4.
Hautement en supination =&lt; -5</source>
        <translation>Normal = 0 to +5
Pronated = +6 to +9.
Highly pronated &gt;= 10
Supinated = -1 to -4.
Highly supinated =&lt; -5</translation>
    </message>
    <message>
        <source>Valeurs de références</source>
        <translation>Reference values</translation>
    </message>
    <message>
        <source>Facteur</source>
        <translation>Factor</translation>
    </message>
    <message>
        <source>Plan</source>
        <translation>Plane</translation>
    </message>
    <message>
        <source>Gauche -2 à +2</source>
        <translation>Left -2 to +2</translation>
    </message>
    <message>
        <source>Droite -2 à +2</source>
        <translation>Right -2 to +2</translation>
    </message>
    <message>
        <source>Le fichier n&apos;existe pas.</source>
        <translation>The file does not exist.</translation>
    </message>
    <message>
        <source>Aide</source>
        <translation>Help</translation>
    </message>
    <message>
        <source>Impossible de créer un fichier dans %1</source>
        <translation>Cannot create a file in %1</translation>
    </message>
    <message>
        <source>Scores FPI</source>
        <translation>FPI scores</translation>
    </message>
    <message>
        <source>Aide : %1</source>
        <translation>Help: %1</translation>
    </message>
    <message>
        <source>Fermer</source>
        <translation>Close</translation>
    </message>
    <message>
        <source>Date du score %1</source>
        <translation>Date of score %1</translation>
    </message>
    <message>
        <source>Notes du score %1</source>
        <translation>Notes of score %1</translation>
    </message>
</context>
<context>
    <name>TfmHelp</name>
    <message>
        <source>Légende CPEI</source>
        <translation>CPEI legend</translation>
    </message>
    <message>
        <source>La page d&apos;aide &quot;%1&quot; est absente de l&apos;installation.</source>
        <translation>The help page &quot;%1&quot; is missing from the installation.</translation>
    </message>
</context>
<context>
    <name>TfmHist</name>
    <message>
        <source>Examens antérieurs</source>
        <translation>Previous examinations</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
</context>
<context>
    <name>TfmInputBox</name>
    <message>
        <source>Nom</source>
        <translation>Last name</translation>
    </message>
    <message>
        <source>Prénom</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Annuler</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>TfmInputPhrase</name>
    <message>
        <source>Ajout d&apos;une phrase type</source>
        <translation>Add a standard sentence</translation>
    </message>
    <message>
        <source>Note</source>
        <translation>Note</translation>
    </message>
    <message>
        <source>Compte rendu</source>
        <translation>Report</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
</context>
<context>
    <name>TfmList</name>
    <message>
        <source>Sélection :</source>
        <translation>Selection:</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Correspondant</source>
        <translation>Referrer</translation>
    </message>
    <message>
        <source>Patient</source>
        <translation>Patient</translation>
    </message>
    <message>
        <source>Date nais.</source>
        <translation>Birth date</translation>
    </message>
    <message>
        <source>Pathologie</source>
        <translation>Pathology</translation>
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
        <source>Profession</source>
        <translation>Occupation</translation>
    </message>
    <message>
        <source>Patients par correspondant</source>
        <translation>Patients by referrer</translation>
    </message>
    <message>
        <source>Patients par pathologie</source>
        <translation>Patients by pathology</translation>
    </message>
</context>
<context>
    <name>TfmLoad</name>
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
        <source>Tapis de course</source>
        <translation>Treadmill</translation>
    </message>
    <message>
        <source>Chargement</source>
        <translation>Loading</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Last name</translation>
    </message>
    <message>
        <source>Prénom</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>Date de nais.</source>
        <translation>Date of birth</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Titre</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Heure</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Type</source>
        <translation>Type</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Durée</source>
        <translation>Duration</translation>
    </message>
    <message>
        <source>Fréquence</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Valider</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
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
        <source>Protocole</source>
        <translation>Protocol</translation>
    </message>
    <message>
        <source>Situation</source>
        <translation>Situation</translation>
    </message>
    <message>
        <source>Mesure</source>
        <translation>Measurement</translation>
    </message>
    <message>
        <source>Ce patient est issu d&apos;un logiciel externe! Vous devez le supprimer dans ce logiciel !</source>
        <translation>This patient comes from external software! You must delete them in that software!</translation>
    </message>
    <message>
        <source>Patients</source>
        <translation>Patients</translation>
    </message>
    <message>
        <source>Examens</source>
        <translation>Examinations</translation>
    </message>
    <message>
        <source>Mesures</source>
        <translation>Measurements</translation>
    </message>
    <message>
        <source>Type de mesure</source>
        <translation>Measurement type</translation>
    </message>
    <message>
        <source>Image précédente</source>
        <translation>Previous image</translation>
    </message>
    <message>
        <source>Lecture</source>
        <translation>Play</translation>
    </message>
    <message>
        <source>Image suivante</source>
        <translation>Next image</translation>
    </message>
    <message>
        <source>Note de la mesure</source>
        <translation>Measurement note</translation>
    </message>
</context>
<context>
    <name>TfmLoadDocs</name>
    <message>
        <source>Tout (*.*)</source>
        <translation>All (*.*)</translation>
    </message>
    <message>
        <source>Documents Word (*.doc *.docx)</source>
        <translation>Word documents (*.doc *.docx)</translation>
    </message>
    <message>
        <source>Documents Pdf (*.pdf)</source>
        <translation>PDF documents (*.pdf)</translation>
    </message>
    <message>
        <source>Fichiers Bitmap (*.bmp)</source>
        <translation>Bitmap files (*.bmp)</translation>
    </message>
    <message>
        <source>Documents liés</source>
        <translation>Linked documents</translation>
    </message>
    <message>
        <source>Attacher un document</source>
        <translation>Attach a document</translation>
    </message>
    <message>
        <source>Détacher un document</source>
        <translation>Detach a document</translation>
    </message>
    <message>
        <source>Renommer</source>
        <translation>Rename</translation>
    </message>
    <message>
        <source>Supprimer un document</source>
        <translation>Delete a document</translation>
    </message>
    <message>
        <source>Date d&apos;ajout</source>
        <translation>Date added</translation>
    </message>
    <message>
        <source>Nom du fichier</source>
        <translation>File name</translation>
    </message>
    <message>
        <source>Le fichier n&apos;existe pas. Voulez vous supprimer la référence: </source>
        <translation>The file does not exist. Do you want to delete the reference: </translation>
    </message>
    <message>
        <source>Voulez-vous supprimer le fichier &quot;%1&quot; ?</source>
        <translation>Do you want to delete the file &quot;%1&quot;?</translation>
    </message>
    <message>
        <source>Echec... </source>
        <translation>Failed... </translation>
    </message>
    <message>
        <source>Référence existante !</source>
        <translation>This reference already exists!</translation>
    </message>
</context>
<context>
    <name>TfmLogin</name>
    <message>
        <source>Utilisateur ou mot de passe incorrect !</source>
        <translation>Wrong user name or password!</translation>
    </message>
    <message>
        <source>Droits d&apos;accès</source>
        <translation>Access rights</translation>
    </message>
    <message>
        <source>Utilisateur</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Mot de passe</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>&amp;Ok</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>&amp;Annuler</source>
        <translation>&amp;Cancel</translation>
    </message>
</context>
<context>
    <name>TfmNameList</name>
    <message>
        <source>Nom</source>
        <translation>Last name</translation>
    </message>
</context>
<context>
    <name>TfmOptions</name>
    <message>
        <source>Options de configuration</source>
        <translation>Settings</translation>
    </message>
    <message>
        <source>Acquisition dynamique redressée</source>
        <translation>Straightened dynamic acquisition</translation>
    </message>
    <message>
        <source>Acquisition recentrée automatiquement</source>
        <translation>Automatically centred acquisition</translation>
    </message>
    <message>
        <source>Dynamique calibrée par pied</source>
        <translation>Dynamic calibrated per foot</translation>
    </message>
    <message>
        <source>Afficher le CPEI</source>
        <translation>Show the CPEI</translation>
    </message>
    <message>
        <source>Afficher le type de pied</source>
        <translation>Show the foot type</translation>
    </message>
    <message>
        <source>Image globale</source>
        <translation>Global image</translation>
    </message>
    <message>
        <source>Afficher les chiffres</source>
        <translation>Show the figures</translation>
    </message>
    <message>
        <source>Afficher les contours</source>
        <translation>Show the outlines</translation>
    </message>
    <message>
        <source>Avoir l&apos;aperçu d&apos;impression</source>
        <translation>Show the print preview</translation>
    </message>
    <message>
        <source>Afficher la date de l&apos;impression</source>
        <translation>Show the print date</translation>
    </message>
    <message>
        <source>Rapport automatique V2.0</source>
        <translation>Automatic report V2.0</translation>
    </message>
    <message>
        <source>Temps de moy. statique (s)</source>
        <translation>Static averaging time (s)</translation>
    </message>
    <message>
        <source>Acquisition avec beep sonore</source>
        <translation>Acquisition with a beep</translation>
    </message>
    <message>
        <source>Légende des couleurs</source>
        <translation>Colour legend</translation>
    </message>
    <message>
        <source>Thème sombre</source>
        <translation>Dark theme</translation>
    </message>
    <message>
        <source>Analyse 2 zones avec index de symétrie</source>
        <translation>2-zone analysis with symmetry index</translation>
    </message>
    <message>
        <source>Activer le couplage avec un logiciel externe</source>
        <translation>Enable the link with external software</translation>
    </message>
    <message>
        <source>Mode Expert</source>
        <translation>Expert mode</translation>
    </message>
    <message>
        <source>Résolution des images de pression</source>
        <translation>Pressure image resolution</translation>
    </message>
    <message>
        <source>Faible</source>
        <translation>Low</translation>
    </message>
    <message>
        <source>Moyenne</source>
        <translation>Mean</translation>
    </message>
    <message>
        <source>Elevée</source>
        <translation>High</translation>
    </message>
    <message>
        <source>Seuil de la carte des risques (%)</source>
        <translation>Risk map threshold (%)</translation>
    </message>
    <message>
        <source>Phase taligrade</source>
        <translation>Heel phase</translation>
    </message>
    <message>
        <source>Phase plantigrade</source>
        <translation>Midstance phase</translation>
    </message>
    <message>
        <source>Phase digitigrade</source>
        <translation>Propulsion phase</translation>
    </message>
    <message>
        <source>Pas de compression</source>
        <translation>No compression</translation>
    </message>
    <message>
        <source>Compression automatique</source>
        <translation>Automatic compression</translation>
    </message>
    <message>
        <source>Sélection de la compression</source>
        <translation>Choose the compression</translation>
    </message>
    <message>
        <source>Compression des vidéos</source>
        <translation>Video compression</translation>
    </message>
    <message>
        <source>Unité de pression</source>
        <translation>Pressure unit</translation>
    </message>
    <message>
        <source>Source scan</source>
        <translation>Scan source</translation>
    </message>
    <message>
        <source>Paramètres de capture</source>
        <translation>Capture settings</translation>
    </message>
    <message>
        <source>Générales</source>
        <translation>General</translation>
    </message>
    <message>
        <source>Répertoire de sauvegarde</source>
        <translation>Backup folder</translation>
    </message>
    <message>
        <source>Fréquence</source>
        <translation>Frequency</translation>
    </message>
    <message>
        <source>Filtrer les données par utilisateur</source>
        <translation>Filter the data by user</translation>
    </message>
    <message>
        <source>Examens</source>
        <translation>Examinations</translation>
    </message>
    <message>
        <source>Mesures</source>
        <translation>Measurements</translation>
    </message>
    <message>
        <source>Patients</source>
        <translation>Patients</translation>
    </message>
    <message>
        <source>Taille</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Base de données</source>
        <translation>Database</translation>
    </message>
    <message>
        <source>Le répertoire n&apos;existe pas.</source>
        <translation>The folder does not exist.</translation>
    </message>
    <message>
        <source>Écran</source>
        <translation>Screen</translation>
    </message>
    <message>
        <source>Impression</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Images</source>
        <translation>Images</translation>
    </message>
    <message>
        <source>Fond</source>
        <translation>Background</translation>
    </message>
    <message>
        <source>Textes</source>
        <translation>Texts</translation>
    </message>
    <message>
        <source>Axes</source>
        <translation>Axes</translation>
    </message>
    <message>
        <source>Contour</source>
        <translation>Outline</translation>
    </message>
    <message>
        <source>Ombre</source>
        <translation>Shadow</translation>
    </message>
    <message>
        <source>Position.</source>
        <translation>Position.</translation>
    </message>
    <message>
        <source>Courbes</source>
        <translation>Curves</translation>
    </message>
    <message>
        <source>Série %1</source>
        <translation>Series %1</translation>
    </message>
    <message>
        <source>Ellipses et centres de pression</source>
        <translation>Ellipses and centres of pressure</translation>
    </message>
    <message>
        <source>Outil %1</source>
        <translation>Tool %1</translation>
    </message>
    <message>
        <source>Zones</source>
        <translation>Zones</translation>
    </message>
    <message>
        <source>Zone %1</source>
        <translation>Zone %1</translation>
    </message>
    <message>
        <source>Échelle des pressions</source>
        <translation>Pressure scale</translation>
    </message>
    <message>
        <source>Ré&amp;initialiser</source>
        <translation>&amp;Reset</translation>
    </message>
    <message>
        <source>Initialisation des couleurs par défaut ?</source>
        <translation>Reset the colours to their defaults?</translation>
    </message>
    <message>
        <source>Couleurs</source>
        <translation>Colours</translation>
    </message>
    <message>
        <source>Aucune ligne</source>
        <translation>No line</translation>
    </message>
    <message>
        <source>Min / Max</source>
        <translation>Min / Max</translation>
    </message>
    <message>
        <source>Ecart type</source>
        <translation>Standard deviation</translation>
    </message>
    <message>
        <source>Sens Horizontal</source>
        <translation>Horizontal</translation>
    </message>
    <message>
        <source>Sens Vertical</source>
        <translation>Vertical</translation>
    </message>
    <message>
        <source>Abscisse des courbes</source>
        <translation>Curves x-axis</translation>
    </message>
    <message>
        <source>Temps</source>
        <translation>Time</translation>
    </message>
    <message>
        <source>Epaisseur des courbes</source>
        <translation>Curve thickness</translation>
    </message>
    <message>
        <source>Diminuer l&apos;épaisseur</source>
        <translation>Thinner</translation>
    </message>
    <message>
        <source>Augmenter l&apos;épaisseur</source>
        <translation>Thicker</translation>
    </message>
    <message>
        <source>Graphes</source>
        <translation>Charts</translation>
    </message>
    <message>
        <source>Le répertoire de sauvegarde n&apos;existe pas</source>
        <translation>The backup folder does not exist</translation>
    </message>
    <message>
        <source>&lt; 1 mo</source>
        <translation>&lt; 1 MB</translation>
    </message>
    <message>
        <source>%5.1f Mo</source>
        <translation>%5.1f MB</translation>
    </message>
    <message>
        <source>%5.1f Go</source>
        <translation>%5.1f GB</translation>
    </message>
    <message>
        <source>Echec... L&apos;outil de configuration Wifi n&apos;a pas pu être lancé (%1).</source>
        <translation>Failed... The Wi-Fi configuration tool could not be started (%1).</translation>
    </message>
    <message>
        <source>Plusieurs plateformes</source>
        <translation>Several platforms</translation>
    </message>
    <message>
        <source>Mise en veille</source>
        <translation>Sleep</translation>
    </message>
    <message>
        <source>Activer la veille après</source>
        <translation>Sleep after</translation>
    </message>
    <message>
        <source>minutes</source>
        <translation>minutes</translation>
    </message>
    <message>
        <source>Attention ! Désactiver la veille WiFi diminue fortement la durée de vie de votre batterie.</source>
        <translation>Warning! Turning off Wi-Fi sleep greatly shortens the life of your battery.</translation>
    </message>
    <message>
        <source>Serveur WiFi</source>
        <translation>Wi-Fi server</translation>
    </message>
    <message>
        <source>Valider</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Canal WiFi</source>
        <translation>Wi-Fi channel</translation>
    </message>
    <message>
        <source>Scan Com Tapis</source>
        <translation>Scan treadmill port</translation>
    </message>
    <message>
        <source>Rappel Entretien</source>
        <translation>Maintenance reminder</translation>
    </message>
    <message>
        <source>Dimanche</source>
        <translation>Sunday</translation>
    </message>
    <message>
        <source>Lundi</source>
        <translation>Monday</translation>
    </message>
    <message>
        <source>Mardi</source>
        <translation>Tuesday</translation>
    </message>
    <message>
        <source>Mercredi</source>
        <translation>Wednesday</translation>
    </message>
    <message>
        <source>Jeudi</source>
        <translation>Thursday</translation>
    </message>
    <message>
        <source>Vendredi</source>
        <translation>Friday</translation>
    </message>
    <message>
        <source>Samedi</source>
        <translation>Saturday</translation>
    </message>
    <message>
        <source>Plate forme posturo</source>
        <translation>Posture platform</translation>
    </message>
    <message>
        <source>Acquisitions accessibles avec calibrage peson modifié</source>
        <translation>Acquisitions available with a changed load cell calibration</translation>
    </message>
    <message>
        <source>Gauche</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Avant</source>
        <translation>Front</translation>
    </message>
    <message>
        <source>Droite</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Faire descendre le patient de la plate-forme et relancer l&apos;&apos;application pour accéder aux acquisitions !</source>
        <translation>Have the patient step off the platform and restart the program to reach the acquisitions!</translation>
    </message>
    <message>
        <source>&amp;Scan Com</source>
        <translation>&amp;Scan port</translation>
    </message>
    <message>
        <source>&amp;Test à vide</source>
        <translation>&amp;Empty test</translation>
    </message>
    <message>
        <source>&amp;Lecture Coeff.</source>
        <translation>&amp;Read coeff.</translation>
    </message>
    <message>
        <source>Communication</source>
        <translation>Communication</translation>
    </message>
    <message>
        <source>La plateforme ne répond pas. Enlever la batterie</source>
        <translation>The platform does not answer. Remove the battery</translation>
    </message>
    <message>
        <source>Opération réussie...</source>
        <translation>Operation successful...</translation>
    </message>
    <message>
        <source>Appliquer par défaut les normes 85 à 5 Hz</source>
        <translation>Apply the 85 standards at 5 Hz by default</translation>
    </message>
    <message>
        <source>Fréquence de coupure</source>
        <translation>Cut-off frequency</translation>
    </message>
    <message>
        <source>Axe InterMalléolaire en % du Pied</source>
        <translation>Intermalleolar axis in % of the foot</translation>
    </message>
    <message>
        <source>Centre des Forces en % du Pied</source>
        <translation>Centre of forces in % of the foot</translation>
    </message>
    <message>
        <source>CG en % de la Taille</source>
        <translation>CG in % of the height</translation>
    </message>
    <message>
        <source>Nom des stimulations</source>
        <translation>Stimulation names</translation>
    </message>
    <message>
        <source>Stimulation n°%1 :</source>
        <translation>Stimulation no. %1:</translation>
    </message>
    <message>
        <source>Modifier</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Posturologie</source>
        <translation>Posture</translation>
    </message>
    <message>
        <source>La plate-forme doit être contrôlée. Veuillez contacter le service après-vente.</source>
        <translation>The platform must be checked. Please contact after-sales service.</translation>
    </message>
    <message>
        <source>Le tapis doit être lubrifié toutes les semaines</source>
        <translation>The treadmill must be lubricated every week</translation>
    </message>
    <message>
        <source>Veuillez redémarrer la plate-forme afin que les modifications soient prises en compte.</source>
        <translation>Please restart the platform for the changes to take effect.</translation>
    </message>
    <message>
        <source>Echec... </source>
        <translation>Failed... </translation>
    </message>
    <message>
        <source>&apos;%1&apos; n&apos;est pas une valeur entière correcte</source>
        <translation>&apos;%1&apos; is not a valid whole number</translation>
    </message>
    <message>
        <source>Moyenne</source>
        <comment>résolution</comment>
        <translation>Medium</translation>
    </message>
    <message>
        <source>Les modifications ne seront prises en compte qu&apos;au prochain démarrage de l&apos;application.</source>
        <translation>The changes will take effect the next time the program starts.</translation>
    </message>
    <message>
        <source>Choisir le répertoire de sauvegarde</source>
        <translation>Choose the backup folder</translation>
    </message>
    <message>
        <source>Utilisateur</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Choisir l&apos;utilisateur</source>
        <translation>Choose the user</translation>
    </message>
    <message>
        <source>Délai de mise en veille (minutes)</source>
        <translation>Sleep delay (minutes)</translation>
    </message>
    <message>
        <source>Liaison de la plateforme</source>
        <translation>Platform link</translation>
    </message>
    <message>
        <source>Numéro du serveur WiFi</source>
        <translation>WiFi server number</translation>
    </message>
    <message>
        <source>Jour de l&apos;entretien</source>
        <translation>Maintenance day</translation>
    </message>
</context>
<context>
    <name>TfmPath</name>
    <message>
        <source>Pathologies</source>
        <translation>Pathologies</translation>
    </message>
</context>
<context>
    <name>TfmPatient</name>
    <message>
        <source>Nouveau</source>
        <translation>New</translation>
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
        <source>Modifier</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Valider</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Identité</source>
        <translation>Identity</translation>
    </message>
    <message>
        <source>Droit</source>
        <translation>Right</translation>
    </message>
    <message>
        <source>Gauche</source>
        <translation>Left</translation>
    </message>
    <message>
        <source>Courbe de poids</source>
        <translation>Weight curve</translation>
    </message>
    <message>
        <source>Courbe de taille</source>
        <translation>Height curve</translation>
    </message>
    <message>
        <source>Courbe de corpulence</source>
        <translation>BMI curve</translation>
    </message>
    <message>
        <source>Courbe de pointure</source>
        <translation>Shoe size curve</translation>
    </message>
    <message>
        <source>Poids (%1)</source>
        <translation>Weight (%1)</translation>
    </message>
    <message>
        <source>Taille (%1)</source>
        <translation>Height (%1)</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Last name</translation>
    </message>
    <message>
        <source>Prénom</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>Né(e) le</source>
        <translation>Born on</translation>
    </message>
    <message>
        <source>IMC</source>
        <translation>BMI</translation>
    </message>
    <message>
        <source>Pointure</source>
        <translation>Shoe size</translation>
    </message>
    <message>
        <source>Sexe</source>
        <translation>Sex</translation>
    </message>
    <message>
        <source>Pied dominant</source>
        <translation>Dominant foot</translation>
    </message>
    <message>
        <source>Profession</source>
        <translation>Occupation</translation>
    </message>
    <message>
        <source>Num. sécurité sociale</source>
        <translation>Social security no.</translation>
    </message>
    <message>
        <source>Lieu de nais.</source>
        <translation>Place of birth</translation>
    </message>
    <message>
        <source>Date de création</source>
        <translation>Created on</translation>
    </message>
    <message>
        <source>Utilisateur</source>
        <translation>User</translation>
    </message>
    <message>
        <source>Informations</source>
        <translation>Information</translation>
    </message>
    <message>
        <source>Téléphone</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>Coordonnées</source>
        <translation>Contact details</translation>
    </message>
    <message>
        <source>Adresse</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Code postal</source>
        <translation>Postcode</translation>
    </message>
    <message>
        <source>Ville</source>
        <translation>Town</translation>
    </message>
    <message>
        <source>Professionnel</source>
        <translation>Work</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>Mobile</translation>
    </message>
    <message>
        <source>Fixe</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Notes du patient</source>
        <translation>Patient notes</translation>
    </message>
    <message>
        <source>Copier dans le presse papier</source>
        <translation>Copy to the clipboard</translation>
    </message>
    <message>
        <source>ans</source>
        <translation>years</translation>
    </message>
    <message>
        <source>Ajout de la profession</source>
        <translation>Add the occupation</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-mail</translation>
    </message>
</context>
<context>
    <name>TfmPres</name>
    <message>
        <source>Correspondants</source>
        <translation>Referrers</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Last name</translation>
    </message>
    <message>
        <source>Prénom</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>Identification</source>
        <translation>Identification</translation>
    </message>
    <message>
        <source>Adresse</source>
        <translation>Address</translation>
    </message>
    <message>
        <source>Code postal</source>
        <translation>Postcode</translation>
    </message>
    <message>
        <source>Ville</source>
        <translation>Town</translation>
    </message>
    <message>
        <source>Téléphone</source>
        <translation>Phone</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Valider</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>Annuler</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>TfmProf</name>
    <message>
        <source>Professions</source>
        <translation>Occupations</translation>
    </message>
</context>
<context>
    <name>TfmPubli</name>
    <message>
        <source>Nom</source>
        <translation>Last name</translation>
    </message>
    <message>
        <source>Prénom</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>Date de nais.</source>
        <translation>Date of birth</translation>
    </message>
    <message>
        <source>Fixe</source>
        <translation>Home</translation>
    </message>
    <message>
        <source>Mobile</source>
        <translation>Mobile</translation>
    </message>
    <message>
        <source>E-mail</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Notes du patient</source>
        <translation>Patient notes</translation>
    </message>
    <message>
        <source>Date</source>
        <translation>Date</translation>
    </message>
    <message>
        <source>Titre</source>
        <translation>Title</translation>
    </message>
    <message>
        <source>Interrogatoire</source>
        <translation>Interview</translation>
    </message>
    <message>
        <source>Notes de l&apos;examen</source>
        <translation>Examination notes</translation>
    </message>
    <message>
        <source>Publipostage</source>
        <translation>Mail merge</translation>
    </message>
    <message>
        <source> Critères </source>
        <translation> Criteria </translation>
    </message>
    <message>
        <source>Tous les patients</source>
        <translation>All patients</translation>
    </message>
    <message>
        <source>Par pathologie</source>
        <translation>By pathology</translation>
    </message>
    <message>
        <source>Par correspondant</source>
        <translation>By referrer</translation>
    </message>
    <message>
        <source>Par date d&apos;examen :</source>
        <translation>By examination date:</translation>
    </message>
    <message>
        <source>du</source>
        <translation>from</translation>
    </message>
    <message>
        <source>au</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Pour facturation</source>
        <translation>For invoicing</translation>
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
        <source>Format RTF (*.rtf)</source>
        <translation>RTF format (*.rtf)</translation>
    </message>
    <message>
        <source>Fichier texte (*.txt)</source>
        <translation>Text file (*.txt)</translation>
    </message>
    <message>
        <source>Pathologie</source>
        <translation>Pathology</translation>
    </message>
    <message>
        <source>Correspondant</source>
        <translation>Referrer</translation>
    </message>
    <message>
        <source>Examens à partir du</source>
        <translation>Examinations from</translation>
    </message>
    <message>
        <source>Examens jusqu&apos;au</source>
        <translation>Examinations until</translation>
    </message>
</context>
<context>
    <name>TfmRefList</name>
    <message>
        <source>Nouveau</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Modifier</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Rechercher</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Voulez-vous vraiment supprimer %1 ?</source>
        <translation>Do you really want to delete %1?</translation>
    </message>
</context>
<context>
    <name>TfmSelectPat</name>
    <message>
        <source>Patient</source>
        <translation>Patient</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Last name</translation>
    </message>
    <message>
        <source>Prénom</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>Nom du patient à rechercher</source>
        <translation>Name of the patient to find</translation>
    </message>
    <message>
        <source>Nouveau patient</source>
        <translation>New patient</translation>
    </message>
    <message>
        <source>Né(e) le</source>
        <translation>Born on</translation>
    </message>
    <message>
        <source>Pointure</source>
        <translation>Shoe size</translation>
    </message>
    <message>
        <source>Taille</source>
        <translation>Height</translation>
    </message>
    <message>
        <source>Poids</source>
        <translation>Weight</translation>
    </message>
    <message>
        <source>Sexe</source>
        <translation>Sex</translation>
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
        <source>Date de naissance incorrecte : %1</source>
        <translation>Wrong date of birth: %1</translation>
    </message>
    <message>
        <source>Patients</source>
        <translation>Patients</translation>
    </message>
</context>
<context>
    <name>TfmStat</name>
    <message>
        <source>Nombre de patients</source>
        <translation>Number of patients</translation>
    </message>
    <message>
        <source>Nombre d&apos;examens</source>
        <translation>Number of examinations</translation>
    </message>
    <message>
        <source>Nombre de mesures</source>
        <translation>Number of measurements</translation>
    </message>
    <message>
        <source>Graphique</source>
        <translation>Chart</translation>
    </message>
    <message>
        <source>Liste</source>
        <translation>List</translation>
    </message>
    <message>
        <source>Pourcentages</source>
        <translation>Percentages</translation>
    </message>
    <message>
        <source>Libellés</source>
        <translation>Labels</translation>
    </message>
    <message>
        <source>Colorier</source>
        <translation>Colour</translation>
    </message>
    <message>
        <source>Total</source>
        <translation>All</translation>
    </message>
    <message>
        <source>Hommes</source>
        <translation>Men</translation>
    </message>
    <message>
        <source>Femmes</source>
        <translation>Women</translation>
    </message>
    <message>
        <source>Filtrer les patients</source>
        <translation>Filter the patients</translation>
    </message>
    <message>
        <source>Valider</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>du</source>
        <translation>from</translation>
    </message>
    <message>
        <source>au</source>
        <translation>to</translation>
    </message>
    <message>
        <source>Imprimer</source>
        <translation>Print</translation>
    </message>
    <message>
        <source>Item</source>
        <translation>Item</translation>
    </message>
    <message>
        <source>Cpt</source>
        <translation>Count</translation>
    </message>
    <message>
        <source>Pathologies</source>
        <translation>Pathologies</translation>
    </message>
    <message>
        <source>Pointures</source>
        <translation>Shoe sizes</translation>
    </message>
    <message>
        <source>Correspondants</source>
        <translation>Referrers</translation>
    </message>
    <message>
        <source>Professions</source>
        <translation>Occupations</translation>
    </message>
    <message>
        <source>Patients à partir du</source>
        <translation>Patients from</translation>
    </message>
    <message>
        <source>Patients jusqu&apos;au</source>
        <translation>Patients until</translation>
    </message>
</context>
<context>
    <name>TfmUser</name>
    <message>
        <source>Utilisateurs</source>
        <translation>Users</translation>
    </message>
    <message>
        <source>Nouveau</source>
        <translation>New</translation>
    </message>
    <message>
        <source>Modifier</source>
        <translation>Edit</translation>
    </message>
    <message>
        <source>Supprimer</source>
        <translation>Delete</translation>
    </message>
    <message>
        <source>Mot de passe</source>
        <translation>Password</translation>
    </message>
    <message>
        <source>Référence existante !</source>
        <translation>This reference already exists!</translation>
    </message>
    <message>
        <source>Suppression impossible de ADMIN !</source>
        <translation>ADMIN cannot be deleted!</translation>
    </message>
    <message>
        <source>Voulez-vous vraiment supprimer %1 ?</source>
        <translation>Do you really want to delete %1?</translation>
    </message>
    <message>
        <source>Cette référence est en cours d&apos;utilisation ... Suppression impossible !</source>
        <translation>This reference is in use ... It cannot be deleted!</translation>
    </message>
</context>
<context>
    <name>TfmVantriMain</name>
    <message>
        <source>Afficher ou masquer la colonne des pages</source>
        <translation>Show or hide the page column</translation>
    </message>
    <message>
        <source>&amp;Fichiers</source>
        <translation>&amp;Files</translation>
    </message>
    <message>
        <source>Correspondants</source>
        <translation>Referrers</translation>
    </message>
    <message>
        <source>Examen clinique</source>
        <translation>Clinical examination</translation>
    </message>
    <message>
        <source>Pathologies</source>
        <translation>Pathologies</translation>
    </message>
    <message>
        <source>Professions</source>
        <translation>Occupations</translation>
    </message>
    <message>
        <source>Quitter</source>
        <translation>Quit</translation>
    </message>
    <message>
        <source>&amp;Utilitaires</source>
        <translation>&amp;Tools</translation>
    </message>
    <message>
        <source>Exportation examens</source>
        <translation>Export examinations</translation>
    </message>
    <message>
        <source>Importation examens</source>
        <translation>Import examinations</translation>
    </message>
    <message>
        <source>Publipostage</source>
        <translation>Mail merge</translation>
    </message>
    <message>
        <source>Synchronisation mobile</source>
        <translation>Mobile synchronisation</translation>
    </message>
    <message>
        <source>&amp;Statistiques</source>
        <translation>&amp;Statistics</translation>
    </message>
    <message>
        <source>&amp;Graphiques</source>
        <translation>&amp;Charts</translation>
    </message>
    <message>
        <source>Pointures</source>
        <translation>Shoe sizes</translation>
    </message>
    <message>
        <source>&amp;Listes</source>
        <translation>&amp;Lists</translation>
    </message>
    <message>
        <source>Patients par correspondant</source>
        <translation>Patients by referrer</translation>
    </message>
    <message>
        <source>Patients par pathologie</source>
        <translation>Patients by pathology</translation>
    </message>
    <message>
        <source>Patients par profession</source>
        <translation>Patients by occupation</translation>
    </message>
    <message>
        <source>&amp;Configuration</source>
        <translation>&amp;Settings</translation>
    </message>
    <message>
        <source>Cabinet médical</source>
        <translation>Practice</translation>
    </message>
    <message>
        <source>Droits d&apos;accès</source>
        <translation>Access rights</translation>
    </message>
    <message>
        <source>Paramètres</source>
        <translation>Options</translation>
    </message>
    <message>
        <source>Plate-forme</source>
        <translation>Platform</translation>
    </message>
    <message>
        <source>Langue</source>
        <translation>Language</translation>
    </message>
    <message>
        <source>&amp;Aide</source>
        <translation>&amp;Help</translation>
    </message>
    <message>
        <source>Aide de la page</source>
        <translation>Help on this page</translation>
    </message>
    <message>
        <source>Légende Bessou</source>
        <translation>Bessou legend</translation>
    </message>
    <message>
        <source>Légende CPEI</source>
        <translation>CPEI legend</translation>
    </message>
    <message>
        <source>Légende M/M</source>
        <translation>M/M legend</translation>
    </message>
    <message>
        <source>Nouveautés</source>
        <translation>What&apos;s new</translation>
    </message>
    <message>
        <source>A propos</source>
        <translation>About</translation>
    </message>
    <message>
        <source>Traitement en cours ... Patientez</source>
        <translation>Processing ... Please wait</translation>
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
        <source>Acquisition</source>
        <translation>Acquisition</translation>
    </message>
    <message>
        <source>Analyse</source>
        <translation>Analysis</translation>
    </message>
    <message>
        <source>Comparaison</source>
        <translation>Comparison</translation>
    </message>
    <message>
        <source>Rapport</source>
        <translation>Report</translation>
    </message>
    <message>
        <source> Outils</source>
        <translation> Tools</translation>
    </message>
    <message>
        <source>Manuel</source>
        <translation>Manual</translation>
    </message>
    <message>
        <source>Page précédente</source>
        <translation>Previous page</translation>
    </message>
    <message>
        <source>Page suivante</source>
        <translation>Next page</translation>
    </message>
    <message>
        <source>Nouveau patient</source>
        <translation>New patient</translation>
    </message>
    <message>
        <source>Cacher les titres</source>
        <translation>Hide the captions</translation>
    </message>
    <message>
        <source>Afficher les titres</source>
        <translation>Show the captions</translation>
    </message>
    <message>
        <source>%1 : page non disponible</source>
        <translation>%1: page not available</translation>
    </message>
    <message>
        <source>La plateforme ne répond pas. Enlever la batterie</source>
        <translation>The platform does not answer. Remove the battery</translation>
    </message>
    <message>
        <source>Le fichier n&apos;existe pas.</source>
        <translation>The file does not exist.</translation>
    </message>
    <message>
        <source>Pharmacie</source>
        <translation>Pharmacy</translation>
    </message>
    <message>
        <source>Voulez-vous créer un nouveau patient ?</source>
        <translation>Do you want to create a new patient?</translation>
    </message>
    <message>
        <source>Voulez-vous quitter ?

Nous vous rappelons qu&apos;il faut sauvegarder régulièrement votre fichier patient sur un support externe</source>
        <translation>Do you want to quit?

Remember to back up your patient file regularly to an external medium</translation>
    </message>
    <message>
        <source>Sauvegarde en cours ... Patientez</source>
        <translation>Backup in progress ... Please wait</translation>
    </message>
    <message>
        <source>la base de données (%1)</source>
        <translation>the database (%1)</translation>
    </message>
    <message>
        <source>le dossier %1</source>
        <translation>the folder %1</translation>
    </message>
    <message>
        <source>Votre résolution est trop basse pour garantir le bon affichage des informations.</source>
        <translation>Your screen resolution is too low to show the information properly.</translation>
    </message>
    <message>
        <source>La sauvegarde dans le dossier %1 a échoué :
%2

%3Elle sera proposée de nouveau à la prochaine fermeture.</source>
        <translation>The backup to the folder %1 failed:
%2

%3It will be offered again at the next closing.</translation>
    </message>
</context>
</TS>
