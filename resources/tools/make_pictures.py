#!/usr/bin/env python3
"""Draws every picture the program ships: tool bar buttons, the people icons,
the about window's picture and icon, the application icon and the main
window's background.

Plain Python (standard library only): the shapes are signed distance
functions, so the edges are anti-aliased at any size. The two landscape
scenes are written as PPM and turned into JPEG / PNG by ImageMagick's
`convert`, which must be on PATH.

    python3 resources/tools/make_pictures.py            # writes into resources/

The output is deterministic: every random choice comes from a fixed seed.
"""

import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.dirname(HERE)


# ----------------------------------------------------------------- colours

def hexc(text, a=1.0):
    text = text.lstrip('#')
    return (int(text[0:2], 16) / 255.0, int(text[2:4], 16) / 255.0, int(text[4:6], 16) / 255.0, a)


def mix(c0, c1, t):
    return tuple(a + (b - a) * t for a, b in zip(c0, c1))


def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def smoothstep(e0, e1, x):
    t = clamp((x - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def ramp(stops, t):
    t = clamp(t)
    for (t0, c0), (t1, c1) in zip(stops, stops[1:]):
        if t <= t1:
            return mix(c0, c1, 0.0 if t1 == t0 else (t - t0) / (t1 - t0))
    return stops[-1][1]


def linear(x0, y0, x1, y1, *colours):
    stops = [(i / (len(colours) - 1), c) for i, c in enumerate(colours)]
    dx, dy = x1 - x0, y1 - y0
    n = dx * dx + dy * dy

    def paint(x, y):
        return ramp(stops, ((x - x0) * dx + (y - y0) * dy) / n)
    return paint


def radial(cx, cy, r, *colours):
    stops = [(i / (len(colours) - 1), c) for i, c in enumerate(colours)]

    def paint(x, y):
        return ramp(stops, math.hypot(x - cx, y - cy) / r)
    return paint


# ------------------------------------------------------------------ shapes
# Every shape is f(x, y) -> signed distance in design units (negative inside).

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    k = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * k


def rbox(x0, y0, x1, y1, r=0.0):
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    hx, hy = (x1 - x0) / 2 - r, (y1 - y0) / 2 - r

    def f(x, y):
        qx = abs(x - cx) - hx
        qy = abs(y - cy) - hy
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return f


def segment(ax, ay, bx, by, r):
    dx, dy = bx - ax, by - ay
    n = dx * dx + dy * dy

    def f(x, y):
        px, py = x - ax, y - ay
        h = clamp((px * dx + py * dy) / n)
        return math.hypot(px - dx * h, py - dy * h) - r
    return f


def polyline(points, r):
    return union(*[segment(a[0], a[1], b[0], b[1], r) for a, b in zip(points, points[1:])])


def polygon(pts):
    n = len(pts)

    def f(x, y):
        d = (x - pts[0][0]) ** 2 + (y - pts[0][1]) ** 2
        s = 1.0
        j = n - 1
        for i in range(n):
            ex, ey = pts[j][0] - pts[i][0], pts[j][1] - pts[i][1]
            wx, wy = x - pts[i][0], y - pts[i][1]
            h = clamp((wx * ex + wy * ey) / (ex * ex + ey * ey))
            bx, by = wx - ex * h, wy - ey * h
            d = min(d, bx * bx + by * by)
            c1 = y >= pts[i][1]
            c2 = y < pts[j][1]
            c3 = ex * wy > ey * wx
            if (c1 and c2 and c3) or (not c1 and not c2 and not c3):
                s = -s
            j = i
        return s * math.sqrt(d)
    return f


def arc(cx, cy, radius, a0, a1, r):
    """A stroke of half-width r along a circle, from angle a0 to a1 (degrees,
    clockwise on screen since y points down), with round ends."""
    e0 = (cx + radius * math.cos(math.radians(a0)), cy + radius * math.sin(math.radians(a0)))
    e1 = (cx + radius * math.cos(math.radians(a1)), cy + radius * math.sin(math.radians(a1)))
    span = a1 - a0

    def f(x, y):
        ang = math.degrees(math.atan2(y - cy, x - cx))
        if (ang - a0) % 360.0 <= span:
            return abs(math.hypot(x - cx, y - cy) - radius) - r
        return min(math.hypot(x - e0[0], y - e0[1]), math.hypot(x - e1[0], y - e1[1])) - r
    return f


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def intersect(*fs):
    return lambda x, y: max(f(x, y) for f in fs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def moved(f, dx, dy):
    return lambda x, y: f(x - dx, y - dy)


def stroke(f, width):
    return lambda x, y: abs(f(x, y)) - width / 2.0


def above(c):
    return lambda x, y: y - c


def below(c):
    return lambda x, y: c - y


# ------------------------------------------------------------------ canvas

class Canvas:
    """Premultiplied RGBA floats; `unit` design units map onto the canvas width."""

    def __init__(self, w, h, unit=None):
        self.w, self.h = w, h
        self.scale = w / float(unit if unit else w)
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def fill(self, shape, paint, opacity=1.0, soft=0.0):
        """Paints the inside of shape; soft > 0 feathers the edge over that
        many design units (for shadows and glows)."""
        s = self.scale
        solid = None if callable(paint) else paint
        for py in range(self.h):
            y = (py + 0.5) / s
            row = py * self.w
            for px in range(self.w):
                x = (px + 0.5) / s
                d = shape(x, y)
                if soft:
                    cov = 1.0 - smoothstep(-soft, soft, d)
                else:
                    cov = clamp(0.5 - d * s)
                if cov <= 0.0:
                    continue
                c = solid if solid else paint(x, y)
                a = c[3] * cov * opacity
                if a <= 0.0:
                    continue
                p = self.px[row + px]
                inv = 1.0 - a
                p[0] = c[0] * a + p[0] * inv
                p[1] = c[1] * a + p[1] * inv
                p[2] = c[2] * a + p[2] * inv
                p[3] = a + p[3] * inv

    def shape(self, f, paint, outline=None, width=1.0, shadow=0.0):
        """The usual look of an icon part: optional soft drop shadow, the fill
        and a thin darker outline."""
        if shadow:
            self.fill(moved(f, 0.6 * shadow, 0.9 * shadow), (0, 0, 0, 1), 0.28, soft=shadow)
        self.fill(f, paint)
        if outline:
            self.fill(stroke(f, width), outline)

    def rgba_bytes(self):
        out = bytearray()
        for p in self.px:
            a = p[3]
            if a <= 0.0:
                out += b'\0\0\0\0'
                continue
            out += bytes((int(clamp(p[0] / a) * 255 + 0.5), int(clamp(p[1] / a) * 255 + 0.5),
                          int(clamp(p[2] / a) * 255 + 0.5), int(clamp(a) * 255 + 0.5)))
        return out


# ------------------------------------------------------------------ output

def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def write_png(path, w, h, data, channels):
    """Writes 8-bit RGB or RGBA; each row takes the filter with the smallest sum."""
    stride = w * channels
    raw = bytearray()
    prev = bytearray(stride)
    for y in range(h):
        row = data[y * stride:(y + 1) * stride]
        best = None
        for ftype in range(5):
            out = bytearray([ftype])
            for i in range(stride):
                a = row[i - channels] if i >= channels else 0
                b = prev[i]
                c = prev[i - channels] if i >= channels else 0
                pred = (0, a, b, (a + b) // 2, _paeth(a, b, c))[ftype]
                out.append((row[i] - pred) & 0xFF)
            score = sum(v if v < 128 else 256 - v for v in out[1:])
            if best is None or score < best[0]:
                best = (score, out)
        raw += best[1]
        prev = row

    def chunk(tag, body):
        return struct.pack('>I', len(body)) + tag + body + struct.pack('>I', zlib.crc32(tag + body) & 0xFFFFFFFF)

    colour_type = 6 if channels == 4 else 2
    png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', w, h, 8, colour_type, 0, 0, 0))
    png += chunk(b'IDAT', zlib.compress(bytes(raw), 9)) + chunk(b'IEND', b'')
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, 'wb') as f:
        f.write(png)


def save(canvas, name):
    write_png(os.path.join(OUT, name), canvas.w, canvas.h, canvas.rgba_bytes(), 4)
    print('wrote', name)


def convert_rgb(name, w, h, rgb, *options):
    """Hands an RGB buffer to ImageMagick for the final encoding."""
    with tempfile.NamedTemporaryFile(suffix='.ppm', delete=False) as f:
        f.write(b'P6\n%d %d\n255\n' % (w, h))
        f.write(rgb)
        tmp = f.name
    try:
        subprocess.run(['convert', tmp, *options, '-strip', os.path.join(OUT, name)], check=True)
    finally:
        os.unlink(tmp)
    print('wrote', name)


# --------------------------------------------------------- tool bar (40 x 40)

INK = hexc('#2b3440')


def promise_icon():
    c = Canvas(40, 40)
    page = rbox(3, 6, 30, 33, 3)
    c.shape(page, linear(0, 6, 0, 33, hexc('#ffffff'), hexc('#e4e9f0')), shadow=1.2)
    c.fill(intersect(page, above(14)), linear(0, 6, 0, 14, hexc('#f06a5a'), hexc('#c0362b')))
    c.fill(stroke(page, 1.0), hexc('#5b6877'))
    c.fill(segment(3.5, 14, 29.5, 14, 0.45), hexc('#9b2c23'))
    for rx in (10, 23):
        c.fill(segment(rx, 3.5, rx, 9.5, 1.7), hexc('#4a5563'))
        c.fill(segment(rx - 0.4, 4.2, rx - 0.4, 8.6, 0.6), hexc('#c9d1db'))
    for row in range(3):
        for col in range(4):
            x0 = 6.5 + col * 5.6
            y0 = 17.2 + row * 4.9
            colour = hexc('#d8453a') if (row, col) == (1, 2) else hexc('#9db1c7')
            c.fill(rbox(x0, y0, x0 + 3.4, y0 + 3.1, 0.6), colour)
    coin = circle(29, 29, 9.5)
    c.shape(coin, radial(26.5, 25.5, 13, hexc('#fff3a6'), hexc('#f4c430'), hexc('#c98a00')),
            outline=hexc('#8a5d00'), shadow=1.2)
    c.fill(stroke(circle(29, 29, 7.4), 0.7), hexc('#b07a00'))
    yen = union(polyline([(25.8, 24.4), (29, 28.6), (32.2, 24.4)], 0.85),
                segment(29, 28.6, 29, 34, 0.85),
                segment(26.3, 29.6, 31.7, 29.6, 0.6),
                segment(26.3, 31.9, 31.7, 31.9, 0.6))
    c.fill(yen, hexc('#7a4a00'))
    return c


def assistant_icon():
    c = Canvas(40, 40)
    body = intersect(rbox(2.5, 21, 27.5, 46, 10), above(37.5))
    c.shape(body, linear(0, 21, 0, 38, hexc('#6f9fe0'), hexc('#2c5aa0')), outline=hexc('#1f3f73'), shadow=1.2)
    c.fill(polygon([(11.5, 21.4), (18.5, 21.4), (15, 27.5)]), hexc('#ffffff'))
    c.fill(rbox(12.8, 17.5, 17.2, 23, 1.5), hexc('#f2bd92'))
    head = circle(15, 12.5, 6.8)
    c.shape(head, radial(13, 10.5, 9, hexc('#ffe4c8'), hexc('#f0b98c')), outline=hexc('#a8754c'))
    c.fill(subtract(circle(15, 11.6, 7.3), circle(16.3, 15.2, 6.6)), hexc('#3d2a1e'))
    c.fill(circle(12.6, 13.4, 0.85), INK)
    c.fill(circle(17.4, 13.4, 0.85), INK)
    book = rbox(20, 16.5, 37, 37.5, 1.8)
    c.shape(book, linear(20, 16, 37, 38, hexc('#58c285'), hexc('#23814c')), outline=hexc('#17603a'), shadow=1.2)
    c.fill(rbox(23.5, 18.5, 35.2, 35.5, 0.8), hexc('#fbfbf4'))
    for y in (22.5, 25.8, 29.1, 32.4):
        c.fill(segment(25.5, y, 33.3, y, 0.45), hexc('#8aa3bd'))
    for y in (19.8, 24.2, 28.6, 33):
        c.fill(stroke(circle(22.5, y, 1.35), 0.7), hexc('#55606c'))
    return c


def password_icon():
    c = Canvas(40, 40)
    bow = subtract(circle(13, 13, 9), circle(10.8, 10.8, 2.9))
    shaft = segment(18, 18, 34.5, 34.5, 2.5)
    n = (0.7071, -0.7071)

    def tooth(t, length, half=1.5):
        bx, by = 18 + t * 0.7071, 18 + t * 0.7071
        ux, uy = 0.7071, 0.7071
        return polygon([(bx - ux * half, by - uy * half), (bx + ux * half, by + uy * half),
                        (bx + ux * half + n[0] * length, by + uy * half + n[1] * length),
                        (bx - ux * half + n[0] * length, by - uy * half + n[1] * length)])
    key = union(bow, shaft, tooth(16.0, 6.0), tooth(21.0, 4.6))
    c.shape(key, linear(4, 4, 34, 34, hexc('#fff1a0'), hexc('#f2c12e'), hexc('#c68700')),
            outline=hexc('#7d5500'), shadow=1.4)
    c.fill(intersect(stroke(circle(13, 13, 6.5), 1.2), below(12)), (1, 1, 1, 1), 0.55)
    c.fill(segment(20, 18.6, 31.5, 30.1, 0.5), (1, 1, 1, 1), 0.45)
    return c


def refresh_icon():
    c = Canvas(40, 40)
    cx, cy, radius = 20, 20, 11.5

    def head(angle):
        a = math.radians(angle)
        px, py = cx + radius * math.cos(a), cy + radius * math.sin(a)
        tx, ty = -math.sin(a), math.cos(a)
        rx, ry = math.cos(a), math.sin(a)
        return polygon([(px + rx * 6.2, py + ry * 6.2), (px + tx * 7.5, py + ty * 7.5),
                        (px - rx * 6.2, py - ry * 6.2)])
    arrows = union(arc(cx, cy, radius, 192, 318, 2.5), head(318),
                   arc(cx, cy, radius, 12, 138, 2.5), head(138))
    c.shape(arrows, linear(6, 6, 34, 34, hexc('#8fe08a'), hexc('#3eb043'), hexc('#22802a')),
            outline=hexc('#175c1d'), shadow=1.3)
    c.fill(intersect(stroke(circle(cx, cy, radius - 0.6), 0.9), arc(cx, cy, radius, 200, 300, 2.0)), (1, 1, 1, 1), 0.5)
    return c


def help_icon():
    c = Canvas(40, 40)
    ball = circle(20, 20, 16.5)
    c.shape(ball, radial(15, 12, 26, hexc('#8cc4ff'), hexc('#2f7ae0'), hexc('#174c9e')),
            outline=hexc('#143f82'), shadow=1.4)
    c.fill(intersect(ellipse(20, 11.5, 12, 7), ball), (1, 1, 1, 1), 0.28)
    mark = union(arc(20, 15, 5.3, 185, 395, 2.1),
                 polyline([(20 + 5.3 * math.cos(math.radians(35)), 15 + 5.3 * math.sin(math.radians(35))),
                           (20, 21.8), (20, 24.2)], 2.1))
    c.fill(moved(mark, 0.5, 0.7), (0, 0, 0, 1), 0.3)
    c.fill(mark, hexc('#ffffff'))
    c.fill(moved(circle(20, 29.6, 2.3), 0.5, 0.7), (0, 0, 0, 1), 0.3)
    c.fill(circle(20, 29.6, 2.3), hexc('#ffffff'))
    return c


def exit_icon():
    c = Canvas(40, 40)
    frame = rbox(5, 3.5, 25, 36.5, 1)
    c.shape(frame, linear(5, 0, 25, 0, hexc('#9a6a3c'), hexc('#6b4423')), outline=hexc('#3f2612'), shadow=1.2)
    c.fill(rbox(8, 6.5, 22, 36.5, 0.3), linear(0, 6, 0, 36, hexc('#1f2a36'), hexc('#3c4c5e')))
    leaf = polygon([(8, 6.5), (16.5, 3.8), (16.5, 39), (8, 36.5)])
    c.shape(leaf, linear(8, 0, 17, 0, hexc('#e2a262'), hexc('#b0703a')), outline=hexc('#5a3416'))
    c.fill(circle(14.6, 22, 1.2), hexc('#ffd75a'))
    arrow = union(rbox(18, 18.2, 30, 25.8, 1.0), polygon([(28.5, 12.5), (38, 22), (28.5, 31.5)]))
    c.shape(arrow, linear(18, 12, 38, 32, hexc('#ff8a7a'), hexc('#e5392d'), hexc('#ad1f17')),
            outline=hexc('#7d120c'), shadow=1.2)
    c.fill(segment(19.5, 19.8, 29, 19.8, 0.55), (1, 1, 1, 1), 0.5)
    return c


# ----------------------------------------------------------- people (48 / 16)

def person(size, female):
    c = Canvas(size, size, 48)
    detailed = size >= 32
    skin = radial(21, 15, 13, hexc('#ffe6cc'), hexc('#f1b88a'))
    if female:
        c.fill(rbox(12.5, 9, 35.5, 35, 10.5), linear(0, 8, 0, 36, hexc('#6b4028'), hexc('#3b2013')))
        body = intersect(rbox(7, 31, 41, 60, 12.5), above(47))
        c.shape(body, linear(0, 31, 0, 47, hexc('#f07aa0'), hexc('#c23c69')), outline=hexc('#85244a'))
        c.fill(union(rbox(20.5, 23, 27.5, 33, 2.5), circle(24, 32, 3.6)), hexc('#f4c19a'))
        head = circle(24, 18.5, 8.6)
        c.shape(head, skin, outline=hexc('#b07a50') if detailed else None)
        c.fill(subtract(circle(24, 16.6, 9.6), circle(26.5, 22.5, 8.9)), hexc('#4a2a19'))
        c.fill(subtract(circle(24, 16.6, 9.6), circle(21.0, 22.0, 8.9)), hexc('#4a2a19'))
    else:
        body = intersect(rbox(6, 30, 42, 60, 12.5), above(47))
        c.shape(body, linear(0, 30, 0, 47, hexc('#5f8fd0'), hexc('#23467a')), outline=hexc('#172f52'))
        c.fill(rbox(20.5, 23, 27.5, 33, 2.5), hexc('#f4c19a'))
        c.fill(polygon([(18.5, 30.5), (29.5, 30.5), (24, 41)]), hexc('#ffffff'))
        if detailed:
            c.fill(polygon([(22.8, 31), (25.2, 31), (26.2, 37.5), (24, 41), (21.8, 37.5)]), hexc('#c8322c'))
        head = circle(24, 18.5, 8.8)
        c.shape(head, skin, outline=hexc('#b07a50') if detailed else None)
        c.fill(subtract(circle(24, 17.2, 9.7), circle(25.8, 22.6, 9.1)), hexc('#2e2620'))
    if detailed:
        c.fill(circle(20.8, 19.3, 1.15), INK)
        c.fill(circle(27.2, 19.3, 1.15), INK)
        c.fill(arc(24, 20.6, 3.6, 40, 140, 0.55), hexc('#b0504a') if female else hexc('#8a4e3a'))
    return c


# ------------------------------------------------------------ about / app icon

def server_icon():
    c = Canvas(40, 40)
    bezel = rbox(2, 5, 28, 26, 2.2)
    c.shape(bezel, linear(0, 5, 0, 26, hexc('#6d7b89'), hexc('#37424e')), outline=hexc('#232b33'), shadow=1.2)
    c.fill(rbox(4.6, 7.6, 25.4, 23.2, 0.8), linear(4, 7, 24, 23, hexc('#9fd4ff'), hexc('#3d86d6'), hexc('#1f5aa8')))
    c.fill(polygon([(4.6, 7.6), (16, 7.6), (9, 23.2), (4.6, 23.2)]), (1, 1, 1, 1), 0.22)
    c.fill(polygon([(12.5, 26), (17.5, 26), (19, 30.5), (11, 30.5)]), hexc('#56626e'))
    c.shape(rbox(7.5, 30, 22.5, 33.5, 1.5), hexc('#7c8895'), outline=hexc('#3a444f'))
    drum = union(rbox(23, 17, 37, 33.5), ellipse(30, 17, 7, 2.6), ellipse(30, 33.5, 7, 2.6))
    c.shape(drum, linear(23, 0, 37, 0, hexc('#f3b13a'), hexc('#ffe08a'), hexc('#d68a12')),
            outline=hexc('#8a5400'), shadow=1.2)
    for y in (22.6, 28.1):
        c.fill(intersect(stroke(ellipse(30, y, 7, 2.6), 0.7), above(y)), hexc('#9a6200'))
    c.fill(ellipse(30, 17, 7, 2.6), linear(23, 0, 37, 0, hexc('#ffe9a8'), hexc('#ffd066')))
    c.fill(stroke(ellipse(30, 17, 7, 2.6), 0.7), hexc('#8a5400'))
    return c


def app_icon(size):
    c = Canvas(size, size, 64)
    tile = rbox(2, 2, 62, 62, 12)
    c.shape(tile, linear(0, 2, 0, 62, hexc('#4a9be8'), hexc('#1c4f94')), outline=hexc('#15386a'), width=1.2)
    c.fill(intersect(tile, rbox(2, 2, 62, 30, 12)), (1, 1, 1, 1), 0.12)
    bar_paint = linear(0, 20, 0, 52, hexc('#ffffff'), hexc('#d3e2f6'))
    for x0, top in ((11, 38), (24, 30), (37, 22)):
        c.fill(moved(rbox(x0, top, x0 + 9.5, 52, 1.6), 0.8, 1.0), (0, 0, 0, 1), 0.25)
        c.fill(rbox(x0, top, x0 + 9.5, 52, 1.6), bar_paint)
    c.fill(segment(8.5, 53.8, 55.5, 53.8, 1.1), (1, 1, 1, 1), 0.85)
    trend = polyline([(10, 34), (22, 24.5), (31, 28), (46, 13.5)], 2.3)
    tip = polygon([(51.5, 8.5), (49.2, 19.8), (40.4, 11.4)])
    gold = linear(10, 34, 52, 8, hexc('#ffd24a'), hexc('#ffb300'))
    c.fill(moved(union(trend, tip), 0.8, 1.0), (0, 0, 0, 1), 0.3)
    c.fill(union(trend, tip), gold)
    return c


# -------------------------------------------------------------- landscapes

class Noise1D:
    def __init__(self, rng, octaves, period=1024):
        self.tables = [[rng.random() for _ in range(period)] for _ in range(octaves)]
        self.period = period

    def __call__(self, x):
        total = norm = 0.0
        amp, freq = 1.0, 1.0
        for table in self.tables:
            v = x * freq
            i = math.floor(v)
            t = v - i
            t = t * t * (3 - 2 * t)
            a = table[i % self.period]
            b = table[(i + 1) % self.period]
            total += amp * (a + (b - a) * t)
            norm += amp
            amp *= 0.5
            freq *= 2.07
        return total / norm


class Noise2D:
    def __init__(self, rng, octaves, period=128):
        self.tables = [[rng.random() for _ in range(period * period)] for _ in range(octaves)]
        self.period = period

    def __call__(self, x, y):
        total = norm = 0.0
        amp, freq = 1.0, 1.0
        p = self.period
        for table in self.tables:
            vx, vy = x * freq, y * freq
            ix, iy = math.floor(vx), math.floor(vy)
            tx, ty = vx - ix, vy - iy
            tx = tx * tx * (3 - 2 * tx)
            ty = ty * ty * (3 - 2 * ty)
            x0, x1 = ix % p, (ix + 1) % p
            y0, y1 = (iy % p) * p, ((iy + 1) % p) * p
            a = table[y0 + x0] + (table[y0 + x1] - table[y0 + x0]) * tx
            b = table[y1 + x0] + (table[y1 + x1] - table[y1 + x0]) * tx
            total += amp * (a + (b - a) * ty)
            norm += amp
            amp *= 0.5
            freq *= 2.03
        return total / norm


def landscape(w, h, scene, seed):
    """A hazy mountain lake: sky with soft clouds, ridges fading with distance,
    and the water mirroring all of it. Coordinates in the scene description
    are fractions of the picture's width and height."""
    rng = random.Random(seed)
    horizon = int(scene['horizon'] * h)
    sun_x, sun_y = scene['sun'][0] * w, scene['sun'][1] * h
    unit = w / 1600.0

    # Ridges: for each layer the top edge per column, far to near.
    layers = []
    for ridge in scene['ridges']:
        noise = Noise1D(rng, 7)
        sharp = Noise1D(rng, 5)
        base, amp, width = ridge['base'] * h, ridge['height'] * h, ridge['width'] * w
        off = rng.random() * 100
        tops = []
        for x in range(w):
            v = noise(x / width + off)
            r = 1.0 - abs(2.0 * sharp(x / (width * 0.6) + off) - 1.0)
            tops.append(base - amp * (0.75 * v + 0.45 * r * ridge.get('ridged', 0.5)))
        layers.append((tops, ridge))

    clouds = Noise2D(rng, 5)
    grid = 4
    gw, gh = w // grid + 2, horizon // grid + 2
    cloud_grid = [[clouds(gx * grid / (460.0 * unit), gy * grid / (95.0 * unit)) for gx in range(gw)] for gy in range(gh)]

    def cloud_at(x, y):
        fx, fy = x / grid, y / grid
        ix, iy = int(fx), int(fy)
        tx, ty = fx - ix, fy - iy
        r0, r1 = cloud_grid[iy], cloud_grid[iy + 1]
        a = r0[ix] + (r0[ix + 1] - r0[ix]) * tx
        b = r1[ix] + (r1[ix + 1] - r1[ix]) * tx
        return a + (b - a) * ty

    sky = scene['sky']
    haze = scene['haze']
    sun_colour = scene['sun_colour']
    cloud_colour, cloud_shadow = scene['cloud'], scene['cloud_shadow']
    glow_r = scene['glow'] * w

    rock = Noise2D(rng, 4)
    top = [None] * (horizon + 1)
    bare = {}  # sky behind the sun disc: rippled water shows no sharp disc
    for y in range(horizon + 1):
        row = []
        sky_c = ramp(sky, y / float(horizon))
        cloud_fade = smoothstep(horizon * 0.98, horizon * 0.45, y) * scene['cloudiness']
        for x in range(w):
            dist = math.hypot(x - sun_x, (y - sun_y) * 1.3)
            glow = math.exp(-dist / glow_r)
            col = mix(sky_c, sun_colour, 0.85 * glow)
            disc = math.hypot(x - sun_x, y - sun_y)
            if disc < scene['sun_r'] * w:
                bare[(x, y)] = col
                col = mix(col, (1.0, 0.99, 0.95, 1), smoothstep(scene['sun_r'] * w, scene['sun_r'] * w - 1.5, disc))
            if cloud_fade > 0.0:
                n = cloud_at(x, y)
                dens = smoothstep(0.50, 0.78, n) * cloud_fade
                if dens > 0.0:
                    lit = mix(cloud_shadow, cloud_colour, clamp(0.35 + 0.8 * glow + (n - 0.6)))
                    col = mix(col, lit, 0.8 * dens)
            for tops, ridge in layers:
                t = tops[x]
                cov = clamp(y - t + 0.5)
                if cov <= 0.0:
                    continue
                # Mist lies in horizontal bands, so it is measured from the
                # layer's foot rather than from each column's own summit.
                depth = (y - (ridge['base'] - ridge['height']) * h) / (ridge['height'] * h)
                shade = clamp(0.5 + 1.4 * ridge.get('light', 1.0) * (rock(x / (70.0 * unit), y / (28.0 * unit)) - 0.5) + 0.3 * glow)
                layer_c = mix(ridge['dark'], ridge['lit'], shade * (1.0 - 0.5 * clamp(depth)))
                mist = smoothstep(0.35, 1.25, depth + 0.15 * (1.0 - glow)) * ridge.get('mist', 0.6)
                layer_c = mix(layer_c, haze, mist)
                layer_c = mix(layer_c, sun_colour, 0.25 * glow * ridge.get('glow', 1.0))
                col = mix(col, layer_c, cov)
                bare.pop((x, y), None)
            row.append(col)
        top[y] = row

    ripple = Noise1D(rng, 4)
    sparkle = Noise2D(rng, 3)
    water = scene['water']
    rgb = bytearray()
    dither = random.Random(seed + 1)

    def put(c):
        for v in c[:3]:
            rgb.append(int(clamp(v + (dither.random() - dither.random()) / 255.0) * 255.0 + 0.5))

    for y in range(horizon):
        for c in top[y]:
            put(c)
    for y in range(horizon, h):
        depth = (y - horizon) / float(h - horizon)
        for x in range(w):
            wave = ripple(y * 0.35 / unit + x * 0.004 / unit) - 0.5
            sx = int(clamp(x + wave * (2 + 26 * depth) * unit, 0, w - 1))
            sy = 2 * horizon - y + int(wave * (3 + 14 * depth) * unit)
            sy = int(clamp(sy, 0, horizon))
            refl = top[sy][sx] if (sx, sy) not in bare else bare[(sx, sy)]
            col = mix(refl, water, 0.18 + 0.55 * depth)
            col = mix(col, (col[0] * 0.75, col[1] * 0.78, col[2] * 0.85, 1), depth)
            near_sun = math.exp(-abs(x - sun_x) / (glow_r * (0.6 + depth)))
            glint = smoothstep(0.62, 0.80, sparkle(x / (60.0 * unit), y / (4.0 * unit + 9.0 * unit * depth)))
            col = mix(col, sun_colour, 0.55 * glint * near_sun)
            if y - horizon < 2 * unit:
                col = mix(col, haze, 0.5)
            shore = scene.get('shore')
            if shore:
                edge = h * (shore['top'] + shore['slope'] * (x / w - shore['x']) ** 2) + 12 * unit * (ripple(x / (90.0 * unit)) - 0.5)
                cov = clamp(y - edge + 0.5)
                if cov > 0.0:
                    col = mix(col, mix(shore['colour'], (0, 0, 0, 1), 0.3 * clamp((y - edge) / (80.0 * unit))), cov)
            put(col)
    return rgb


MORNING = {
    'horizon': 0.60, 'sun': (0.60, 0.44), 'sun_r': 0.016, 'glow': 0.12,
    'sky': [(0.0, hexc('#6f97c6')), (0.55, hexc('#a8c1dc')), (1.0, hexc('#f1dfca'))],
    'sun_colour': hexc('#fff0d2'), 'haze': hexc('#dfe3ea'),
    'cloud': hexc('#fbf6ee'), 'cloud_shadow': hexc('#9eb0c8'), 'cloudiness': 0.9,
    'water': hexc('#51708f'),
    'ridges': [
        {'base': 0.60, 'height': 0.20, 'width': 0.26, 'ridged': 0.8, 'lit': hexc('#aeb8d0'), 'dark': hexc('#95a3c0'), 'mist': 0.8, 'light': 0.6},
        {'base': 0.60, 'height': 0.13, 'width': 0.17, 'ridged': 0.6, 'lit': hexc('#8797b6'), 'dark': hexc('#6b7ea0'), 'mist': 0.75},
        {'base': 0.60, 'height': 0.075, 'width': 0.11, 'ridged': 0.4, 'lit': hexc('#5e7590'), 'dark': hexc('#45596f'), 'mist': 0.6},
        {'base': 0.60, 'height': 0.035, 'width': 0.07, 'ridged': 0.2, 'lit': hexc('#3e5a55'), 'dark': hexc('#2b413e'), 'mist': 0.35, 'glow': 0.4},
    ],
    'shore': {'top': 0.90, 'slope': 0.55, 'x': 0.05, 'colour': hexc('#24352f')},
}

DUSK = {
    'horizon': 0.66, 'sun': (0.64, 0.50), 'sun_r': 0.05, 'glow': 0.20,
    'sky': [(0.0, hexc('#34457c')), (0.45, hexc('#9a7392')), (0.8, hexc('#eaa27e')), (1.0, hexc('#f8cf95'))],
    'sun_colour': hexc('#ffe0a8'), 'haze': hexc('#e7b494'),
    'cloud': hexc('#ffd8b0'), 'cloud_shadow': hexc('#6b5a80'), 'cloudiness': 0.8,
    'water': hexc('#3b4770'),
    'ridges': [
        {'base': 0.66, 'height': 0.20, 'width': 0.55, 'ridged': 0.8, 'lit': hexc('#a77f92'), 'dark': hexc('#8a6c88'), 'mist': 0.8, 'light': 0.5},
        {'base': 0.66, 'height': 0.12, 'width': 0.35, 'ridged': 0.5, 'lit': hexc('#6e5878'), 'dark': hexc('#574667'), 'mist': 0.6},
        {'base': 0.66, 'height': 0.06, 'width': 0.22, 'ridged': 0.3, 'lit': hexc('#3d3650'), 'dark': hexc('#2c2840'), 'mist': 0.35, 'glow': 0.4},
    ],
}


def birds(canvas, flock):
    for x, y, span in flock:
        wing = 0.45 * span
        canvas.fill(polyline([(x - span, y - wing), (x - span * 0.45, y - wing * 0.25), (x, y),
                              (x + span * 0.45, y - wing * 0.25), (x + span, y - wing)], 0.55), hexc('#2a2238'), 0.85)


def about_picture():
    w, h = 255, 287
    rgb = landscape(w, h, DUSK, seed=7)
    c = Canvas(w, h)
    for i, p in enumerate(c.px):
        p[0], p[1], p[2], p[3] = rgb[3 * i] / 255.0, rgb[3 * i + 1] / 255.0, rgb[3 * i + 2] / 255.0, 1.0
    birds(c, [(70, 70, 4.2), (84, 79, 3.4), (96, 66, 3.0), (58, 86, 2.6)])
    data = c.rgba_bytes()
    convert_rgb('about.png', w, h, bytes(b for i, b in enumerate(data) if i % 4 != 3),
                '-define', 'png:exclude-chunks=date,time')


def background():
    w, h = 1600, 1000
    convert_rgb('background.jpg', w, h, landscape(w, h, MORNING, seed=2024),
                '-sampling-factor', '4:2:0', '-quality', '84', '-interlace', 'none')


# ------------------------------------------------------------------- main

def main(which):
    jobs = {
        'toolbar': lambda: [save(f(), 'toolbar/%s.png' % n) for n, f in (
            ('promise', promise_icon), ('assistant', assistant_icon), ('password', password_icon),
            ('refresh', refresh_icon), ('help', help_icon), ('exit', exit_icon))],
        'people': lambda: [save(person(s, fem), 'people/%s%s.png' % ('female' if fem else 'male', '' if s == 48 else '-small'))
                           for fem in (False, True) for s in (48, 16)],
        'icons': lambda: (save(server_icon(), 'about-icon.png'), save(app_icon(256), 'app-icon.png'),
                          save(app_icon(64), 'app-icon-64.png')),
        'about': about_picture,
        'background': background,
    }
    for name in which or list(jobs):
        jobs[name]()


if __name__ == '__main__':
    main(sys.argv[1:])
