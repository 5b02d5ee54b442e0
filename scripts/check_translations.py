#!/usr/bin/env python3
"""Checks the program's translation catalogues against its sources.

  check_translations.py BUILD_DIR LINGUIST_DIR LUPDATE [LUPDATE_OPTIONS...]

For every catalogue the build declares (BUILD_DIR/**/.lupdate/*_project.cmake), lupdate is run
on the library's sources into a copy of the catalogue, with the options the build uses. The
catalogue is current when the copy comes back unchanged (no text of the sources is missing from
it, none is left over), and complete when every entry has its translation. Prints what differs
and exits 1 when a catalogue is not both.
"""
import glob, json, os, shutil, subprocess, sys, tempfile
import xml.etree.ElementTree as ET

build, linguist_dir, lupdate, options = sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4:]
projects = sorted(glob.glob(os.path.join(build, '**', '.lupdate', '*_project.cmake'), recursive=True))
if not projects:
    sys.exit('no catalogue declared under ' + build)

def untranslated(path):
    missing = []
    for ctx in ET.parse(path).getroot().findall('context'):
        for m in ctx.findall('message'):
            t = m.find('translation')
            forms = t.findall('numerusform') if t is not None else []
            texts = [f.text for f in forms] if forms else [t.text if t is not None else None]
            if t is None or t.get('type') in ('unfinished', 'vanished', 'obsolete') or not all((x or '').strip() for x in texts):
                missing.append('%s: "%s"' % (ctx.findtext('name'), m.findtext('source')))
    return missing

failed = False
with tempfile.TemporaryDirectory() as tmp:
    for i, project in enumerate(projects):
        out_json = os.path.join(tmp, '%d.json' % i)
        subprocess.run(['cmake', '-DIN_FILE=' + project, '-DOUT_FILE=' + out_json, '-P',
                        os.path.join(linguist_dir, 'GenerateLUpdateProject.cmake')], check=True)
        data = json.load(open(out_json))
        copies = []
        for ts in data['translations']:
            copy = os.path.join(tmp, '%d_%s' % (i, os.path.basename(ts)))
            shutil.copyfile(ts, copy)
            copies.append((ts, copy))
        data['translations'] = [c for _, c in copies]
        json.dump(data, open(out_json, 'w'))
        subprocess.run([lupdate, '-project', out_json, '-silent'] + options, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for ts, copy in copies:
            name = os.path.relpath(ts, os.path.dirname(os.path.dirname(ts)))
            if open(ts, encoding='utf-8').read() != open(copy, encoding='utf-8').read():
                failed = True
                print('%s is not current: texts of the sources are missing from it or left over '
                      '(cmake --build <build> --target update_translations)' % name)
                added = untranslated(copy)
                for entry in added[:40]:
                    print('  untranslated: ' + entry)
            else:
                for entry in untranslated(ts):
                    failed = True
                    print('%s: no translation for %s' % (name, entry))
sys.exit(1 if failed else 0)
