<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>TArchiveDb</name>
    <message>
        <source>Exécution de « %1 » impossible : %2</source>
        <translation>Cannot execute &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Pas de colonne %1 dans le schéma</source>
        <translation>No column %1 in the schema</translation>
    </message>
    <message>
        <source>Pas de table d&apos;archive %1</source>
        <translation>No archive table %1</translation>
    </message>
    <message>
        <source>Début de transaction impossible dans la base de l&apos;archive</source>
        <translation>Cannot start a transaction on the archive database</translation>
    </message>
    <message>
        <source>Validation des tables de la base de l&apos;archive impossible</source>
        <translation>Cannot commit the archive database&apos;s tables</translation>
    </message>
    <message>
        <source>Ouverture de la base de l&apos;archive impossible : %1</source>
        <translation>Cannot open the archive database: %1</translation>
    </message>
    <message>
        <source>Début de transaction impossible : %1</source>
        <translation>Cannot start a transaction: %1</translation>
    </message>
    <message>
        <source>Lecture de la base de l&apos;archive impossible : %1</source>
        <translation>Cannot read the archive database: %1</translation>
    </message>
    <message>
        <source>Lecture des colonnes de %1 impossible</source>
        <translation>Cannot read the columns of %1</translation>
    </message>
</context>
<context>
    <name>TCadenoExport</name>
    <message>
        <source>Sauvegarde en cours ... Patientez</source>
        <translation>Saving ... Please wait</translation>
    </message>
    <message>
        <source>Echec... </source>
        <translation>Failed... </translation>
    </message>
    <message>
        <source>Syntax Error; File: </source>
        <translation>Syntax Error; File: </translation>
    </message>
    <message>
        <source>Aucun fichier de cette exportation n&apos;a été gardé.</source>
        <translation>No file of this export was kept.</translation>
    </message>
    <message>
        <source>Écriture de %1 impossible</source>
        <translation>Cannot write %1</translation>
    </message>
    <message>
        <source>Pas de dossier de travail pour le fichier des informations du patient</source>
        <translation>No scratch folder for the patient information file</translation>
    </message>
    <message>
        <source>Pas d&apos;image à écrire dans le fichier APD</source>
        <translation>No image to write into the APD file</translation>
    </message>
    <message>
        <source>Une fréquence de 0 image par seconde ne donne aucun temps entre les images</source>
        <translation>A frame rate of 0 gives no time between images</translation>
    </message>
    <message>
        <source>Réservation de %1 impossible</source>
        <translation>Cannot claim %1</translation>
    </message>
    <message>
        <source>%1 : image non écrite</source>
        <translation>%1: picture not written</translation>
    </message>
    <message>
        <source>Pas d&apos;image statique</source>
        <translation>No static image</translation>
    </message>
    <message>
        <source>Pas de mesure dynamique</source>
        <translation>No dynamic measurement</translation>
    </message>
    <message>
        <source>Pas de mesure de posture</source>
        <translation>No posture measurement</translation>
    </message>
    <message>
        <source>Pas d&apos;image maximale pour le fichier APD</source>
        <translation>No maximum image for the APD file</translation>
    </message>
    <message>
        <source>Le dossier d&apos;exportation n&apos;existe pas : %1</source>
        <translation>The export folder does not exist: %1</translation>
    </message>
    <message>
        <source>Le sous-dossier d&apos;exportation ne peut être créé dans %1</source>
        <translation>The export sub-folder cannot be made under %1</translation>
    </message>
    <message>
        <source>Le dossier de travail de l&apos;exportation ne peut être créé dans %1</source>
        <translation>The export work folder cannot be made in %1</translation>
    </message>
    <message>
        <source>Le dossier de liaison ne peut être créé</source>
        <translation>The link folder cannot be made</translation>
    </message>
    <message>
        <source>Suppression de %1 impossible</source>
        <translation>Cannot remove %1</translation>
    </message>
    <message>
        <source>Pas de mesure de course</source>
        <translation>No running measurement</translation>
    </message>
</context>
<context>
    <name>TCoupling</name>
    <message>
        <source>%1 trop long (%2 caractères au plus)</source>
        <translation>%1 too long (%2 characters at most)</translation>
    </message>
    <message>
        <source>nom manquant</source>
        <translation>name missing</translation>
    </message>
    <message>
        <source>date de naissance illisible</source>
        <translation>birth date unreadable</translation>
    </message>
    <message>
        <source>sexe invalide</source>
        <translation>invalid sex</translation>
    </message>
    <message>
        <source>poids invalide</source>
        <translation>invalid weight</translation>
    </message>
    <message>
        <source>taille invalide</source>
        <translation>invalid height</translation>
    </message>
    <message>
        <source>pointure invalide</source>
        <translation>invalid shoe size</translation>
    </message>
    <message>
        <source>%1 illisible : %2</source>
        <translation>%1 unreadable: %2</translation>
    </message>
    <message>
        <source>%1 trop grand (%2 octets)</source>
        <translation>%1 too large (%2 bytes)</translation>
    </message>
    <message>
        <source>%1 trop grand</source>
        <translation>%1 too large</translation>
    </message>
    <message>
        <source>EXCHANGE.TXT, enregistrement %1 (%2) ignoré : %3</source>
        <translation>EXCHANGE.TXT, record %1 (%2) ignored: %3</translation>
    </message>
    <message>
        <source>nombre illisible</source>
        <translation>unreadable number</translation>
    </message>
    <message>
        <source>COUPLAGE.INI : copie temporaire impossible</source>
        <translation>COUPLAGE.INI: temporary copy impossible</translation>
    </message>
    <message>
        <source>COUPLAGE.INI (%1) ignoré : %2</source>
        <translation>COUPLAGE.INI (%1) ignored: %2</translation>
    </message>
    <message>
        <source>Écriture de %1 impossible</source>
        <translation>Cannot write %1</translation>
    </message>
    <message>
        <source>%1 ne peut être supprimé</source>
        <translation>%1 cannot be removed</translation>
    </message>
</context>
<context>
    <name>TExchangeError</name>
    <message>
        <source>Patient introuvable.</source>
        <translation>Patient not found.</translation>
    </message>
    <message>
        <source>Aucun examen à exporter.</source>
        <translation>No examination to export.</translation>
    </message>
    <message>
        <source>Dossier temporaire impossible à créer.</source>
        <translation>The temporary folder cannot be created.</translation>
    </message>
    <message>
        <source>Transaction impossible sur la base d&apos;échange.</source>
        <translation>No transaction possible on the exchange database.</translation>
    </message>
    <message>
        <source>Ecriture de la base d&apos;échange impossible.</source>
        <translation>The exchange database cannot be written.</translation>
    </message>
    <message>
        <source>L&apos;archive ne contient aucun patient.</source>
        <translation>The archive holds no patient.</translation>
    </message>
    <message>
        <source>Fichier source introuvable ou qui n&apos;est pas un .KVD.</source>
        <translation>Source file not found or not a .KVD file.</translation>
    </message>
    <message>
        <source>L&apos;archive ne contient pas de base de données.</source>
        <translation>The archive holds no database.</translation>
    </message>
    <message>
        <source>L&apos;archive est endommagée : sa base de données ne peut pas être lue.</source>
        <translation>The archive is damaged: its database cannot be read.</translation>
    </message>
    <message>
        <source>Lecture des patients impossible.</source>
        <translation>The patients cannot be read.</translation>
    </message>
    <message>
        <source>Transfert trop volumineux : interrompu.</source>
        <translation>Transfer too large: stopped.</translation>
    </message>
    <message>
        <source>Marqueur de transfert illisible : transfert interrompu.</source>
        <translation>Unreadable transfer marker: transfer stopped.</translation>
    </message>
    <message>
        <source>Fichier de synchronisation illisible : découpage impossible.</source>
        <translation>Unreadable synchronisation file: it cannot be split.</translation>
    </message>
    <message>
        <source>Image de taille différente de la première : mesure refusée.</source>
        <translation>Frame of another size than the first: measurement refused.</translation>
    </message>
    <message>
        <source>Valeur de capteur illisible : mesure refusée.</source>
        <translation>Unreadable sensor value: measurement refused.</translation>
    </message>
    <message>
        <source>Photo de la capture illisible : mesure refusée.</source>
        <translation>Unreadable capture photo: measurement refused.</translation>
    </message>
    <message>
        <source>Type de mesure inconnu : mesure refusée.</source>
        <translation>Unknown measurement type: measurement refused.</translation>
    </message>
    <message>
        <source>Capture manquante : mesure refusée.</source>
        <translation>Missing capture: measurement refused.</translation>
    </message>
    <message>
        <source>Capture sans image : mesure refusée.</source>
        <translation>Capture without frames: measurement refused.</translation>
    </message>
    <message>
        <source>Capture statique de plusieurs images : mesure refusée.</source>
        <translation>Static capture of several frames: measurement refused.</translation>
    </message>
    <message>
        <source>Image plus grande que la plateforme : mesure refusée.</source>
        <translation>Frame larger than the platform: measurement refused.</translation>
    </message>
    <message>
        <source>Lecture des examens impossible.</source>
        <translation>The examinations cannot be read.</translation>
    </message>
    <message>
        <source>Lecture des mesures impossible.</source>
        <translation>The measurements cannot be read.</translation>
    </message>
    <message>
        <source>Écriture de %1 impossible.</source>
        <translation>%1 cannot be written.</translation>
    </message>
    <message>
        <source>Lecture de %1 impossible.</source>
        <translation>%1 cannot be read.</translation>
    </message>
    <message>
        <source>Le morceau %1 du transfert manque : rien n&apos;est importé.</source>
        <translation>Part %1 of the transfer is missing: nothing is imported.</translation>
    </message>
    <message>
        <source>Fichiers manquants :
</source>
        <translation>Missing files:
</translation>
    </message>
    <message>
        <source>La base de l&apos;archive n&apos;a pas de table </source>
        <translation>The archive&apos;s database has no table </translation>
    </message>
    <message>
        <source>L&apos;archive est refusée : sa base de données contient du code (%1).</source>
        <translation>The archive is refused: its database holds code (%1).</translation>
    </message>
    <message>
        <source>Le champ %1 de la table %2 de l&apos;archive est trop long : %3 caractères pour %4 au plus.</source>
        <translation>The field %1 of the table %2 of the archive is too long: %3 characters for at most %4.</translation>
    </message>
    <message>
        <source>Clé impossible à obtenir : </source>
        <translation>Cannot obtain a key: </translation>
    </message>
    <message>
        <source>La table %1 de l&apos;archive n&apos;a pas de colonne %2</source>
        <translation>The archive&apos;s table %1 has no column %2</translation>
    </message>
    <message>
        <source>Lecture de %1 impossible</source>
        <translation>Cannot read %1</translation>
    </message>
    <message>
        <source>Lecture de %1 impossible : %2</source>
        <translation>Cannot read %1: %2</translation>
    </message>
    <message>
        <source>Trop de lignes dans %1</source>
        <translation>Too many rows in %1</translation>
    </message>
    <message>
        <source>Écriture dans %1 impossible : %2</source>
        <translation>Cannot write into %1: %2</translation>
    </message>
    <message>
        <source>Lecture du fichier impossible.</source>
        <translation>Cannot read the file.</translation>
    </message>
    <message>
        <source>Le fichier &quot;%1&quot; ne peut pas être écrit dans %2 : l&apos;importation n&apos;a rien enregistré.</source>
        <translation>The file &quot;%1&quot; cannot be written to %2: the import stored nothing.</translation>
    </message>
</context>
<context>
    <name>TKvdArchive</name>
    <message>
        <source>Nom d&apos;entrée refusé : %1</source>
        <translation>Entry name refused: %1</translation>
    </message>
    <message>
        <source>Nom d&apos;entrée en double : %1</source>
        <translation>Duplicate entry name: %1</translation>
    </message>
    <message>
        <source>Fichier introuvable ou illisible : %1</source>
        <translation>File not found or unreadable: %1</translation>
    </message>
    <message>
        <source>Impossible de créer l&apos;archive %1 : %2</source>
        <translation>The archive %1 cannot be created: %2</translation>
    </message>
    <message>
        <source>Fichier illisible %1 : %2</source>
        <translation>Unreadable file %1: %2</translation>
    </message>
    <message>
        <source>Entrée %1 refusée : %2</source>
        <translation>Entry %1 refused: %2</translation>
    </message>
    <message>
        <source>Compression refusée : %1</source>
        <translation>Compression refused: %1</translation>
    </message>
    <message>
        <source>Ecriture de l&apos;archive impossible : %1</source>
        <translation>The archive cannot be written: %1</translation>
    </message>
    <message>
        <source>Archive illisible ou corrompue : %1</source>
        <translation>Unreadable or corrupt archive: %1</translation>
    </message>
    <message>
        <source>L&apos;archive est vide.</source>
        <translation>The archive is empty.</translation>
    </message>
    <message>
        <source>L&apos;archive contient trop d&apos;entrées (%1).</source>
        <translation>The archive holds too many entries (%1).</translation>
    </message>
    <message>
        <source>Entrée %1 illisible : %2</source>
        <translation>Entry %1 unreadable: %2</translation>
    </message>
    <message>
        <source>Contenu de l&apos;archive trop grand.</source>
        <translation>The archive&apos;s content is too large.</translation>
    </message>
    <message>
        <source>Nom d&apos;entrée refusé : &quot;%1&quot;</source>
        <translation>Refused entry name: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Nom d&apos;entrée en double : &quot;%1&quot;</source>
        <translation>Duplicate entry name: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Entrée chiffrée refusée : &quot;%1&quot;</source>
        <translation>Encrypted entry refused: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Compression non prise en charge : &quot;%1&quot;</source>
        <translation>Unsupported compression: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Entrée qui n&apos;est pas un fichier refusée : &quot;%1&quot;</source>
        <translation>Entry that is not a file refused: &quot;%1&quot;</translation>
    </message>
    <message>
        <source>Entrée trop grande : &quot;%1&quot; (%2 octets)</source>
        <translation>Entry too large: &quot;%1&quot; (%2 bytes)</translation>
    </message>
    <message>
        <source>Entrée &quot;%1&quot; illisible : %2</source>
        <translation>Entry &quot;%1&quot; unreadable: %2</translation>
    </message>
    <message>
        <source>Impossible d&apos;extraire &quot;%1&quot; : %2</source>
        <translation>Cannot extract &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Entrée &quot;%1&quot; corrompue : %2</source>
        <translation>Entry &quot;%1&quot; damaged: %2</translation>
    </message>
    <message>
        <source>Entrée &quot;%1&quot; plus longue que déclarée</source>
        <translation>Entry &quot;%1&quot; longer than declared</translation>
    </message>
    <message>
        <source>Ecriture impossible de &quot;%1&quot; : %2</source>
        <translation>Cannot write &quot;%1&quot;: %2</translation>
    </message>
    <message>
        <source>Entrée &quot;%1&quot; corrompue</source>
        <translation>Entry &quot;%1&quot; damaged</translation>
    </message>
    <message>
        <source>Entrée &quot;%1&quot; tronquée</source>
        <translation>Entry &quot;%1&quot; truncated</translation>
    </message>
    <message>
        <source>Ecriture impossible de &quot;%1&quot;</source>
        <translation>Cannot write &quot;%1&quot;</translation>
    </message>
    <message>
        <source>le disque est plein</source>
        <translation>the disk is full</translation>
    </message>
    <message>
        <source>ce n&apos;est pas une archive ZIP</source>
        <translation>it is not a ZIP archive</translation>
    </message>
    <message>
        <source>le fichier est tronqué ou endommagé</source>
        <translation>the file is truncated or damaged</translation>
    </message>
    <message>
        <source>le fichier ne peut pas être ouvert</source>
        <translation>the file cannot be opened</translation>
    </message>
    <message>
        <source>le fichier ne peut pas être lu</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <source>le fichier ne peut pas être écrit</source>
        <translation>the file cannot be written</translation>
    </message>
    <message>
        <source>la mémoire manque</source>
        <translation>out of memory</translation>
    </message>
    <message>
        <source>l&apos;archive utilise une méthode non prise en charge</source>
        <translation>the archive uses an unsupported method</translation>
    </message>
    <message>
        <source>erreur d&apos;archive %1</source>
        <translation>archive error %1</translation>
    </message>
    <message>
        <source>accès refusé</source>
        <translation>access denied</translation>
    </message>
    <message>
        <source>les ressources du système manquent</source>
        <translation>the system is out of resources</translation>
    </message>
</context>
<context>
    <name>TMobileImport</name>
    <message>
        <source>« %1 %2 » enregistré sous « %3 %4 »</source>
        <translation>“%1 %2” stored as “%3 %4”</translation>
    </message>
</context>
<context>
    <name>TOnlineService</name>
    <message>
        <source>Service en ligne injoignable : %1</source>
        <translation>Online service unreachable: %1</translation>
    </message>
    <message>
        <source>Erreur lors du rafraîchissement de l&apos;access token Zoho Creator (%1): %2</source>
        <translation>Error while refreshing the Zoho Creator access token (%1): %2</translation>
    </message>
    <message>
        <source>Erreur lors de l&apos;initialisation des tokens Zoho Creator (%1): %2</source>
        <translation>Error while initialising the Zoho Creator tokens (%1): %2</translation>
    </message>
    <message>
        <source>Erreur API Zoho Creator (GetRecords - %1): %2</source>
        <translation>Zoho Creator API error (GetRecords - %1): %2</translation>
    </message>
    <message>
        <source>Échec suppression : %1 - %2</source>
        <translation>Deletion failed: %1 - %2</translation>
    </message>
    <message>
        <source>Erreur API Zoho Creator (AddRecord - %1): %2</source>
        <translation>Zoho Creator API error (AddRecord - %1): %2</translation>
    </message>
    <message>
        <source>Erreur API Zoho Creator (AddRecordJson - %1): %2</source>
        <translation>Zoho Creator API error (AddRecordJson - %1): %2</translation>
    </message>
    <message>
        <source>réponse inattendue du service</source>
        <translation>unexpected reply from the service</translation>
    </message>
    <message>
        <source>Envoi au service en ligne annulé.</source>
        <translation>Sending to the online service cancelled.</translation>
    </message>
    <message>
        <source>Centre de données Zoho Creator non géré.</source>
        <translation>Zoho Creator data centre not supported.</translation>
    </message>
    <message>
        <source>Adresse du service en ligne invalide (https attendu).</source>
        <translation>Invalid online service address (https expected).</translation>
    </message>
    <message>
        <source>Service en ligne injoignable : délai dépassé</source>
        <translation>Online service unreachable: time limit exceeded</translation>
    </message>
    <message>
        <source>Réponse du service en ligne trop volumineuse.</source>
        <translation>Reply of the online service too large.</translation>
    </message>
    <message>
        <source>Le service en ligne renvoie vers une autre adresse : envoi refusé.</source>
        <translation>The online service redirects to another address: sending refused.</translation>
    </message>
    <message>
        <source>Réponse du service en ligne illisible.</source>
        <translation>Unreadable reply of the online service.</translation>
    </message>
</context>
<context>
    <name>TZohoExport</name>
    <message>
        <source>Opération réussie...</source>
        <translation>Operation successful...</translation>
    </message>
    <message>
        <source>Erreur %1 : %2</source>
        <translation>Error %1: %2</translation>
    </message>
    <message>
        <source>Sauvegarde en cours ... Patientez</source>
        <translation>Saving ... Please wait</translation>
    </message>
    <message>
        <source>Envoi Pharmacie : </source>
        <translation>Sending practice: </translation>
    </message>
    <message>
        <source>Erreur SendPharmacie: </source>
        <translation>SendPharmacie error: </translation>
    </message>
    <message>
        <source>Entrez les informations Pharmacie.</source>
        <translation>Enter the practice information.</translation>
    </message>
    <message>
        <source>Erreur SendData: </source>
        <translation>SendData error: </translation>
    </message>
    <message>
        <source>Base de données en ligne non configurée (fichier &quot;online.ini&quot;).</source>
        <translation>Online database not configured (file &quot;online.ini&quot;).</translation>
    </message>
    <message>
        <source>Téléphone invalide ou format non reconnu : %1</source>
        <translation>Invalid phone number or unknown format: %1</translation>
    </message>
    <message>
        <source>Enregistrement de l&apos;identifiant de la pharmacie impossible.</source>
        <translation>Cannot store the pharmacy identifier.</translation>
    </message>
    <message>
        <source>Enregistrement de l&apos;identifiant du patient impossible.</source>
        <translation>Cannot store the patient identifier.</translation>
    </message>
</context>
<context>
    <name>TfmExport</name>
    <message>
        <source>Assistant pour l&apos;exportation</source>
        <translation>Export wizard</translation>
    </message>
    <message>
        <source>&lt;b&gt;Choix du patient&lt;/b&gt;</source>
        <translation>&lt;b&gt;Choose the patient&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Recherche</source>
        <translation>Search</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Name</translation>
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
        <source>&amp;Suivant &gt;</source>
        <translation>&amp;Next &gt;</translation>
    </message>
    <message>
        <source>&lt;b&gt;Choix de l&apos;examen&lt;/b&gt;</source>
        <translation>&lt;b&gt;Choose the examination&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Sélectionner les examens à exporter :</source>
        <translation>Select the examinations to export:</translation>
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
        <source>&lt; &amp;Précédent</source>
        <translation>&lt; &amp;Back</translation>
    </message>
    <message>
        <source>&lt;b&gt;Choix de la destination&lt;/b&gt;</source>
        <translation>&lt;b&gt;Choose the destination&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Fichier de destination :</source>
        <translation>Destination file:</translation>
    </message>
    <message>
        <source>&amp;Exporter</source>
        <translation>&amp;Export</translation>
    </message>
    <message>
        <source>&amp;Annuler</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Enregistrer sous</source>
        <translation>Save as</translation>
    </message>
    <message>
        <source>Fichiers échange Vantri (*.KVD)</source>
        <translation>Vantri exchange files (*.KVD)</translation>
    </message>
    <message>
        <source>Exportation réussie dans le fichier  %1

%2 %3
%4 examen(s)
%5 mesure(s)</source>
        <translation>Export to the file  %1 successful

%2 %3
%4 examination(s)
%5 measurement(s)</translation>
    </message>
    <message>
        <source>Exportation annulée : aucun fichier n&apos;a été écrit.</source>
        <translation>Export cancelled: no file was written.</translation>
    </message>
    <message>
        <source>Echec à l&apos;exportation !
%1</source>
        <translation>Export failed!
%1</translation>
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
        <source>Choisir le fichier de destination</source>
        <translation>Choose the destination file</translation>
    </message>
</context>
<context>
    <name>TfmImport</name>
    <message>
        <source>Assistant pour l&apos;importation</source>
        <translation>Import wizard</translation>
    </message>
    <message>
        <source>&lt;b&gt;Choix de la source&lt;/b&gt;</source>
        <translation>&lt;b&gt;Choose the source&lt;/b&gt;</translation>
    </message>
    <message>
        <source>Fichier source :</source>
        <translation>Source file:</translation>
    </message>
    <message>
        <source>&amp;Importer</source>
        <translation>&amp;Import</translation>
    </message>
    <message>
        <source>&amp;Annuler</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Ouvrir</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>Fichiers échange Vantri (*.KVD)</source>
        <translation>Vantri exchange files (*.KVD)</translation>
    </message>
    <message>
        <source>Rien à importer !

%1 %2
Les examens de cette archive sont déjà présents (%3 examen(s)).</source>
        <translation>Nothing to import!

%1 %2
The examinations of this archive are already there (%3 examination(s)).</translation>
    </message>
    <message>
        <source>Importation réussie !

%1 %2
%3 examen(s)
%4 mesure(s)</source>
        <translation>Import successful!

%1 %2
%3 examination(s)
%4 measurement(s)</translation>
    </message>
    <message>
        <source>

%1 examen(s) déjà présent(s), non importé(s).</source>
        <translation>

%1 examination(s) already there, not imported.</translation>
    </message>
    <message>
        <source>

Un patient de même nom mais d&apos;une autre date de naissance existe : un nouveau patient a été créé.</source>
        <translation>

A patient of the same name but another date of birth exists: a new patient was created.</translation>
    </message>
    <message>
        <source>

Fichiers non importés :
</source>
        <translation>

Files not imported:
</translation>
    </message>
    <message>
        <source>Importation annulée : rien n&apos;a été enregistré.</source>
        <translation>Import cancelled: nothing was saved.</translation>
    </message>
    <message>
        <source>Echec à l&apos;importation !
%1</source>
        <translation>Import failed!
%1</translation>
    </message>
    <message>
        <source>Choisir le fichier source</source>
        <translation>Choose the source file</translation>
    </message>
</context>
<context>
    <name>TfmSynchro</name>
    <message>
        <source>Echec à l&apos;importation !</source>
        <translation>Import failed!</translation>
    </message>
    <message>
        <source>Nom</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Prénom</source>
        <translation>First name</translation>
    </message>
    <message>
        <source>Synchronisation mobile</source>
        <translation>Mobile synchronisation</translation>
    </message>
    <message>
        <source>Nom du réseau commun avec Sorvani</source>
        <translation>Name of the network shared with Sorvani</translation>
    </message>
    <message>
        <source>Nom du réseau :</source>
        <translation>Network name:</translation>
    </message>
    <message>
        <source>Adresse IP du PC :</source>
        <translation>PC IP address:</translation>
    </message>
    <message>
        <source>Flashez le QR Code afin de récupérer les données du mobile</source>
        <translation>Scan the QR code to fetch the mobile&apos;s data</translation>
    </message>
    <message>
        <source>Accepter</source>
        <translation>Accept</translation>
    </message>
    <message>
        <source>Recevoir les données de cet appareil</source>
        <translation>Receive the data of this device</translation>
    </message>
    <message>
        <source>Refuser</source>
        <translation>Refuse</translation>
    </message>
    <message>
        <source>Fermer la connexion de cet appareil</source>
        <translation>Close the connection of this device</translation>
    </message>
    <message>
        <source>Ouvrir</source>
        <translation>Open</translation>
    </message>
    <message>
        <source>&amp;Synchroniser</source>
        <translation>&amp;Synchronise</translation>
    </message>
    <message>
        <source>&amp;Annuler</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <source>Adresse IP du PC invalide : le mobile ne peut pas se connecter.</source>
        <translation>Invalid PC IP address: the mobile cannot connect.</translation>
    </message>
    <message>
        <source>Réception impossible sur %1 (port %2) : %3</source>
        <translation>Cannot receive on %1 (port %2): %3</translation>
    </message>
    <message>
        <source>En attente du mobile...</source>
        <translation>Waiting for the mobile...</translation>
    </message>
    <message>
        <source>Réception en cours (%1)...</source>
        <translation>Receiving (%1)...</translation>
    </message>
    <message>
        <source>Appareil %1 connecté : acceptez-le pour recevoir ses données.</source>
        <translation>Device %1 connected: accept it to receive its data.</translation>
    </message>
    <message>
        <source>Appareil %1 : accepter ses données ?</source>
        <translation>Device %1: accept its data?</translation>
    </message>
    <message>
        <source>L&apos;appareil %1 n&apos;envoyait rien : connexion fermée. En attente du mobile...</source>
        <translation>Device %1 sent nothing: connection closed. Waiting for the mobile...</translation>
    </message>
    <message>
        <source>Appareil %1 : données en attente de votre accord.</source>
        <translation>Device %1: data waiting for your approval.</translation>
    </message>
    <message>
        <source>Appareil %1 refusé. En attente du mobile...</source>
        <translation>Device %1 refused. Waiting for the mobile...</translation>
    </message>
    <message>
        <source>Traitement en cours ... Patientez</source>
        <translation>Processing ... Please wait</translation>
    </message>
    <message>
        <source>Opération réussie...</source>
        <translation>Operation successful...</translation>
    </message>
    <message>
        <source>MOBILE</source>
        <translation>MOBILE</translation>
    </message>
    <message>
        <source>ORDINATEUR</source>
        <translation>COMPUTER</translation>
    </message>
    <message>
        <source>L&apos;appareil %1 n&apos;a pas terminé son envoi en %2 s : connexion fermée. En attente du mobile...</source>
        <translation>Device %1 did not finish sending within %2 s: connection closed. Waiting for the phone...</translation>
    </message>
    <message numerus="yes">
        <source>Données reçues : %n patient(s).</source>
        <translation>
            <numerusform>Data received: %n patient.</numerusform>
            <numerusform>Data received: %n patients.</numerusform>
        </translation>
    </message>
    <message>
        <source>Rien d&apos;utilisable n&apos;a été reçu. En attente du mobile...</source>
        <translation>Nothing usable was received. Waiting for the phone...</translation>
    </message>
    <message>
        <source>Rien n&apos;a été reçu. En attente du mobile...</source>
        <translation>Nothing was received. Waiting for the phone...</translation>
    </message>
    <message>
        <source>Noms enregistrés autrement (trop longs ou avec des caractères non imprimables) :</source>
        <translation>Names stored otherwise (too long or with unprintable characters):</translation>
    </message>
    <message>
        <source>Données du mobile</source>
        <translation>Mobile&apos;s data</translation>
    </message>
    <message>
        <source>Données de l&apos;ordinateur</source>
        <translation>Computer&apos;s data</translation>
    </message>
</context>
<context>
    <name>TfmXLExp</name>
    <message>
        <source>Exporter dans Excel</source>
        <translation>Export to Excel</translation>
    </message>
    <message>
        <source>Exporter</source>
        <translation>Export</translation>
    </message>
    <message>
        <source>les informations concernant le patient</source>
        <translation>the patient&apos;s information</translation>
    </message>
    <message>
        <source>les informations concernant l&apos;acquisition</source>
        <translation>the acquisition&apos;s information</translation>
    </message>
    <message>
        <source>les coordonnées des centres de pression</source>
        <translation>the centre of pressure coordinates</translation>
    </message>
    <message>
        <source>les calculs</source>
        <translation>the calculations</translation>
    </message>
    <message>
        <source>les données capteurs</source>
        <translation>the sensor data</translation>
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
        <source>Classeurs Excel (*.xlsx)</source>
        <translation>Excel workbooks (*.xlsx)</translation>
    </message>
    <message>
        <source>Ce classeur ne peut pas être complété : il n&apos;a pas été écrit par ce programme ou il est endommagé.
%1</source>
        <translation>This workbook cannot be added to: it was not written by this program or it is damaged.
%1</translation>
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
        <source>Le classeur %1 a été écrit mais aucun programme ne l&apos;ouvre.</source>
        <translation>The workbook %1 was written but no program opens it.</translation>
    </message>
    <message>
        <source>Calculs</source>
        <translation>Calculations</translation>
    </message>
</context>
</TS>
