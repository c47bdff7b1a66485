"""Writes assets/catalog.json from lottery_data.py."""

import json
import pathlib
import re

from lottery_data import LOTTERIES, Composite


def catalog():
    lotteries = []
    for lottery in LOTTERIES:
        numbers = []
        for number, name, picture in lottery["numbers"]:
            entry = {"number": number, "name": name}
            if isinstance(picture, Composite):
                entry["note"] = picture.note
            numbers.append(entry)
        lotteries.append({"name": lottery["name"], "folder": lottery["folder"],
                          "extension": lottery["extension"],
                          "range": "0, 00, 1-" + lottery["numbers"][-1][0],
                          "numbers": numbers})
    return {"pictureSet": "Noto Emoji (Apache-2.0) from emoji-datasource-google; see assets/LICENSES/",
            "lotteries": lotteries}


def write(asset_root: pathlib.Path):
    # One line per drawn number keeps the file short and easy to read in a diff.
    text = json.dumps(catalog(), ensure_ascii=False, indent=1)
    text = re.sub(r'\{\n\s+("number": [^\n]+)\n\s+("name": [^\n]+?)(?:\n\s+("note": [^\n]+))?\n\s+\}',
                  lambda m: "{" + " ".join(g for g in m.groups() if g) + "}", text)
    (asset_root / "catalog.json").write_text(text + "\n", encoding="utf-8")


if __name__ == "__main__":
    write(pathlib.Path(__file__).resolve().parent.parent / "assets")
