#!/usr/bin/env python3
"""Draws and synthesises the bundled game's assets into games/demo/.

Everything is computed here (no outside artwork or samples): the images are
rasterised shapes, the sounds are synthesised waves, the music is encoded to
Ogg Vorbis and the intro movie to WebM (VP8) with ffmpeg.

usage: tools/demo-assets/make_assets.py [GAME_DIR]
"""
import math
import os
import random
import struct
import subprocess
import sys
import tempfile
import wave
import zlib

RATE = 22050


# ---- images -------------------------------------------------------------

class Canvas:
    """RGBA pixels with 4x4-supersampled coverage for smooth edges."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = [[0, 0, 0, 0] for _ in range(width * height)]

    def blend(self, x, y, colour, coverage):
        if coverage <= 0 or not (0 <= x < self.width and 0 <= y < self.height):
            return
        r, g, b, a = colour
        alpha = a / 255.0 * coverage
        dst = self.pixels[y * self.width + x]
        out_a = alpha + dst[3] / 255.0 * (1 - alpha)
        if out_a <= 0:
            return
        for i, c in enumerate((r, g, b)):
            dst[i] = round((c * alpha + dst[i] * dst[3] / 255.0 * (1 - alpha)) / out_a)
        dst[3] = round(out_a * 255)

    def fill(self, inside, colour, box=None):
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        for y in range(max(0, y0), min(self.height, y1)):
            for x in range(max(0, x0), min(self.width, x1)):
                hits = sum(inside(x + (i + 0.5) / 4, y + (j + 0.5) / 4) for i in range(4) for j in range(4))
                self.blend(x, y, colour, hits / 16.0)

    def png(self):
        rows = b"".join(b"\0" + bytes(v for p in self.pixels[y * self.width:(y + 1) * self.width] for v in p)
                        for y in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")


def polygon(points):
    def inside(x, y):
        hit = False
        for (ax, ay), (bx, by) in zip(points, points[1:] + points[:1]):
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                hit = not hit
        return hit
    return inside


def circle(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def star_points(cx, cy, outer, inner, turn):
    points = []
    for k in range(10):
        radius = outer if k % 2 == 0 else inner
        angle = turn + k * math.pi / 5 - math.pi / 2
        points.append((cx + radius * math.cos(angle), cy + radius * math.sin(angle)))
    return points


def star_sheet():
    """Four frames of a turning star, 32x32 each."""
    canvas = Canvas(128, 32)
    for frame in range(4):
        ox = frame * 32
        canvas.fill(circle(ox + 16, 16, 14), (255, 240, 160, 50), (ox, 0, ox + 32, 32))
        turn = frame * (2 * math.pi / 5) / 4
        canvas.fill(polygon(star_points(ox + 16, 16, 14, 6, turn)), (255, 214, 64, 255), (ox, 0, ox + 32, 32))
        canvas.fill(polygon(star_points(ox + 16, 16, 7, 3, turn)), (255, 250, 210, 255), (ox, 0, ox + 32, 32))
    return canvas


def ship_sheet():
    """Four frames of a small rocket with a flickering flame, 32x32 each."""
    canvas = Canvas(128, 32)
    for frame in range(4):
        ox = frame * 32
        flame = 6 + (frame % 2) * 3 + (frame // 2)
        canvas.fill(polygon([(ox + 11, 24), (ox + 21, 24), (ox + 16, 24 + flame)]), (255, 140, 40, 230),
                    (ox, 0, ox + 32, 32))
        canvas.fill(polygon([(ox + 13, 24), (ox + 19, 24), (ox + 16, 22 + flame)]), (255, 240, 120, 255),
                    (ox, 0, ox + 32, 32))
        canvas.fill(polygon([(ox + 16, 2), (ox + 23, 14), (ox + 22, 25), (ox + 10, 25), (ox + 9, 14)]),
                    (120, 220, 255, 255), (ox, 0, ox + 32, 32))
        canvas.fill(polygon([(ox + 9, 17), (ox + 4, 26), (ox + 10, 24)]), (255, 90, 120, 255), (ox, 0, ox + 32, 32))
        canvas.fill(polygon([(ox + 23, 17), (ox + 28, 26), (ox + 22, 24)]), (255, 90, 120, 255),
                    (ox, 0, ox + 32, 32))
        canvas.fill(circle(ox + 16, 13, 3.5), (30, 40, 90, 255), (ox, 0, ox + 32, 32))
        canvas.fill(circle(ox + 15, 12, 1.5), (200, 240, 255, 255), (ox, 0, ox + 32, 32))
    return canvas


def sky():
    """A vertical gradient, stretched over the screen by the game."""
    canvas = Canvas(4, 128)
    for y in range(128):
        t = y / 127
        colour = (round(10 + 60 * t), round(12 + 20 * t), round(40 + 70 * t), 255)
        for x in range(4):
            canvas.pixels[y * 4 + x] = list(colour)
    return canvas


def planet():
    """A ringed planet for the title screen, 96x64."""
    canvas = Canvas(96, 64)
    ring_back = lambda x, y: 0.55 <= ((x - 48) / 44) ** 2 + ((y - 32) / 10) ** 2 <= 1 and y < 32
    ring_front = lambda x, y: 0.55 <= ((x - 48) / 44) ** 2 + ((y - 32) / 10) ** 2 <= 1 and y >= 32
    canvas.fill(ring_back, (230, 200, 150, 200))
    for band in range(6):
        colour = (200 - band * 18, 120 + band * 10, 220 - band * 8, 255)
        canvas.fill(lambda x, y, b=band: (x - 48) ** 2 + (y - 32) ** 2 <= 24 ** 2 and 8 + b * 8 <= y < 16 + b * 8,
                    colour)
    canvas.fill(lambda x, y: (x - 48) ** 2 + (y - 32) ** 2 <= 24 ** 2 and (x - 40) ** 2 + (y - 24) ** 2 > 30 ** 2,
                (0, 0, 30, 90))
    canvas.fill(ring_front, (240, 215, 170, 230))
    return canvas


# ---- sounds -------------------------------------------------------------

def write_wav(path, samples):
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(b"".join(struct.pack("<h", max(-32767, min(32767, int(s * 32767)))) for s in samples))


def tone(frequency_at, seconds, shape, volume=0.5, attack=0.005):
    phase = 0.0
    out = []
    count = int(seconds * RATE)
    for i in range(count):
        t = i / RATE
        phase += frequency_at(t) / RATE
        envelope = min(1.0, t / attack) * (1 - i / count) ** 1.5
        out.append(volume * envelope * shape(phase % 1.0))
    return out


square = lambda p: 1.0 if p < 0.5 else -1.0
triangle = lambda p: 4 * abs(p - 0.5) - 1


def pickup():
    return tone(lambda t: 880 * 2 ** (t / 0.12), 0.12, square, 0.25)


def hit():
    noise = random.Random(7)
    count = int(0.35 * RATE)
    return [0.5 * (noise.uniform(-1, 1) * 0.7 + math.sin(2 * math.pi * 70 * i / RATE) * 0.3) * (1 - i / count) ** 2
            for i in range(count)]


def start():
    out = []
    for note in (523.25, 659.25, 783.99, 1046.5):
        out += tone(lambda t, f=note: f, 0.1, triangle, 0.4)
    return out


def music():
    """Eight bars at 120 beats per minute: a triangle-wave melody over a bass line."""
    beat = 0.5
    melody = [76, 79, 81, 79, 76, 74, 72, 74, 76, 76, 79, 84, 83, 81, 79, 0,
              76, 79, 81, 83, 84, 83, 81, 79, 77, 76, 74, 72, 74, 76, 72, 0]
    bass = [48, 48, 55, 55, 53, 53, 55, 55, 48, 48, 57, 57, 53, 55, 48, 48]
    total = int(len(melody) * beat / 2 * RATE)
    out = [0.0] * total
    for notes, length, shape, volume in ((melody, beat / 2, triangle, 0.35), (bass, beat, square, 0.08)):
        for index, note in enumerate(notes):
            if not note:
                continue
            frequency = 440 * 2 ** ((note - 69) / 12)
            begin = int(index * length * RATE)
            for i, s in enumerate(tone(lambda t: frequency, length * 0.95, shape, volume, 0.01)):
                if begin + i < total:
                    out[begin + i] += s
    return out


# ---- movie --------------------------------------------------------------

def intro_frames(width=160, height=96, frames=60):
    """A flight through a star field towards a growing star."""
    stars = random.Random(3)
    field = [(stars.uniform(-1, 1), stars.uniform(-1, 1), stars.uniform(0.2, 1)) for _ in range(120)]
    for f in range(frames):
        pixels = bytearray(width * height * 3)
        t = f / frames
        for y in range(height):
            shade = int(20 + 30 * y / height)
            for x in range(width):
                pixels[(y * width + x) * 3:(y * width + x) * 3 + 3] = bytes((shade // 3, shade // 3, shade))
        for sx, sy, depth in field:
            z = (depth - t) % 1.0 + 0.05
            x, y = int(width / 2 + sx / z * 20), int(height / 2 + sy / z * 20)
            if 0 <= x < width and 0 <= y < height:
                level = int(255 * min(1.0, 0.3 / z))
                pixels[(y * width + x) * 3:(y * width + x) * 3 + 3] = bytes((level, level, level))
        radius = 4 + 30 * t
        for y in range(height):
            for x in range(width):
                angle = math.atan2(y - height / 2, x - width / 2) + t * 2
                reach = radius * (0.6 + 0.4 * math.cos(5 * angle))
                if (x - width / 2) ** 2 + (y - height / 2) ** 2 <= reach * reach:
                    pixels[(y * width + x) * 3:(y * width + x) * 3 + 3] = bytes((255, 214, 64))
        yield bytes(pixels)


def encode(args, data=None):
    subprocess.run(["ffmpeg", "-hide_banner", "-loglevel", "error", "-y"] + args, input=data, check=True)


def main():
    game = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "games", "demo")
    for folder in ("img", "snd", "movie"):
        os.makedirs(os.path.join(game, folder), exist_ok=True)
    for name, canvas in (("sky", sky()), ("ship", ship_sheet()), ("star", star_sheet()), ("planet", planet())):
        with open(os.path.join(game, "img", name + ".png"), "wb") as out:
            out.write(canvas.png())
    for name, samples in (("pickup", pickup()), ("hit", hit()), ("start", start())):
        write_wav(os.path.join(game, "snd", name + ".wav"), samples)
    with tempfile.TemporaryDirectory() as work:
        raw = os.path.join(work, "music.wav")
        write_wav(raw, music())
        encode(["-i", raw, "-c:a", "libvorbis", "-q:a", "0", "-map_metadata", "-1", "-fflags", "+bitexact",
                os.path.join(game, "snd", "music.ogg")])
    encode(["-f", "rawvideo", "-pix_fmt", "rgb24", "-s", "160x96", "-r", "24", "-i", "-", "-c:v", "libvpx",
            "-b:v", "150k", "-pix_fmt", "yuv420p", "-fflags", "+bitexact", os.path.join(game, "movie", "intro.webm")],
           b"".join(intro_frames()))


if __name__ == "__main__":
    main()
