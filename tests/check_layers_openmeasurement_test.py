#!/usr/bin/env python3
"""The open measurement rule of scripts/check_layers.py on a small source tree: each line of
the table, put in a screen folder, is reported or left alone as it says.

  check_layers_openmeasurement_test.py CHECKER
"""
import os, subprocess, sys, tempfile

# (line of source, reported)
CASES = [
    ('    const TAcquisition* acq = OpenMeasurement().Acq();', True),
    ('    TOpenMeasurement& m = ::OpenMeasurement();', True),
    ('    auto& m = OpenMeasurement ();', True),
    ('    auto& m = :: OpenMeasurement( );', True),
    ('    TOpenMeasurement& (*get)() = &OpenMeasurement;', True),
    ('    get = OpenMeasurement;', True),
    ('    Register(OpenMeasurement, screen);', True),
    ('    std::function<TOpenMeasurement&()> f = ::OpenMeasurement;', True),
    ('    Use(Measurement); // not OpenMeasurement()', False),
    ('    /* OpenMeasurement() is the program\'s */ Use(Measurement);', False),
    ('    trace(QStringLiteral("OpenMeasurement() left"));', False),
    ('    trace("the run\'s \\"OpenMeasurement()\\"");', False),
    ('    const char* why = R"(OpenMeasurement())";', False),
    ('    TOpenMeasurement& m = Measurement;', False),
    ('    host.OpenMeasurement();', False),
    ('    host->OpenMeasurement();', False),
    ('    TLoader::OpenMeasurement(file);', False),
    ('    StoreOpenMeasurement();', False),
    ('    OpenMeasurements.clear();', False),
    ('    const int big = 1\'000; Use(Measurement);', False),
]


def main():
    checker = sys.argv[1]
    with tempfile.TemporaryDirectory() as root:
        for folder in ('analysis', 'results'):
            os.makedirs(os.path.join(root, folder))
        lines = [c[0] for c in CASES]
        # A comment over several lines is no code either.
        lines += ['    /* the global', '       OpenMeasurement() is not used here */']
        source = '\n'.join(lines) + '\n'
        open(os.path.join(root, 'analysis', 'screen.cpp'), 'w', encoding='utf-8').write(source)
        # Outside the screen folders the global is the program's to use.
        open(os.path.join(root, 'results', 'values.cpp'), 'w', encoding='utf-8').write(source)
        # Every library listed, none linking another.
        links = os.path.join(root, 'links.txt')
        open(links, 'w', encoding='utf-8').write(
            ''.join('vantri_%s: \n' % name for name in ('platform', 'model', 'results', 'charts', 'devices', 'db',
                                                        'acquisition', 'analysis', 'analyses', 'reports',
                                                        'exchange', 'compare', 'wificfg', 'program')))
        run = subprocess.run([sys.executable, checker, root, links], capture_output=True, text=True)
        reported = set()
        failed = False
        for out in run.stdout.splitlines():
            where = out.split('analysis/screen.cpp:', 1)
            if len(where) == 2:
                reported.add(int(where[1].split(':', 1)[0]))
            elif 'OpenMeasurement' in out and 'against the order' not in out:
                failed = True
                print('reported outside the screen folders: ' + out)
        expected = {i for i, c in enumerate(CASES, 1) if c[1]}
        for number, line in enumerate(lines, 1):
            if (number in expected) != (number in reported):
                failed = True
                print('%s: %s' % ('not reported' if number in expected else 'reported', line.strip()))
        if (run.returncode != 0) != bool(expected):
            failed = True
            print('exit code %d' % run.returncode)
        sys.exit(1 if failed else 0)


main()
