#!/usr/bin/python3
"""Makes the DXF fixtures that come from a real DXF writer (ezdxf) and their
expected Quillet output. Run once by hand with Debian's python3-ezdxf
(/usr/bin/python3 make_fixtures.py); the tests only read the committed files.

The expected output is worked out here from the raw groups of each file, by
the record rules alone (texts and attributes give LABEL, polylines FIELD and
their vertices, in file order, "%6.3f", CR LF), not by running Quillet.
"""
import os
import sys

import ezdxf

HERE = os.path.dirname(os.path.abspath(__file__))


def groups(data):
    lines = data.split(b"\n")
    for i in range(0, len(lines) - 1, 2):
        yield int(lines[i].strip()), lines[i + 1].rstrip(b"\r")


def entities(data):
    current = None
    for code, value in groups(data):
        if code == 0:
            if current is not None:
                yield current
            current = (value, [])
        elif current is not None:
            current[1].append((code, value))
    if current is not None:
        yield current


def num(value):
    return b"%6.3f" % float(value)


def expected(data):
    out = []
    for kind, body in entities(data):
        first = {}
        for code, value in body:
            first.setdefault(code, value)
        if kind in (b"TEXT", b"ATTRIB"):
            out.append(b"LABEL")
            out.append(num(first.get(10, b"0")) + b"," + num(first.get(20, b"0")) + b"," + first.get(1, b""))
        elif kind == b"LWPOLYLINE":
            out.append(b"FIELD")
            xs = [v for c, v in body if c == 10]
            ys = [v for c, v in body if c == 20]
            out.extend(num(x) + b"," + num(y) for x, y in zip(xs, ys))
        elif kind == b"POLYLINE":
            out.append(b"FIELD")
        elif kind == b"VERTEX":
            flags = int(first.get(70, b"0"))
            if not (flags & 128 and not flags & 64):
                out.append(num(first.get(10, b"0")) + b"," + num(first.get(20, b"0")))
    return b"".join(line + b"\r\n" for line in out)


def save(doc, name):
    path = os.path.join(HERE, name + ".dxf")
    doc.saveas(path)
    with open(path, "rb") as f:
        data = f.read()
    with open(os.path.join(HERE, name + ".expected.txt"), "wb") as f:
        f.write(expected(data))


def drawing():
    """Every record kind in a full R2000 file: header, tables, blocks, objects."""
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    block = doc.blocks.new(name="PARCEL")
    block.add_text("block text", dxfattribs={"insert": (0.25, 0.75), "height": 0.5})
    block.add_lwpolyline([(0, 0), (2, 0), (2, 1)], close=True)
    block.add_attdef("OWNER", insert=(0, -1), text="nobody")
    msp.add_text("A,B", dxfattribs={"insert": (1.5, -2)})
    msp.add_lwpolyline([(0, 0, 0.1, 0.2, 0.5), (10.125, 0), (10.125, -12.25), (0, -12.25)],
                       format="xyseb")
    msp.add_polyline2d([(100, 200), (101.5, 200.25), (1234567.891, -0.0004)])
    msp.add_polyline3d([(1, 2, 3), (4, 5, 6)])
    insert = msp.add_blockref("PARCEL", (50, 60))
    insert.add_attrib("OWNER", "Kim", insert=(50, 59))
    insert.add_attrib("AREA", "12.5 m2", insert=(50.5, 58))
    msp.add_line((0, 0), (3, 3))
    msp.add_circle((5, 5), 2)
    msp.add_arc((5, 5), 3, 0, 90)
    msp.add_mtext("not a label")
    msp.add_spline([(0, 0), (1, 1), (2, 0), (3, 1)])
    hatch = msp.add_hatch()
    hatch.paths.add_polyline_path([(0, 0), (1, 0), (1, 1)])
    msp.add_text("last", dxfattribs={"insert": (-99999.9995, 0.0005)})
    save(doc, "drawing_r2000")


def korean():
    """Texts in the drawing's code page (949) and a character outside it."""
    doc = ezdxf.new("R2000")
    doc.encoding = "cp949"
    msp = doc.modelspace()
    msp.add_text("도로명 주소", dxfattribs={"insert": (127.5, 37.25)})
    msp.add_text("\\U+00C4 한글", dxfattribs={"insert": (1, 2)})
    save(doc, "korean_cp949")

    doc = ezdxf.new("R2018")
    msp = doc.modelspace()
    msp.add_text("서울특별시 Ä €", dxfattribs={"insert": (126.978, 37.5665)})
    save(doc, "utf8_r2018")


def no_records():
    doc = ezdxf.new("R2000")
    msp = doc.modelspace()
    msp.add_line((0, 0), (1, 1))
    msp.add_circle((0, 0), 1)
    msp.add_mtext("mtext is not written")
    save(doc, "no_records")


def binary():
    doc = ezdxf.new("R2000")
    doc.modelspace().add_text("binary", dxfattribs={"insert": (1, 2)})
    doc.saveas(os.path.join(HERE, "errors", "binary_r2000.dxf"), fmt="bin")


def write(name, groups, expected_lines, line_end=b"\n"):
    """A file written by hand: groups as (code, value) pairs, codes right-aligned as AutoCAD does."""
    data = b"".join(b"%3d" % code + line_end + value + line_end for code, value in groups)
    with open(os.path.join(HERE, name + ".dxf"), "wb") as f:
        f.write(data)
    with open(os.path.join(HERE, name + ".expected.txt"), "wb") as f:
        f.write(b"".join(line + b"\r\n" for line in expected_lines))


def section(name, *entities):
    out = [(0, b"SECTION"), (2, name)]
    for entity in entities:
        out += entity
    return out + [(0, b"ENDSEC")]


def records():
    """The record kinds of a small drawing, with Windows line ends."""
    blocks = section(b"BLOCKS",
                     [(0, b"BLOCK"), (8, b"0"), (2, b"B1"), (70, b"0"), (10, b"0"), (20, b"0"), (30, b"0")],
                     [(0, b"TEXT"), (8, b"0"), (10, b"3"), (20, b"4"), (30, b"0"), (40, b"1"), (1, b"inblock")],
                     [(0, b"ENDBLK"), (8, b"0")])
    entities = section(b"ENTITIES",
                       [(0, b"TEXT"), (8, b"0"), (10, b"1.5"), (20, b"-2"), (30, b"0"), (40, b"2.5"),
                        (1, b"A,B"), (11, b"7"), (21, b"8")],
                       [(0, b"LWPOLYLINE"), (8, b"0"), (90, b"4"), (70, b"1"), (10, b"0"), (20, b"0"),
                        (10, b"1"), (20, b"0"), (42, b"0.5"), (10, b"1"), (20, b"1"), (10, b"0"), (20, b"1")],
                       [(0, b"POLYLINE"), (8, b"0"), (66, b"1"), (10, b"0"), (20, b"0"), (30, b"0"), (70, b"0")],
                       [(0, b"VERTEX"), (8, b"0"), (10, b"-12.25"), (20, b"1234567.891"), (30, b"0")],
                       [(0, b"VERTEX"), (8, b"0"), (10, b"2"), (20, b"3"), (30, b"0")],
                       [(0, b"VERTEX"), (8, b"0"), (10, b"4"), (20, b"5"), (30, b"0")],
                       [(0, b"VERTEX"), (8, b"0"), (10, b"6"), (20, b"7"), (30, b"0")],
                       [(0, b"SEQEND"), (8, b"0")],
                       [(0, b"INSERT"), (8, b"0"), (66, b"1"), (2, b"B1"), (10, b"10"), (20, b"10"), (30, b"0")],
                       [(0, b"ATTRIB"), (8, b"0"), (10, b"11"), (20, b"12"), (30, b"0"), (40, b"1"),
                        (1, b"attval"), (2, b"TAG1"), (70, b"0")],
                       [(0, b"SEQEND"), (8, b"0")],
                       [(0, b"LINE"), (8, b"0"), (10, b"0"), (20, b"0"), (11, b"5"), (21, b"5")],
                       [(0, b"MTEXT"), (8, b"0"), (10, b"0"), (20, b"0"), (1, b"mtext")],
                       [(0, b"CIRCLE"), (8, b"0"), (10, b"0"), (20, b"0"), (40, b"1")])
    write("records", blocks + entities + [(0, b"EOF")],
          [b"LABEL", b" 3.000, 4.000,inblock",
           b"LABEL", b" 1.500,-2.000,A,B",
           b"FIELD", b" 0.000, 0.000", b" 1.000, 0.000", b" 1.000, 1.000", b" 0.000, 1.000",
           b"FIELD", b"-12.250,1234567.891", b" 2.000, 3.000", b" 4.000, 5.000", b" 6.000, 7.000",
           b"LABEL", b"11.000,12.000,attval"],
          line_end=b"\r\n")


def numbers():
    """The edges of "%6.3f": rounding of the binary value, ties, signs, widths, over-range."""
    values = [b"0", b"1.5", b"-12.25", b"0.0005", b"-0.0005", b"0.0015", b"2.0625", b"-0.0004", b"-0",
              b"123456.5", b"4503599627370.4955", b"4.6e12", b"1e20", b"1e-300", b"1e308", b"1" + b"0" * 399]
    texts = []
    lines = []
    for i, value in enumerate(values):
        texts.append([(0, b"TEXT"), (10, value), (20, b"%d" % -i), (1, b"n%d" % i)])
        x = min(float(value), sys.float_info.max)  # a number beyond the double range reads as the largest
        lines += [b"LABEL", b"%6.3f,%6.3f,n%d" % (x, -i, i)]
    write("numbers", section(b"ENTITIES", *texts) + [(0, b"EOF")], lines)


def lying_counts():
    """Counts that dxflib allocates by, larger than the file: 4 * 1073741825 and
    3 * 1431655766 wrap to tiny buffers that dxflib then overruns; 2147483647
    asks for 17 GB. Each entity still gives its own vertices."""
    write("lying_counts", section(
        b"ENTITIES",
        [(0, b"LWPOLYLINE"), (90, b"1073741825"), (10, b"1"), (20, b"2"), (10, b"3"), (20, b"4"), (10, b"5"),
         (20, b"6")],
        [(0, b"LWPOLYLINE"), (90, b"2147483647"), (10, b"7"), (20, b"8")],
        [(0, b"SPLINE"), (70, b"8"), (71, b"3"), (72, b"2147483647"), (73, b"1431655766"), (74, b"1073741825"),
         (40, b"0"), (40, b"1"), (10, b"0"), (20, b"0"), (30, b"0"), (11, b"1"), (21, b"1"), (31, b"0")],
        [(0, b"LEADER"), (76, b"1431655766"), (10, b"0"), (20, b"0"), (30, b"0"), (10, b"1"), (20, b"1"),
         (30, b"0")],
        [(0, b"TEXT"), (10, b"9"), (20, b"10"), (1, b"after")]) + [(0, b"EOF")],
        [b"FIELD", b" 1.000, 2.000", b" 3.000, 4.000", b" 5.000, 6.000",
         b"FIELD", b" 7.000, 8.000",
         b"LABEL", b" 9.000,10.000,after"])


def missing_groups():
    """Entities without the groups they should have."""
    write("missing_groups", section(
        b"ENTITIES",
        [(0, b"TEXT"), (1, b"no point")],
        [(0, b"TEXT"), (10, b"1"), (20, b"2")],
        [(0, b"TEXT"), (10, b""), (20, b"   "), (1, b"blank point")],
        [(0, b"LWPOLYLINE"), (90, b"2"), (10, b"1"), (20, b"1"), (10, b"2"), (20, b"2")],
        # no count: dxflib would hand out the vertices of the polyline above
        [(0, b"LWPOLYLINE"), (10, b"7"), (20, b"7")],
        # a vertex with no polyline
        [(0, b"VERTEX"), (10, b"8"), (20, b"8")],
        # old-style polylines ended by the next entity instead of a SEQEND
        [(0, b"POLYLINE"), (66, b"1"), (70, b"0")],
        [(0, b"TEXT"), (10, b"3"), (20, b"4"), (1, b"next")],
        [(0, b"POLYLINE"), (66, b"1"), (70, b"0")],
        [(0, b"VERTEX"), (10, b"5"), (20, b"6")],
        [(0, b"VERTEX"), (70, b"0")],
        [(0, b"TEXT"), (10, b"-1"), (20, b"-2"), (1, b"last")]) + [(0, b"EOF")],
        [b"LABEL", b" 0.000, 0.000,no point",
         b"LABEL", b" 1.000, 2.000,",
         b"LABEL", b" 0.000, 0.000,blank point",
         b"FIELD", b" 1.000, 1.000", b" 2.000, 2.000",
         b"FIELD",
         b"FIELD",
         b"LABEL", b" 3.000, 4.000,next",
         b"FIELD", b" 5.000, 6.000", b" 0.000, 0.000",
         b"LABEL", b"-1.000,-2.000,last"])


if __name__ == "__main__":
    records()
    numbers()
    lying_counts()
    missing_groups()
    with open(os.path.join(HERE, "empty_file.dxf"), "wb"), open(os.path.join(HERE, "empty_file.expected.txt"), "wb"):
        pass
    drawing()
    korean()
    no_records()
    binary()
