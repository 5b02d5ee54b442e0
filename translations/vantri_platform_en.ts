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
</context>
</TS>
