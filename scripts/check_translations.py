#!/usr/bin/env python3
"""Checks the program's translation catalogues against its sources.

  check_translations.py BUILD_DIR LINGUIST_DIR LUPDATE [LUPDATE_OPTIONS...]
  check_translations.py --user-texts SOURCE_DIR

Texts that reach the user without the catalogues are looked for first, in the program's
sources (SOURCE_DIR, by default the folder above this script): a text given as it stands to a
function that shows it (ShowMessage, ReportError, ClinicalMessage, fail ...), a message
constant turned into a string without translate(), a text put as it stands into an error
out-parameter or field (why = ..., *error = ..., failure = ..., failures << ...) that the caller
shows, and a text thrown as it stands (the program's handlers show what()). A line that shows no
user text says so with "// not a user text" and a word why, at its end or on the line above.

For every catalogue the build declares (BUILD_DIR/**/.lupdate/*_project.cmake), lupdate is run
on the library's sources into a copy of the catalogue, with the options the build uses. The
catalogue is current when the copy comes back unchanged (no text of the sources is missing from
it, none is left over), and complete when every entry has its translation. Prints what differs
and exits 1 when a catalogue is not both.
"""
import glob, json, os, re, shutil, subprocess, sys, tempfile
import xml.etree.ElementTree as ET

# The functions that put their text before the user.
SINKS = r'(?:ShowMessage|ShowRecordMessage|ClinicalMessage|ShowError|ReportError|reportError|Message|[Ff]ail|Failed|LoopFailed)'
LITERAL = r'(?:QStringLiteral\(|QString\(|QLatin1String\(|QString::fromUtf8\(|QString::fromLatin1\(|std::string\()?\s*"([^"]*)"'
SHOWN_LITERAL = re.compile(r'(?<![\w:])' + SINKS + r'\s*\(\s*(?:[A-Za-z_][\w:>.\-]*\s*,\s*)?\(?\s*' + LITERAL)
SHOWN_CONSTANT = re.compile(r'(?<![\w:])' + SINKS + r'\s*\(.*QString::from(?:Utf8|Latin1)\(\s*(kMsg\w+)\s*\)')
# An error out-parameter or field the caller shows: why, error, *error, failure, error_,
# errorText, failures << ..., with a text as it stands (also after "cond ? ... :").
ERROR_NAME = r'(?:why|error|err|errors?_|errorText|errorDetail_?|failure|failures|Failures|mediaFailures|Warnings|warnings|refused|reason|LoopError|PhaseError)'
ASSIGNED_ERROR = re.compile(r'(?<![\w.>:])\*?\s*(?:\w+(?:\.|->))?' + ERROR_NAME + r'\s*(?:=|\+=|<<)\s*(?:[^;"]*\?[^;"]*:\s*)?\(?\s*' + LITERAL)
# A text thrown as it stands: what() goes to the message boxes of the program's handlers.
THROWN = re.compile(r'throw\s+[\w:]+\s*\(\s*\(*\s*' + LITERAL)
WORD = re.compile(r'[A-Za-zÀ-ÿ]{2,}')


def user_texts_outside_catalogues(root):
    found = []
    for folder in sorted(os.listdir(root)):
        if folder in ('tests', 'fuzz', 'bench', 'build') or folder.startswith('.') or not os.path.isdir(os.path.join(root, folder)):
            continue
        for path in sorted(glob.glob(os.path.join(root, folder, '**', '*.[ch]*'), recursive=True)):
            if not path.endswith(('.cpp', '.h')) or '/build' in path[len(root):]:
                continue
            lines = open(path, encoding='utf-8', errors='replace').read().split('\n')
            for number, line in enumerate(lines, 1):
                if 'not a user text' in line or line.lstrip().startswith('//'):
                    continue
                # The mark may also stand alone on the line above the statement.
                above = lines[number - 2].strip() if number > 1 else ''
                if above.startswith('//') and 'not a user text' in above:
                    continue
                # A statement cut after "throw X(", "= " or "<< " goes on on the next line.
                if re.search(r'(?:throw\s+[\w:]+\s*\(|[(=]|<<)\s*$', line) and number < len(lines) \
                        and 'not a user text' not in lines[number]:
                    line = line.rstrip() + ' ' + lines[number].strip()
                why = None
                for pattern, reason in ((SHOWN_LITERAL, 'shown as it stands'),
                                        (ASSIGNED_ERROR, 'error text given as it stands'),
                                        (THROWN, 'text thrown as it stands')):
                    m = pattern.search(line)
                    if m and WORD.search(m.group(1)):
                        why = reason
                        break
                if not why and SHOWN_CONSTANT.search(line):
                    why = 'message constant shown without translate()'
                if why:
                    found.append('%s:%d: %s: %s' % (os.path.relpath(path, root), number, why, line.strip()))
    return found


if len(sys.argv) >= 2 and sys.argv[1] == '--user-texts':
    root = sys.argv[2] if len(sys.argv) > 2 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    outside = user_texts_outside_catalogues(root)
    for entry in outside:
        print('not through the catalogues: ' + entry)
    sys.exit(1 if outside else 0)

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
for entry in user_texts_outside_catalogues(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))):
    failed = True
    print('not through the catalogues: ' + entry)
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
