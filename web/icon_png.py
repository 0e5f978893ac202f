#!/usr/bin/env python3
"""The page icons: the game's 8-bit icon.bmp as an RGBA PNG, palette index 254 transparent,
optionally scaled up by a whole factor (each pixel a square).

usage: icon_png.py ICON.BMP OUT.PNG [SCALE]"""
import struct
import sys
import zlib


def read_bmp(path):
    data = open(path, "rb").read()
    if data[:2] != b"BM":
        raise ValueError(f"{path}: not a BMP file")
    offset = struct.unpack_from("<I", data, 10)[0]
    header, width, height, _, bits, compression = struct.unpack_from("<IiiHHI", data, 14)
    if bits != 8 or compression != 0 or width <= 0 or width > 1024 or abs(height) > 1024:
        raise ValueError(f"{path}: not an uncompressed 8-bit BMP")
    colours = struct.unpack_from("<I", data, 46)[0] or 256
    palette = [data[14 + header + 4 * i: 14 + header + 4 * i + 3][::-1] for i in range(colours)]
    stride = (width + 3) & ~3
    rows = []
    for y in range(abs(height)):
        source = y if height < 0 else abs(height) - 1 - y  # bottom-up unless the height is negative
        start = offset + source * stride
        rows.append(data[start:start + width])
    return width, abs(height), palette, rows


def png(width, height, rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + row for row in rows)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    width, height, palette, rows = read_bmp(sys.argv[1])
    scale = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    rgba = []
    for row in rows:
        out = bytearray()
        for index in row:
            colour = palette[index] if index < len(palette) else b"\0\0\0"
            out += (colour + (b"\0" if index == 254 else b"\xff")) * scale
        rgba.extend([bytes(out)] * scale)
    with open(sys.argv[2], "wb") as f:
        f.write(png(width * scale, height * scale, rgba))


if __name__ == "__main__":
    main()
