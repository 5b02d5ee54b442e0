#!/usr/bin/env python3
"""The settings rule of scripts/check_layers.py on a small source tree: no global keeps a copy of a
setting (each line of CASES, in a file of acquisition/, is reported or left alone as it says, and
a fault names the global's declaration).

  check_layers_settings_test.py CHECKER
"""
import importlib.util, os, pathlib, sys, tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layers_cases import compared  # noqa: E402

HEADERS = {
    'model/preferences.h': '''#pragma once
namespace prefs {
extern TSetting<std::int32_t> SleepTime;
extern TSetting<std::array<QColor, 4>> Colours, Shades;
} // namespace prefs
''',
    'model/settings.h': '''#pragma once
extern TSetting<QString> PictureDir; // with a trailing '/'
''',
    'acquisition/configplate.h': '''#pragma once
extern bool interfaceWifi;
extern QString wifiSvrName; // the access point's name
extern int sleepTime;
extern std::array<std::uint8_t, 3> levels, marks;
extern const int firstLevel;
// extern int commented;
class TfmConfigPlate;
extern TfmConfigPlate* fmConfigPlate;
''',
}

# (line of acquisition/configplate.cpp, reported)
CASES = [
    ('    wifiSvrName = acqsettings::WifiSvrName.ReadValue(ini);', False),  # not an entry of HEADERS
    ('    sleepTime = prefs::SleepTime.ReadValue(ini);', True),
    ('    sleepTime = std::max(1, prefs::SleepTime.ReadValue(ini));', True),
    ('    sleepTime=prefs :: SleepTime . Get ( );', True),
    ('    sleepTime = prefs::SleepTime;', True),
    ('    wifiSvrName = PictureDir.Get() + "x";', True),
    ('    if (ok) ::sleepTime = prefs::SleepTime.Get(); // once', True),
    ('    marks = prefs::Shades.Get();', True),
    ('    wifiSvrName =', True),
    ('        PictureDir.ReadValue(ini);', False),  # the line of the assignment is reported
    ('    prefs::SleepTime = std::max(1, prefs::SleepTime.ReadValue(ini));', False),
    ('    sleepTime = 10;', False),
    ('    sleepTime = prefs::SleepTime + 1;', False),
    ('    const int sleepMinutes = prefs::SleepTime.Get();', False),
    ('    interfaceWifi = rgInterface->ItemIndex() == prefs::SleepTime.Get();', True),
    ('    interfaceWifi = rgInterface->ItemIndex() == 1;', False),
    ('    if (sleepTime == prefs::SleepTime.Get()) return;', False),
    ('    if (sleepTime <= prefs::SleepTime.Get()) return;', False),
    ('    plate.sleepTime = prefs::SleepTime.Get();', False),
    ('    plate->sleepTime = prefs::SleepTime.Get();', False),
    ('    firstLevel = prefs::SleepTime.Get();', False),  # a constant
    ('    commented = prefs::SleepTime.Get();', False),  # declared in a comment only
    ('    // sleepTime = prefs::SleepTime.Get();', False),
    ('    const char* text = "sleepTime = prefs::SleepTime.Get();";', False),
    ('    wifi_Set_IP_Address(prefs::SleepTime.Get());', False),
    ('    fmConfigPlate = nullptr;', False),
]


def main():
    spec = importlib.util.spec_from_file_location('check_layers', sys.argv[1])
    checker = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(checker)
    path = 'acquisition/configplate.cpp'
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for header, text in HEADERS.items():
            (root / header).parent.mkdir(parents=True, exist_ok=True)
            (root / header).write_text(text, encoding='utf-8')
        lines = ['void Read(const TIniFile& ini) {', '    // the cases, from line 3'] + [c[0] for c in CASES] + ['}']
        (root / path).write_text('\n'.join(lines) + '\n', encoding='utf-8')
        # The same lines in the tests are not checked.
        (root / 'tests').mkdir()
        (root / 'tests' / 'configplate_test.cpp').write_text('\n'.join(lines) + '\n', encoding='utf-8')
        faults = checker.settings_copy_faults(root)
    failures = compared(CASES, faults, path, ('acquisition/configplate.h:',), 'in ' + path)
    print(f'{len(CASES) - failures} of {len(CASES)} cases as expected')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
