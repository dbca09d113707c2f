"""Runs the benchmark that bench/taken_dates.sh builds for; see bench/README.md.

Makes JPEGs of about 200 KB and movies of 100 MB (sparse, the movie box after the media
data, as cameras write them) once, then times whole processes over each set, in turns,
after one warm-up round: the C floor (open, read of the first 64 KiB, close per file),
taken-date-probe (our reader) and exiv2 (one process over all the files). Writes the
section "Taken dates" of bench/RESULTS.md.
"""
import argparse
import datetime
import os
import shutil
import statistics
import struct
import subprocess
import sys

SECTION = "## Taken dates"
MOVIE_SIZE = 100 * 1024 * 1024


def run(command, **kwargs):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, **kwargs)


def make_jpeg(path):
    """A photo of about 200 KB with the EXIF of a camera: dates, offset, a thumbnail."""
    base = path + ".base.jpg"
    run(["convert", "-size", "640x480", "plasma:fractal", "-quality", "93", base])
    run(["convert", "-size", "160x120", "plasma:fractal", "-quality", "80", path + ".thumb.jpg"])
    run(["exiftool", "-q", "-overwrite_original", "-Make=Camera", "-Model=Bench",
         "-DateTimeOriginal=2021:03:04 05:06:07", "-SubSecTimeOriginal=123", "-OffsetTimeOriginal=+02:00",
         "-CreateDate=2021:03:04 05:06:07", "-ModifyDate=2021:03:04 05:06:07",
         "-ThumbnailImage<=" + path + ".thumb.jpg", base])
    data = open(base, "rb").read()
    # Padded to 200 KB at the end, after the image, where no reader looks.
    data += b"\0" * max(0, 200 * 1024 - len(data))
    os.remove(base)
    os.remove(path + ".thumb.jpg")
    return data


def box(kind, payload):
    return struct.pack(">I", 8 + len(payload)) + kind + payload


def boxes(data):
    at = 0
    while at + 8 <= len(data):
        size, kind = struct.unpack(">I4s", data[at:at + 8])
        yield kind, data[at:at + size]
        at += size


def make_movie_parts(folder):
    """ftyp and a moov of a two-track movie dated by exiftool (the movie header and Apple's
    creation date), made small and then taken apart."""
    mvhd = box(b"mvhd", bytes(4) + struct.pack(">IIII", 0, 0, 1000, 60000) + struct.pack(">IH", 0x10000, 0x100)
               + bytes(10) + struct.pack(">9I", 0x10000, 0, 0, 0, 0x10000, 0, 0, 0, 0x40000000) + bytes(24)
               + struct.pack(">I", 3))
    # Two tracks with sample tables of about 20 KB each, as a minute of video has.
    stsz = box(b"stsz", bytes(4) + struct.pack(">II", 0, 5000) + struct.pack(">I", 4000) * 5000)
    trak = box(b"trak", box(b"tkhd", bytes(84)) + box(b"mdia", box(b"minf", box(b"stbl", stsz))))
    ftyp = box(b"ftyp", b"isom" + struct.pack(">I", 0x200) + b"isomiso2mp41")
    small = os.path.join(folder, "template.mp4")
    with open(small, "wb") as f:
        f.write(ftyp + box(b"moov", mvhd + trak + trak) + box(b"mdat", bytes(64)))
    run(["exiftool", "-q", "-overwrite_original", "-QuickTime:CreateDate=2021:03:04 03:06:07",
         "-Keys:CreationDate=2021:03:04 05:06:07+02:00", small])
    parts = dict(boxes(open(small, "rb").read()))
    os.remove(small)
    return parts[b"ftyp"], parts[b"moov"]


def make_files(folder, jpegs, movies):
    """The two sets and their lists, made once: kept while the counts match."""
    stamp = os.path.join(folder, f"made-{jpegs}-{movies}")
    if os.path.exists(stamp):
        return
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    photo = make_jpeg(os.path.join(folder, "photo"))
    names = [f"photo{i:05d}.jpg" for i in range(jpegs)]
    for name in names:
        with open(os.path.join(folder, name), "wb") as f:
            f.write(photo)
    with open(os.path.join(folder, "jpegs.txt"), "w") as f:
        f.write("\n".join(names) + "\n")
    ftyp, moov = make_movie_parts(folder)
    names = [f"clip{i:04d}.mp4" for i in range(movies)]
    media = MOVIE_SIZE - len(ftyp) - len(moov)
    for name in names:
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(ftyp + struct.pack(">I4s", media, b"mdat"))
            f.seek(len(ftyp) + media)  # a hole: the media data takes no disk
            f.write(moov)
    with open(os.path.join(folder, "movies.txt"), "w") as f:
        f.write("\n".join(names) + "\n")
    open(stamp, "w").close()


def measure(launcher, command, cwd):
    result = subprocess.run([launcher, *command], cwd=cwd, capture_output=True, text=True)
    try:
        wall, cpu, peak, status = result.stdout.split()
    except ValueError:
        sys.exit(f"{launcher} failed: {result.stderr[:500]}")
    return float(wall), float(cpu), int(peak), int(status)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--probe", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--measure", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--results", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--command", required=True)
    parser.add_argument("jpegs", type=int)
    parser.add_argument("movies", type=int)
    args = parser.parse_args()

    folder = os.path.abspath(args.out)
    make_files(folder, args.jpegs, args.movies)
    load_before = "%.2f" % os.getloadavg()[0]
    sections = []
    for label, list_name, count in (("JPEG, about 200 KB", "jpegs.txt", args.jpegs),
                                    ("MP4, 100 MB, movie box at the end", "movies.txt", args.movies)):
        names = open(os.path.join(folder, list_name)).read().split()
        jobs = {
            "floor: open, read 64 KiB, close": [args.floor, list_name],
            "taken-date-probe (our reader)": [args.probe, "--list", list_name],
            "kalvon-cli --base taken (preview)": [args.cli, "--base", "taken", "--format", "tsv", list_name],
            "exiv2 -pa": ["exiv2", "-q", "-pa", *names],
        }
        # kalvon-cli must take every file's base from its contents, as the reader does.
        preview = subprocess.run([args.cli, "--base", "taken", "--format", "tsv", list_name], cwd=folder,
                                 capture_output=True, text=True)
        bases = [line.split("\t")[3] for line in preview.stdout.splitlines()[1:]]
        if len(bases) != count or any(base != "taken" for base in bases):
            sys.exit(f"kalvon-cli --base taken did not take every date of {list_name}: {preview.stdout[:300]}")
        # The reader must find the date in every file, or it would be timed on no work.
        probe = subprocess.run([args.probe, "--list", list_name], cwd=folder, capture_output=True, text=True)
        lines = probe.stdout.splitlines()
        if len(lines) != count or any(line.endswith("\t-") for line in lines):
            sys.exit(f"taken-date-probe found no date in some of {list_name}: {lines[:3]}")
        walls = {name: [] for name in jobs}
        cpus = {name: [] for name in jobs}
        peaks = {name: 0 for name in jobs}
        statuses = {}
        for round_number in range(args.runs + 1):
            for name, command in jobs.items():
                wall, cpu, peak, status = measure(args.measure, command, folder)
                statuses[name] = status
                if round_number == 0:
                    continue  # warm-up
                walls[name].append(wall)
                cpus[name].append(cpu)
                peaks[name] = max(peaks[name], peak)
        floor = "floor: open, read 64 KiB, close"
        rows = [f"### {label}: {count:,} files", "",
                "| job | wall ms | µs per file | wall × floor | CPU ms | CPU × floor | peak RSS MiB | exit |",
                "|---|---:|---:|---:|---:|---:|---:|---:|"]
        for name in jobs:
            wall = statistics.median(walls[name])
            cpu = statistics.median(cpus[name])
            rows.append(f"| {name} | {wall * 1000:.1f} | {wall / count * 1e6:.1f} | "
                        f"{wall / statistics.median(walls[floor]):.2f} | {cpu * 1000:.1f} | "
                        f"{cpu / statistics.median(cpus[floor]):.2f} | {peaks[name] / 1024:.1f} | {statuses[name]} |")
            print(f"  {label:<36} {name:<34} {wall * 1000:9.1f} ms", file=sys.stderr)
        sections.append("\n".join(rows) + "\n")

    stamp = datetime.datetime.now().strftime("%Y-%m-%d %H:%M")
    text = "\n".join([
        f"{SECTION} (latest run of `{args.command}`)",
        "",
        f"- When: {stamp}; load average {load_before} before, {os.getloadavg()[0]:.2f} after",
        f"- Each figure: median of {args.runs} whole-process runs after one warm-up round, the jobs "
        "taking turns, files in the page cache; stdout to /dev/null.",
        "",
        *sections,
    ])
    print(text)
    try:
        with open(args.results, encoding="utf-8") as f:
            old = f.read()
    except FileNotFoundError:
        old = ""
    # This section replaces its last run; the others stay as they are.
    at = old.find("\n" + SECTION)
    if at < 0:
        new = old.rstrip("\n") + "\n\n" + text
    else:
        end = old.find("\n## ", at + 1)
        new = old[:at + 1] + text + ("" if end < 0 else "\n" + old[end + 1:])
    with open(args.results, "w", encoding="utf-8") as f:
        f.write(new.rstrip("\n") + "\n")


if __name__ == "__main__":
    main()
