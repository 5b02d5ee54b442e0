#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets into fuzz/corpus/<target>/.

Each seed is a small input of the form the target takes (see the target's source for its
leading choice bytes): well-formed examples of each reader's format and the hostile inputs
the readers must refuse cleanly. Seeds that fuzzing later finds (crashes, hangs, sanitizer
reports) are committed beside these, named after what they found.

Run again after changing a format; it only writes the files named here.
"""
import io
import json
import os
import struct
import zipfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def seed(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


# ---- images and recordings (model/sample.h, model/samplelist.h) ----

def image(x, y, cells=None, version=1, dim=80):
    cells = cells if cells is not None else bytes((i * 7) % 256 for i in range(x * y))
    return struct.pack("<BHHHH", version, x, y, dim, dim) + cells


def recording(frames, x, y, version=1):
    if not frames:
        return struct.pack("<BI", version, 0)
    out = struct.pack("<BI", version, len(frames)) + image(x, y, frames[0])
    for f in frames[1:]:
        out += f
    return out


def foot(x, y, shift=0):
    return bytes(min(255, max(0, 200 - 10 * abs(c - x // 2) - 8 * abs(r - y // 2 - shift)))
                 if abs(c - x // 2) < 4 and abs(r - y // 2 - shift) < 8 else 0
                 for r in range(y) for c in range(x))


seed("image_stream", "full_image", b"\x00" + image(4, 3) + bytes(12))
seed("image_stream", "header_cut", b"\x00" + image(4, 3)[:5])
seed("image_stream", "cells_cut", b"\x00" + image(16, 16)[:40])
seed("image_stream", "image_256_columns", b"\x00" + struct.pack("<BHHHH", 1, 256, 1, 80, 80) + bytes(256))
seed("image_stream", "recording", b"\x01" + recording([foot(12, 20, s) for s in range(3)], 12, 20))
seed("image_stream", "recording_empty", b"\x01" + recording([], 0, 0))
seed("image_stream", "recording_count_huge", b"\x01" + struct.pack("<BI", 1, 0xFFFFFFFF) + image(4, 4))
seed("image_stream", "recording_short", b"\x01" + recording([foot(8, 8)] * 4, 8, 8)[:-5])

# ---- the DATA payload (model/acquisition.h): type, plate, frequency, payload ----

TYPES = {"S": 0, "D": 1, "P": 2, "T": 3, "R": 4}


def payload_seed(kind, body, plate=15, freq=100, stored=False):
    return bytes([TYPES[kind] | (0x80 if stored else 0), plate]) + struct.pack("<H", freq) + body


seed("payload", "static", payload_seed("S", b"\x01" + image(12, 20, foot(12, 20))))
seed("payload", "static_empty", payload_seed("S", b""))
seed("payload", "dynamic", payload_seed("D", b"\x01" + recording([foot(12, 20, s) for s in range(4)], 12, 20)
                                        + recording([foot(12, 20, -s) for s in range(4)], 12, 20)))
seed("payload", "posture", payload_seed("P", b"\x01" + recording([foot(16, 16, s % 2) for s in range(6)], 16, 16)))
seed("payload", "track", payload_seed("T", b"\x01" + recording([foot(16, 32, s) for s in range(3)], 16, 32)))
seed("payload", "running", payload_seed("R", b"\x01" + recording([foot(16, 32, s) for s in range(3)], 16, 32)))
seed("payload", "frame_larger_than_plate", payload_seed("P", zlib.compress(b"\x01" + recording([bytes(255 * 255)],
                                                                                           255, 255)), stored=True))
seed("payload", "stored_bomb", payload_seed("P", zlib.compress(b"\x01" + struct.pack("<BI", 1, 100000)
                                                               + image(64, 64, bytes(64 * 64)) + bytes(4 << 20)),
                                            stored=True))
seed("payload", "stored_not_zlib", payload_seed("S", b"not zlib data", stored=True))

# ---- device frames (devices/boardprotocol.h): option, columns, rows, images, read size ----


def frame(tag, first_row, first_col, rows, cols, gauges=None):
    cells = bytes((tag + i) % 250 + 1 for i in range(rows * cols))
    out = bytes([15, tag, 15 if gauges else 7, first_row, first_col, rows, cols])
    if gauges:
        out += bytes([35, 1]) + b"".join(struct.pack(">H", g) for g in gauges)
    return out + cells + b"\xff"


def frames_seed(option, cols, rows, nbimg, chunk, stream):
    return bytes([option, cols - 20, rows - 20, nbimg - 1, chunk - 1]) + stream


seed("device_frames", "live_frames", frames_seed(0, 48, 48, 2, 64, frame(1, 10, 10, 6, 5) + frame(2, 12, 9, 6, 6)))
seed("device_frames", "gauge_frames", frames_seed(1, 48, 48, 2, 7, frame(3, 0, 0, 4, 4, [100, 200, 300])
                                                  + frame(4, 1, 1, 4, 4, [1, 2, 3])))
seed("device_frames", "measurement_end", frames_seed(0, 64, 64, 4, 200, frame(1, 0, 0, 8, 8) + frame(2, 50, 50, 8, 8)
                                                     + b"\xff\xff\xff"))
seed("device_frames", "rectangle_outside", frames_seed(0, 20, 20, 1, 16, frame(5, 18, 18, 10, 10)))
seed("device_frames", "cells_of_255", frames_seed(0, 32, 32, 2, 3, bytes([15, 6, 7, 0, 0, 2, 2]) + b"\xff" * 5
                                                  + frame(7, 1, 1, 2, 2)))
seed("device_frames", "replies", frames_seed(0, 48, 48, 1, 1, bytes([18, 0, 0, 0, 1, 0, 9, 0, 100, 255])))

# ---- annotation and scan shapes (analysis/annotations.h) ----


def ann_string(s):
    b = s.encode("utf-8")
    return struct.pack("<H", len(b)) + b


def shape(cls, rect=(1.0, 2.0, 5.0, 8.0), points=None, text=None):
    out = ann_string(cls) + struct.pack("<4f", *rect)
    if points is not None:
        out += struct.pack("<i", len(points)) + b"".join(struct.pack("<2f", *p) for p in points)
    if text is not None:
        out += ann_string(text)
    return out


seed("annotations", "empty", struct.pack("<Hi", 4, 0))
seed("annotations", "polyline_and_line", struct.pack("<Hi", 4, 2)
     + shape("TFormePolyligne", points=[(1, 1), (4, 6), (9, 2)])
     + shape("TFormeLigne", points=[(0, 0), (10, 10)], text="hallux valgus"))
seed("annotations", "rectangle", struct.pack("<Hi", 4, 1) + shape("TFormeRect"))
seed("annotations", "huge_coordinates", struct.pack("<Hi", 4, 1)
     + shape("TFormePolyligne", rect=(-3e38, -3e38, 3e38, 3e38), points=[(-3e38, 1e30), (3e38, -1e30)]))
seed("annotations", "point_count_huge", struct.pack("<Hi", 4, 1) + ann_string("TFormePolyligne")
     + struct.pack("<4f", 0, 0, 1, 1) + struct.pack("<i", 0x7FFFFFFF))
seed("annotations", "shape_count_huge", struct.pack("<Hi", 4, 0x7FFFFFFF))
seed("annotations", "unknown_class", struct.pack("<Hi", 4, 1) + shape("TFormeInconnue"))
seed("annotations", "version_2", struct.pack("<Hi", 2, 1) + bytes([6]) + b"TFormeRect".ljust(20, b"\0")[:20][:0]
     + b"TForme".ljust(20, b"\0") + struct.pack("<4f", 0, 0, 2, 2))

# ---- the PHASE blob (analysis/dynphases.h): click image, image count, frequency, blob ----


def phase_seed(values, click=12, count=80, freq=100):
    return struct.pack("<HHH", click, count, freq) + struct.pack("<%di" % len(values), *values)


seed("phase_blob", "both_feet", phase_seed([1, 20, 50, 80, 1, 25, 55, 90]))
seed("phase_blob", "left_only", phase_seed([1, 20, 0, 0]))
seed("phase_blob", "reset", phase_seed([-1, -1, -1, -1, 1, 30, 0, 0]))
seed("phase_blob", "over_2_24", phase_seed([1, (1 << 24) + 1, (1 << 24) + 2, (1 << 24) + 3, 0, 0, 0, 0]))
seed("phase_blob", "int32_extremes", phase_seed([1, -0x80000000, 0x7FFFFFFF, 0x7FFFFFFF, 0, 0, 0, 0]))
seed("phase_blob", "ends_inside_value", struct.pack("<HHH", 2, 3, 0) + bytes(18))
seed("phase_blob", "too_long", phase_seed([1] * 9))

# ---- ten-zone results (model/zonecalc.h): image count, file ----

seed("zone10_results", "results", b"\x03[Mesure]\nID=1234\n[ImageL0]\nnbCpt=1,2,3,4,5,6,7,8,9,10\n"
     b"pression=10,20,30,40,50,60,70,80,90,100\nimpulse=1,1,1,1,1,1,1,1,1,1\n[PiedL]\nXint=3\nYint=4\n"
     b"Xext=9\nYext=4\nXavt=6\nligneDeb=2\n")
seed("zone10_results", "huge_numbers", b"\x1f[mesure]\nid=x\n[imager0]\npression=99999999999,-5,1e300,,\n"
     b"[piedr]\nXint=2147483648\nligneDeb=-2147483649\n")
seed("zone10_results", "no_section", b"\x01key=value\n[\n=\n[]\n")

# ---- coupling files (exchange/coupling.h): 0 EXCHANGE.TXT, 1 COUPLAGE.INI ----

seed("coupling", "exchange_add", b"\x00A\nDUPONT\nJean\n12/03/1960\n1\n72,5\n178\n#\n"
     b"M\nMartin\nClaire\n1985-07-01\n2\n58\n165\n38\n1 rue des Lilas\nLyon\n69001\n0400000000\n0600000000\n"
     b"c@example.org\nnote\n0\nLyon\n#\n")
seed("coupling", "exchange_bad_numbers", b"\x00A\nX\nY\n01/01/2000\nnan\ninf\n1e308\n#\nA\nX\nY\n01/01/2000\n"
     b"99999999999\n-1\n65536\n#\nZ\n#\n")
seed("coupling", "exchange_cp1252", b"\x00A\nL\xc9GER\nH\xe9l\xe8ne\n01/02/1970\n2\n60\n170\n#\n")
seed("coupling", "couplage_ini", b"\x01[Patient]\r\nCleUnique=42\r\nNom=Durand\r\nPrenom=Luc\r\n"
     b"DateNaissance=19700101\r\nSexe=1\r\n[DossierMedical]\r\nPoids=80\r\nTaille=180\r\nPointure=43\r\n")
seed("coupling", "couplage_ini_out_of_range", b"\x01[Patient]\nNom=A\nDateNaissance=19700101\nSexe=1e300\n"
     b"[DossierMedical]\nTaille=70000\nPoids=-0\nPointure=nan\n")

# ---- INI files (model/inifile.h) ----

seed("ini_file", "ansi", b"[Main]\r\nLanguage=5\r\nExpert=1\r\n; comment\r\n[Plate]\r\nCarte=$1F\r\n"
     b"Matrice=0x30\r\nName=\"quoted\"\r\nNom=caf\xe9\r\n")
seed("ini_file", "utf8_bom", b"\xef\xbb\xbf[Options]\nTitre=\xc3\xa9t\xc3\xa9\nInt=-2147483648\nBig=99999999999\n")
seed("ini_file", "utf16_bom", b"\xff\xfe" + "[Synchro]\r\nPort=5002\r\nFloat=1e308\r\n".encode("utf-16-le"))
seed("ini_file", "odd_lines", b"[no close\n=value\nkey=\n[]\n[ Main ]\nKEY = a = b\n\r\r\n[MAIN]\nkey=second\n")

# ---- recipes (exchange/kxexport.h): image count, exportcfg.xml ----

seed("export_recipe", "recipe", b"\x10\x00<?xml version=\"1.0\"?><export><configuration>"
     b"<destination_path>/tmp/out</destination_path><file_struct>%NOM%_%PRENOM%</file_struct>"
     b"<notify application=\"Agenda\" msgid=\"1025\"/><delete>1</delete></configuration>"
     b"<image name=\"static\" enable=\"1\"><file_ext>jpg</file_ext><x_res>800</x_res><y_res>600</y_res>"
     b"<img_number>all</img_number></image><matrix name=\"dynamic\" enable=\"1\"><img_number>3</img_number>"
     b"</matrix></export>")
seed("export_recipe", "numbers_out_of_range", b"\xff\xff<export><image name=\"dynamic\" enable=\"1\">"
     b"<x_res>99999999999</x_res><y_res>-1</y_res><img_number>2147483647</img_number></image>"
     b"<configuration><notify application=\"..\" msgid=\"99999999999\"/><file_struct>../../etc</file_struct>"
     b"</configuration></export>")
seed("export_recipe", "not_xml", b"\x01\x00<export><image name=\"a\"")
seed("export_recipe", "entities", b"\x01\x00<!DOCTYPE x [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
     b"<export><image name=\"&b;\" enable=\"1\"/></export>")

# ---- what the phone sends (exchange/mobilesync.h): mode, bytes ----


def phone_frame(nx, ny, base):
    return [[(base + i * ny + j) % 256 for j in range(ny)] for i in range(nx)]


PATIENTS = [{
    "FirstName": "Jean", "LastName": "Dupont", "Birthday": "1960-03-12", "ShoeSize": "42", "Size": "178",
    "Weight": "72", "SoftVer": "2.1", "OS": "Android",
    "Measures": [
        {"Type": 0, "TypePlate": 15, "Date": "2026-01-02 10:11:12", "Freq": 100, "Duration": 1000,
         "CapturesDTO": [{"Frames": [phone_frame(4, 6, 10)], "Media": ""}]},
        {"Type": 1, "TypePlate": 15, "Date": "2026-01-02 10:12:00", "Freq": 100, "Duration": 1000,
         "CapturesDTO": [{"Frames": [phone_frame(4, 6, 0), phone_frame(4, 6, 1), phone_frame(4, 6, 2)]},
                         {"Frames": [phone_frame(4, 6, 3), phone_frame(4, 6, 4)]}]},
    ],
    "SyncOrNot": "1",
}]
text = json.dumps(PATIENTS, separators=(",", ":")).encode()
seed("phone_sync", "json_patients", b"\x01" + text)
seed("phone_sync", "json_centred", b"\x03" + text)
bad = json.loads(json.dumps(PATIENTS))
bad[0]["Measures"][0]["CapturesDTO"][0]["Frames"] = [[[1e300, -5, "x"], [2]]]
bad[0]["Measures"][1]["Type"] = 1e300
seed("phone_sync", "json_bad_values", b"\x01" + json.dumps(bad).encode())
seed("phone_sync", "transfer_whole", b"\x0e" + text)
half = len(text) // 2
seed("phone_sync", "transfer_chunks", b"\x10" + b"@init_002#" + text[:half] + b"@fini_001#" + text[half:]
     + b"@fini_002#")
seed("phone_sync", "transfer_bad_marker", b"\x02@init_0x2#" + text[:40])
seed("phone_sync", "transfer_chunk_out_of_order", b"\x20@init_002#[1]@fini_002#[2]@fini_001#")

# ---- online service replies (exchange/onlinedb.h) ----

seed("service_reply", "token", '{"access_token":"1000.abc","refresh_token":"1000.def","expires_in":3600,'
     '"token_type":"Bearer"}')
seed("service_reply", "expires_in_1e300", '{"access_token":"a","expires_in":1e300}')
seed("service_reply", "expires_in_negative_text", '{"access_token":"a","expires_in":"-1"}')
seed("service_reply", "record_added", '{"code":3000,"data":{"ID":"3887000000123456"},"message":"Data Added"}')
seed("service_reply", "error_code_long", '{"code":"' + "9" * 400 + '","message":"' + "m" * 600 + '"}')
seed("service_reply", "code_huge", '{"code":1e300,"data":{"ID":1e300}}')
seed("service_reply", "redirect_page", "<html><head><title>302 Found</title></head><body>"
     "<a href=\"https://attacker.example/collect\">moved</a></body></html>")

# ---- HTTP replies of the online service (exchange/onlinehttp.h): piece size - 1, choices, bytes ----

def http_seed(name, reply, piece=7, head=False, close=False):
    seed("http_reply", name, bytes([piece - 1, (1 if head else 0) | (2 if close else 0)]) + reply)

TOKEN = b'{"access_token":"1000.abc","expires_in":3600}'
http_seed("length", b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: %d\r\n\r\n%s"
          % (len(TOKEN), TOKEN))
http_seed("chunks", b"HTTP/1.1 201 Created\r\nTransfer-Encoding: chunked\r\n\r\n5;ext=1\r\n" + TOKEN[:5]
          + b"\r\n%x\r\n" % (len(TOKEN) - 5) + TOKEN[5:] + b"\r\n0\r\nX-Trailer: 1\r\n\r\n", piece=3)
http_seed("to_the_end", b"HTTP/1.0 200 OK\r\n\r\n" + TOKEN, piece=256, close=True)
http_seed("interim", b"HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\n{}")
http_seed("redirect", b"HTTP/1.1 302 Found\r\nLocation: /api/v2/other\r\nContent-Length: 5\r\n\r\nmoved")
http_seed("head_request", b"HTTP/1.1 200 OK\r\nContent-Length: 900\r\n\r\n", head=True)
http_seed("endless_chunk", b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n7fffffffffffffff\r\n"
          + b"x" * 5000, piece=200)
http_seed("many_chunks", b"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n"
          + b"400\r\n" + b"x" * 1024 + b"\r\n" * 1 + (b"400\r\n" + b"x" * 1024 + b"\r\n") * 5, piece=256)
http_seed("length_huge", b"HTTP/1.1 200 OK\r\nContent-Length: 99999999999999999999999\r\n\r\n")
http_seed("lengths_differ", b"HTTP/1.1 200 OK\r\nContent-Length: 2\r\nContent-Length: 3\r\n\r\n{}}")
http_seed("gzip", b"HTTP/1.1 200 OK\r\nTransfer-Encoding: gzip, chunked\r\nContent-Encoding: gzip\r\n\r\n"
          b"2\r\n\x1f\x8b\r\n0\r\n\r\n")
http_seed("long_header", b"HTTP/1.1 200 OK\r\nX-Pad: " + b"p" * 70000, piece=256)
http_seed("folded_field", b"HTTP/1.1 200 OK\r\nContent-Length:\r\n 2\r\n\r\n{}")
http_seed("cut_short", b"HTTP/1.1 200 OK\r\nContent-Length: 500\r\n\r\n" + TOKEN, close=True)
http_seed("not_http", b"SSH-2.0-OpenSSH_9.2\r\n\r\n", close=True)
http_seed("switching", b"HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\n")

# ---- record replies of the online service (exchange/onlinedb.h, exchange/onlineexport.h) ----

seed("service_record", "added", '{"code":3000,"data":{"ID":"3887000000123456"},"message":"Data Added"}')
seed("service_record", "refused", '{"code":3001,"message":"Invalid column value","error":["pat_nom"]}')
seed("service_record", "id_number", '{"code":3000,"data":{"ID":3887000000123456}}')
seed("service_record", "id_address", '{"code":3000,"data":{"ID":"x@evil.example/%s?#&ph=%25s"}}')
seed("service_record", "id_long_unicode", '{"code":3000,"data":{"ID":"' + r"\u00e9\ud83d\ude00/" * 300 + '"}}')
seed("service_record", "not_object", '["code",3000]')
seed("service_record", "html_page", "<html><body>502 Bad Gateway</body></html>")

# ---- the treadmill speed sensor (devices/speedsensor.h): mode and command, read size, bytes ----

def speed_seed(continuous, command, chunk, stream):
    return bytes([(1 if continuous else 0) | (command << 1), chunk - 1]) + stream


seed("speed_sensor", "counts", speed_seed(True, 0, 3, b"start_5\n\r12\r\n13\r\n0\r\n125\r\n"))
seed("speed_sensor", "counts_split", speed_seed(True, 0, 1, b"1\r\n22\r\n333\r\n4444"))
seed("speed_sensor", "counts_noise", speed_seed(True, 0, 16, b"-5\r\n99999999999999\r\n\xff\x00\x7f1\r\n2e9\r\n"))
seed("speed_sensor", "endless_line", speed_seed(True, 0, 255, b"7" * 9000))
seed("speed_sensor", "init_answer", speed_seed(False, 1, 8, b"pavo v2.3\r\n"))
seed("speed_sensor", "init_short", speed_seed(False, 1, 1, b"pavo"))
seed("speed_sensor", "read_answer", speed_seed(False, 2, 4, b"val 42\r\n"))
seed("speed_sensor", "read_garbage", speed_seed(False, 2, 4, b"val \x80\x81"))
seed("speed_sensor", "reset_answer", speed_seed(False, 3, 5, b"resetmrvx ok\r\n"))

# ---- lines of the local message endpoint (platform/registered_messages.h) ----

seed("endpoint_line", "messages", b"qz_start_acquisition 0 0\nqz_impact 0 -1250\nQZ_Stop_Acquisition 4294967295 2147483647\n"
     b"tw_patient 7 0\n")
seed("endpoint_line", "title_and_unknown", b"title Capture video\nnever_registered 1 2\nqz_impact\n")
seed("endpoint_line", "out_of_range", b"qz_impact 4294967296 0\nqz_impact -1 0\nqz_impact 0 -2147483649\n"
     b"qz_impact 99999999999999999999 0\nqz_impact +1 -0\nqz_impact 0x10 1e3\n")
seed("endpoint_line", "spaces_and_ends", b"  qz_impact  1 2\r\nqz_impact\t1\t2\n\n\nqz_impact 1 2 3\n")
seed("endpoint_line", "overlong", b"qz_impact " + b"9" * 400 + b" 1\n" + b"\xc3" * 300)

# ---- WLAN profile files (wificfg/wifiprofile.h): SSID length, SSID, file ----

def wlan_profile(ssid_hex, ssid_name, name=None, root="WLANProfile",
                 ns="http://www.microsoft.com/networking/WLAN/profile/v1"):
    name = ssid_name if name is None else name
    lines = ['<?xml version="1.0"?>', '<%s xmlns="%s">' % (root, ns), "<name>%s</name>" % name,
             "<SSIDConfig>", "<SSID>"]
    if ssid_hex is not None:
        lines.append("<hex>%s</hex>" % ssid_hex)
    lines += ["<name>%s</name>" % ssid_name, "</SSID>", "</SSIDConfig>", "<connectionType>ESS</connectionType>",
              "<connectionMode>manual</connectionMode>", "<MSM>", "<security>", "<authEncryption>",
              "<authentication>open</authentication>", "<encryption>none</encryption>", "<useOneX>false</useOneX>",
              "</authEncryption>", "</security>", "</MSM>",
              '<MacRandomization xmlns="http://www.microsoft.com/networking/WLAN/profile/v3">',
              "<enableRandomization>false</enableRandomization>", "</MacRandomization>", "</%s>" % root]
    return "\r\n".join(lines).encode("cp1252") + b"\r\n"


def wlan_seed(ssid, profile):
    ssid = ssid.encode("cp1252")
    return bytes([len(ssid)]) + ssid + profile


seed("wlan_profile", "profile", wlan_seed("VANTRI-0042", wlan_profile("56414E5452492D30303432", "VANTRI-0042")))
seed("wlan_profile", "profile_ansi", wlan_seed("Cabinet Pédicure", wlan_profile("436162696E6574205065646963757265",
                                                                              "Cabinet Pédicure")))
seed("wlan_profile", "name_only", wlan_seed("", wlan_profile(None, "Salle 2")))
seed("wlan_profile", "hex_odd", wlan_seed("a<b&c]]>", wlan_profile("ABC", "x")))
seed("wlan_profile", "ssid_too_long", wlan_seed("x" * 33, wlan_profile("41" * 40, "A" * 40)))
seed("wlan_profile", "other_root", wlan_seed("x", wlan_profile("41", "A", root="Profile")))
seed("wlan_profile", "entities", wlan_seed("x", b'<?xml version="1.0"?><!DOCTYPE a [<!ENTITY e "&#x41;&#x42;">]>'
                                                b'<WLANProfile xmlns="http://www.microsoft.com/networking/WLAN/profile/v1">'
                                                b"<name>&e;&e;</name><SSIDConfig><SSID><name>&e;</name></SSID>"
                                                b"</SSIDConfig></WLANProfile>"))
seed("wlan_profile", "nested_name", wlan_seed("x", b'<WLANProfile xmlns="http://www.microsoft.com/networking/WLAN/'
                                                   b'profile/v1"><name><b>n</b></name></WLANProfile>'))
seed("wlan_profile", "not_xml", wlan_seed("€ÿ", b"\x00\xff<<<"))

# ---- archives (exchange/kvdzip.h) ----


def zipped(entries, compression=zipfile.ZIP_DEFLATED):
    b = io.BytesIO()
    with zipfile.ZipFile(b, "w", compression) as z:
        for name, data in entries:
            z.writestr(name, data)
    return b.getvalue()


seed("archive", "archive", zipped([("DBExport.FDB", b"\x01" * 64), ("Scan12.jpg", b"\xff\xd8\xff\xd9")]))
seed("archive", "parent_path", zipped([("../evil.txt", b"x"), ("DBExport.FDB", b"y")]))
seed("archive", "folder_entry", zipped([("sub/", b""), ("sub/a.txt", b"a")]))
seed("archive", "same_name_other_case", zipped([("Photo.jpg", b"a"), ("PHOTO.JPG", b"b")]))
seed("archive", "hidden_and_control", zipped([(".hidden", b"a"), ("a\x01b", b"b")]))
seed("archive", "deflate_bomb", zipped([("DBExport.FDB", bytes(3 << 20))]))
seed("archive", "not_zip", b"PK\x03\x04 not really a zip")

# ---- existing workbooks (platform/spreadsheet.h) ----

CONTENT_TYPES = ('<?xml version="1.0" encoding="UTF-8"?><Types xmlns="http://schemas.openxmlformats.org/'
                 'package/2006/content-types"></Types>')
CUSTOM = ('<?xml version="1.0" encoding="UTF-8"?><Properties xmlns="http://schemas.openxmlformats.org/'
          'officeDocument/2006/custom-properties"><property fmtid="{D5CDD505-2E9C-101B-9397-08002B2CF9AE}" '
          'pid="2" name="VantriWorkbook"><vt:lpwstr xmlns:vt="http://schemas.openxmlformats.org/officeDocument/'
          '2006/docPropsVTypes">1</vt:lpwstr></property></Properties>')


def workbook(sheets, shared=None, marker=True):
    rels = "".join('<Relationship Id="rId%d" Type="worksheet" Target="worksheets/sheet%d.xml"/>' % (i + 1, i + 1)
                   for i in range(len(sheets)))
    book = "".join('<sheet name="Feuil%d" sheetId="%d" r:id="rId%d"/>' % (i + 1, i + 1, i + 1)
                   for i in range(len(sheets)))
    entries = [("[Content_Types].xml", CONTENT_TYPES),
               ("xl/_rels/workbook.xml.rels",
                '<Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">%s'
                '</Relationships>' % rels),
               ("xl/workbook.xml",
                '<workbook xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships">'
                '<sheets>%s</sheets></workbook>' % book)]
    if marker:
        entries.append(("docProps/custom.xml", CUSTOM))
    if shared is not None:
        entries.append(("xl/sharedStrings.xml", "<sst>%s</sst>" % "".join("<si><t>%s</t></si>" % s for s in shared)))
    for i, body in enumerate(sheets):
        entries.append(("xl/worksheets/sheet%d.xml" % (i + 1), "<worksheet>%s</worksheet>" % body))
    return zipped(entries)


seed("workbook", "own_workbook", workbook(['<cols><col min="1" max="2" width="12.7109375"/></cols><sheetData>'
                                           '<row r="1"><c r="A1" t="s"><v>0</v></c><c r="B1"><v>3.5</v></c></row>'
                                           '<row r="2"><c r="A2" t="inlineStr"><is><t>texte</t></is></c>'
                                           '<c r="B2" t="str"><f>A1</f><v>cache</v></c></row></sheetData>'],
                                          shared=["Pied gauche"]))
seed("workbook", "huge_row_numbers", workbook(['<sheetData><row r="1048576"><c r="XFD1048576"><v>1</v></c></row>'
                                               '<row r="2147483647"><c><v>2</v></c></row></sheetData>']))
seed("workbook", "many_rows", workbook(['<sheetData>%s</sheetData>' % ('<row><c><v>1</v></c></row>' * 2000)]))
seed("workbook", "shared_text_missing", workbook(['<sheetData><row><c t="s"><v>7</v></c></row></sheetData>'],
                                                 shared=[]))
seed("workbook", "wide_column_range", workbook(['<cols><col min="1" max="16384" width="1e308"/></cols>']))
seed("workbook", "sheet_outside", zipped([("docProps/custom.xml", CUSTOM),
                                          ("xl/_rels/workbook.xml.rels",
                                           '<Relationships><Relationship Id="a" Target="../../etc/passwd"/>'
                                           '</Relationships>'),
                                          ("xl/workbook.xml", '<workbook><sheets><sheet name="x" r:id="a" '
                                           'xmlns:r="r"/></sheets></workbook>')]))
seed("workbook", "other_program", workbook(['<sheetData/>'], marker=False))
