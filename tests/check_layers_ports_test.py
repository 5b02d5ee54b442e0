#!/usr/bin/env python3
"""The port rules of scripts/check_layers.py on a small source tree: the program sets only ports
(each assignment of CASES, in a file of program/, is reported or left alone as it says), and
only the program sets them (each assignment of PORT_CASES, in a file of app/, is reported or left
alone as it says, and none of them is reported in program/ or tests/).

  check_layers_ports_test.py CHECKER
"""
import importlib.util, os, pathlib, sys, tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from layers_cases import compared  # noqa: E402

HEADERS = {
    'analysis/video.h': '''#pragma once
struct TfmVideo {
    std::function<void()> PrintAttach; // the page's own wiring
    std::function<void(int)> RotateLeft, RotateRight;
    std::function<void(const QString& text, std::function<void(bool)> answer)> Prompt;
    const std::function<void()> afterOpen_;
    std::function<void(const QString&)> ShowMessage;
    void Run(const std::function<void()>& job, std::function<void()> then = {});
    std::map<int, std::function<void()>> handlers_;
    int Count = 0;
};
''',
    'analysis/ports.h': '''#pragma once
struct TAnalysisPorts {
    std::function<void()> PrintVideo;
    std::function<void(const QString&)> ShowMessage;
};
inline TAnalysisPorts AnalysisPorts;
''',
    'exchange/ports.h': '''#pragma once
struct TExportWaiting {
    std::function<void(int done, int total)> Progress;
};
''',
    'exchange/exchangeexport.h': '''#pragma once
struct TExchangeExport {
    std::function<void(int done, int total)> Progress;
};
''',
    'app/shell/ports.h': '''#pragma once
struct TShellHooks {
    std::function<void()> ShowOptions;
    std::function<bool()> EditInProgress;
    std::function<bool(int image, const QString& file)> Picture;
};
extern TShellHooks ShellHooks;
''',
    'app/records/ports.h': '''#pragma once
struct TLoadHooks {
    std::function<void()> Draw, DeleteMesure;
};
''',
    'app/records/loadmesure.h': '''#pragma once
struct TfmLoad {
    TLoadHooks Hooks;
    struct TRecordHooks {
        std::function<void()> DeletePatient;
    } RecordHooks;
    QImage Picture;
};
''',
    'app/shell/formwiring.h': '''#pragma once
struct TShellWiring {
    std::function<void()> ShowOptions; // the shell's own wiring
};
extern TShellWiring ShellWiring;
''',
}

# (line of program/wiring.cpp, reported)
CASES = [
    ('    page.PrintAttach = [] {};', True),
    ('    fmVideo->PrintAttach = nullptr;', True),
    ('    fmVideo -> RotateRight = [](int) {};', True),
    ('    fmLoad->Hooks.RotateLeft = [](int) {};', True),
    ('    page.Prompt = {};', True),
    ('    page.afterOpen_ = {};', True),
    ('    window.ShowMessage = [](const QString&) {};', True),
    ('    if (ok) page.PrintAttach = [] {}; // set once', True),
    ('    AnalysisPorts.PrintVideo = [] {};', False),
    ('    AnalysisPorts.ShowMessage = [](const QString&) {};', False),
    ('    w.Progress = [](int, int) {};', False),
    ('    if (page.PrintAttach == nullptr) return;', False),
    ('    // page.PrintAttach = nothing;', False),
    ('    page.handlers_ = {};', False),
    ('    page.Run = nullptr;', False),
    ('    page.Count = 3;', False),
    ('    const bool set = bool(page.PrintAttach);', False),
]

# (line of app/shell/wiring.cpp, reported)
PORT_CASES = [
    ('    ShellHooks.ShowOptions = [] {};', True),
    ('    ShellHooks.EditInProgress = [previous] { return previous && previous(); };', True),
    ('    ShellHooks.EditInProgress = nullptr;', True),
    ('    fmLoad->Hooks.DeleteMesure = [] {};', True),
    ('    load.Hooks.Draw = {};', True),
    ('    if (on) AnalysisPorts.PrintVideo = [] {}; // set once', True),
    ('    ShellHooks.Picture = [](int, const QString&) { return false; };', True),
    ('    fmLoad->RecordHooks.DeletePatient = [] {};', False),
    ('    ShellWiring.ShowOptions = [] {};', False),
    ('    fmLoad->Picture = QImage();', False),
    ('    w.Progress = [](int, int) {};', False),
    ('    if (ShellHooks.ShowOptions) ShellHooks.ShowOptions();', False),
    ('    const bool none = ShellHooks.EditInProgress == nullptr;', False),
    ('    // ShellHooks.ShowOptions = nothing;', False),
    ('    const char* text = "ShellHooks.ShowOptions = [] {}";', False),
    ('    ShellHooks = TShellHooks{};', False),
]


def port_rule_failures(checker, root):
    """The PORT_CASES in a file of app/, and the same lines in program/ and tests/."""
    lines = ['void Wire() {', '    TExportWaiting w;'] + [c[0] for c in PORT_CASES] + ['}']
    for path in ('app/shell/wiring.cpp', 'program/shellwiring.cpp', 'tests/app/wiring_test.cpp'):
        (root / path).parent.mkdir(parents=True, exist_ok=True)
        (root / path).write_text('\n'.join(lines) + '\n', encoding='utf-8')
    faults = checker.port_assignment_faults(root)
    failures = compared(PORT_CASES, faults, 'app/shell/wiring.cpp', ('/ports.h:',), 'in app/')
    print(f'{len(PORT_CASES) - failures} of {len(PORT_CASES)} port cases as expected')
    return failures


def main():
    spec = importlib.util.spec_from_file_location('check_layers', sys.argv[1])
    checker = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(checker)
    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for path, text in HEADERS.items():
            (root / path).parent.mkdir(parents=True, exist_ok=True)
            (root / path).write_text(text, encoding='utf-8')
        (root / 'program').mkdir()
        lines = ['void Wire() {', '    TExportWaiting w;'] + [c[0] for c in CASES] + ['}']
        (root / 'program' / 'wiring.cpp').write_text('\n'.join(lines) + '\n', encoding='utf-8')
        faults = checker.program_assignment_faults(root)
        port_failures = port_rule_failures(checker, root)
    failures = compared(CASES, faults, 'program/wiring.cpp', ('analysis/video.h:', 'exchange/exchangeexport.h:'),
                        'in program/')
    print(f'{len(CASES) - failures} of {len(CASES)} cases as expected')
    return 1 if failures or port_failures else 0


if __name__ == '__main__':
    sys.exit(main())
