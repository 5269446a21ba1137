"""The pictures that morv-cli writes, read back for comparison with the page's canvas: a BMP
still (24 bits, rows from the bottom), as (width, height, bytes of RGB). The last frame of a
GIF is taken out as such a BMP by ImageMagick."""
import struct
import subprocess


def read_bmp(path):
    with open(path, "rb") as source:
        data = source.read()
    offset, = struct.unpack_from("<I", data, 10)
    width, height, _, bits = struct.unpack_from("<iiHH", data, 18)
    if bits != 24:
        raise ValueError("a 24-bit BMP was expected")
    stride = (width * 3 + 3) & ~3
    rows = []
    for y in range(abs(height)):
        row_index = abs(height) - 1 - y if height > 0 else y
        row = data[offset + row_index * stride:offset + row_index * stride + width * 3]
        rows.append(bytes(b for i in range(0, len(row), 3) for b in (row[i + 2], row[i + 1], row[i])))
    return width, abs(height), b"".join(rows)


def rgb_of_rgba(rgba):
    return bytes(b for i in range(0, len(rgba), 4) for b in rgba[i:i + 3])


def differing_pixels(width, first, second):
    """(x, y) of every pixel where two RGB pictures of that width differ."""
    return [(i // 3 % width, i // 3 // width) for i in range(0, len(first), 3) if first[i:i + 3] != second[i:i + 3]]


def read_last_gif_frame(path):
    """The last frame of an animated GIF as the viewer shows it, composed over those before."""
    still = path + ".last.bmp"
    subprocess.run(["convert", path, "-coalesce", "-delete", "0--2", "-type", "truecolor", "BMP3:" + still],
                   check=True)
    return read_bmp(still)
