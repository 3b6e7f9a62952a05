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
        [os.path.join(build, "bin", "KyRendererRedrawBench"), "--benchmark_format=json",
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


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    build = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        data = sys.argv[2] if len(sys.argv) > 2 else os.path.join(work, "data")
        os.makedirs(data, exist_ok=True)
        ky = ours(build, data)  # also writes the shapefiles
        mn = mapnik_times(data)
        ms = mapserver_times(data, work)
    print(f"| data | view | Brellin-Ky ms | mapnik ms | MapServer ms | Brellin-Ky / best peer |")
    print("|---|---|---:|---:|---:|---:|")
    for ds in DATASETS:
        for z in ZOOMS:
            best = min(mn[(ds, z)], ms[(ds, z)])
            k = ky[(ds, z)]
            ratio = f"{k / best:.2f}" if k is not None and best > 0 else "-"
            shown = f"{k:.1f}" if k is not None else "failed"
            print(f"| {ds} | 1/{z} | {shown} | {mn[(ds, z)]:.1f} | {ms[(ds, z)]:.1f} | {ratio} |")


if __name__ == "__main__":
    main()
