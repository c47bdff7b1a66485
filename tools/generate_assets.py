#!/usr/bin/python3
"""Regenerates every file under assets/ from the npm packages pinned in tools/package.json.

    tools/generate_assets.py [--cache DIR]

The packages are installed with `npm ci` into DIR (default: $PIZARRA_ASSET_CACHE or
/work/.cache/pizarra-assets), never into the repository.  Output is deterministic for a
given package lock and Pillow version, so re-running it on an unchanged tree changes nothing.
"""

import sys

sys.dont_write_bytecode = True  # keep the tools folder free of __pycache__

import argparse
import filecmp
import json
import math
import os
import pathlib
import shutil
import subprocess

from PIL import Image, ImageDraw, ImageFilter, ImageFont, ImageOps

import write_catalog
from lottery_data import EXTRA_HEADER_LOTTERIES, LOTTERIES, Composite

TOOLS = pathlib.Path(__file__).resolve().parent
ASSETS = TOOLS.parent / "assets"
PACKAGING = TOOLS.parent / "packaging"
# What assets/ holds besides generated files: these are not compiled into the resources.
HAND_WRITTEN = {"CMakeLists.txt", "fonts.cpp", "fonts.h", "asset_files.cmake"}
SS = 4  # supersampling factor: everything is drawn large, then scaled down once
BOARD_BLUE = (0x77, 0x7D, 0xF2)

# ---------------------------------------------------------------------------------------------
# Sources


class Sources:
    def __init__(self, cache: pathlib.Path):
        self.cache = cache
        self.modules = cache / "node_modules"
        self._emoji_index = None

    def install(self):
        """npm ci into the cache whenever the pinned lock differs from the one installed there."""
        self.cache.mkdir(parents=True, exist_ok=True)
        fresh = True
        for name in ("package.json", "package-lock.json"):
            target = self.cache / name
            if not target.exists() or not filecmp.cmp(TOOLS / name, target, shallow=False):
                shutil.copyfile(TOOLS / name, target)
                fresh = False
        if not fresh or not self.modules.is_dir():
            subprocess.run(["npm", "ci", "--no-audit", "--no-fund", "--ignore-scripts"], cwd=self.cache,
                           check=True)

    def font(self, family: str, subset: str, weight: int) -> pathlib.Path:
        return self.modules / "@fontsource" / family / "files" / f"{family}-{subset}-{weight}-normal.woff"

    def pil_font(self, family: str, weight: int, size: int) -> ImageFont.FreeTypeFont:
        return ImageFont.truetype(str(self.font(family, "latin", weight)), size)

    def emoji(self, char: str) -> Image.Image:
        """The 64 px Noto Emoji picture of one emoji (variation selectors ignored)."""
        if self._emoji_index is None:
            data = json.loads((self.modules / "emoji-datasource-google" / "emoji.json").read_text())
            self._emoji_index = {e["unified"].replace("-FE0F", ""): e["image"] for e in data
                                 if e.get("has_img_google")}
        key = "-".join("%X" % ord(c) for c in char if ord(c) != 0xFE0F)
        if key not in self._emoji_index:
            raise SystemExit(f"no Noto picture for emoji {char!r} ({key})")
        path = self.modules / "emoji-datasource-google" / "img" / "google" / "64" / self._emoji_index[key]
        return Image.open(path).convert("RGBA")


# ---------------------------------------------------------------------------------------------
# Drawing helpers


def big(img: Image.Image, size: int) -> Image.Image:
    return img.resize((size, size), Image.LANCZOS)


def shrink(img: Image.Image, size) -> Image.Image:
    return img.resize(size, Image.LANCZOS)


def recolour(img: Image.Image, tint, strength: float) -> Image.Image:
    """Gives the picture the hue of one colour while keeping its light and shade (and its outline).

    The typical brightness of the picture is moved to the tint's brightness, so that a light bird
    can become a black one and a dark one a white one.
    """
    alpha = img.getchannel("A")
    rgb = img.convert("RGB")
    h, s, v = rgb.convert("HSV").split()
    th, ts, tv = Image.new("RGB", (1, 1), tint).convert("HSV").getpixel((0, 0))
    opaque = alpha.point(lambda a: 255 if a > 128 else 0)
    histogram = v.histogram(mask=opaque)
    total, seen, median = sum(histogram), 0, 128
    for level, count in enumerate(histogram):
        seen += count
        if seen * 2 >= total:
            median = max(level, 1)
            break
    gain = max(tv, 12) / median
    v = v.point(lambda x: min(255, int(x * gain)))
    s = s.point(lambda x: int(ts * (0.55 + 0.45 * x / 255)))
    coloured = Image.merge("HSV", (Image.new("L", img.size, th), s, v)).convert("RGB")
    out = Image.blend(rgb, coloured, strength).convert("RGBA")
    out.putalpha(alpha)
    return out


def clipped(img: Image.Image, layer: Image.Image) -> Image.Image:
    """Draws layer over img only where img is opaque."""
    mask = ImageOps.autocontrast(img.getchannel("A"))
    layer_alpha = Image.composite(layer.getchannel("A"), Image.new("L", img.size, 0), mask)
    layer = layer.copy()
    layer.putalpha(layer_alpha)
    out = img.copy()
    out.alpha_composite(layer)
    return out


def polygon_points(shape: str, box, corners=6):
    x0, y0, x1, y1 = box
    cx, cy, r = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2
    if shape == "hexagon":
        return [(cx + r * math.cos(math.pi / 3 * k + math.pi / 6), cy + r * math.sin(math.pi / 3 * k + math.pi / 6))
                for k in range(6)]
    if shape == "star":
        pts = []
        for k in range(2 * corners):
            rad = r if k % 2 == 0 else r * 0.78
            a = math.pi * k / corners - math.pi / 2
            pts.append((cx + rad * math.cos(a), cy + rad * math.sin(a)))
        return pts
    if shape == "shield":
        return [(x0, y0), (x1, y0), (x1, y0 + (y1 - y0) * 0.55), (cx, y1), (x0, y0 + (y1 - y0) * 0.55)]
    if shape == "diamond":
        return [(cx, y0), (x1, cy), (cx, y1), (x0, cy)]
    raise ValueError(shape)


def draw_shape(draw: ImageDraw.ImageDraw, shape: str, box, fill, outline=None, width=0):
    if shape == "circle":
        draw.ellipse(box, fill=fill, outline=outline, width=width)
    elif shape == "rounded":
        draw.rounded_rectangle(box, radius=(box[2] - box[0]) * 0.22, fill=fill, outline=outline, width=width)
    elif shape == "square":
        draw.rectangle(box, fill=fill, outline=outline, width=width)
    else:
        pts = polygon_points(shape, box)
        draw.polygon(pts, fill=fill)
        if outline and width:
            draw.line(pts + [pts[0]], fill=outline, width=width, joint="curve")


def fit_font(sources, family, weight, text, max_w, max_h, stroke=0):
    size = int(max_h)
    while size > 6:
        font = sources.pil_font(family, weight, size)
        l, t, r, b = font.getbbox(text, stroke_width=int(stroke * size))
        if r - l <= max_w and b - t <= max_h:
            return font
        size -= max(1, size // 40)
    return sources.pil_font(family, weight, 6)


def centred_text(draw, centre, text, font, fill, stroke=0, stroke_fill=None):
    draw.text(centre, text, font=font, fill=fill, anchor="mm", stroke_width=stroke, stroke_fill=stroke_fill)


def save_png(img: Image.Image, path: pathlib.Path):
    """Quantised PNG: the pictures are flat emoji art, so 256 colours keep them small and unchanged to the eye."""
    path.parent.mkdir(parents=True, exist_ok=True)
    q = img.quantize(colors=256, method=Image.Quantize.FASTOCTREE, dither=Image.Dither.NONE)
    q.save(path, optimize=True)


# ---------------------------------------------------------------------------------------------
# Stand-in pictures: small drawing touches that make a near emoji read as the real thing.
# Coordinates are fractions of the emoji square, read off the Noto artwork.


def touch_legs(img):
    w = img.width
    alpha = img.getchannel("A").load()
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    leg = (90, 30, 10, 255)
    step, length, width = w // 14, w * 0.07, max(2, w // 60)
    for x in range(int(w * 0.18), int(w * 0.95), step):  # underside of the body
        ys = [y for y in range(w) if alpha[x, y] > 128]
        if ys:
            y = ys[-1]
            d.line([(x, y - 2), (x + length * 0.4, y + length)], fill=leg, width=width)
    for y in range(int(w * 0.2), int(w * 0.7), step):  # outer side of the rising neck
        xs = [x for x in range(w) if alpha[x, y] > 128]
        if xs:
            x = xs[0]
            d.line([(x + 2, y), (x - length, y + length * 0.4)], fill=leg, width=width)
    out = Image.alpha_composite(layer, img)
    return out


def touch_bald_head(img):
    w = img.width
    d = ImageDraw.Draw(img)
    cx, cy, r = 0.24 * w, 0.30 * w, 0.095 * w
    d.polygon([(0.16 * w, 0.33 * w), (0.04 * w, 0.37 * w), (0.09 * w, 0.43 * w), (0.17 * w, 0.41 * w)],
              fill=(225, 225, 215))  # pale hooked bill
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(150, 150, 150), outline=(70, 70, 70), width=max(1, w // 80))
    d.ellipse((cx - 0.02 * w, cy - 0.02 * w, cx + 0.02 * w, cy + 0.02 * w), fill=(10, 10, 10))
    return img


def touch_toucan_bill(img):
    w = img.width
    bird = img.resize((int(w * 0.78), int(w * 0.78)), Image.LANCZOS)
    out = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ox, oy = int(w * 0.22), int(w * 0.14)
    out.alpha_composite(bird, (ox, oy))
    d = ImageDraw.Draw(out)
    hx, hy = ox + 0.17 * bird.width, oy + 0.36 * bird.width  # front of the head
    d.polygon([(hx + 0.02 * w, hy - 0.09 * w), (0.02 * w, hy + 0.02 * w), (0.06 * w, hy + 0.07 * w),
               (hx + 0.02 * w, hy + 0.07 * w)], fill=(255, 150, 0), outline=(60, 30, 0), width=max(1, w // 90))
    d.polygon([(0.02 * w, hy + 0.02 * w), (0.08 * w, hy - 0.005 * w), (0.10 * w, hy + 0.06 * w),
               (0.06 * w, hy + 0.07 * w)], fill=(20, 20, 20))  # black tip
    d.ellipse((hx + 0.03 * w, hy - 0.02 * w, hx + 0.13 * w, hy + 0.12 * w), fill=(255, 230, 90))  # yellow bib
    return out


def touch_pelican_bill(img):
    """A long bill with a sagging pouch, on the goose moved down and right to leave room for it."""
    w = img.width
    bird = img.resize((int(w * 0.8), int(w * 0.8)), Image.LANCZOS)
    out = Image.new("RGBA", img.size, (0, 0, 0, 0))
    ox, oy = 0.2 * w, 0.17 * w
    out.alpha_composite(bird, (int(ox), int(oy)))
    d = ImageDraw.Draw(out)
    line, width = (120, 80, 20), max(1, w // 100)
    hx, hy = ox + 0.21 * bird.width, oy + 0.09 * bird.width  # front of the head
    tip = (0.03 * w, hy + 0.22 * w)
    pouch = [(hx + 0.01 * w, hy + 0.05 * w)]
    for k in range(1, 11):
        t = k / 10
        pouch.append((pouch[0][0] + (tip[0] - pouch[0][0]) * t,
                      pouch[0][1] + (tip[1] - pouch[0][1]) * t + 0.11 * w * math.sin(math.pi * t)))
    d.polygon(pouch, fill=(255, 200, 100), outline=line, width=width)
    d.polygon([(hx + 0.02 * w, hy - 0.035 * w), tip, (tip[0] + 0.03 * w, tip[1] + 0.01 * w),
               (hx + 0.02 * w, hy + 0.05 * w)], fill=(255, 160, 40), outline=line, width=width)
    return out


def touch_no_tail(img):
    """Rodents of the tropics have no flat beaver tail."""
    w = img.width
    out = img.copy()
    keep = Image.new("L", img.size, 255)
    ImageDraw.Draw(keep).rectangle((0.66 * w, 0.38 * w, w, 0.74 * w), fill=0)
    out.putalpha(Image.composite(out.getchannel("A"), Image.new("L", img.size, 0), keep))
    return out


def touch_spots(img):
    w = img.width
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    r = 0.018 * w
    for row, y in enumerate((0.48, 0.57, 0.66, 0.75)):  # the rows of white spots along a paca's flank
        for k in range(4):
            x = 0.37 + 0.065 * k + 0.03 * (row % 2)
            d.ellipse((x * w - r * 1.4, y * w - r, x * w + r * 1.4, y * w + r), fill=(255, 250, 235, 255))
    return clipped(img, layer)


def touch_plain_coat(img):
    """Closes over the small dark spots of a coat, so a leopard becomes a plain big cat."""
    w = img.width
    alpha = img.getchannel("A")
    body = Image.new("RGB", img.size, (200, 140, 70))
    body.paste(img.convert("RGB"), mask=alpha)
    k = (w // 18) | 1
    body = body.filter(ImageFilter.MaxFilter(k)).filter(ImageFilter.MinFilter(k))
    out = body.convert("RGBA")
    out.putalpha(alpha)
    d = ImageDraw.Draw(out)
    ex, ey, r = 0.215 * w, 0.30 * w, 0.022 * w
    d.ellipse((ex - r, ey - r, ex + r, ey + r), fill=(30, 20, 10))
    return out


def touch_black_head(img):
    w = img.width
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    cx, cy, r = 0.26 * w, 0.31 * w, 0.13 * w
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(20, 20, 20, 255))
    d.polygon([(0.55 * w, 0.30 * w), (0.95 * w, 0.12 * w), (0.80 * w, 0.45 * w), (0.58 * w, 0.48 * w)],
              fill=(20, 20, 20, 255))  # black wing
    out = clipped(img, layer)
    d = ImageDraw.Draw(out)
    r = 0.03 * w
    d.ellipse((0.25 * w - r, 0.32 * w - r, 0.25 * w + r, 0.32 * w + r), fill=(70, 130, 255))  # blue eye patch
    r = 0.014 * w
    d.ellipse((0.25 * w - r, 0.32 * w - r, 0.25 * w + r, 0.32 * w + r), fill=(10, 10, 10))
    return out


def touch_spines(img):
    w = img.width
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    k = 0
    for gy in range(6):
        for gx in range(6):
            x = (0.16 + 0.14 * gx + (0.07 if gy % 2 else 0)) * w
            y = (0.30 + 0.12 * gy) * w
            k += 1
            d.polygon([(x - 0.025 * w, y + 0.02 * w), (x + 0.025 * w, y + 0.02 * w), (x - 0.005 * w, y - 0.04 * w)],
                      fill=(20, 60, 20, 255))
    return clipped(img, layer)


def _cut_half(img, flesh, rim, seeds, seed_colour):
    w = img.width
    d = ImageDraw.Draw(img)
    cx, cy, r = 0.70 * w, 0.70 * w, 0.24 * w
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=rim, outline=(90, 70, 20), width=max(1, w // 90))
    ri = r * 0.8
    d.ellipse((cx - ri, cy - ri, cx + ri, cy + ri), fill=flesh)
    for k in range(seeds):
        a = 2 * math.pi * k / seeds
        rr = ri * (0.55 if k % 2 else 0.3)
        sx, sy = cx + rr * math.cos(a), cy + rr * math.sin(a)
        d.ellipse((sx - 0.018 * w, sy - 0.018 * w, sx + 0.018 * w, sy + 0.018 * w), fill=seed_colour)
    return img


def touch_seeds(img):
    return _cut_half(img, (255, 190, 40), (250, 225, 60), 10, (30, 20, 10))


def touch_pink_half(img):
    return _cut_half(img, (250, 120, 130), (200, 220, 90), 8, (255, 235, 200))


def touch_crown(img):
    w = img.width
    out = img.copy()
    keep = Image.new("L", img.size, 255)
    ImageDraw.Draw(keep).rectangle((0, 0, w, 0.21 * w), fill=0)  # drop the apple's stem and leaf
    out.putalpha(Image.composite(out.getchannel("A"), Image.new("L", img.size, 0), keep))
    d = ImageDraw.Draw(out)
    y0, y1 = 0.08 * w, 0.27 * w
    pts = [(0.38 * w, y1), (0.36 * w, y0), (0.43 * w, 0.17 * w), (0.50 * w, y0 - 0.02 * w), (0.57 * w, 0.17 * w),
           (0.64 * w, y0), (0.62 * w, y1)]
    d.polygon(pts, fill=(140, 10, 35), outline=(70, 0, 15), width=max(1, w // 90))
    return out


def touch_ridges(img):
    """Lengthwise grooves of a cacao pod, along the fruit's long axis (upper right to lower left)."""
    w = img.width
    layer = Image.new("RGBA", img.size, (0, 0, 0, 0))
    d = ImageDraw.Draw(layer)
    for k in range(-2, 3):
        off = k * 0.09 * w
        pts = []
        for i in range(11):
            t = i / 10
            x = (0.85 - 0.7 * t) * w + off * 0.7
            y = (0.25 + 0.65 * t) * w + off * 0.7 - 0.08 * w * math.sin(math.pi * t)
            pts.append((x, y))
        d.line(pts, fill=(70, 30, 5, 255), width=max(2, w // 50), joint="curve")
    return clipped(img, layer)


TOUCHES = dict(legs=touch_legs, bald_head=touch_bald_head, toucan_bill=touch_toucan_bill,
               pelican_bill=touch_pelican_bill, no_tail=touch_no_tail, spots=touch_spots,
               plain_coat=touch_plain_coat, black_head=touch_black_head, spines=touch_spines, seeds=touch_seeds,
               pink_half=touch_pink_half, crown=touch_crown, ridges=touch_ridges)


def picture_art(sources: Sources, picture, size: int) -> Image.Image:
    """The animal or fruit, as a transparent square of the given size."""
    if not isinstance(picture, Composite):
        return big(sources.emoji(picture), size)
    img = big(sources.emoji(picture.base), size)
    if picture.tint:
        img = recolour(img, picture.tint, picture.strength)
    for touch in picture.extra:
        img = TOUCHES[touch](img)
    if picture.badge or picture.badge_text:
        d = ImageDraw.Draw(img)
        cx, cy, r = 0.80 * size, 0.80 * size, 0.19 * size
        d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(255, 255, 255), outline=(60, 60, 60),
                  width=max(1, size // 50))
        if picture.badge:
            b = big(sources.emoji(picture.badge), int(r * 1.5))
            img.alpha_composite(b, (int(cx - b.width / 2), int(cy - b.height / 2)))
        else:
            font = fit_font(sources, "nunito", 900, picture.badge_text, r * 1.5, r * 1.1)
            centred_text(d, (cx, cy), picture.badge_text, font, (40, 40, 40))
    return img


# ---------------------------------------------------------------------------------------------
# Animal pictures


def picture_size(folder: str) -> int:
    return 70 if "70-70" in folder else 80


def render_picture(sources, lottery, picture) -> Image.Image:
    size = picture_size(lottery["folder"])
    s = size * SS
    backing = lottery["backing"]
    canvas = Image.new("RGBA", (s, s), (255, 255, 255, 0))
    d = ImageDraw.Draw(canvas)
    m = s * 0.03
    draw_shape(d, backing["shape"], (m, m, s - m, s - m), fill=backing["colour"] + (255,),
               outline=backing["ring"] + (255,), width=int(s * 0.045))
    art = picture_art(sources, picture, int(s * 0.76))
    off = (s - art.width) // 2
    canvas.alpha_composite(art, (off, off))
    return shrink(canvas, (size, size))


def write_pictures(sources):
    for lottery in LOTTERIES:
        folder = TOOLS.parent / lottery["folder"]
        if folder.exists():
            shutil.rmtree(folder)
        folder.mkdir(parents=True)
        for number, _name, picture in lottery["numbers"]:
            img = render_picture(sources, lottery, picture)
            path = folder / (number + lottery["extension"])
            if lottery["extension"] == ".jpg":
                flat = Image.new("RGB", img.size, (255, 255, 255))
                flat.paste(img, mask=img.getchannel("A"))
                flat.save(path, quality=88, optimize=True)
            else:
                save_png(img, path)


# ---------------------------------------------------------------------------------------------
# Panel header images: "assets/image/<lottery name>.png"

HEADERS = {
    "Lottorey": ((192, 57, 43), (255, 214, 102), "👑"),
    "La Granjita": ((56, 142, 60), (255, 241, 118), "🐓"),
    "Chance Animalitos": ((21, 101, 192), (255, 255, 255), "🦁"),
    "Jungla Millonaria": ((27, 94, 32), (255, 213, 79), "🐒"),
    "Guacharo Activo": ((109, 76, 65), (255, 183, 77), "🦉"),
    "Tropigana": ((0, 150, 136), (255, 235, 59), "🌴"),
    "Selvaplus": ((130, 119, 23), (255, 255, 255), "🐆"),
    "Fruta Millonaria": ((233, 30, 99), (255, 235, 59), "🍍"),
    "Condor": ((38, 50, 56), (144, 202, 249), "🦅"),
    "Lotto Activo": ((106, 27, 154), (255, 255, 255), "🐬"),
    "Animalitos Oriente": ((230, 81, 0), (255, 255, 255), "🌅"),
}


def split_two_lines(text: str):
    words = text.split(" ")
    if len(words) == 1:
        return [text]
    best = min(range(1, len(words)),
               key=lambda k: abs(len(" ".join(words[:k])) - len(" ".join(words[k:]))))
    return [" ".join(words[:best]), " ".join(words[best:])]


def badge_lines(draw, sources, lines, box, fill, outline, family="fredoka", weight=700):
    """Writes one or more lines centred in box, all at the size that fits the longest."""
    x0, y0, x1, y1 = box
    line_h = (y1 - y0) / len(lines)
    stroke = 0.06
    sizes = [fit_font(sources, family, weight, line, (x1 - x0), line_h * 0.9, stroke).size for line in lines]
    font = sources.pil_font(family, weight, min(sizes))
    for k, line in enumerate(lines):
        centred_text(draw, ((x0 + x1) / 2, y0 + line_h * (k + 0.5)), line, font, fill,
                     stroke=max(1, int(font.size * stroke)), stroke_fill=outline)


def render_header(sources, name: str, colour, accent, emblem: str, size=(400, 130)) -> Image.Image:
    w, h = size[0] * SS, size[1] * SS
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    dark = tuple(int(c * 0.6) for c in colour)
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius=h * 0.3, fill=dark)
    d.rounded_rectangle((h * 0.05, h * 0.05, w - h * 0.05, h * 0.95), radius=h * 0.26, fill=colour,
                        outline=accent, width=int(h * 0.03))
    r = h * 0.36
    cx, cy = h * 0.55, h / 2
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(255, 255, 255), outline=accent, width=int(h * 0.03))
    art = big(sources.emoji(emblem), int(r * 1.45))
    img.alpha_composite(art, (int(cx - art.width / 2), int(cy - art.height / 2)))
    badge_lines(d, sources, split_two_lines(name), (h * 1.05, h * 0.12, w - h * 0.16, h * 0.88), (255, 255, 255),
                dark)
    return shrink(img, size)


def write_headers(sources):
    missing = [l["name"] for l in LOTTERIES if l["name"] not in HEADERS]
    missing += [name for name in EXTRA_HEADER_LOTTERIES if name not in HEADERS]
    if missing:
        raise SystemExit(f"no header design for {missing}")
    for name, (colour, accent, emblem) in HEADERS.items():
        save_png(render_header(sources, name, colour, accent, emblem), ASSETS / "image" / (name + ".png"))


# ---------------------------------------------------------------------------------------------
# Lottery logos: "assets/loteria/<n>.png"

LOGOS = [
    # shape, fill, ring, big mark (text or emoji), name on the ribbon
    ("circle", (230, 74, 25), (255, 193, 7), "🔥", "CALIENTE"),
    ("shield", (21, 67, 160), (255, 213, 0), "CCS", "CARACAS"),
    ("rounded", (46, 125, 50), (255, 255, 255), "🍀", "CHANCE"),
    ("circle", (251, 192, 45), (198, 40, 40), "TÁ", "TÁCHIRA"),
    ("hexagon", (121, 85, 72), (255, 167, 38), "TZ", "ZAMORANO"),
    ("circle", (2, 119, 189), (33, 33, 33), "☀️", "ZULIA"),
    ("rounded", (94, 53, 177), (255, 255, 255), "ET", "EL TERMINALITO"),
    ("star", (255, 160, 0), (183, 28, 28), "SG", "SUPER GANA"),
    ("circle", (0, 137, 123), (236, 64, 122), "Ñ", "ÑAPA GANA"),
    ("diamond", (183, 28, 28), (255, 235, 59), "3", "TRIPLE GANA"),
]


def is_text_mark(mark: str) -> bool:
    return all(c.isalnum() for c in mark)


def render_logo(sources, shape, fill, ring, mark, name, size=200) -> Image.Image:
    s = size * SS
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    m = s * 0.04
    draw_shape(d, shape, (m, m, s - m, s - m), fill=ring)
    inset = s * (0.1 if shape in ("star", "diamond") else 0.07)
    inner = (inset, inset, s - inset, s - inset)
    draw_shape(d, shape, inner, fill=fill)
    mark_box = (s * 0.22, s * 0.16, s * 0.78, s * 0.58)
    if is_text_mark(mark):
        badge_lines(d, sources, [mark], mark_box, (255, 255, 255), tuple(int(c * 0.5) for c in fill))
    else:
        art = big(sources.emoji(mark), int(s * 0.42))
        img.alpha_composite(art, (int(s / 2 - art.width / 2), int(s * 0.37 - art.height / 2)))
    # ribbon with the family name, over the lower part of the badge
    ry0, ry1 = s * 0.60, s * 0.80
    d.rounded_rectangle((s * 0.02, ry0, s * 0.98, ry1), radius=s * 0.05, fill=(255, 255, 255),
                        outline=ring, width=int(s * 0.02))
    font = fit_font(sources, "nunito", 900, name, s * 0.88, (ry1 - ry0) * 0.72)
    centred_text(d, (s / 2, (ry0 + ry1) / 2), name, font, tuple(int(c * 0.7) for c in fill))
    return shrink(img, (size, size))


def write_logos(sources):
    for n, logo in enumerate(LOGOS):
        save_png(render_logo(sources, *logo), ASSETS / "loteria" / f"{n}.png")


# ---------------------------------------------------------------------------------------------
# Fixed images


def render_product_logo(sources, size=(600, 200)) -> Image.Image:
    """A small chalkboard with the product name: "pizarra" is a chalkboard."""
    w, h = size[0] * SS, size[1] * SS
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius=h * 0.16, fill=(141, 96, 58))  # wooden frame
    d.rounded_rectangle((h * 0.08, h * 0.08, w - h * 0.08, h * 0.92), radius=h * 0.1, fill=(38, 77, 60))
    badge_lines(d, sources, ["Pizarra"], (h * 0.25, h * 0.1, w - h * 0.25, h * 0.74), (255, 255, 255),
                (20, 45, 35))
    # coloured chalk marks under the word
    for k, colour in enumerate([(255, 214, 102), (0xAA, 0xCF, 0x60), BOARD_BLUE, (239, 83, 80)]):
        x = w * 0.3 + k * w * 0.11
        d.rounded_rectangle((x, h * 0.76, x + w * 0.08, h * 0.82), radius=h * 0.03, fill=colour)
    return shrink(img, size)


def render_icon(sources, size=128) -> Image.Image:
    s = size * SS
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.ellipse((s * 0.03, s * 0.03, s * 0.97, s * 0.97), fill=(232, 234, 253), outline=BOARD_BLUE, width=int(s * 0.05))
    art = big(sources.emoji("🐾"), int(s * 0.62))
    img.alpha_composite(art, (int(s / 2 - art.width / 2), int(s / 2 - art.height / 2)))
    return shrink(img, (size, size))


def render_carrusel(sources, size=(420, 120)) -> Image.Image:
    w, h = size[0] * SS, size[1] * SS
    img = Image.new("RGBA", (w, h), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    gold, purple = (255, 193, 7), (123, 31, 162)
    d.rounded_rectangle((0, 0, w - 1, h - 1), radius=h * 0.5, fill=gold)
    d.rounded_rectangle((h * 0.06, h * 0.06, w - h * 0.06, h * 0.94), radius=h * 0.44, fill=purple)
    r = h * 0.36
    cx, cy = h * 0.52, h / 2
    d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=(255, 255, 255), outline=gold, width=int(h * 0.04))
    art = big(sources.emoji("🎠"), int(r * 1.5))
    img.alpha_composite(art, (int(cx - art.width / 2), int(cy - art.height / 2)))
    badge_lines(d, sources, ["Carrusel", "Millonario"], (h * 1.0, h * 0.1, w - h * 0.3, h * 0.9), (255, 255, 255),
                (74, 20, 100))
    return shrink(img, size)


def write_loading_gif(path: pathlib.Path, size=64, frames=12):
    """A ring of dots whose bright dot goes round: the placeholder of a picture still loading."""
    images = []
    s = size * SS
    for f in range(frames):
        img = Image.new("RGB", (s, s), (255, 255, 255))
        d = ImageDraw.Draw(img)
        for k in range(frames):
            age = (f - k) % frames  # 0 = the leading dot
            fade = max(0.0, 1 - age / (frames * 0.75))
            colour = tuple(int(255 - (255 - c) * (0.18 + 0.82 * fade)) for c in BOARD_BLUE)
            a = 2 * math.pi * k / frames - math.pi / 2
            cx, cy = s / 2 + s * 0.34 * math.cos(a), s / 2 + s * 0.34 * math.sin(a)
            r = s * (0.06 + 0.03 * fade)
            d.ellipse((cx - r, cy - r, cx + r, cy + r), fill=colour)
        images.append(shrink(img, (size, size)).quantize(colors=32, method=Image.Quantize.MEDIANCUT,
                                                         dither=Image.Dither.NONE))
    path.parent.mkdir(parents=True, exist_ok=True)
    images[0].save(path, save_all=True, append_images=images[1:], duration=80, loop=0, disposal=2,
                   optimize=False)


def render_app_icon(sources, size=256) -> Image.Image:
    """The desktop icon: a small chalkboard with a paw, the board's blue chalk under it."""
    s = size * SS
    img = Image.new("RGBA", (s, s), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    d.rounded_rectangle((s * 0.02, s * 0.1, s * 0.98, s * 0.9), radius=s * 0.1, fill=(141, 96, 58))
    d.rounded_rectangle((s * 0.08, s * 0.16, s * 0.92, s * 0.84), radius=s * 0.06, fill=(38, 77, 60))
    art = big(sources.emoji("🐾"), int(s * 0.46))
    img.alpha_composite(art, (int(s / 2 - art.width / 2), int(s * 0.2)))
    d.rounded_rectangle((s * 0.3, s * 0.72, s * 0.7, s * 0.77), radius=s * 0.02, fill=BOARD_BLUE)
    return shrink(img, (size, size))


def write_fixed_images(sources):
    save_png(render_product_logo(sources), ASSETS / "image" / "Kolumbra2.png")
    save_png(render_icon(sources), ASSETS / "image" / "icon4.png")
    save_png(render_carrusel(sources), ASSETS / "image" / "carrusel.png")
    write_loading_gif(ASSETS / "image" / "loading.gif")
    save_png(render_app_icon(sources), PACKAGING / "pizarra.png")


# ---------------------------------------------------------------------------------------------
# Fonts and licences

FONTS = [("nunito", (400, 700)), ("poppins", (400, 700)), ("fredoka", (400, 700))]


def merge_subsets(latin: pathlib.Path, extended: pathlib.Path, target: pathlib.Path):
    """One file per face with the latin and latin-ext subsets together.

    Qt keeps one file per family, style and weight: two subset files of one face would hide each
    other's letters (the later file wins), and "Ñ" or "Ł" would come from another family. The
    subsets come from one font, with the same glyph names, so the extended subset's extra glyphs
    and code points are simply added to the latin one.
    """
    from fontTools.ttLib import TTFont

    font, extra = TTFont(str(latin), recalcTimestamp=False), TTFont(str(extended))
    order = font.getGlyphOrder()
    known = set(order)
    added = [g for g in extra.getGlyphOrder() if g not in known]
    font.setGlyphOrder(order + added)
    glyf = font["glyf"]
    glyf.glyphOrder = font.getGlyphOrder()
    for name in added:
        glyf[name] = extra["glyf"][name]
        font["hmtx"][name] = extra["hmtx"][name]
    extra_cmap = extra.getBestCmap()
    for table in font["cmap"].tables:
        if table.isUnicode():
            for code, name in extra_cmap.items():
                if code not in table.cmap and (code <= 0xFFFF or table.format in (12, 13)):
                    table.cmap[code] = name
    # Plain TrueType: every platform's font engine loads it (WOFF is a web format that some do not).
    font.flavor = None
    font.save(str(target), reorderTables=True)


def write_fonts(sources):
    target = ASSETS / "fonts"
    if target.exists():
        shutil.rmtree(target)
    target.mkdir(parents=True)
    for family, weights in FONTS:
        for weight in weights:
            merge_subsets(sources.font(family, "latin", weight), sources.font(family, "latin-ext", weight),
                          target / f"{family}-{weight}.ttf")


def write_licences(sources):
    target = ASSETS / "LICENSES"
    if target.exists():
        shutil.rmtree(target)
    target.mkdir(parents=True)
    for family, _ in FONTS:
        shutil.copyfile(sources.modules / "@fontsource" / family / "LICENSE", target / f"OFL-{family}.txt")
    shutil.copyfile("/usr/share/common-licenses/Apache-2.0", target / "Apache-2.0-noto-emoji.txt")
    versions = {name: json.loads((sources.modules / name / "package.json").read_text())["version"]
                for name in ("emoji-datasource-google", "@fontsource/nunito", "@fontsource/poppins",
                             "@fontsource/fredoka")}
    (target / "ATTRIBUTION.md").write_text(f"""# Third-party material in assets/

## Pictures

The animal and fruit pictures, and the emblems on the panel header images, the lottery logos,
icon4.png and carrusel.png, are made from Noto Emoji artwork by Google, licensed under the Apache
License 2.0 (Apache-2.0-noto-emoji.txt), as packaged in the npm package emoji-datasource-google
{versions["emoji-datasource-google"]} (Noto Emoji v2.048). The artwork has been modified: scaled,
placed on coloured backings, and for some animals and fruits recoloured or drawn on (catalog.json
notes each such picture in its "note"). The application icon that the package installs
(packaging/pizarra.png) is drawn the same way from the paw emoji.

## Fonts

- Nunito, Copyright The Nunito Project Authors, SIL Open Font License 1.1 (OFL-nunito.txt), from
  @fontsource/nunito {versions["@fontsource/nunito"]}.
- Poppins, Copyright Indian Type Foundry, SIL Open Font License 1.1 (OFL-poppins.txt), from
  @fontsource/poppins {versions["@fontsource/poppins"]}.
- Fredoka, Copyright The Fredoka Project Authors, SIL Open Font License 1.1 (OFL-fredoka.txt), from
  @fontsource/fredoka {versions["@fontsource/fredoka"]}. It is the face behind the family name
  "Designer".

Each shipped font file joins the latin and latin-ext subset .woff files of one weight of those
packages into one TrueType (.ttf) file; the glyphs themselves are unchanged.
""", encoding="utf-8")


def write_asset_list():
    """assets/asset_files.cmake: every generated file, sorted, for the resources (no globbing)."""
    files = sorted(path.relative_to(ASSETS).as_posix() for path in ASSETS.rglob("*")
                   if path.is_file() and path.relative_to(ASSETS).as_posix() not in HAND_WRITTEN)
    for name in files:
        if any(c in name for c in '"\\$;') or not name.isprintable():
            raise SystemExit(f"asset file name {name!r} cannot be listed for CMake")
    lines = "".join(f'    "{name}"\n' for name in files)
    text = ("# Written by tools/generate_assets.py: every file compiled into the resources under\n"
            "# qrc:/assets/, sorted. Regenerate it rather than editing it.\n"
            f"set(PIZARRA_ASSET_FILES\n{lines})\n")
    (ASSETS / "asset_files.cmake").write_text(text, encoding="utf-8")


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--cache", default=os.environ.get("PIZARRA_ASSET_CACHE", "/work/.cache/pizarra-assets"),
                        help="folder the npm packages are installed into")
    args = parser.parse_args()
    sources = Sources(pathlib.Path(args.cache))
    sources.install()
    write_catalog.write(ASSETS)
    write_pictures(sources)
    write_headers(sources)
    write_logos(sources)
    write_fixed_images(sources)
    write_fonts(sources)
    write_licences(sources)
    write_asset_list()
    print(f"assets regenerated in {ASSETS}", file=sys.stderr)


if __name__ == "__main__":
    main()
