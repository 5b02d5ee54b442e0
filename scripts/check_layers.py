#!/usr/bin/env python3
"""Checks that the subsystem libraries follow their order, in the sources and in the build.

Usage: check_layers.py <source folder> <links file>

The links file is written by CMake at configure time (tests/CMakeLists.txt): one line per
library target, "<target>: <its direct link libraries, separated by ';'>".

Every folder may include the headers of, and link, only the folders below it that the table
LAYERS names. An include or a link against it is listed with where it is, and the check fails.
app/ is two layers: its values without a window (app/db/ and app/core/, the layer "appcore",
which links no Qt Widgets) and its windows (the records' windows, the options dialog, the shared
dialogs, the main window: the layer "app"). The reports and the exports read the first only: an
include of a window header of app/ from reports/ or exchange/ fails the check, and so does a
library of the layers without windows (NO_WIDGET_LAYERS) that links Qt Widgets.

The screens receive the open measurement they draw at construction; only the program passes
the run's OpenMeasurement() in. A use of OpenMeasurement in the code of a screen folder
(SCREEN_FOLDERS) fails the check too, but for the files of OPEN_MEASUREMENT_ALLOWED: a call,
written "OpenMeasurement()", "::OpenMeasurement()" or with spaces before the parentheses, or the
function taken as a value ("&OpenMeasurement", "= OpenMeasurement;"). Comments and string
literals are not code; a member of that name ("x.OpenMeasurement()", "p->OpenMeasurement()",
"T::OpenMeasurement") and longer names ("TOpenMeasurement") are other names.

A subsystem's calls to the subsystems the program puts above or beside it are ports: members of
the one struct of its ports.h, which the program sets and lists. A class-static std::function
("static std::function<", "static inline std::function<") declared in a subsystem folder
(STATIC_HOOK_FOLDERS) outside a ports.h is such a call hidden from that list, and fails the
check with its file and line. And the program sets only ports: an assignment in program/ to a
std::function member ("x.Member = ...", "x->Member = ...", "x.Hooks.Member = ...") whose
declaration in the subsystem headers is not in a ports.h fails the check with the assignment's
file and line. A member's name declared both in a ports.h and elsewhere is a port's when the
assigned object is a global of a ports.h or a variable of a ports.h type in that file. And only
the program sets ports: an assignment outside program/ (the tests and benchmarks are not checked)
to a port, a std::function member of a ports.h struct assigned through a global of a ports.h or
a name a header declares of a ports.h type ("ShellHooks.PlateSleep = ...",
"fmLoad->Hooks.DeleteMesure = ..."), fails the check with its file and line.

A settings value lives in its entry (a TSetting declared "extern" in a header), never in a
mutable global beside it: an assignment, in the code of any folder of LAYERS, to a global that a
header of those folders declares "extern" (not const, not an entry) whose right side reads an
entry's value ("g = prefs::X.ReadValue(ini);", "g = X.Get();", or the entry alone,
"g = acqsettings::X;") fails the check with its file and line. A value the run computes from an
entry in a function call ("wifi_Set_IP_Address(acqsettings::WifiSvrIp.ReadValue(ini))"), a member
("LStyle.name = ...") and a local variable of another name are not such assignments.

The settings registry holds only what the settings files hold: a kind of TSettingFile other than
the four files ("TSettingFile::Run"), in the enumeration or used anywhere in the code of LAYERS,
and an entry whose meta has no section or no key ({"Name", TSettingFile::Main, nullptr, "Key", ...})
fail the check with their file and line. A value of the run with no file is a member of the run
object (model/runstate.h).
"""
import pathlib
import re
import sys

# What each folder may use, lowest first. The stand-ins (platform/) and the model come first,
# then the values a user sees (results/) and the chart layer that draws them; the devices and
# the application shell side by side; the screens, stacked as they build on one another; the
# reports and the exchange, which read values and never a screen; the comparison, whose pages
# are screens of their own on top of the reports; and the program, where the windows, the
# reports and the exports are wired together. The Wi-Fi tool stands alone. The application
# shell's values without a window ("appcore": app/db/, app/core/) lie under its windows ("app"):
# the reports and the exchange read those values and never a window.
LAYERS = {
    "platform": set(),
    "model": {"platform"},
    "results": {"model", "platform"},
    "charts": {"results", "model", "platform"},
    "devices": {"model", "platform"},
    "appcore": {"results", "model", "platform"},
    "app": {"appcore", "results", "model", "platform"},
    "acquisition": {"app", "appcore", "devices", "charts", "results", "model", "platform"},
    "analysis": {"acquisition", "app", "appcore", "devices", "charts", "results", "model", "platform"},
    "analyses": {"analysis", "acquisition", "app", "appcore", "devices", "charts", "results", "model", "platform"},
    "reports": {"appcore", "charts", "results", "model", "platform"},
    "exchange": {"appcore", "results", "model", "platform"},
    "compare": {"reports", "analyses", "analysis", "acquisition", "app", "appcore", "devices", "charts", "results",
                "model", "platform"},
    "wificfg": {"model", "platform"},
}
LAYERS["program"] = set(LAYERS) - {"wificfg"}

# Libraries whose name is not their folder's: the application shell's parts.
LIBRARY_FOLDER = {"db": "appcore", "core": "appcore", "dialogs": "app", "options": "app", "records": "app",
                  "shell": "app"}

# The main program's source sits with the shell but is the program's assembly; the shell's
# values without a window are a layer of their own.
FOLDER_OF_PATH = {"app/main": "program", "app/db": "appcore", "app/core": "appcore"}

# The layers whose libraries link no Qt Widgets: what they compute is read with no window.
NO_WIDGET_LAYERS = ("model", "results", "appcore")

# The folders of the screens, whose sources reach the open measurement only through the
# reference they were given (app/main/ is the program's), and the files of those folders that
# may still call the global: their path from the source folder, with the reason. None is left;
# an entry whose file is gone fails the check.
SCREEN_FOLDERS = ("analysis", "analyses", "acquisition", "compare", "app")
OPEN_MEASUREMENT_ALLOWED: dict[str, str] = {
    # "folder/file.cpp": "why it still reads OpenMeasurement()",
}

# The global's name anywhere in code, but as a member or another class's name: called or taken
# as a value, with or without the leading "::".
OPEN_MEASUREMENT_USE = re.compile(r"(?<![\w.])(?<!->)(?<!\w::)(?<!\w\s::)OpenMeasurement(?!\w)")

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([a-z0-9_]+/[^"]+)"', re.M)


def layer_of(relative: str) -> str:
    """The layer of a path from the source folder ("app/core/style.h": "appcore")."""
    for prefix, folder in FOLDER_OF_PATH.items():
        if relative.startswith(prefix + "/"):
            return folder
    return relative.split("/", 1)[0]


def folder_of(source: pathlib.Path, root: pathlib.Path) -> str:
    return layer_of(source.relative_to(root).as_posix())


def layer_sources(root: pathlib.Path, layer: str) -> list[pathlib.Path]:
    """The sources (.h, .cpp) of a layer: those of its folder and of the paths FOLDER_OF_PATH
    gives it, less those of its folder that the table gives another layer."""
    tops = [layer] + [prefix for prefix, folder in FOLDER_OF_PATH.items() if folder == layer]
    found = set()
    for top in tops:
        found.update(s for s in (root / top).rglob("*")
                     if s.suffix in (".h", ".cpp") and s.is_file() and folder_of(s, root) == layer)
    return sorted(found)


def include_faults(root: pathlib.Path) -> list[str]:
    faults = []
    for top in LAYERS:
        for source in sorted((root / top).rglob("*")):
            if source.suffix not in (".h", ".cpp") or not source.is_file():
                continue
            folder = folder_of(source, root)
            text = source.read_text(encoding="utf-8", errors="replace")
            for match in INCLUDE.finditer(text):
                used = layer_of(match.group(1))
                if used == folder or used not in LAYERS:
                    continue
                if used not in LAYERS[folder]:
                    line = text.count("\n", 0, match.start()) + 1
                    faults.append(f"{source.relative_to(root)}:{line}: {folder}/ includes {used}/ ({match.group(1)})")
    return faults


def code_of(text: str, strings: bool = False) -> str:
    """The text with its comments and the insides of its string and character literals blanked
    out (the literals kept as they are with `strings`), its lines kept where they are."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            out.append(" " * (end - i))
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i + 2)
            delimiter = text[i + 2 : open_paren] if open_paren >= 0 else ""
            end = text.find(")" + delimiter + '"', open_paren + 1) if open_paren >= 0 else -1
            end = n if end < 0 else end + len(delimiter) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        elif c == '"' or (c == "'" and not (i > 0 and text[i - 1].isalnum())):  # not 1'000
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            end = min(j + 1, n)
            out.append(text[i:end] if strings else re.sub(r"[^\n]", " ", text[i:end]))
            i = end
        else:
            out.append(c)
            i += 1
    return "".join(out)


def open_measurement_faults(root: pathlib.Path) -> list[str]:
    faults = []
    for top in SCREEN_FOLDERS:
        for source in sorted((root / top).rglob("*")):
            if source.suffix not in (".h", ".cpp") or not source.is_file():
                continue
            relative = source.relative_to(root).as_posix()
            if folder_of(source, root) != top or relative in OPEN_MEASUREMENT_ALLOWED:
                continue
            code = code_of(source.read_text(encoding="utf-8", errors="replace"))
            for number, line in enumerate(code.splitlines(), 1):
                if OPEN_MEASUREMENT_USE.search(line):
                    faults.append(f"{relative}:{number}: {top}/ uses OpenMeasurement() (take the screen's reference)")
    for relative in sorted(OPEN_MEASUREMENT_ALLOWED):
        if not (root / relative).is_file():
            faults.append(f"{relative}: allowed to call OpenMeasurement() but no such file")
    return faults


# The subsystem folders, where a call to another subsystem is a port of the folder's ports.h.
STATIC_HOOK_FOLDERS = ("acquisition", "analysis", "analyses", "app", "appcore", "compare", "devices", "exchange",
                       "reports", "results", "charts", "wificfg")

STATIC_HOOK = re.compile(r"\b(?:static\s+(?:inline\s+)?|inline\s+static\s+)std::function\s*<")


def static_hook_faults(root: pathlib.Path) -> list[str]:
    faults = []
    for top in STATIC_HOOK_FOLDERS:
        for source in layer_sources(root, top):
            if source.name == "ports.h":
                continue
            text = source.read_text(encoding="utf-8", errors="replace")
            for number, line in enumerate(text.splitlines(), 1):
                if STATIC_HOOK.search(code_of(line)):
                    faults.append(f"{source.relative_to(root).as_posix()}:{number}: {top}/ declares a static "
                                  "std::function (a call to another subsystem is a port of its ports.h; a seam "
                                  "of the desktop is platform/'s)")
    return faults


FUNCTION_TYPE = re.compile(r"std::function\s*<")
DECLARATOR = re.compile(r"\s*(\w+(?:\s*,\s*\w+)*)\s*(?:;|=|\{)")
# What may stand before "std::function<" on the line of a member's declaration.
MEMBER_PREFIX = re.compile(r"^\s*(?:(?:const|mutable)\s+)?$")


def function_members(text: str) -> list[tuple[str, int]]:
    """The names of the std::function members (or variables) a header declares, with their line:
    "std::function<...> Name;" or "std::function<...> A, B;" opening a line, not a parameter, a
    template argument, an alias or an extern, inline or static variable."""
    members = []
    for match in FUNCTION_TYPE.finditer(text):
        line_start = text.rfind("\n", 0, match.start()) + 1
        if not MEMBER_PREFIX.match(text[line_start:match.start()]):
            continue
        end, depth = match.end(), 1
        while end < len(text) and depth:
            if text[end] == "<":
                depth += 1
            elif text[end] == ">" and text[end - 1] != "-":
                depth -= 1
            end += 1
        declarator = DECLARATOR.match(text, end)
        if not declarator:
            continue
        line = text.count("\n", 0, match.start()) + 1
        members += [(name, line) for name in re.split(r"\s*,\s*", declarator.group(1))]
    return members


PORTS_GLOBAL = re.compile(r"^\s*(?:extern|inline)\s+(\w+)\s+(\w+)\s*;", re.M)
PORTS_TYPE = re.compile(r"^\s*struct\s+(\w+)\s*\{", re.M)
MEMBER_ASSIGNMENT = re.compile(r"([\w.>\-]*?)(?:\.|->)\s*(\w+)\s*=(?!=)")


def program_assignment_faults(root: pathlib.Path) -> list[str]:
    declared: dict[str, list[str]] = {}  # member name -> "file:line" of its declarations
    ports_globals, ports_types = set(), set()
    for top in STATIC_HOOK_FOLDERS:
        for header in [s for s in layer_sources(root, top) if s.suffix == ".h"]:
            text = header.read_text(encoding="utf-8", errors="replace")
            where = header.relative_to(root).as_posix()
            for name, line in function_members(text):
                declared.setdefault(name, []).append(f"{where}:{line}")
            if header.name == "ports.h":
                ports_globals |= {m.group(2) for m in PORTS_GLOBAL.finditer(text)}
                ports_types |= {m.group(1) for m in PORTS_TYPE.finditer(text)}
    faults = []
    for source in sorted((root / "program").rglob("*")):
        if source.suffix not in (".h", ".cpp") or not source.is_file():
            continue
        text = source.read_text(encoding="utf-8", errors="replace")
        relative = source.relative_to(root).as_posix()
        for number, line in enumerate(text.splitlines(), 1):
            for match in MEMBER_ASSIGNMENT.finditer(code_of(line)):
                places = declared.get(match.group(2), [])
                outside = [p for p in places if not p.split(":")[0].endswith("/ports.h")]
                if not outside:
                    continue
                if len(outside) < len(places):
                    # The name is a port's too: the assigned object tells which.
                    holder = re.split(r"\.|->", match.group(1))[0] if match.group(1) else ""
                    if holder in ports_globals or any(
                            re.search(rf"\b{t}\s*[&*]?\s+{re.escape(holder)}\b", text) for t in ports_types):
                        continue
                faults.append(f"{relative}:{number}: program/ sets {match.group(2)}, a std::function member declared "
                              f"outside a ports.h ({', '.join(outside)}): make it a port, or wire it in its "
                              "subsystem's registration")
    return faults


# Where code calls its ports and never sets them: the subsystems, model/ and platform/. The
# program sets them (program/), and so do the tests and the benchmarks that stand in for it.
PORT_CALLING_FOLDERS = STATIC_HOOK_FOLDERS + ("model", "platform")
HOLDER_DECLARATION = re.compile(r"^\s*(?:const\s+)?(\w+)\s+(\w+)\s*(?:;|=|\{)", re.M)


def port_assignment_faults(root: pathlib.Path) -> list[str]:
    """Assignments to a std::function member of a ports.h struct (x.Member = ..., x->Member = ...)
    outside program/: the subsystems call their ports, the program sets them. The object the
    member is assigned through tells a port from a namesake: a global of a ports.h
    (ShellHooks.ShowOptions), or a name that a header declares of a ports.h type (a window's
    `TLoadHooks Hooks;`, so fmLoad->Hooks.DeletePatient). A local value of a ports.h type that a
    subsystem builds as its answer to a factory port (the 3-D view's calls) is no port held."""
    members: dict[str, list[str]] = {}  # port member name -> "file:line" of its declarations
    holders, ports_types = set(), set()
    headers = [h for top in PORT_CALLING_FOLDERS for h in layer_sources(root, top) if h.suffix == ".h"]
    for header in headers:
        if header.name == "ports.h":
            text = header.read_text(encoding="utf-8", errors="replace")
            where = header.relative_to(root).as_posix()
            for name, line in function_members(text):
                members.setdefault(name, []).append(f"{where}:{line}")
            holders |= {m.group(2) for m in PORTS_GLOBAL.finditer(text)}
            ports_types |= {m.group(1) for m in PORTS_TYPE.finditer(text)}
    for header in headers:
        code = code_of(header.read_text(encoding="utf-8", errors="replace"))
        holders |= {m.group(2) for m in HOLDER_DECLARATION.finditer(code) if m.group(1) in ports_types}
    faults = []
    for top in PORT_CALLING_FOLDERS:
        for source in layer_sources(root, top):
            text = code_of(source.read_text(encoding="utf-8", errors="replace"))
            relative = source.relative_to(root).as_posix()
            for number, line in enumerate(text.splitlines(), 1):
                for match in MEMBER_ASSIGNMENT.finditer(line):
                    holder = re.split(r"\.|->", match.group(1))[-1].strip() if match.group(1) else ""
                    if match.group(2) not in members or holder not in holders:
                        continue
                    faults.append(f"{relative}:{number}: {top}/ sets the port {holder}.{match.group(2)} "
                                  f"({', '.join(members[match.group(2)])}): only program/ sets ports; what a "
                                  "subsystem answers itself is its own wiring, outside its ports.h")
    return faults


# The declarations of the headers: "extern <type> <name>[, <name>...];" at the start of a line.
EXTERN_DECLARATION = re.compile(r"^extern\s+([^;]*);", re.M)


def declared_names(declaration: str) -> list[str]:
    """The names an extern declaration declares ("std::array<int, 3> a", "int a, b", "T* a[4]")."""
    while True:
        stripped = re.sub(r"<[^<>]*>", "", declaration)
        if stripped == declaration:
            break
        declaration = stripped
    names = []
    for part in declaration.split(","):
        match = re.search(r"(\w+)\s*(?:\[[^\]]*\])?\s*$", part)
        if match:
            names.append(match.group(1))
    return names


def settings_copy_faults(root: pathlib.Path) -> list[str]:
    entries: set[str] = set()
    globals_: dict[str, str] = {}
    for top in LAYERS:
        for header in sorted((root / top).rglob("*.h")):
            code = code_of(header.read_text(encoding="utf-8", errors="replace"))
            for match in EXTERN_DECLARATION.finditer(code):
                declaration = match.group(1).strip()
                if declaration.startswith('"') or declaration.startswith("const ") or re.match(r"\s*$", declaration):
                    continue
                names = declared_names(declaration)
                if declaration.startswith("TSetting<"):
                    entries.update(names)
                    continue
                line = code.count("\n", 0, match.start()) + 1
                for name in names:
                    globals_.setdefault(name, f"{header.relative_to(root).as_posix()}:{line}")
    if not entries or not globals_:
        return []
    entry = r"(?<![\w.>])(?:\w+\s*::\s*)?(" + "|".join(sorted(entries, key=len, reverse=True)) + r")(?!\w)"
    reads = re.compile(entry + r"\s*\.\s*(?:ReadValue|Get)\s*\(")
    alone = re.compile(r"^\s*" + entry + r"\s*$")
    assignment = re.compile(r"(?<![\w.>:])(?:::\s*)?(" + "|".join(sorted(globals_, key=len, reverse=True)) +
                            r")\s*=(?!=)([^;{}]*);")
    faults = []
    for top in LAYERS:
        for source in sorted((root / top).rglob("*")):
            if source.suffix not in (".h", ".cpp") or not source.is_file():
                continue
            code = code_of(source.read_text(encoding="utf-8", errors="replace"))
            relative = source.relative_to(root).as_posix()
            for match in assignment.finditer(code):
                value = match.group(2)
                read = reads.search(value) or alone.match(value)
                if not read:
                    continue
                line = code.count("\n", 0, match.start()) + 1
                faults.append(f"{relative}:{line}: the global {match.group(1)} ({globals_[match.group(1)]}) keeps a "
                              f"copy of the setting {read.group(1)}: read and write the entry itself")
    return faults


# The settings files an entry of the registry is kept in (TSettingFile of model/settingsregistry.h).
SETTINGS_FILES = {"Main": "vantrid10.ini", "Options": "options.ini", "WifiTool": "qzwificfg.ini",
                  "Online": "online.ini"}
SETTINGS_FILE_USE = re.compile(r"\bTSettingFile\s*::\s*(\w+)")
SETTINGS_FILE_ENUM = re.compile(r"\benum\s+class\s+TSettingFile\b[^{;]*\{([^}]*)\}")
# An entry's meta: its name, its file, its section and its key ({"Name", TSettingFile::X, "Section", "Key", ...).
ENTRY_META = re.compile(r'\{\s*"[^"\n]*"\s*,\s*TSettingFile\s*::\s*\w+\s*,\s*([^,{}]*?)\s*,\s*([^,{}]*?)\s*,')
NO_TEXT = re.compile(r'^(?:nullptr|NULL|0|""|QString\(\)|\{\})$')


def run_entry_faults(root: pathlib.Path) -> list[str]:
    """The registry holds only what the settings files hold: a value of the run with no file is a
    member of the run object (model/runstate.h), never an entry. A kind of TSettingFile other than
    the four files (TSettingFile::Run), in its declaration or in any code of LAYERS, and an entry
    whose meta gives no section or no key (nullptr, an empty text) fail the check, once a line."""
    faults: dict[tuple[str, int], str] = {}
    for top in LAYERS:
        for source in sorted((root / top).rglob("*")):
            if source.suffix not in (".h", ".cpp") or not source.is_file():
                continue
            text = source.read_text(encoding="utf-8", errors="replace")
            code, literals = code_of(text), code_of(text, strings=True)  # the same offsets
            relative = source.relative_to(root).as_posix()

            def fault(offset: int, what: str) -> None:
                line = code.count("\n", 0, offset) + 1
                faults.setdefault((relative, line), f"{relative}:{line}: {what}: the registry holds only what a "
                                  "settings file holds, a value of the run is a member of TRunState (model/runstate.h)")

            for match in SETTINGS_FILE_ENUM.finditer(code):
                for kind in re.findall(r"\b([A-Za-z_]\w*)\b", re.sub(r"=[^,]*", "", match.group(1))):
                    if kind not in SETTINGS_FILES:
                        fault(match.start(), f"TSettingFile declares {kind}, which is no settings file")
            for match in SETTINGS_FILE_USE.finditer(code):
                if match.group(1) not in SETTINGS_FILES:
                    fault(match.start(), f"TSettingFile::{match.group(1)} is no settings file")
            for match in ENTRY_META.finditer(literals):
                if NO_TEXT.match(match.group(1)) or NO_TEXT.match(match.group(2)):
                    fault(match.start(), f"an entry without a section or a key ({match.group(1)}, {match.group(2)})")
    return list(faults.values())


def link_faults(links_file: pathlib.Path) -> list[str]:
    faults = []
    seen = 0
    for line in links_file.read_text(encoding="utf-8").splitlines():
        if ":" not in line:
            continue
        target, _, libraries = line.partition(":")
        name = target.strip().removeprefix("vantri_")
        folder = LIBRARY_FOLDER.get(name, name)
        if folder not in LAYERS:
            continue
        seen += 1
        if folder in NO_WIDGET_LAYERS and "Qt6::Widgets" in libraries:
            faults.append(f"{target.strip()} links Qt Widgets ({folder}/ is read with no window)")
        for library in libraries.strip().split(";"):
            match = re.fullmatch(r"(?:\$<LINK_ONLY:)?vantri_([a-z0-9_]+)>?", library.strip())
            if not match:
                continue
            used = LIBRARY_FOLDER.get(match.group(1), match.group(1))
            if used != folder and used in LAYERS and used not in LAYERS[folder]:
                faults.append(f"{target.strip()} links vantri_{match.group(1)} ({folder}/ on {used}/)")
    if seen < len(LAYERS) - 1:
        faults.append(f"{links_file}: only {seen} library targets listed")
    return faults


def main() -> int:
    root = pathlib.Path(sys.argv[1]).resolve()
    faults = (include_faults(root) + link_faults(pathlib.Path(sys.argv[2])) + open_measurement_faults(root) +
              static_hook_faults(root) + program_assignment_faults(root) + port_assignment_faults(root) +
              settings_copy_faults(root) + run_entry_faults(root))
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} include(s), link(s), call(s), static hook(s), port assignment(s), settings "
              "copies or entries without a file against the order of the libraries")
        return 1
    print("every include and link follows the order of the libraries, no screen calls OpenMeasurement(), "
          "no subsystem holds a static std::function outside its ports, the program sets only ports, only the "
          "program sets them, no global keeps a copy of a setting, and every entry of the settings registry is kept "
          "in a settings file")
    return 0


if __name__ == "__main__":
    sys.exit(main())
