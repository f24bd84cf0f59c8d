#!/usr/bin/env python3
"""Keeps bekit's internals out of sight of what is built on it, and the
program's parts to the includes their layers allow.

Usage: check-headers.py BUILD_DIR CXX PUBLIC_DIRS PRIVATE_DIRS
  (PUBLIC_DIRS and PRIVATE_DIRS separated by ':'; CTest passes them from
  the bekit and bekit_internals targets, see tests/CMakeLists.txt)

Fails (status 1, each fault on standard error) when
  1. a public header does not compile on its own with only the public
     include folders on the path (it reaches a private header, or leans on
     something it does not include); the test library's header counts as
     public;
  2. a source of the program, the bekit command, the benchmarks or the
     examples is compiled (build/compile_commands.json) with a private
     folder on its include path;
  3. a file of those folders includes a private header by a path;
  4. a file of a kit includes a header of a kit it must not reach
     (KIT_BOUNDARIES: the display knows no views, the interface kit no
     files);
  5. a file of one of the program's parts includes a header of a part it
     must not reach (PART_BOUNDARIES: the model reaches no other part;
     delivery, settings and presets reach neither ui/ nor app/; app/
     reaches no ui/ header, since the files of ui/ are the window's own
     members, declared in app/PBKWindow.h);
  6. a public header declares a member whose name starts with an
     underscore (a _Private member) in a public section of a class, struct
     or union, unless PUBLIC_UNDERSCORE_ALLOWED lists it. Such members go
     to a private or protected section; the layer and the tests reach
     them through an access struct in a private header (a friend of the
     class);
  6. a header of the include tree a BeOS program builds against
     (BUILD_DIR/include: <Message.h>, <app/Message.h>, <be/app/Message.h>)
     does not compile alone in its kit-folder form, or does not bring what
     the API's own header brings (the table in header_brings.py: after
     #include <Application.h> alone, BMessage, BMessenger and
     B_QUIT_REQUESTED are there).
"""

import concurrent.futures
import json
import os
import re
import shlex
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import header_brings  # noqa: E402

# The folders of what is built on bekit and sees only its public headers.
CLIENT_FOLDERS = ["app", "ui", "model", "delivery", "settings", "presets",
                  "tools", "bench", "examples", "tests/api"]
SOURCE_SUFFIXES = (".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')

# Underscore members a public header may keep in a public section, as
# "Class::_Member": "why, in one line". Keep it short; ideally empty.
PUBLIC_UNDERSCORE_ALLOWED = {
}


def inside(path, folder):
    path = os.path.realpath(path)
    folder = os.path.realpath(folder)
    return path == folder or path.startswith(folder + os.sep)


def check_public_headers(top, cxx, public_dirs):
    """Compiles each public header alone; returns the faults."""
    headers = []
    for folder in public_dirs:
        for name in sorted(os.listdir(folder)):
            if name.endswith(".h"):
                headers.append(os.path.join(folder, name))
    testing = os.path.join(top, "platform", "testing")
    headers += [os.path.join(testing, name) for name in sorted(os.listdir(testing))
                if name.endswith(".h")]
    flags = ["-std=c++20", "-fsyntax-only", "-Wall", "-Wextra", "-Wno-multichar"]
    flags += ["-I" + folder for folder in public_dirs + [testing]]

    def compile_one(header):
        source = '#include "%s"\n' % header
        run = subprocess.run([cxx] + flags + ["-x", "c++", "-"], input=source,
                             capture_output=True, text=True)
        if run.returncode != 0:
            return "%s does not compile with only the public folders on the " \
                "include path:\n%s" % (os.path.relpath(header, top),
                                       run.stderr.strip())
        return None

    workers = min(4, os.cpu_count() or 1)
    with concurrent.futures.ThreadPoolExecutor(workers) as pool:
        faults = [f for f in pool.map(compile_one, headers) if f]
    return len(headers), faults


def include_dirs(entry):
    """The include folders of one compile_commands.json entry."""
    if "arguments" in entry:
        args = entry["arguments"]
    else:
        args = shlex.split(entry["command"])
    folders = []
    i = 0
    while i < len(args):
        arg = args[i]
        for flag in ("-I", "-isystem", "-iquote", "-idirafter"):
            if arg == flag and i + 1 < len(args):
                folders.append(args[i + 1])
                i += 1
                break
            if arg.startswith(flag) and len(arg) > len(flag):
                folders.append(arg[len(flag):])
                break
        i += 1
    base = entry.get("directory", "")
    return [os.path.join(base, f) for f in folders]


def check_include_paths(top, build, private_dirs):
    """Looks at how the clients' sources are compiled; returns the faults."""
    database = os.path.join(build, "compile_commands.json")
    with open(database) as f:
        entries = json.load(f)
    checked = 0
    faults = []
    for entry in entries:
        source = os.path.join(entry.get("directory", ""), entry["file"])
        if not any(inside(source, os.path.join(top, d)) for d in CLIENT_FOLDERS):
            continue
        checked += 1
        for folder in include_dirs(entry):
            if any(inside(folder, p) for p in private_dirs):
                faults.append("%s is compiled with the private folder %s on "
                              "its include path" % (os.path.relpath(source, top),
                                                    os.path.relpath(folder, top)))
    return checked, faults


def source_includes(root):
    """The number of source files below `root`, and (folder, file, line
    number, the include's quote character, its text) for each of their
    include lines."""
    files = 0
    includes = []
    for folder, _, names in os.walk(root):
        for name in sorted(names):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(folder, name)
            files += 1
            with open(path, errors="replace") as f:
                lines = f.read().splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if match:
                    includes.append((folder, path, number, match.group(1),
                                     match.group(2)))
    return files, includes


def check_include_lines(top, private_dirs):
    """Reads the clients' files for includes of private headers by path."""
    private_root = os.path.join(top, "platform", "private")
    checked = 0
    faults = []
    for client in CLIENT_FOLDERS:
        files, includes = source_includes(os.path.join(top, client))
        checked += files
        for folder, path, number, _, text in includes:
            # Where the include could land through a relative path:
            # beside the file, from the top folder, from platform/.
            candidates = [os.path.join(folder, text),
                          os.path.join(top, text),
                          os.path.join(top, "platform", text)]
            hit = [c for c in candidates if os.path.exists(c)
                   and (inside(c, private_root)
                        or any(inside(c, p) for p in private_dirs))]
            if hit:
                faults.append("%s:%d includes the private header %s"
                              % (os.path.relpath(path, top), number,
                                 os.path.relpath(os.path.realpath(hit[0]),
                                                 top)))
    return checked, faults


# Kits that never include the headers of another kit: (kit, the kit it
# must not reach, why).
KIT_BOUNDARIES = [
    ("display", "interface", "the display draws and reads input; it knows no views"),
    ("interface", "storage", "files, folders and panels are the tracker kit's"),
]


def check_kit_includes(top, kit, other):
    """Reads the files of `kit` for includes of `other`'s headers."""
    headers = set()
    for folder in ("platform/" + other, "platform/private/" + other):
        path = os.path.join(top, folder)
        if os.path.isdir(path):
            headers.update(n for n in os.listdir(path) if n.endswith(".h"))
    checked = 0
    faults = []
    for folder in ("platform/" + kit, "platform/private/" + kit):
        path = os.path.join(top, folder)
        if not os.path.isdir(path):
            continue
        for name in sorted(os.listdir(path)):
            if not name.endswith(SOURCE_SUFFIXES):
                continue
            checked += 1
            with open(os.path.join(path, name), errors="replace") as f:
                lines = f.read().splitlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if match and os.path.basename(match.group(2)) in headers:
                    faults.append("%s/%s:%d includes %s of the %s kit"
                                  % (folder, name, number, match.group(2), other))
    return checked, faults


# The program's parts: (part, the parts it must not reach, why).
PROGRAM_PARTS = ["app", "ui", "model", "delivery", "settings", "presets"]
PART_BOUNDARIES = [
    ("model", ["app", "ui", "delivery", "settings", "presets"],
     "the entries are what the other parts work on"),
    ("delivery", ["app", "ui"], "a part works on entries and lists, without the window"),
    ("settings", ["app", "ui"], "a part works on entries and lists, without the window"),
    ("presets", ["app", "ui"], "a part works on entries and lists, without the window"),
    ("app", ["ui"], "the files of ui/ are the window's own members, declared "
     "in app/PBKWindow.h: they include app/, never the other way"),
]


def part_of(top, path):
    """The program's part a file lies in, or None."""
    relative = os.path.relpath(os.path.realpath(path), top)
    first = relative.split(os.sep)[0]
    return first if first in PROGRAM_PARTS else None


def check_part_includes(top, part, forbidden):
    """Reads the files of `part` for includes of the `forbidden` parts'
    headers. A quoted include is found as the compiler finds it: beside the
    file first, then from the top folder (the program's include folder);
    one in angle brackets from the top folder only."""
    checked, includes = source_includes(os.path.join(top, part))
    faults = []
    for folder, path, number, quote, text in includes:
        candidates = [os.path.join(top, text)]
        if quote == '"':
            candidates.insert(0, os.path.join(folder, text))
        found = next((c for c in candidates if os.path.isfile(c)), None)
        if found is None:
            continue
        reached = part_of(top, found)
        if reached in forbidden:
            faults.append("%s:%d includes %s of %s/"
                          % (os.path.relpath(path, top), number, text,
                             reached))
    return checked, faults


# Includes the reading above must judge right, planted in a folder of their
# own on every run: (file, what it includes, whether that breaks a rule).
PART_SAMPLES = [
    ("model/Entry.h", '"delivery/Lookup.h"', True),
    ("model/Entry.cpp", '"Entry.h"', False),
    ("delivery/Send.cpp", '"app/Window.h"', True),
    ("delivery/Send.h", '"model/Entry.h"', False),
    ("settings/Store.cpp", '<ui/Colors.h>', True),
    ("settings/Store.h", '"delivery/Lookup.h"', False),
    ("presets/Presets.cpp", '"ui/Colors.h"', True),
    ("app/Window.cpp", '"ui/Colors.h"', True),
    ("app/Main.cpp", '"Window.h"', False),
    ("ui/Layout.cpp", '"app/Window.h"', False),
    ("ui/Colors.cpp", '"Colors.h"', False),
]


def check_part_samples():
    """Runs check_part_includes over PART_SAMPLES in a folder of their own."""
    import tempfile
    with tempfile.TemporaryDirectory() as sample_top:
        sample_top = os.path.realpath(sample_top)
        headers = {"delivery/Lookup.h", "app/Window.h", "ui/Colors.h",
                   "model/Entry.h"}
        for name in headers:
            os.makedirs(os.path.join(sample_top, os.path.dirname(name)),
                        exist_ok=True)
            with open(os.path.join(sample_top, name), "w") as f:
                f.write("#pragma once\n")
        for name, included, _ in PART_SAMPLES:
            path = os.path.join(sample_top, name)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            mode = "a" if name in headers else "w"
            with open(path, mode) as f:
                f.write("#include %s\n" % included)
        got = set()
        for part, forbidden, _ in PART_BOUNDARIES:
            for fault in check_part_includes(sample_top, part, forbidden)[1]:
                got.add(fault.split(":")[0])
    expected = {name for name, _, breaks in PART_SAMPLES if breaks}
    if got != expected:
        return ["the reading of the program's includes finds faults in %s "
                "instead of %s" % (sorted(got), sorted(expected))]
    return []


def strip_code(text):
    """The text with comments, string and character literals and
    preprocessor lines blanked out; line breaks stay where they were."""
    out = []
    i, n = 0, len(text)
    line_start = True
    while i < n:
        c = text[i]
        if line_start and c == "#":
            while i < n and text[i] != "\n":
                if text.startswith("\\\n", i):
                    out.append("\n")
                    i += 2
                    continue
                i += 1
            continue
        if text.startswith("//", i):
            while i < n and text[i] != "\n":
                i += 1
            continue
        if text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            out.append("".join("\n" if ch == "\n" else " "
                               for ch in text[i:end]))
            i = end
            continue
        if c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + c)
            i = j + 1
            line_start = False
            continue
        out.append(c)
        if c == "\n":
            line_start = True
        elif not c.isspace():
            line_start = False
        i += 1
    return "".join(out)


TOKEN = re.compile(r"[A-Za-z_]\w*|::|->|\S")
IDENTIFIER = re.compile(r"[A-Za-z_]\w*$")


def public_underscore_members(text):
    """(line, class, member) for each member named with a leading underscore
    that a class, struct or union in `text` declares in a public section."""
    code = strip_code(text)
    tokens = []
    line = 1
    last = 0
    for match in TOKEN.finditer(code):
        line += code.count("\n", last, match.start())
        last = match.start()
        tokens.append((match.group(0), line))
    found = []
    # One entry per open brace: [class name, access] for a class body,
    # None for anything else (a namespace, an enum, a function body, ...).
    scopes = []
    head = None       # a class head read, waiting for its opening brace
    statement = []    # the tokens of the member declaration being read
    for i, (token, line) in enumerate(tokens):
        after = tokens[i + 1][0] if i + 1 < len(tokens) else ""
        before = tokens[i - 1][0] if i > 0 else ""
        scope = scopes[-1] if scopes else None
        if token in ("class", "struct", "union") and before != "enum":
            # A definition when the name (and any bases) lead to "{";
            # "class X;", "friend class X;" and "template <class T>" do not.
            name = None
            j = i + 1
            while j < len(tokens) and tokens[j][0] not in ("{", ";", ":",
                                                           "(", ")", ",",
                                                           ">", "="):
                if IDENTIFIER.match(tokens[j][0]) and tokens[j][0] != "final":
                    name = tokens[j][0]
                j += 1
            if j < len(tokens) and tokens[j][0] in ("{", ":"):
                k = j
                while k < len(tokens) and tokens[k][0] not in ("{", ";"):
                    k += 1
                if k < len(tokens) and tokens[k][0] == "{":
                    head = [name or "(anonymous)",
                            "private" if token == "class" else "public"]
        if token == "{":
            scopes.append(head)
            head = None
            statement = []
        elif token == "}":
            if scopes:
                scopes.pop()
            statement = []
        elif token == ";":
            statement = []
        elif scope is not None and head is None:
            if token in ("public", "protected", "private") and after == ":":
                scope[1] = token
                statement = []
                continue
            if token == ":" and before in ("public", "protected", "private"):
                continue
            statement.append(token)
            if (scope[1] == "public" and token.startswith("_")
                    and IDENTIFIER.match(token)
                    and statement[0] != "friend"
                    and not any(t in ("(", "=", "operator")
                                for t in statement[:-1])):
                declared = (after in ("(", ";", "=", "[", "{", ",", ":")
                            and before not in (".", "->", "::", "~"))
                # "using Base::_Member;" makes a base's member public.
                used = statement[0] == "using" and before == "::" \
                    and after == ";"
                if declared or used:
                    found.append((line, scope[0], token))
    return found


# Declarations the reading above must get right; checked on every run, so
# that a change to it cannot quietly stop finding them.
SCANNER_SAMPLES = [
    ("class A {\npublic:\n\tvoid _Hidden();\n};", ["A::_Hidden"]),
    ("struct B {\n\tint _field = 0;\n\tstatic int _Count();\n};",
     ["B::_field", "B::_Count"]),
    ("class C : public Base {\n\tvoid _Private();\nprotected:\n"
     "\tvoid _Hook();\npublic:\n\tusing Base::_Other;\n"
     "\tvoid Public(int _arg = _kDefault) { _Private(); }\n"
     "\tfriend void _Helper();\n};", ["C::_Other"]),
    ("class D {\npublic:\n\tenum class Part { _kNone };\n"
     "\tstruct Inner;\n\tstruct Open {\n\t\tint _x;\n\t};\n"
     "private:\n\tclass Closed {\n\tpublic:\n\t\tint _y;\n\t};\n"
     "\tint _z;\n};\n// class E { public: void _InComment(); };\n"
     "#define F(x) class G { public: void _InMacro(); }\n"
     "const char* s = \"class H { public: void _InString(); };\";",
     ["Open::_x", "Closed::_y"]),
]


def check_scanner():
    """Runs the reading of public sections over SCANNER_SAMPLES."""
    faults = []
    for text, expected in SCANNER_SAMPLES:
        got = ["%s::%s" % (cls, name)
               for _, cls, name in public_underscore_members(text)]
        if got != expected:
            faults.append("the reading of public sections finds %s instead "
                          "of %s in:\n%s" % (got, expected, text))
    return faults


def check_public_underscores(top, public_dirs):
    """Reads the public headers for underscore members in public sections;
    returns the number of headers read and the faults."""
    testing = os.path.join(top, "platform", "testing")
    headers = []
    for folder in public_dirs + [testing]:
        headers += [os.path.join(folder, name)
                    for name in sorted(os.listdir(folder))
                    if name.endswith(".h")]
    faults = check_scanner()
    seen = set()
    for header in headers:
        with open(header, errors="replace") as f:
            members = public_underscore_members(f.read())
        for line, cls, name in members:
            key = "%s::%s" % (cls, name)
            seen.add(key)
            if key in PUBLIC_UNDERSCORE_ALLOWED:
                continue
            faults.append("%s:%d declares %s in a public section (make it "
                          "private or protected; the layer and the tests "
                          "reach it through an access struct in a private "
                          "header)" % (os.path.relpath(header, top), line,
                                       key))
    for key in sorted(set(PUBLIC_UNDERSCORE_ALLOWED) - seen):
        faults.append("PUBLIC_UNDERSCORE_ALLOWED lists %s, which no public "
                      "header declares in a public section any more" % key)
    return len(headers), faults


def main(argv):
    if len(argv) != 5:
        sys.stderr.write(__doc__)
        return 2
    build, cxx = argv[1], argv[2]
    # A folder named twice (two targets carry it) is read once.
    public_dirs = list(dict.fromkeys(d for d in argv[3].split(":") if d))
    # The internals target carries bekit's public folders too (it links
    # bekit); the private ones are those beyond them.
    private_dirs = list(dict.fromkeys(d for d in argv[4].split(":")
                                      if d and d not in public_dirs))
    top = os.path.realpath(os.path.join(os.path.dirname(__file__), ".."))
    if not public_dirs or not private_dirs:
        sys.stderr.write("check-headers: no public or no private folders given\n")
        return 2

    faults = []
    count, found = check_public_headers(top, cxx, public_dirs)
    print("%d public headers compiled alone" % count)
    faults += found
    count, found = check_include_paths(top, build, private_dirs)
    print("%d client sources' include paths read" % count)
    if count == 0:
        found.append("no source of the program, the tool, the benchmarks or "
                     "the examples in %s/compile_commands.json" % build)
    faults += found
    count, found = check_include_lines(top, private_dirs)
    print("%d client files' include lines read" % count)
    faults += found
    for kit, other, why in KIT_BOUNDARIES:
        count, found = check_kit_includes(top, kit, other)
        print("%d %s files' include lines read (no %s headers: %s)"
              % (count, kit, other, why))
        if count == 0:
            found.append("no file of the %s kit found" % kit)
        faults += found
    faults += check_part_samples()
    for part, forbidden, why in PART_BOUNDARIES:
        count, found = check_part_includes(top, part, forbidden)
        print("%d %s/ files' include lines read (no %s headers: %s)"
              % (count, part, "/, ".join(forbidden) + "/", why))
        if count == 0:
            found.append("no file of the program's %s/ found" % part)
        faults += found
    count, found = check_public_underscores(top, public_dirs)
    print("%d public headers' public sections read" % count)
    faults += found
    count, found = header_brings.check(build, cxx)
    print("%d units compiled from the include tree (headers alone in their "
          "kit-folder form, all at once, what each header brings)" % count)
    faults += found

    for fault in faults:
        sys.stderr.write("check-headers: %s\n" % fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
