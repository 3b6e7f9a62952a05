#!/usr/bin/python3
"""The label pass of Brellin-Ky next to MapServer's label placement, on the
same machine, the same 500,000 synthetic places (bench/KyLabelPlacementBench
writes them), the same 1024 x 768 views (the full width, a quarter and a
sixteenth of it about the centre) and a matching label style: DejaVu Sans
about 12 pixels high, black with a one-pixel white halo, centred on the
point, no overlaps, partial labels at the edges allowed. Both the field NAME
(names repeat, as place names do) and UNIQUE (no name repeats). Median of 5
runs each. Times are CPU time (user + system) of the work, which a shared, loaded machine
disturbs far less than wall-clock time.

- Brellin-Ky: bench/KyLabelPlacementBench, the label pass alone.
- MapServer (Debian's mapserver-bin): the whole map2img process with the
  labels minus the same map without them (start-up, map file, reading the
  places, PNG encoding without compression); what is left is placing and
  drawing the labels.

MapServer is installed only for this comparison (apt-get install
mapserver-bin); the project does not depend on it.

Usage: bench/compare_labels.py BUILD_DIR [DATA_DIR]
"""
import json
import os
import statistics
import subprocess
import sys
import tempfile

WIDTH, HEIGHT = 1024, 768
WORLD = 1e6
ZOOMS = (16, 4, 1)
FIELDS = {0: "NAME", 1: "UNIQUE"}
RUNS = 5
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"


def view(zoom):
    half_w = WORLD / zoom / 2
    half_h = half_w * HEIGHT / WIDTH
    c = WORLD / 2
    return (c - half_w, c - half_h, c + half_w, c + half_h)


def ours(build, data):
    env = dict(os.environ, KY_BENCH_DATA=data)
    out = subprocess.run(
        [os.path.join(build, "bin", "KyLabelPlacementBench"), "--benchmark_format=json",
         f"--benchmark_repetitions={RUNS}", "--benchmark_report_aggregates_only=true"],
        env=env, check=True, capture_output=True, text=True).stdout
    times, counts = {}, {}
    for b in json.loads(out)["benchmarks"]:
        if b.get("aggregate_name") == "median":
            parts = dict(p.split(":") for p in b["run_name"].split("/")[1:3])
            key = (int(parts["zoom"]), int(parts["unique"]))
            times[key] = b["cpu_time"]
            counts[key] = (b.get("candidates", 0), b.get("placed", 0))
    return times, counts


def mapfile(data, work, field, box, labels, compress=False):
    label = ('   LABEL TYPE TRUETYPE FONT "dejavu" SIZE 9 COLOR 0 0 0 OUTLINECOLOR 255 255 255 OUTLINEWIDTH 1'
             " POSITION CC PARTIALS TRUE END\n") if labels else ""
    return (f"MAP\n SIZE {WIDTH} {HEIGHT}\n EXTENT {box[0]} {box[1]} {box[2]} {box[3]}\n IMAGECOLOR 255 255 255\n"
            f' FONTSET "{os.path.join(work, "fonts.txt")}"\n IMAGETYPE "png"\n'
            ' OUTPUTFORMAT NAME "png" DRIVER "AGG/PNG" MIMETYPE "image/png" IMAGEMODE RGB EXTENSION "png"'
            f' FORMATOPTION "COMPRESSION={6 if compress else 0}" END\n'
            f' LAYER NAME "places" TYPE POINT STATUS DEFAULT DATA "{os.path.join(data, "places")}"'
            f' LABELITEM "{field}"\n  CLASS\n{label}  END\n END\nEND\n')


def map2img(path, out):
    """CPU time of one map2img run, ms."""
    p = subprocess.Popen(["map2img", "-m", path, "-o", out], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(p.pid, 0)
    if status != 0:
        raise SystemExit(f"map2img failed on {path}")
    return (usage.ru_utime + usage.ru_stime) * 1000


def mapserver_times(data, work):
    with open(os.path.join(work, "fonts.txt"), "w") as f:
        f.write(f"dejavu {FONT}\n")
    times = {}
    for unique, field in FIELDS.items():
        for z in ZOOMS:
            # Validation: compressed, the labelled picture is much the larger.
            sizes = {}
            for labels in (False, True):
                path = os.path.join(work, "check.map")
                with open(path, "w") as f:
                    f.write(mapfile(data, work, field, view(z), labels, compress=True))
                out = os.path.join(work, "check.png")
                map2img(path, out)
                sizes[labels] = os.path.getsize(out)
            if sizes[True] < 2 * sizes[False]:
                raise SystemExit(f"MapServer drew no labels for {field} at 1/{z}")
            runs = {}
            for labels in (False, True):
                path = os.path.join(work, f"view-{labels}.map")
                with open(path, "w") as f:
                    f.write(mapfile(data, work, field, view(z), labels))
                out = os.path.join(work, f"out-{labels}.png")
                map2img(path, out)  # warm-up
                runs[labels] = statistics.median(map2img(path, out) for _ in range(RUNS))
            times[(z, unique)] = runs[True] - runs[False]
    return times


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    build = sys.argv[1]
    with tempfile.TemporaryDirectory() as work:
        data = sys.argv[2] if len(sys.argv) > 2 else os.path.join(work, "data")
        os.makedirs(data, exist_ok=True)
        ky, counts = ours(build, data)  # also writes the places
        ms = mapserver_times(data, work)
    print("| names | view | candidates | placed (ours) | Brellin-Ky ms | MapServer ms | Brellin-Ky / MapServer |")
    print("|---|---|---:|---:|---:|---:|---:|")
    for unique, field in FIELDS.items():
        for z in ZOOMS:
            k, m = ky.get((z, unique)), ms[(z, unique)]
            cand, placed = counts.get((z, unique), (0, 0))
            ratio = f"{k / m:.2f}" if k is not None and m > 0 else "-"
            print(f"| {field} | 1/{z} | {cand:.0f} | {placed:.0f} | {k:.1f} | {m:.1f} | {ratio} |")


if __name__ == "__main__":
    main()
