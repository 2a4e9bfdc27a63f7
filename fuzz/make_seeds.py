#!/usr/bin/env python3
"""Writes the small seed corpora under seeds/<target>/.

Run from anywhere: python3 fuzz/make_seeds.py [path to the sq tool]. The JPEG
seed needs ffmpeg; the compiled-closure seeds need the sq tool of a build.
"""
import os
import struct
import subprocess
import sys
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
SEEDS = os.path.join(HERE, "seeds")


def put(target, name, data):
    folder = os.path.join(SEEDS, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode("utf-8")
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def archive(entries):
    header = struct.pack("<IIII", 0xAC000001, 16, len(entries), 16 + 532 * len(entries))
    records, contents = b"", b""
    for path, content in entries:
        field = path.encode("utf-16-le").ljust(520, b"\0")
        records += struct.pack("<II", len(contents), len(content)) + field
        contents += content
    return header + records + contents


def bmp(width, height):
    row = (width * 3 + 3) & ~3
    pixels = b"".join(bytes((x * 40 % 256, y * 60 % 256, 200) * 1) for y in range(height) for x in range(width))
    body = b""
    for y in range(height):
        line = pixels[y * width * 3:(y + 1) * width * 3]
        body += line.ljust(row, b"\0")
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(body), 2835, 2835, 0, 0)
    head = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(body), 0, 0, 54)
    return head + info + body


def png(width, height, color_type, palette=None):
    channels = {2: 3, 6: 4, 3: 1}[color_type]
    raw = b"".join(b"\0" + bytes((x + y * 7 + c * 50) % 256 if color_type != 3 else (x + y) % 2
                                 for x in range(width) for c in range(channels)) for y in range(height))

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, color_type, 0, 0, 0))
    if palette:
        out += chunk(b"PLTE", palette)
    return out + chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b"")


def tga(width, height, alpha=True):
    bits = 32 if alpha else 24
    head = struct.pack("<BBBHHBHHHHBB", 0, 0, 2, 0, 0, 0, 0, 0, width, height, bits, 8 if alpha else 0)
    pixels = bytes((x * 30 + y) % 256 for y in range(height) for x in range(width * bits // 8))
    return head + pixels + struct.pack("<II", 0, 0) + b"TRUEVISION-XFILE.\0"


def gif():
    # 2x2, two-colour global palette, one LZW-coded frame.
    return (b"GIF89a" + struct.pack("<HHBBB", 2, 2, 0x80, 0, 0) + b"\xff\x00\x00\x00\x00\xff"
            + b"\x2c" + struct.pack("<HHHHB", 0, 0, 2, 2, 0) + b"\x02\x03\x84\x1d\x05\x00\x3b")


def jpeg():
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "seed.jpg")
        subprocess.run(["ffmpeg", "-loglevel", "error", "-f", "lavfi", "-i", "testsrc=size=16x8",
                        "-frames:v", "1", "-q:v", "20", out], check=True)
        with open(out, "rb") as f:
            return f.read()


def closures(sq, scripts):
    with tempfile.TemporaryDirectory() as tmp:
        for name, text in scripts.items():
            source = os.path.join(tmp, name + ".nut")
            with open(source, "w") as f:
                f.write(text)
            compiled = os.path.join(tmp, name + ".cnut")
            subprocess.run([sq, "-c", "-o", compiled, source], check=True)
            with open(compiled, "rb") as f:
                # The fuzz target appends the checksum itself.
                put("squirrel_closure", name, f.read()[:-4])


SCRIPTS = {
    "loop": "local t = 0;\nfor (local i = 0; i < 10; i++) t += i;\nreturn t;\n",
    "table": "local t = {a = 1, b = [1, 2.5, \"x\"]};\nforeach (k, v in t) t[k] <- v;\ndelete t.a;\n",
    "class": "class A { x = 1; constructor(v) { x = v; } function get() { return x; } }\n"
             "class B extends A { function twice() { return get() * 2; } }\nreturn B(3).twice();\n",
    "closure": "function make(n) { return function(m = 2) : (n) { return n + m; }; }\nreturn make(1)(3);\n",
    "generator": "function g() { for (local i = 0; i < 3; i++) yield i; }\nlocal s = 0;\n"
                 "foreach (v in g()) s += v;\nreturn s;\n",
    "trap": "try { throw \"e\"; } catch (e) { return e + typeof e; }\n",
    "switch": "local r = \"\";\nforeach (i in [1, 2, 3]) switch (i) { case 1: r += \"a\"; break; default: r += i; }\n"
              "do { r += \"!\"; } while (r.len() < 6);\nreturn r;\n",
    "varargs": "function f(...) { local s = 0; for (local i = 0; i < vargc; i++) s += vargv[i]; return s; }\n"
               "return f(1, 2, 3) + (5 & 3) + (1 << 4) + (-7 >>> 1) + (\"ab\" in {ab = 1}).tointeger();\n",
}


def main():
    put("archive_loader", "two_entries", archive([("a.txt", b"hello"), ("dir\\b.bin", bytes(range(16)))]))
    put("archive_loader", "empty", archive([]))
    config = ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<config><title>t</title><fps>60</fps>"
              "<screen><width>640</width><height>480</height></screen>"
              "<files><default-access/><directory-access>data</directory-access>"
              "<archive-access>a.dat</archive-access></files></config>\n")
    put("xml_loader", "config", config)
    put("xml_loader", "attributes",
        "<?xml version=\"1.0\" encoding=\"Shift_JIS\"?>\n<r a=\"1\" b='2.5' c=\"&lt;&#x41;\"><![CDATA[x]]><!-- c --><e/>t</r>\n")
    put("xml_loader", "utf16", "\ufeff<r><v>-3</v></r>".encode("utf-16-le"))
    put("csv_loader", "mixed", "1,2.5,text\r\n\"quoted, \"\"cell\"\"\",,-7\n\x82\xa0,\n".encode("latin-1"))
    put("csv_loader", "one", "a")
    pictures = {"bmp": bmp(3, 2), "gif": gif(), "jpeg": jpeg()}
    pngs = {"png_rgb": png(2, 2, 2), "png_rgba": png(3, 1, 6), "png_palette": png(2, 2, 3, b"\0\0\0\xff\xff\xff")}
    tgas = {"tga_argb": tga(2, 2), "tga_rgb": tga(1, 3, alpha=False)}
    for name, data in pictures.items():
        put("image_picture", name, data)
    for name, data in pngs.items():
        put("image_png", name, data)
    for name, data in tgas.items():
        put("image_targa", name, data)
    for name, data in {**pictures, **pngs, **tgas}.items():
        put("image_preset", name, data)
    put("texture_list", "list",
        "<?xml version=\"1.0\"?>\n<textures-list><config><cache-size>1024</cache-size></config>"
        "<textures><texture id=\"0\"><path>a.png</path></texture><texture id=\"1\"><path>textures.xml</path>"
        "</texture><texture id=\"x\"/></textures></textures-list>\n")
    put("sound_list", "list",
        "<?xml version=\"1.0\"?>\n<sounds-list><config><cache-size>4</cache-size></config>"
        "<sounds><sound id=\"0\"><path>sounds.xml</path><volume>80</volume><pan>-20</pan></sound>"
        "<sound id=\"1\"><path>a.ogg</path></sound></sounds></sounds-list>\n")
    put("input_description", "devices",
        "<?xml version=\"1.0\"?>\n<input><devices><device id=\"0\">KEYBOARD</device><device id=\"1\">MOUSE</device>"
        "<device id=\"2\">PAD[0]</device></devices><keys><key id=\"0\"><entry device=\"0\">40</entry>"
        "<entry device=\"1\">0</entry></key><key id=\"255\"><entry device=\"2\">3</entry></key></keys></input>\n")
    for name, text in SCRIPTS.items():
        put("squirrel_compiler", name, text)
    if len(sys.argv) > 1:
        closures(sys.argv[1], SCRIPTS)


if __name__ == "__main__":
    main()
