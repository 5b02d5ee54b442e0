#!/usr/bin/env python3
"""The settings registry's rule of scripts/check_layers.py on a small source tree: an entry is kept
in a settings file (each line of CASES, in a file of model/, is reported or left alone as it says),
and the kinds of TSettingFile are the four files.

  check_layers_runentries_test.py CHECKER
"""
import importlib.util, os, pathlib, sys, tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layers_cases import compared  # noqa: E402

FILES = '''enum class TSettingFile {
    Main,     // "vantrid10.ini"
    Options,  // "options.ini"
    WifiTool, // "qzwificfg.ini"
    Online,   // "online.ini"
};
'''

# (line of model/globals.cpp, reported)
CASES = [
    ('TSetting<std::uint8_t> CurFilter{{"CurFilter", TSettingFile::Run, nullptr, nullptr, "threshold"}, 5};', True),
    ('TSetting<QString> ExePath{{"ExePath", TSettingFile::Main, nullptr, nullptr, "program folder"}, QString()};', True),
    ('TSetting<bool> Beep{{"prefs::Beep", TSettingFile::Options, "Options", "", "a beep"}, true};', True),
    ('TSetting<bool> Beep{{"prefs::Beep", TSettingFile::Options, "", "Beep", "a beep"}, true};', True),
    ('TSetting<bool> Beep{{"prefs::Beep", TSettingFile::Options, "Options", "Beep", "a beep"}, true, true};', False),
    ('TSetting<int> Sleep{{"prefs::SleepTime", TSettingFile :: Main, "wifi", "sleep_time", "delay"}, 10};', False),
    ('    {{"prefs::Colours", TSettingFile::Options, "Couleurs", "shLigne1", "colour"}, 0, 0},', False),
    ('    {{"prefs::Colours", TSettingFile::Session, "Couleurs", "shLigne1", "colour"}, 0, 0},', True),
    ('    {{"Code", TSettingFile::WifiTool, kSection, kKey, "a code"}, 0},', False),
    ('    {{"Code", TSettingFile::Online, NULL, "Code", "a code"}, 0},', True),
    ('    if (file == TSettingFile::Run) return;', True),
    ('    case TSettingFile::Online:', False),
    ('    SettingsRegistry().Read(TSettingFile::Main);', False),
    ('// TSettingFile::Run: the values of the run', False),
    ('    const char* text = "TSettingFile::Run";', False),
    ('    /* {"X", TSettingFile::Main, nullptr, nullptr, "x"} */', False),
    ('    RunState.CurFilter = 5;', False),
    ('TSetting<bool> Kept{{"Kept", TSettingFile::Main, "Main", "Kept", "not TSettingFile::Run"}, false};', False),
]


def tree(folder: pathlib.Path, files: str) -> None:
    (folder / 'model').mkdir()
    (folder / 'model' / 'settingsregistry.h').write_text('#pragma once\n' + files, encoding='utf-8')


def main():
    spec = importlib.util.spec_from_file_location('check_layers', sys.argv[1])
    checker = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(checker)
    path = 'model/globals.cpp'
    failures = 0
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        tree(root, FILES)
        lines = ['#include "model/globals.h"', '// the cases, from line 3'] + [c[0] for c in CASES]
        (root / path).write_text('\n'.join(lines) + '\n', encoding='utf-8')
        # The same lines in the tests are not checked.
        (root / 'tests').mkdir()
        (root / 'tests' / 'globals_test.cpp').write_text('\n'.join(lines) + '\n', encoding='utf-8')
        failures += compared(CASES, checker.run_entry_faults(root), path, ('model/runstate.h',), 'in ' + path)
    # A kind of file that is none, declared in the enumeration, is reported on its line.
    for files, reported in ((FILES, []), (FILES.replace('{\n', '{\n    Run, // a value of the run\n', 1), [2])):
        with tempfile.TemporaryDirectory() as folder:
            root = pathlib.Path(folder)
            tree(root, files)
            faults = checker.run_entry_faults(root)
        lines = [int(f.split(':')[1]) for f in faults if f.startswith('model/settingsregistry.h:')]
        if lines != reported or len(faults) != len(reported):
            failures += 1
            print(f'the enumeration {"with" if reported else "without"} Run gave:', faults)
    print(f'{len(CASES) + 2 - failures} of {len(CASES) + 2} cases as expected')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
