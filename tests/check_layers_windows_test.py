#!/usr/bin/env python3
"""The split of app/ in scripts/check_layers.py on a small source tree: the reports and the
exports read the shell's values without a window (app/db/, app/core/) and never a window of
app/. Each include of the table, planted in a file of each folder of FOLDERS, is reported or
left alone as the folder's column says; a tree without the reported ones passes. The links
rule likewise: a library of the reports on the shell's windows, or one of the shell's values
that links Qt Widgets, fails the check.

  check_layers_windows_test.py CHECKER
"""
import os, subprocess, sys, tempfile

FOLDERS = ('reports', 'exchange', 'app/core', 'analysis', 'app/records')

# (include, reported in reports/, exchange/, app/core/, analysis/, app/records/)
CASES = [
    ('#include "app/records/patient.h"', (True, True, True, False, False)),
    ('#include "app/records/loadmesure.h"', (True, True, True, False, False)),
    ('#include "app/options/options.h"', (True, True, True, False, False)),
    ('#include "app/dialogs/shareddialogs.h"', (True, True, True, False, False)),
    ('#include "app/shell/mainwindow.h"', (True, True, True, False, False)),
    ('#include "app/core/curveoptions.h"', (False, False, False, False, False)),
    ('#include "app/db/database.h"', (False, False, False, False, False)),
    ('#include "results/openmeasurement.h"', (False, False, False, False, False)),
]

# Every library listed as the build lists them, none on another.
LIBRARIES = ('platform', 'model', 'results', 'charts', 'devices', 'db', 'core', 'dialogs', 'options', 'records',
             'shell', 'acquisition', 'analysis', 'analyses', 'reports', 'exchange', 'compare', 'wificfg', 'program')

# (a library's link line, reported)
LINK_CASES = [
    ('vantri_reports: vantri_charts;vantri_core;vantri_results;Qt6::Widgets', False),
    ('vantri_reports: vantri_charts;vantri_app;vantri_results', True),
    ('vantri_exchange: vantri_records;vantri_model', True),
    ('vantri_core: vantri_db;vantri_results;Qt6::Sql;Qt6::Gui', False),
    ('vantri_core: vantri_db;Qt6::Widgets', True),
    ('vantri_core: vantri_options', True),
    ('vantri_records: vantri_core;vantri_dialogs;Qt6::Widgets', False),
]


def run(checker, root, links_lines):
    links = os.path.join(root, 'links.txt')
    with open(links, 'w', encoding='utf-8') as f:
        f.write(''.join(line + '\n' for line in links_lines))
    result = subprocess.run([sys.executable, checker, root, links], capture_output=True, text=True)
    return result.returncode, result.stdout.splitlines()


def write_tree(root, includes):
    for folder in FOLDERS:
        os.makedirs(os.path.join(root, folder), exist_ok=True)
        with open(os.path.join(root, folder, 'planted.cpp'), 'w', encoding='utf-8') as f:
            f.write('\n'.join(includes[folder]) + '\n')


def main():
    checker = sys.argv[1]
    empty_links = ['vantri_%s: ' % name for name in LIBRARIES]
    failed = False
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, {folder: [c[0] for c in CASES] for folder in FOLDERS})
        code, out = run(checker, root, empty_links)
        for column, folder in enumerate(FOLDERS):
            reported = {int(line.split(':')[1]) for line in out if line.startswith(folder + '/planted.cpp:')}
            for number, (include, expected) in enumerate(CASES, 1):
                if (number in reported) != expected[column]:
                    failed = True
                    print('%s in %s/: %s' % ('missed' if expected[column] else 'reported wrongly', folder, include))
        if code == 0:
            failed = True
            print('the planted includes did not fail the check')

    # The same tree with only what each folder may include passes.
    with tempfile.TemporaryDirectory() as root:
        write_tree(root, {folder: [c[0] for c in CASES if not c[1][column]] for column, folder in enumerate(FOLDERS)})
        code, out = run(checker, root, empty_links)
        if code != 0:
            failed = True
            print('the allowed includes failed the check:', out)

        for line, expected in LINK_CASES:
            name = line.split(':', 1)[0]
            links = [l for l in empty_links if not l.startswith(name + ':')] + [line]
            code, out = run(checker, root, links)
            reported = any(o.startswith(name + ' links') for o in out)
            if reported != expected or (code != 0) != expected:
                failed = True
                print('%s (exit code %d): %s' % ('missed' if expected else 'reported wrongly', code, line), out)
    sys.exit(1 if failed else 0)


main()
