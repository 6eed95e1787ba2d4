#!/usr/bin/env python3
"""Checks the house rules the build alone cannot see.

1. Every library's declared links run down the layers: kit -> platform/services -> platform/ui -> games -> app,
   and a game links no other game except dog racing on racing.
2. Every #include of a project header in a library's sources names a folder that library links (directly or
   through what it links), so a wrong-way include fails here even where it would happen to link.
3. A game's own folder holds only its rooms (games/<game>/<room>/): no source lies at games/<game>/ itself.

Usage: scripts/check_layers.py [repository root]. Prints one line per fault and exits 1 when there is one.
"""
import pathlib
import re
import sys

root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
cmake = (root / "CMakeLists.txt").read_text()

folders = {}  # target -> folder
deps = {}  # target -> [project targets it links]
for m in re.finditer(r"korvessa_folder\(\s*(\w+)\s+([\w/]+)((?:\s+DEPS)?[^)]*)\)", cmake):
    target, folder, rest = m.group(1), m.group(2), m.group(3)
    folders[target] = folder
    deps[target] = [d for d in rest.replace("DEPS", " ").split() if not d.startswith("dep::")]

faults = []


def rank(folder):
    if folder.startswith("kit/"):
        return 0
    if folder.startswith("platform/services"):
        return 1
    if folder.startswith("platform/ui"):
        return 2
    if folder.startswith("games/"):
        return 3
    return 4


def game_of(folder):
    parts = folder.split("/")
    return parts[1] if parts[0] == "games" and len(parts) > 1 else None


def may_use_game(user, used):
    return user == used or (user == "dogracing" and used == "racing")


for target, own in folders.items():
    for d in deps[target]:
        if d not in folders:
            faults.append(f"CMakeLists.txt: {target} links unknown library {d}")
            continue
        other = folders[d]
        if rank(other) > rank(own):
            faults.append(f"CMakeLists.txt: {target} ({own}) links {d} ({other}), a higher layer")
        g, h = game_of(own), game_of(other)
        if g and h and not may_use_game(g, h):
            faults.append(f"CMakeLists.txt: {target} ({own}) links another game's {d} ({other})")


def closure(target, seen=None):
    seen = set() if seen is None else seen
    if target in seen:
        return seen
    seen.add(target)
    for d in deps.get(target, []):
        closure(d, seen)
    return seen


by_folder = {f: t for t, f in folders.items()}


def owner(header):
    """The library whose folder holds the header: the longest matching folder."""
    best = None
    for f in folders.values():
        if header.startswith(f + "/") and "/" not in header[len(f) + 1 :]:
            if best is None or len(f) > len(best):
                best = f
    return best


include = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)
for target, own in folders.items():
    allowed = {folders[t] for t in closure(target)}
    for source in sorted((root / own).glob("*")):
        if source.suffix not in (".cpp", ".h"):
            continue
        for inc in include.findall(source.read_text(errors="replace")):
            lib = owner(inc)
            if lib is None:
                if "/" in inc and inc.split("/")[0] in ("kit", "platform", "games", "app", "tests", "bench"):
                    faults.append(f"{source.relative_to(root)}: includes {inc}, which no library holds")
                continue
            if lib not in allowed:
                faults.append(f"{source.relative_to(root)}: includes {inc} from {lib}, which {target} does not link")

for game in sorted((root / "games").glob("*")):
    if game.is_dir():
        for source in sorted(game.glob("*")):
            if source.suffix in (".cpp", ".h"):
                faults.append(f"{source.relative_to(root)}: lies at the game's top folder, outside its rooms")

for f in faults:
    print(f)
sys.exit(1 if faults else 0)
