<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="fr">
<context>
    <name>TComPort</name>
    <message>
        <source>TCOMPORT : ouverture impossible de %1<byte value="xd"/>%2</source>
        <translation>TCOMPORT : cannot open %1<byte value="xd"/>%2</translation>
    </message>
    <message>
        <source>La chaîne de fin ne peut pas être vide !</source>
        <translation>Terminator string cannot be empty!</translation>
    </message>
    <message>
        <source>Chaîne de fin non valide.<byte value="xd"/>format : #&lt;codeascii&gt;#&lt;codeascii&gt;#&lt;...&gt;<byte value="xd"/>exemple : #13#10</source>
        <translation>Illegal terminator string.<byte value="xd"/>format : #&lt;asciicode&gt;#&lt;asciicode&gt;#&lt;...&gt;<byte value="xd"/>example: #13#10</translation>
    </message>
    <message>
        <source>Parité non valide : %1</source>
        <translation>Invalid parity: %1</translation>
    </message>
    <message>
        <source>Bits d&apos;arrêt non valides : %1</source>
        <translation>Invalid stop bits: %1</translation>
    </message>
</context>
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
