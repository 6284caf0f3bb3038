#!/usr/bin/env python3
"""Writes a whole kingdom's world-map content: the "csvmap" tables (80 x 80 chunk placements over a
few chunk types with trees, rocks, passes and special buildings) and the "pf" tree templates they
name. The output depends on nothing but the arguments, so every build packs the same bytes.

    generate.py --out DIR [--kingdom 1] [--seed 7]
"""
import argparse
import json
import os
import random

CHUNK = 30
SIDE = 80
CHUNK_TYPES = [101, 102, 103, 104, 105, 106]  # 106 is open water: a chunk type without items
TREE_TEMPLATES = [(1, "Tree_Pine", 1, 600), (2, "Tree_Group", 1, 300), (3, "Rock", 0, 0), (4, "Tree_Oak", 1, 600)]


def table(path, header, comment, rows):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        out.write(",".join(header) + "\n")
        out.write(",".join(comment) + "\n")
        for row in rows:
            out.write(",".join(str(cell) for cell in row) + "\n")


def number(value):
    text = f"{value:.2f}".rstrip("0").rstrip(".")
    return text if text not in ("-0", "") else "0"


def resource_items(rng):
    rows = []
    res_idx = 1
    for chunk in CHUNK_TYPES:
        if chunk == 106:
            continue
        trees = 30 + (chunk % 5) * 4
        for idx in range(1, trees + 1):
            template = rng.choice([1, 1, 2, 4])
            x, z = rng.uniform(1, CHUNK - 1), rng.uniform(1, CHUNK - 1)
            lod_level = rng.choice([0, 0, 1, 1, 2, 3])
            positions = []
            for lv in range(lod_level + 1):
                # Coarser levels keep the tree a little off its fine place, as authored levels do.
                jitter = lv * 0.5
                positions.append(f"{lv}:{number(x + jitter)}|0|{number(z - jitter)}")
            rows.append([res_idx, chunk, template, idx, 3, number(x), 0, number(z), 1, lod_level,
                         ";".join(positions), number(rng.uniform(0.8, 1.2))])
            res_idx += 1
        for idx in range(trees + 1, trees + 6):
            x, z = rng.uniform(1, CHUNK - 1), rng.uniform(1, CHUNK - 1)
            rows.append([res_idx, chunk, 3, idx, 1, number(x), 0, number(z), 1, 0, "", 1])
            res_idx += 1
    return rows


def placements(rng):
    rows = []
    for i in range(SIDE):
        for j in range(SIDE):
            # Water along a winding band, land elsewhere.
            band = abs((j - 40) - int(12 * ((i % 40) / 40.0 - 0.5))) < 2
            chunk = 106 if band else CHUNK_TYPES[rng.randrange(5)]
            rows.append([chunk, i * CHUNK, j * CHUNK, rng.choice([0, 90, 180, 270]), rng.randrange(3)])
    return rows


def tree_template(name, group):
    def part(part_name, position):
        return {"name": part_name, "layer": 16, "transform": {"type": "Transform", "localPosition": position},
                "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"},
                               {"type": "UpdateTree", "fields": {"Index": 1}}]}
    root = part(name, [0, 0, 0])
    if group:
        root["children"] = [part("Trunk", [0.8, 0, 0]), part("Trunk", [-0.6, 0, 0.7]), part("Trunk", [0, 0, -0.9])]
    return root


def write_json(path, value):
    with open(path, "w", encoding="utf-8", newline="\n") as out:
        json.dump(value, out, indent=1, sort_keys=True)
        out.write("\n")


def territory_content(out, pf):
    """The alliance territory cell of the zoomed-out map: its template and its material, drawn over the
    ground (queue 3000) in the alliance colour with border bands where the colour changes."""
    write_json(os.path.join(pf, "pfLowAlcAreaCell.prefab"),
               {"name": "pfLowAlcAreaCell", "components": [{"type": "MeshFilter"}, {"type": "MeshRenderer"}]})
    alliance = os.path.join(out, "mat_mapalliance")
    os.makedirs(alliance, exist_ok=True)
    write_json(os.path.join(alliance, "MatLowAlcArea.mat"),
               {"shader": "Map/AllianceArea", "floats": {"_Queue": 3000, "_SideWidth": 0.12, "_SideAlpha": 1},
                "colors": {"_AllianceColor": [0, 0, 0, 0]}, "vectors": {"_IsSides": [0, 0, 0, 0]}})


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True)
    parser.add_argument("--kingdom", type=int, default=1)
    parser.add_argument("--seed", type=int, default=7)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    csv = os.path.join(args.out, "csvmap")
    pf = os.path.join(args.out, "pf")
    os.makedirs(csv, exist_ok=True)
    os.makedirs(pf, exist_ok=True)
    k = args.kingdom
    with open(os.path.join(args.out, "version.txt"), "w", encoding="utf-8", newline="\n") as out:
        out.write("1.0.0.1\n")  # the packer versions every content folder

    table(os.path.join(csv, "MapPrefabConfig.csv"), ["Id", "sPrefabName", "IsTree", "iPoolNum"],
          ["int", "string", "int", "int"], TREE_TEMPLATES)
    table(os.path.join(csv, "MapChunckConfig.csv"), ["Id", "width", "height", "num", "UnionResPos", "MapResPos"],
          ["int", "int", "int", "int[]", "string", "string"],
          [[c, CHUNK, CHUNK, f"{c % 7};{c % 3}", "", ""] for c in CHUNK_TYPES])
    table(os.path.join(csv, "MapAllResInfoConfig.csv"),
          ["ResInfoIdx", "ChunckId", "id", "Idx", "layerRoot", "x", "y", "z", "showLevel", "LodLevel", "LodPos",
           "scale"], ["int"] * 5 + ["float"] * 3 + ["int", "int", "string", "float"], resource_items(rng))
    table(os.path.join(csv, f"MapAll_{k}_lod0.csv"), ["Id", "x", "y", "r", "l"], ["int"] * 5, placements(rng))
    table(os.path.join(csv, f"MapAreaConnect_{k}.csv"), ["Idx", "Area1", "Area2", "PosX", "PosY"],
          ["int", "int", "int", "float", "float"],
          [[i, i, i + 1, number(rng.uniform(0, 2400)), number(rng.uniform(0, 2400))] for i in range(1, 31)])
    table(os.path.join(csv, f"MapSpecialBuildingInfo_{k}.csv"), ["Uid", "Id", "PosX", "PosY"],
          ["long", "int", "float", "float"],
          [[(1000 + i) * 1000 + rng.randrange(1000), 500 + i % 4, number(rng.uniform(0, 2400)),
            number(rng.uniform(0, 2400))] for i in range(1, 21)])
    table(os.path.join(csv, "MapMoveCityObstacleNumConfig.csv"), ["Idx", "Num"], ["int", "int"],
          [[c, c % 4 + 1] for c in CHUNK_TYPES])
    for template_id, name, is_tree, pool in TREE_TEMPLATES:
        write_json(os.path.join(pf, name + ".prefab"), tree_template(name, name == "Tree_Group"))
    territory_content(args.out, pf)


if __name__ == "__main__":
    main()
