#!/usr/bin/env python3
"""Writes the seed corpora of the fuzz targets under tests/fuzz/corpus/.

Run once from anywhere; the seeds are committed. Small shapefiles and tables
are written here byte by byte; the other seeds are copies of the project's
fixtures and a few hand-made inputs. A target's findings are added to its
folder by hand (minimised), never by this script.
"""
import os
import shutil
import struct

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
CORPUS = os.path.join(HERE, "corpus")


def put(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data if isinstance(data, bytes) else data.encode("utf-8"))


def join(*parts):
    """Parts as the fuzz support's SplitParts reads them."""
    out = b""
    for p in parts[:-1]:
        out += struct.pack("<I", len(p)) + p
    return out + parts[-1]


def box_of(points):
    xs = [p[0] for p in points] or [0]
    ys = [p[1] for p in points] or [0]
    return min(xs), min(ys), max(xs), max(ys)


def shape_bytes(shp_type, parts):
    if not parts:
        return struct.pack("<i", 0)
    points = [p for part in parts for p in part]
    if shp_type == 1:
        return struct.pack("<idd", 1, *points[0])
    box = struct.pack("<4d", *box_of(points))
    coords = b"".join(struct.pack("<dd", *p) for p in points)
    if shp_type == 8:
        return struct.pack("<i", 8) + box + struct.pack("<i", len(points)) + coords
    starts, at = [], 0
    for part in parts:
        starts.append(at)
        at += len(part)
    return (struct.pack("<i", shp_type) + box + struct.pack("<ii", len(parts), len(points)) +
            struct.pack("<%di" % len(starts), *starts) + coords)


def shapefile(shp_type, features):
    records = [shape_bytes(shp_type, f) for f in features]
    allpoints = [p for f in features for part in f for p in part]
    box = box_of(allpoints)

    def header(length_bytes):
        return (struct.pack(">i5ii", 9994, 0, 0, 0, 0, 0, length_bytes // 2) +
                struct.pack("<ii", 1000, shp_type) + struct.pack("<4d", *box) + struct.pack("<4d", 0, 0, 0, 0))

    body, index, offset = b"", b"", 100
    for i, r in enumerate(records):
        body += struct.pack(">ii", i + 1, len(r) // 2) + r
        index += struct.pack(">ii", offset // 2, len(r) // 2)
        offset += 8 + len(r)
    shp = header(100 + len(body)) + body
    shx = header(100 + len(index)) + index
    return shp, shx


def dbf(fields, rows):
    """fields: (name, type, width, decimals); rows: lists of texts."""
    record_length = 1 + sum(f[2] for f in fields)
    header_length = 32 + 32 * len(fields) + 1
    out = struct.pack("<BBBBIHH20x", 3, 126, 12, 26, len(rows), header_length, record_length)
    for name, kind, width, decimals in fields:
        out += struct.pack("<11sc4xBB14x", name.encode(), kind.encode(), width, decimals)
    out += b"\r"
    for row in rows:
        out += b" " + b"".join(v.encode("utf-8").ljust(f[2])[:f[2]] for v, f in zip(row, fields))
    return out + b"\x1a"


def shapefile_seeds():
    table_fields = [("NAME", "C", 12, 0), ("POP", "N", 9, 0), ("AREA", "N", 12, 3), ("OK", "L", 1, 0),
                    ("SEEN", "D", 8, 0)]
    def rows(n):
        return [["feature %d" % i, str(1000 * i), "%.3f" % (i * 1.5), "T" if i % 2 else "F", "20240131"]
                for i in range(n)]
    square = [(0, 0), (0, 10), (10, 10), (10, 0), (0, 0)]
    hole = [(2, 2), (8, 2), (8, 8), (2, 8), (2, 2)]
    cases = {
        "points": (1, [[[(1, 2)]], [[(3.5, -4)]], [], [[(1e10, -1e10)]]]),
        "polylines": (3, [[[(0, 0), (5, 5), (10, 0)]], [[(1, 1), (2, 2)], [(3, 3), (4, 4), (5, 3)]], []]),
        "polygons": (5, [[square, hole], [[(20, 20), (20, 30), (30, 20), (20, 20)]]]),
        "multipoints": (8, [[[(0, 0), (1, 1), (2, 0)]], []]),
    }
    for name, (shp_type, features) in cases.items():
        shp, shx = shapefile(shp_type, features)
        put("Shapefile", name, join(shp, shx, dbf(table_fields, rows(len(features)))))
    base = os.path.join(ROOT, "data", "naturalearth", "naturalearth_cities")
    parts = [open(base + ext, "rb").read() for ext in (".shp", ".shx", ".dbf")]
    put("Shapefile", "naturalearth_cities", join(*parts))
    put("DbfTable", "naturalearth_cities", parts[2])
    put("DbfTable", "kinds", dbf(table_fields, rows(3)))
    put("DbfTable", "no_fields", dbf([], [[], []]))
    put("DbfTable", "wide_numbers", dbf([("BIG", "N", 19, 0), ("F", "F", 20, 10), ("S", "N", 2, 0)],
                                        [["9223372036854775807", "-1.5e300", "99"], ["", "*****", "-9"]]))


def dxf_seeds():
    folder = os.path.join(ROOT, "tests", "tools", "dxf")
    for name in sorted(os.listdir(folder)):
        if name.endswith(".dxf"):
            shutil.copyfile(os.path.join(folder, name), os.path.join(CORPUS, "Dxf", name))


def registry_seeds():
    put("RegistryFile", "classes",
        'kycom-registry 1\n'
        'key "Software"\n'
        'key "Software\\\\Classes"\n'
        'key "Software\\\\Classes\\\\CLSID"\n'
        'key "Software\\\\Classes\\\\CLSID\\\\{0A1B2C3D-0000-4000-8000-00000000000A}"\n'
        'value "" "KyMap Control"\n'
        'key "Software\\\\Classes\\\\CLSID\\\\{0A1B2C3D-0000-4000-8000-00000000000A}\\\\InprocServer32"\n'
        'value "" "/opt/ky/bin/libBrellin-Ky.so"\n'
        'value "ThreadingModel" "Apartment"\n'
        'key "Software\\\\Classes\\\\KyMap.KyMapControl"\n'
        'value "" "KyMap Control"\n')
    put("RegistryFile", "escapes",
        'kycom-registry 1\n\nkey "A"\nvalue "tab\\tname" "line\\none\\r\\x01\\x7F \\"quoted\\" \\\\"\n'
        'value "\xed\x95\x9c\xea\xb8\x80" "\xec\xa7\x80\xeb\x8f\x84"\n')
    put("RegistryFile", "empty", "kycom-registry 1\n")
    put("RegistryFile", "cut", 'kycom-registry 1\nkey "A"\nvalue "x" "un')


def connection_seeds():
    strings = [
        "/data/roads.shp", "C:\\maps\\ROADS.SHP", "ref://roads", "ref://", "KyVtp://server:8080/layer?name=a",
        "/data/parcels.kyv", "graphic://notes", "chart://pie", "grid://FileName=/data/dem.flt;Width=10",
        "grid://Width=100;Height=50;CellSize=2.5", "grid://FileName=dem.asc", "/img/photo.TIF", "/img/a.jpeg",
        "/tiles/world.kyr", "KyTileMap://http://127.0.0.1/tiles/{z}/{x}/{y}.png", "no-extension", ".shp", "",
        "Url=http://x;Layer=;FileName==", "a.b.c.shp", "dir.d/file",
    ]
    for i, s in enumerate(strings):
        put("ConnectionString", "%02d" % i, s)


def download_seeds():
    replies = {
        "ok": "HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 5\r\n\r\nhello",
        "close_delimited": "HTTP/1.0 200 OK\r\n\r\nthe body runs to the end",
        "chunked": "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n4\r\nWiki\r\n5\r\npedia\r\n0\r\n\r\n",
        "not_found": "HTTP/1.1 404 Not Found\r\nContent-Length: 9\r\n\r\nnot found",
        "redirect": "HTTP/1.1 302 Found\r\nLocation: /other\r\nContent-Length: 0\r\n\r\n",
        "truncated": "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\nshort",
        "too_large": "HTTP/1.1 200 OK\r\nContent-Length: 5000\r\n\r\n" + "x" * 5000,
        "gzip": "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 4\r\n\r\n\x1f\x8b\x08\x00",
        "no_status": "garbage\r\n\r\n",
        # A finding: after any earlier reply on the slot, libcurl 7.88 freed a header twice.
        "folded_first_header": "HTTP/1.1 200 OK\r\n\tAccess: *\r\n\tConnection: close\r\nContent-Length: 2\r\n\r\nok",
    }
    for name, text in replies.items():
        put("DownloadUrl", name, text.encode("latin-1"))


if __name__ == "__main__":
    for target in ("Shapefile", "DbfTable", "Dxf", "RegistryFile", "ConnectionString", "DownloadUrl"):
        os.makedirs(os.path.join(CORPUS, target), exist_ok=True)
    shapefile_seeds()
    dxf_seeds()
    registry_seeds()
    connection_seeds()
    download_seeds()
