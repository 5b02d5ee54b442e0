"""The comparison the layers check's tests share: what a rule found against a table of cases."""


def compared(cases, faults, path, declarations, where):
    """Failures of the faults found against the cases written from line 3 of `path`: a case
    reported or missed against its expectation, a fault in another file or twice on a line, a
    fault that does not name the declaration (one of `declarations`)."""
    reported = {int(f.split(':')[1]) for f in faults if f.startswith(path + ':')}
    failures = 0
    for number, (line, expected) in enumerate(cases, 3):
        if (number in reported) != expected:
            failures += 1
            print(f'{"missed" if expected else "reported wrongly"} {where}: {line.strip()}')
    if len(faults) != len(reported):
        failures += 1
        print(f'faults outside {path} or twice on a line:', faults)
    for fault in faults:
        if not any(d in fault for d in declarations):
            failures += 1
            print('fault without the declaration:', fault)
    return failures
