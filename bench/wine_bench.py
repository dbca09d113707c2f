"""The Windows side of the benchmark, under Wine; bench/wine.sh builds for it and runs it.

For N files (default 10,000): whole-process wall time of kalvon-cli.exe's preview (Days 1,1
and Seconds 0,1) against floor-win.exe, which reads each name's time with
GetFileAttributesExW and writes one line per file, and against Wine starting a program
that does nothing (the floor on an empty list). Then, for the window, the time kalvon.exe
takes to open a list of WINDOW_N files (default 100,000) until its window is shown and its
message loop answers (window-open.exe). Best and median of the runs after one warm-up
round; the result replaces the Windows section of bench/RESULTS.md.
"""
import argparse
import datetime
import os
import shutil
import statistics
import subprocess
import sys

from bench import SCHEDULE, machine, make_files, measure

SECTION = "## Windows under Wine"


def wine_version(wine):
    try:
        return subprocess.run([wine, "--version"], capture_output=True, text=True).stdout.strip()
    except OSError:
        return "?"


def windows_name(path):
    """The name Wine gives a Unix path: its Z: drive is the Unix root."""
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def window_open(wine, window_open_exe, kalvon, list_file, cwd):
    result = subprocess.run([wine, window_open_exe, windows_name(kalvon), list_file], cwd=cwd,
                            capture_output=True, text=True)
    try:
        shown, idle, closed = (float(x) for x in result.stdout.split())
    except ValueError:
        sys.exit(f"window-open failed: {result.stdout[:200]} {result.stderr[:500]}")
    return shown, idle, closed


def figures(values):
    return min(values), statistics.median(values)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--wine", required=True)
    parser.add_argument("--cli", required=True)
    parser.add_argument("--window", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--window-open", required=True)
    parser.add_argument("--measure", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--results", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--window-runs", type=int, default=3)
    parser.add_argument("--command", default="bench/wine.sh")
    parser.add_argument("--window-manager", default="")
    parser.add_argument("n", type=int)
    parser.add_argument("window_n", type=int)
    args = parser.parse_args()
    load_before = "%.2f" % os.getloadavg()[0]

    folder = os.path.join(args.out, f"wine-files-{args.n}")
    _, list_file = make_files(folder, args.n)
    empty_list = os.path.join(folder, "empty.txt")
    open(empty_list, "w").close()
    jobs = [
        ("Wine start-up (floor-win.exe, empty list)", [args.wine, args.floor, "empty.txt"]),
        ("floor-win.exe", [args.wine, args.floor, "list.txt"]),
        ("kalvon-cli.exe preview", [args.wine, args.cli, *SCHEDULE, "list.txt"]),
    ]
    walls = {name: [] for name, _ in jobs}
    cpus = {name: [] for name, _ in jobs}
    for run in range(args.runs + 1):  # the first round starts Wine's services and is dropped
        for name, command in jobs:
            wall, cpu, _ = measure(args.measure, command, folder)
            if run > 0:
                walls[name].append(wall)
                cpus[name].append(cpu)
    best = {name: figures(walls[name]) for name, _ in jobs}
    best_cpu = {name: figures(cpus[name]) for name, _ in jobs}
    startup = best[jobs[0][0]][0]
    floor = best["floor-win.exe"][0]
    lines = [f"{SECTION} (latest run of `{args.command}`)",
             "",
             f"- When: {datetime.datetime.now().strftime('%Y-%m-%d %H:%M')}; {wine_version(args.wine)}",
             f"- Machine: {machine()}; load average {load_before} before, "
             f"{os.getloadavg()[0]:.2f} after",
             f"- Each figure: whole process under Wine (a running wineserver), best and median wall time "
             f"of {args.runs} runs after one warm-up round, the jobs taking turns; stdout to /dev/null. "
             "CPU: user + system time of the process itself (the wineserver's share is not in it).",
             "",
             f"### kalvon-cli.exe preview, N = {args.n:,} files",
             "",
             "| job | best ms | median ms | best × floor | best less start-up, ms | µs per file beyond start-up "
             "| CPU best ms | CPU best × floor |",
             "|---|---:|---:|---:|---:|---:|---:|---:|"]
    floor_cpu = best_cpu["floor-win.exe"][0]
    for name, _ in jobs:
        low, mid = best[name]
        cpu = best_cpu[name][0]
        is_startup = name == jobs[0][0]
        ratio = "" if is_startup else f"{low / floor:.2f}"
        net = "" if is_startup else f"{(low - startup) * 1000:.0f}"
        per_file = "" if is_startup else f"{(low - startup) / args.n * 1e6:.1f}"
        cpu_ratio = "" if is_startup else f"{cpu / floor_cpu:.2f}"
        lines.append(f"| {name} | {low * 1000:.0f} | {mid * 1000:.0f} | {ratio} | {net} | {per_file} "
                     f"| {cpu * 1000:.0f} | {cpu_ratio} |")
        print(f"  {name:<45} best {low * 1000:8.1f} ms  median {mid * 1000:8.1f} ms", file=sys.stderr)
    shutil.rmtree(folder)

    if args.window_n > 0:
        folder = os.path.join(args.out, f"wine-files-{args.window_n}")
        _, list_file = make_files(folder, args.window_n)
        shown, idle, closed, closing = [], [], [], []
        for run in range(args.window_runs + 1):
            s, i, c = window_open(args.wine, args.window_open, args.window, "list.txt", folder)
            if run > 0:
                shown.append(s)
                idle.append(i)
                closed.append(c)
                closing.append(c - i)
        lines += ["",
                  f"### kalvon.exe opening N = {args.window_n:,} files",
                  "",
                  f"Seconds from the start of the process (window-open.exe), best and median of "
                  f"{args.window_runs} runs after one warm-up run, on a virtual X display with a "
                  f"window manager ({args.window_manager or 'none'}):",
                  "",
                  "| until | best s | median s |",
                  "|---|---:|---:|"]
        for name, values in (("the window is shown (every date read)", shown),
                             ("its message loop answers", idle),
                             ("it has closed again", closed),
                             ("closing alone (closed less answering)", closing)):
            low, mid = figures(values)
            lines.append(f"| {name} | {low:.2f} | {mid:.2f} |")
            print(f"  window {name:<40} best {low:6.2f} s  median {mid:6.2f} s", file=sys.stderr)
        shutil.rmtree(folder)

    section = "\n".join(lines) + "\n"
    print(section)
    # The Linux part above the section is bench.py's and stays as it is.
    try:
        with open(args.results, encoding="utf-8") as f:
            text = f.read()
    except FileNotFoundError:
        text = ""
    at = text.find("\n" + SECTION)
    head = text if at < 0 else text[:at + 1]
    # Sections after this one (bench/taken_dates.sh's) stay too.
    end = -1 if at < 0 else text.find("\n## ", at + 1)
    tail = "" if end < 0 else "\n" + text[end + 1:]
    with open(args.results, "w", encoding="utf-8") as f:
        f.write(head.rstrip("\n") + "\n\n" + section + tail)


if __name__ == "__main__":
    main()
