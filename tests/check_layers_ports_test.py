#!/usr/bin/env python3
"""The program-sets-only-ports rule of scripts/check_layers.py on a small source tree: each
assignment of the table, in a file of program/, is reported or left alone as it says.

  check_layers_ports_test.py CHECKER
"""
import importlib.util, os, pathlib, sys, tempfile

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
    reported = {int(f.split(':')[1]) for f in faults if f.startswith('program/wiring.cpp:')}
    failures = 0
    for number, (line, expected) in enumerate(CASES, 3):
        if (number in reported) != expected:
            failures += 1
            print(f'{"missed" if expected else "reported wrongly"}: {line.strip()}')
    if len(faults) != len(reported):
        failures += 1
        print('faults outside the program file:', faults)
    for fault in faults:
        if 'analysis/video.h:' not in fault and 'exchange/exchangeexport.h:' not in fault:
            failures += 1
            print('fault without the declaration:', fault)
    print(f'{len(CASES) - failures} of {len(CASES)} cases as expected')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
