#!/usr/bin/env python3
"""Checks that #include lines only point along the edges of the component map (src/layers.txt).

The map is the only authority: each component lists the components it may use, a source file belongs
to the first component whose pattern matches it, and an include may reach only the including file's own
component or one it uses directly or transitively.

  check_layers.py check --map MAP --root ROOT [--include-root DIR ...]
  check_layers.py cmake --map MAP --root ROOT --out FILE
  check_layers.py graph --map MAP [--dot]

Exit status: 0 clean, 1 forbidden includes found, 2 the map or the file assignment is broken.
"""

import argparse
import os
import re
import sys
from pathlib import Path

SOURCE_SUFFIXES = (".h", ".cpp")
NAME_PATTERN = re.compile(r"^[A-Za-z_][A-Za-z0-9_]*$")
QUOTED_INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')


class MapError(Exception):
    """The map or the assignment of files to components cannot be used; the message says where."""


class Component:
    def __init__(self, name, uses, patterns, line):
        self.name = name
        self.uses = uses
        self.patterns = patterns
        self.line = line
        self.matchers = [glob_to_regex(p) for p in patterns]


def glob_to_regex(pattern):
    """`*` and `?` stay within one folder; `**` spans folders, and `**/` may also match no folder."""
    out = []
    i = 0
    while i < len(pattern):
        if pattern.startswith("**/", i):
            out.append("(?:.*/)?")
            i += 3
        elif pattern.startswith("**", i):
            out.append(".*")
            i += 2
        elif pattern[i] == "*":
            out.append("[^/]*")
            i += 1
        elif pattern[i] == "?":
            out.append("[^/]")
            i += 1
        else:
            out.append(re.escape(pattern[i]))
            i += 1
    return re.compile("^" + "".join(out) + "$")


def logical_lines(map_path):
    """Yields (line number, text) without comments; an indented line continues the one above."""
    pending = None
    for number, raw in enumerate(Path(map_path).read_text(encoding="utf-8").splitlines(), start=1):
        text = raw.split("#", 1)[0]
        if not text.strip():
            continue
        if text[0].isspace() and pending is not None:
            pending = (pending[0], pending[1] + " " + text.strip())
            continue
        if pending is not None:
            yield pending
        pending = (number, text.strip())
    if pending is not None:
        yield pending


def read_map(map_path):
    components = []
    by_name = {}
    errors = []
    for number, line in logical_lines(map_path):
        where = f"{display_path(map_path)}:{number}"
        fields = [f.strip() for f in line.split("|")]
        if len(fields) != 3:
            errors.append(f"{where}: expected 'name | uses | patterns'")
            continue
        name, uses, patterns = fields[0], fields[1].split(), fields[2].split()
        if not NAME_PATTERN.match(name):
            errors.append(f"{where}: '{name}' is not a component name")
        elif name in by_name:
            errors.append(f"{where}: component {name} is already defined on line {by_name[name].line}")
        else:
            by_name[name] = Component(name, uses, patterns, number)
            components.append(by_name[name])
    for component in components:
        for used in component.uses:
            if used not in by_name:
                errors.append(f"{display_path(map_path)}:{component.line}: component {component.name} "
                              f"uses unknown component {used}")
    if not errors:
        cycle = find_cycle(components, by_name)
        if cycle:
            errors.append(f"{display_path(map_path)}: components use each other in a cycle: "
                          + " -> ".join(cycle))
    if errors:
        raise MapError("\n".join(errors))
    return components


def find_cycle(components, by_name):
    """Returns one cycle as a list of names whose first and last entries are the same, or None."""
    state = {}  # name -> "open" while on the current path, "done" once fully explored
    path = []

    def visit(name):
        state[name] = "open"
        path.append(name)
        for used in by_name[name].uses:
            if state.get(used) == "open":
                return path[path.index(used):] + [used]
            if used not in state:
                found = visit(used)
                if found:
                    return found
        path.pop()
        state[name] = "done"
        return None

    for component in components:
        if component.name not in state:
            found = visit(component.name)
            if found:
                return found
    return None


def allowed_components(components):
    """Maps each component name to itself plus everything it reaches through `uses`."""
    by_name = {c.name: c for c in components}
    allowed = {}

    def reach(name):
        if name not in allowed:
            reached = {name}
            for used in by_name[name].uses:
                reached |= reach(used)
            allowed[name] = reached
        return allowed[name]

    for component in components:
        reach(component.name)
    return allowed


def component_of(relative_path, components):
    for component in components:
        if any(m.match(relative_path) for m in component.matchers):
            return component.name
    return None


def list_sources(root):
    return sorted(p for p in Path(root).rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES)


def assign_sources(root, components, map_path):
    """Maps every source file under root to its component; a file no pattern matches is an error."""
    assignment = {}
    unmapped = []
    for path in list_sources(root):
        name = component_of(path.relative_to(root).as_posix(), components)
        if name is None:
            unmapped.append(f"{display_path(path)}: no component in {display_path(map_path)} matches this file")
        else:
            assignment[path] = name
    if unmapped:
        raise MapError("\n".join(unmapped))
    return assignment


def display_path(path):
    """Paths as a compiler prints them: relative to the working folder when below it."""
    absolute = os.path.abspath(path)
    relative = os.path.relpath(absolute)
    return absolute if relative.startswith("..") else relative


def quoted_includes(path):
    text = path.read_text(encoding="utf-8", errors="replace")
    for number, line in enumerate(text.splitlines(), start=1):
        match = QUOTED_INCLUDE.match(line)
        if match:
            yield number, match.group(1)


def resolve_include(including_file, spelled, include_roots):
    """Finds the file the compiler would open: the including file's folder first, then the roots."""
    for folder in [including_file.parent] + include_roots:
        candidate = (folder / spelled).resolve()
        if candidate.is_file() and any(is_below(candidate, r) for r in include_roots):
            return candidate
    return None


def is_below(path, folder):
    try:
        path.relative_to(folder)
        return True
    except ValueError:
        return False


def find_violations(root, components, assignment, include_roots, map_path):
    allowed = allowed_components(components)
    violations = []
    checked = 0
    for path, name in sorted(assignment.items()):
        for number, spelled in quoted_includes(path):
            target = resolve_include(path, spelled, include_roots)
            if target is None or not is_below(target, root):
                continue
            checked += 1
            target_name = assignment.get(target) or component_of(target.relative_to(root).as_posix(),
                                                                 components)
            if target_name is None:
                raise MapError(f"{display_path(target)}: no component in {display_path(map_path)} "
                               "matches this file")
            if target_name not in allowed[name]:
                violations.append(f'{display_path(path)}:{number}: includes "{spelled}": '
                                  f"component {name} may not use component {target_name}")
    return violations, checked


def run_check(args):
    root = Path(args.root).resolve()
    include_roots = [root] + [Path(r).resolve() for r in args.include_root]
    components = read_map(args.map)
    assignment = assign_sources(root, components, args.map)
    violations, checked = find_violations(root, components, assignment, include_roots, args.map)
    for violation in violations:
        print(violation)
    if violations:
        print(f"{len(violations)} forbidden include(s) in {display_path(root)}", file=sys.stderr)
        return 1
    print(f"layering OK: {len(assignment)} files, {checked} includes checked against "
          f"{len(components)} components")
    return 0


def cmake_quote(text):
    escaped = text.replace("\\", "\\\\").replace('"', '\\"').replace("$", "\\$").replace(";", "\\;")
    return f'"{escaped}"'


def cmake_list(variable, items):
    if not items:
        return f'set({variable} "")\n'
    return f"set({variable}\n" + "".join(f"  {cmake_quote(i)}\n" for i in items) + ")\n"


def cmake_text(components, assignment, map_path):
    parts = [f"# Written by tools/check_layers.py from {Path(map_path).name}; edit the map, not this file.\n",
             cmake_list("SLG_COMPONENTS", [c.name for c in components])]
    for component in components:
        sources = sorted(str(p) for p, n in assignment.items() if n == component.name and p.suffix == ".cpp")
        parts.append(cmake_list(f"SLG_COMPONENT_{component.name}_USES", component.uses))
        parts.append(cmake_list(f"SLG_COMPONENT_{component.name}_SOURCES", sources))
    return "".join(parts)


def run_cmake(args):
    root = Path(args.root).resolve()
    components = read_map(args.map)
    assignment = assign_sources(root, components, args.map)
    text = cmake_text(components, assignment, args.map)
    out = Path(args.out)
    # Rewriting an unchanged file would make CMake see a newer input and configure again, forever.
    if not out.is_file() or out.read_text(encoding="utf-8") != text:
        out.parent.mkdir(parents=True, exist_ok=True)
        out.write_text(text, encoding="utf-8")
    return 0


def graph_text(components):
    width = max((len(c.name) for c in components), default=0)
    return "".join(f"{c.name.ljust(width)} -> {' '.join(c.uses) or '(nothing)'}\n" for c in components)


def graph_dot(components):
    lines = ["digraph layers {", "  rankdir=BT;", "  node [shape=box];"]
    for component in components:
        lines.append(f'  "{component.name}";')
        lines.extend(f'  "{component.name}" -> "{used}";' for used in component.uses)
    return "\n".join(lines + ["}"]) + "\n"


def run_graph(args):
    components = read_map(args.map)
    sys.stdout.write(graph_dot(components) if args.dot else graph_text(components))
    return 0


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description="Check #include directions against the component map.")
    commands = parser.add_subparsers(dest="command", required=True)
    check = commands.add_parser("check", help="report includes that go against the map")
    check.add_argument("--map", required=True)
    check.add_argument("--root", required=True, help="source root the map's patterns are relative to")
    check.add_argument("--include-root", action="append", default=[],
                       help="another folder quoted includes are looked up in, after the source root")
    check.set_defaults(run=run_check)
    cmake = commands.add_parser("cmake", help="write the components and their sources as CMake variables")
    cmake.add_argument("--map", required=True)
    cmake.add_argument("--root", required=True)
    cmake.add_argument("--out", required=True)
    cmake.set_defaults(run=run_cmake)
    graph = commands.add_parser("graph", help="print which component uses which")
    graph.add_argument("--map", required=True)
    graph.add_argument("--dot", action="store_true", help="print Graphviz dot instead of a list")
    graph.set_defaults(run=run_graph)
    return parser.parse_args(argv)


def main(argv=None):
    args = parse_arguments(argv)
    try:
        return args.run(args)
    except MapError as error:
        print(error, file=sys.stderr)
        return 2


if __name__ == "__main__":
    sys.exit(main())
