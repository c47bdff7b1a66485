#!/usr/bin/python3
"""Renders a contact sheet of the shipped pictures, to check by eye that every number shows its animal.

    tools/contact_sheet.py OUTPUT.png [--only NAME ...] [--scale N]

Reads assets/catalog.json and the files under assets/ (no network, no npm cache needed).
Each lottery gets a block of cells: picture, number and name.  A last block shows the panel
header images, the lottery logos and the fixed images.  --only limits the sheet to the named
lotteries (use "other" for the last block).
"""

import argparse
import json
import pathlib

from PIL import Image, ImageDraw, ImageFont

ROOT = pathlib.Path(__file__).resolve().parent.parent
FONT = ROOT / "assets" / "fonts" / "nunito-700.ttf"
COLUMNS = 10
BACKGROUND = (0x77, 0x7D, 0xF2)


def load(relative: str) -> Image.Image:
    return Image.open(ROOT / relative).convert("RGBA")


def lottery_block(lottery, scale: int, font, title_font) -> Image.Image:
    numbers = lottery["numbers"]
    cell_w, pic = 110 * scale // 2, 80 * scale // 2
    cell_h = pic + 34 * scale // 2
    rows = (len(numbers) + COLUMNS - 1) // COLUMNS
    title_h = 40
    block = Image.new("RGB", (COLUMNS * cell_w, title_h + rows * cell_h), (255, 255, 255))
    d = ImageDraw.Draw(block)
    d.text((8, 6), f'{lottery["name"]}  ({lottery["folder"]}*{lottery["extension"]}, {len(numbers)} numbers)',
           font=title_font, fill=(0, 0, 0))
    for k, entry in enumerate(numbers):
        x, y = (k % COLUMNS) * cell_w, title_h + (k // COLUMNS) * cell_h
        img = load(lottery["folder"] + entry["number"] + lottery["extension"])
        img = img.resize((img.width * pic // 80, img.height * pic // 80), Image.LANCZOS)
        block.paste(img, (x + (cell_w - img.width) // 2, y), img)
        d.text((x + cell_w / 2, y + pic + 2), entry["number"], font=font, fill=(0, 0, 0), anchor="ma")
        d.text((x + cell_w / 2, y + pic + 15 * scale // 2), entry["name"], font=font, fill=(60, 60, 60), anchor="ma")
        if "note" in entry:
            d.text((x + 4, y + 2), "*", font=font, fill=(200, 0, 0))
    return block


def other_block(catalog, scale: int, font, title_font) -> Image.Image:
    headers = [l["name"] for l in catalog["lotteries"]] + ["Animalitos Oriente"]
    items = [(f"assets/image/{name}.png", name) for name in headers]
    items += [(f"assets/loteria/{n}.png", f"loteria/{n}") for n in range(10)]
    items += [(f"assets/image/{name}", name) for name in ("Kolumbra2.png", "icon4.png", "carrusel.png", "loading.gif")]
    cell_w, cell_h = 230 * scale // 2, 110 * scale // 2
    columns = 5
    rows = (len(items) + columns - 1) // columns
    block = Image.new("RGB", (columns * cell_w, 40 + rows * cell_h), BACKGROUND)
    d = ImageDraw.Draw(block)
    d.text((8, 6), "Header images, logos, fixed images (on the board colour)", font=title_font, fill=(255, 255, 255))
    for k, (path, label) in enumerate(items):
        x, y = (k % columns) * cell_w, 40 + (k // columns) * cell_h
        img = load(path)
        box_w, box_h = cell_w - 10, cell_h - 24 * scale // 2
        f = min(box_w / img.width, box_h / img.height)
        img = img.resize((max(1, int(img.width * f)), max(1, int(img.height * f))), Image.LANCZOS)
        block.paste(img, (x + (cell_w - img.width) // 2, y), img)
        d.text((x + cell_w / 2, y + box_h + 2), label, font=font, fill=(255, 255, 255), anchor="ma")
    return block


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("output")
    parser.add_argument("--only", nargs="*", default=None)
    parser.add_argument("--scale", type=int, default=2, help="2 = pictures at 80 px")
    args = parser.parse_args()
    catalog = json.loads((ROOT / "assets" / "catalog.json").read_text(encoding="utf-8"))
    font = ImageFont.truetype(str(FONT), 11 * args.scale // 2)
    title_font = ImageFont.truetype(str(FONT), 20)
    blocks = [lottery_block(l, args.scale, font, title_font) for l in catalog["lotteries"]
              if args.only is None or l["name"] in args.only]
    if args.only is None or "other" in args.only:
        blocks.append(other_block(catalog, args.scale, font, title_font))
    width = max(b.width for b in blocks)
    sheet = Image.new("RGB", (width, sum(b.height + 10 for b in blocks)), (200, 200, 200))
    y = 0
    for b in blocks:
        sheet.paste(b, (0, y))
        y += b.height + 10
    sheet.save(args.output, optimize=True)
    print(f"{args.output}: {sheet.width}x{sheet.height}")


if __name__ == "__main__":
    main()
