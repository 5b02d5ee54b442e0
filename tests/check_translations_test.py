#!/usr/bin/env python3
"""The user-text check of scripts/check_translations.py on a small source tree: each line of
the table is reported or left alone as it says.

  check_translations_test.py CHECKER
"""
import os, subprocess, sys, tempfile

# (line of source, reported)
CASES = [
    ('    error = QStringLiteral("English text");', True),
    ('    *error = "Cannot read the file";', True),
    ('    why = QString("Cannot copy the video to ") + target;', True),
    ('    failure = "Cannot turn forced writes on: " + text;', True),
    ('    failures << QStringLiteral("picture not written");', True),
    ('    if (!ok) fail(QStringLiteral("No movies folder"));', True),
    ('    zip.Fail(QStringLiteral("it holds no sheet"));', True),
    ('    throw std::runtime_error("Invalid Acquisition type");', True),
    ('    throw TDatabaseError(("Cannot read " + table).toStdString());', True),
    ('    throw PayloadError(QString("%1: DATA is not valid").arg(what).toStdString());', True),
    ('    ShowMessage("Bonjour le monde");', True),
    ('    error = full ? DiskFullText(path) : QStringLiteral("Cannot write");', True),
    ('    error = tr("Texte traduit");', False),
    ('    why = QCoreApplication::translate("Ctx", "Texte traduit").arg(x);', False),
    ('    throw std::runtime_error(tr("Type d\'acquisition non valide").toStdString());', False),
    ('    throw TExchangeError(QT_TRANSLATE_NOOP("TExchangeError", "Lecture impossible."));', False),
    ('    error = QStringLiteral("English text"); // not a user text: trace only', False),
    ('    // not a user text: caught, the user reads another text', False),
    ('    throw std::runtime_error("The row is gone");', False),
    ('    error = QStringLiteral("%1: %2").arg(a, b);', False),
    ('    error = QString();', False),
    ('    errorCount = 3;', False),
    ('    // error = QStringLiteral("in a comment");', False),
    ('    qWarning("Cannot write %s", name);', False),
]


def main():
    checker = sys.argv[1]
    with tempfile.TemporaryDirectory() as root:
        os.makedirs(os.path.join(root, 'lib'))
        lines = [c[0] for c in CASES]
        # A statement cut after "throw X(" or "=": the text on the next line is the one thrown.
        lines += ['    throw VideoWriterError(', '        "The image cannot be drawn");',
                  '    error =', '        QStringLiteral("The scan was cancelled");']
        open(os.path.join(root, 'lib', 'source.cpp'), 'w', encoding='utf-8').write('\n'.join(lines) + '\n')
        run = subprocess.run([sys.executable, checker, '--user-texts', root], capture_output=True, text=True)
        reported = set()
        for out in run.stdout.splitlines():
            where = out.split('lib/source.cpp:', 1)
            if len(where) == 2:
                reported.add(int(where[1].split(':', 1)[0]))
        expected = {i for i, c in enumerate(CASES, 1) if c[1]} | {len(CASES) + 1, len(CASES) + 3}
        failed = False
        for number, line in enumerate(lines, 1):
            if (number in expected) != (number in reported):
                failed = True
                print('%s: %s' % ('not reported' if number in expected else 'reported', line.strip()))
        if (run.returncode != 0) != bool(expected):
            failed = True
            print('exit code %d' % run.returncode)
        sys.exit(1 if failed else 0)


main()
