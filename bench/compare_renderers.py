#!/usr/bin/python3
"""Whole-map redraw times of Brellin-Ky's renderer next to two peers, on the
same machine, the same shapefiles, the same 1024 x 768 image and a matching
simple style (pale yellow fill #F2E8A8 with a one-pixel orange #FDB301
outline, one-pixel orange lines, 5-pixel filled and outlined circles), at
the full data width and zoomed to a quarter and a sixteenth of it about the
centre. Median of 5 runs each.

- Brellin-Ky: bench/KyRendererRedrawBench (Redraw on the window thread, the
  draw on the rendering thread, Present), which also writes the shapefiles.
- mapnik (Debian's python3-mapnik): mapnik.render into an image, in-process.
- MapServer (Debian's mapserver-bin): the whole map2img process, minus the
  median time of the same map file on an empty view (start-up, map file,
  PNG encoding).

Whole process, the same files and views: kymap-render (the component made
by ProgID, registered by kyregsvr into a temporary user root, --extent for
the view) against map2img, run alternately, median of 5, with the peak
resident memory of each process; and both on a tiny layer (243 points).
The peak memory of mapnik's in-process render is measured in a child
process of its own.

The peers are installed only for this comparison (apt-get install
python3-mapnik mapserver-bin); the project does not depend on them.

Usage: bench/compare_renderers.py BUILD_DIR [DATA_DIR]
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

WIDTH, HEIGHT = 1024, 768
WORLD = 1e6
ZOOMS = (1, 4, 16)
RUNS = 5
DATASETS = {
    "polygons": ["polygons"],
    "polylines": ["polylines"],
    "points": ["points"],
    "all three": ["polygons", "polylines", "points"],
}
OURS = {
    "polygons": "BM_RedrawPolygonsWithHoles",
    "polylines": "BM_RedrawPolylines",
    "points": "BM_RedrawPoints",
    "all three": "BM_RedrawAllThree",
}
FILL, LINE = "#F2E8A8", "#FDB301"
FILL_RGB, LINE_RGB = "242 232 168", "253 179 1"


def view(zoom):
    """The shown box: WORLD / zoom wide about the centre, the image's shape."""
    half_w = WORLD / zoom / 2
    half_h = half_w * HEIGHT / WIDTH
    c = WORLD / 2
    return (c - half_w, c - half_h, c + half_w, c + half_h)


def ours(build, data):
    """Median wall time in ms per case, from the benchmark's repetitions."""
    env = dict(os.environ, KY_BENCH_DATA=data)
    out = subprocess.run(
        [os.path.join(build, "bin", "KyRendererRedrawBench"), "--benchmark_format=json", "--benchmark_filter=BM_Redraw",
         f"--benchmark_repetitions={RUNS}", "--benchmark_report_aggregates_only=true"],
        env=env, check=True, capture_output=True, text=True).stdout
    times = {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            name, zoom = b["run_name"].split("/")[:2]
            times[(name, int(zoom))] = b["real_time"]
    return {(ds, z): times.get((OURS[ds], z)) for ds in DATASETS for z in ZOOMS}


MAPNIK_SRS = "+proj=merc +a=6378137 +b=6378137 +lat_ts=0 +lon_0=0 +x_0=0 +y_0=0 +k=1 +units=m +no_defs"


def mapnik_xml(data, layers):
    styles = {
        "polygons": f'<PolygonSymbolizer fill="{FILL}"/><LineSymbolizer stroke="{LINE}" stroke-width="1"/>',
        "polylines": f'<LineSymbolizer stroke="{LINE}" stroke-width="1"/>',
        "points": f'<MarkersSymbolizer marker-type="ellipse" width="5" height="5" fill="{FILL}" stroke="{LINE}" '
                  'stroke-width="1" allow-overlap="true" ignore-placement="true"/>',
    }
    xml = [f'<Map background-color="white" srs="{MAPNIK_SRS}">']
    for name in layers:
        xml.append(f'<Style name="{name}"><Rule>{styles[name]}</Rule></Style>')
    for name in layers:
        xml.append(f'<Layer name="{name}" srs="{MAPNIK_SRS}"><StyleName>{name}</StyleName><Datasource>'
                   f'<Parameter name="type">shape</Parameter>'
                   f'<Parameter name="file">{os.path.join(data, name)}</Parameter></Datasource></Layer>')
    xml.append("</Map>")
    return "".join(xml)


def mapnik_times(data):
    import mapnik
    times = {}
    for ds, layers in DATASETS.items():
        m = mapnik.Map(WIDTH, HEIGHT)
        mapnik.load_map_from_string(m, mapnik_xml(data, layers))
        for z in ZOOMS:
            m.zoom_to_box(mapnik.Box2d(*view(z)))
            image = mapnik.Image(WIDTH, HEIGHT)
            mapnik.render(m, image)  # warm-up, and validation below
            if image.view(0, 0, WIDTH, HEIGHT).is_solid():
                raise SystemExit(f"mapnik drew nothing for {ds} at 1/{z}")
            runs = []
            for _ in range(RUNS):
                image = mapnik.Image(WIDTH, HEIGHT)
                t = time.perf_counter()
                mapnik.render(m, image)
                runs.append((time.perf_counter() - t) * 1000)
            times[(ds, z)] = statistics.median(runs)
    return times


def mapfile(data, layers, box):
    styles = {
        "polygons": ("POLYGON", f"COLOR {FILL_RGB} OUTLINECOLOR {LINE_RGB} WIDTH 1"),
        "polylines": ("LINE", f"COLOR {LINE_RGB} WIDTH 1"),
        "points": ("POINT", f'SYMBOL "circle" SIZE 5 COLOR {FILL_RGB} OUTLINECOLOR {LINE_RGB} WIDTH 1'),
    }
    text = [f"MAP\n SIZE {WIDTH} {HEIGHT}\n EXTENT {box[0]} {box[1]} {box[2]} {box[3]}\n IMAGECOLOR 255 255 255\n"
            ' IMAGETYPE "png"\n'
            ' OUTPUTFORMAT NAME "png" DRIVER "AGG/PNG" MIMETYPE "image/png" IMAGEMODE RGB EXTENSION "png" END\n'
            ' SYMBOL NAME "circle" TYPE ELLIPSE FILLED TRUE POINTS 1 1 END END\n']
    for name in layers:
        kind, style = styles[name]
        text.append(f' LAYER NAME "{name}" TYPE {kind} STATUS DEFAULT DATA "{os.path.join(data, name)}"\n'
                    f"  CLASS STYLE {style} END END\n END\n")
    text.append("END\n")
    return "".join(text)


def map2img(path, out):
    t = time.perf_counter()
    subprocess.run(["map2img", "-m", path, "-o", out], check=True, capture_output=True)
    return (time.perf_counter() - t) * 1000


def mapserver_times(data, work):
    times = {}
    for ds, layers in DATASETS.items():
        empty = os.path.join(work, "empty.map")
        with open(empty, "w") as f:
            f.write(mapfile(data, layers, (5 * WORLD, 5 * WORLD, 6 * WORLD, 5 * WORLD + WORLD * HEIGHT / WIDTH)))
        out = os.path.join(work, "out.png")
        map2img(empty, out)
        base = statistics.median(map2img(empty, out) for _ in range(RUNS))
        for z in ZOOMS:
            path = os.path.join(work, "view.map")
            with open(path, "w") as f:
                f.write(mapfile(data, layers, view(z)))
            map2img(path, out)  # warm-up
            if os.path.getsize(out) < 2000:
                raise SystemExit(f"MapServer drew nothing for {ds} at 1/{z}")
            times[(ds, z)] = statistics.median(map2img(path, out) for _ in range(RUNS)) - base
    return times


def timed_child(cmd, env=None):
    """Wall time in ms and peak resident memory in MB of one child process.

    The peak comes from /usr/bin/time when it is there: Linux keeps the
    highest resident size across exec, so a child started straight from this
    process (grown by mapnik's renders) would report at least this process's.
    """
    with tempfile.NamedTemporaryFile() as peak:
        wrapped = ["/usr/bin/time", "-f", "%M", "-o", peak.name] + cmd if os.path.exists("/usr/bin/time") else cmd
        t = time.perf_counter()
        pid = subprocess.Popen(wrapped, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL).pid
        _, status, usage = os.wait4(pid, 0)
        ms = (time.perf_counter() - t) * 1000
        if status != 0:
            raise SystemExit(f"{' '.join(cmd)} failed ({status})")
        if wrapped is cmd:
            return ms, usage.ru_maxrss / 1024
        return ms, int(open(peak.name).read().split()[-1]) / 1024


def register(build, work):
    """A user root holding the component's registration, for kymap-render."""
    env = dict(os.environ, KYCOM_USER_ROOT=os.path.join(work, "user-root"),
               KYCOM_MACHINE_ROOT=os.path.join(work, "machine-root"))
    subprocess.run([os.path.join(build, "bin", "kyregsvr"), "-n", "-i:user",
                    os.path.join(build, "bin", "libBrellin-Ky.so")], env=env, check=True, capture_output=True)
    return env


def tiny_layer(work):
    """243 points in a 10,000-unit square (shapelib through python is not at
    hand: the file is written byte by byte)."""
    import struct
    base = os.path.join(work, "tiny")
    n = 243
    pts = [((i * 37) % 100 * 100.0, (i * 61) % 100 * 100.0) for i in range(n)]
    box = (0.0, 0.0, 9900.0, 9900.0)
    def header(length_words):
        return (struct.pack(">7i", 9994, 0, 0, 0, 0, 0, length_words) + struct.pack("<2i", 1000, 1) +
                struct.pack("<4d", *box) + struct.pack("<4d", 0, 0, 0, 0))
    shp = header((100 + n * 28) // 2)
    shx = header((100 + n * 8) // 2)
    for i, (x, y) in enumerate(pts):
        shx += struct.pack(">2i", (100 + i * 28) // 2, 10)
        shp += struct.pack(">2i", i + 1, 10) + struct.pack("<i2d", 1, x, y)
    open(base + ".shp", "wb").write(shp)
    open(base + ".shx", "wb").write(shx)
    # dBASE III table with one numeric field ID.
    dbf = struct.pack("<4BIHH20x", 3, 126, 12, 27, n, 32 + 32 + 1, 1 + 8)
    dbf += b"ID".ljust(11, b"\0") + b"N" + b"\0" * 4 + bytes([8, 0]) + b"\0" * 14 + b"\r"
    for i in range(n):
        dbf += b" " + str(i).rjust(8).encode()
    dbf += b"\x1a"
    open(base + ".dbf", "wb").write(dbf)
    return base


def whole_process(build, data, work):
    """(ours ms, ours MB, map2img ms, map2img MB) per case, run alternately."""
    env = register(build, work)
    render = os.path.join(build, "bin", "kymap-render")
    out = os.path.join(work, "whole.png")
    cases = [(ds, z) for ds in DATASETS for z in ZOOMS] + [("tiny", 1)]
    tiny = tiny_layer(work)
    results = {}
    for ds, z in cases:
        files = [tiny] if ds == "tiny" else [os.path.join(data, name) for name in DATASETS[ds]]
        box = (0, 0, 9900, 9900) if ds == "tiny" else view(z)
        ours_cmd = [render, "--size", f"{WIDTH}x{HEIGHT}", "--extent", ",".join(str(v) for v in box),
                    "--out", out] + [f + ".shp" for f in files]
        path = os.path.join(work, "whole.map")
        layers = ["points"] if ds == "tiny" else DATASETS[ds]
        with open(path, "w") as f:
            text = mapfile(data, layers, box)
            if ds == "tiny":
                text = text.replace(os.path.join(data, "points"), tiny)
            f.write(text)
        peer_cmd = ["map2img", "-m", path, "-o", out]
        timed_child(ours_cmd, env)  # warm-up
        timed_child(peer_cmd)
        a, b = [], []
        for _ in range(RUNS):
            a.append(timed_child(ours_cmd, env))
            b.append(timed_child(peer_cmd))
        results[(ds, z)] = (statistics.median(t for t, _ in a), max(m for _, m in a),
                            statistics.median(t for t, _ in b), max(m for _, m in b))
    return results


def mapnik_peak_mb(data, ds):
    """Peak resident memory of a process that renders the full view with mapnik."""
    code = ("import mapnik,sys;sys.path.insert(0,%r);import compare_renderers as c;"
            "m=mapnik.Map(c.WIDTH,c.HEIGHT);mapnik.load_map_from_string(m,c.mapnik_xml(%r,c.DATASETS[%r]));"
            "m.zoom_to_box(mapnik.Box2d(*c.view(1)));mapnik.render(m,mapnik.Image(c.WIDTH,c.HEIGHT))"
            % (os.path.dirname(os.path.abspath(__file__)), data, ds))
    return timed_child([sys.executable, "-c", code])[1]


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    build = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        data = sys.argv[2] if len(sys.argv) > 2 else os.path.join(work, "data")
        os.makedirs(data, exist_ok=True)
        ky = ours(build, data)  # also writes the shapefiles
        try:
            mn = mapnik_times(data)
            mn_peak = mapnik_peak_mb(data, "all three")
        except ImportError:
            mn, mn_peak = {k: float("inf") for k in ky}, None  # python3-mapnik not installed
        ms = mapserver_times(data, work)
        whole = whole_process(build, data, work)
    print(f"| data | view | Brellin-Ky ms | mapnik ms | MapServer ms | Brellin-Ky / best peer |")
    print("|---|---|---:|---:|---:|---:|")
    for ds in DATASETS:
        for z in ZOOMS:
            best = min(mn[(ds, z)], ms[(ds, z)])
            k = ky[(ds, z)]
            ratio = f"{k / best:.2f}" if k is not None and best > 0 else "-"
            shown = f"{k:.1f}" if k is not None else "failed"
            print(f"| {ds} | 1/{z} | {shown} | {mn[(ds, z)]:.1f} | {ms[(ds, z)]:.1f} | {ratio} |")
    print()
    print("| whole process | view | kymap-render ms | map2img ms | ratio | kymap-render MB | map2img MB |")
    print("|---|---|---:|---:|---:|---:|---:|")
    for (ds, z), (a, am, b, bm) in whole.items():
        print(f"| {ds} | 1/{z} | {a:.0f} | {b:.0f} | {a / b:.2f} | {am:.0f} | {bm:.0f} |")
    if mn_peak is not None:
        print(f"\nmapnik peak RSS, all three at full extent: {mn_peak:.0f} MB")


if __name__ == "__main__":
    main()
