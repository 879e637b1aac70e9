#!/usr/bin/env python3
"""Fails when a source file includes a header of a module it may not use.

Every `#include "..."` of the files under src/ and apps/ is an edge from
the including file's module to the header's; scripts/layers.txt lists the
edges allowed. A module is a folder or file named there, by its path under
src/ (apps/ is the module "apps"); a file belongs to the longest module
that holds it, and a header to the module its path (read from src/) falls
in. An edge inside one module is always allowed. The list itself must
name only modules and lead nowhere back to where it started, so that
nothing includes upward. Allowed edges that no include uses are reported
as notes, so the list can follow the tree.

  python3 scripts/check_layers.py [--root DIR] [--layers FILE]
"""

import argparse
import pathlib
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = ('.h', '.cpp')


def read_layers(path):
    """The allowed edges: {module: set of modules}, and the errors found."""
    allowed = {}
    errors = []
    last = None
    lines = path.read_text(encoding='utf-8').splitlines()
    for number, line in enumerate(lines, 1):
        indented = line[:1].isspace()
        line = line.split('#', 1)[0].strip()
        if not line:
            continue
        if indented and last is not None:
            # The list of the module above, carried on.
            allowed[last] |= set(line.split())
            continue
        module, colon, targets = line.partition(':')
        module = module.strip()
        if not colon or not module or module in allowed:
            errors.append(f'{path}:{number}: expected "module: modules" '
                          'once per module')
            last = None
            continue
        allowed[module] = set(targets.split())
        last = module
    for module, targets in allowed.items():
        for target in sorted(targets - allowed.keys()):
            errors.append(f'{path}: {module}: {target} is no module')
    errors += cycles(allowed, path)
    return allowed, errors


def cycles(allowed, path):
    """One error per module from which the allowed edges lead back to it."""
    errors = []
    state = {}  # 1: on the current path, 2: done

    def visit(module, trail):
        state[module] = 1
        for target in sorted(allowed.get(module, ())):
            if state.get(target) == 1:
                loop = trail[trail.index(target):] + [target]
                errors.append(f'{path}: edges go round: {" -> ".join(loop)}')
            elif target in allowed and target not in state:
                visit(target, trail + [target])
        state[module] = 2

    for module in allowed:
        if module not in state:
            visit(module, [module])
    return errors


def module_of(name, modules):
    """The longest module holding the path `name` (under src/), or None."""
    best = None
    for module in modules:
        if name == module or name.startswith(module + '/'):
            if best is None or len(module) > len(best):
                best = module
    return best


def sources(root):
    """(name for module lookup, path) of every source under src/ and apps/."""
    for top in ('src', 'apps'):
        base = root / top
        if not base.is_dir():
            continue
        for path in sorted(base.rglob('*')):
            if path.suffix in SOURCES and path.is_file():
                rel = path.relative_to(base).as_posix()
                yield (rel if top == 'src' else 'apps/' + rel), path


def check(root, layers):
    allowed, errors = read_layers(layers)
    used = set()
    for name, path in sources(root):
        shown = path.relative_to(root).as_posix()
        source_module = module_of(name, allowed)
        if source_module is None:
            errors.append(f'{shown}: in no module of {layers.name}')
            continue
        text = path.read_text(encoding='utf-8', errors='replace')
        for number, line in enumerate(text.splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            header = match.group(1)
            target = module_of(header, allowed)
            if target is None:
                errors.append(f'{shown}:{number}: "{header}" is in no module')
            elif target != source_module:
                if target in allowed[source_module]:
                    used.add((source_module, target))
                else:
                    errors.append(
                        f'{shown}:{number}: includes "{header}": '
                        f'{source_module} may not use {target}')
    notes = [f'note: {module}: {target} is allowed but not used'
             for module, targets in sorted(allowed.items())
             for target in sorted(targets)
             if (module, target) not in used]
    return errors, notes


def main():
    here = pathlib.Path(__file__).resolve().parent
    parser = argparse.ArgumentParser(description=__doc__.split('\n')[0])
    parser.add_argument('--root', type=pathlib.Path, default=here.parent)
    parser.add_argument('--layers', type=pathlib.Path,
                        default=here / 'layers.txt')
    args = parser.parse_args()
    errors, notes = check(args.root, args.layers)
    for note in notes:
        print(note)
    for error in errors:
        print(error, file=sys.stderr)
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main())
