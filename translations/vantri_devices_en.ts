<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>TPlate</name>
    <message>
        <source>Acquisition interrompue : la plate-forme a été déconnectée. Les images reçues ont été conservées.</source>
        <translation>Capture interrupted: the platform was disconnected. The images received were kept.</translation>
    </message>
    <message>
        <source>Acquisition interrompue : la plate-forme ne répond plus. Les images reçues ont été conservées.</source>
        <translation>Capture interrupted: the platform no longer answers. The images received were kept.</translation>
    </message>
</context>
</TS>
