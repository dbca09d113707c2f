"""Runs the benchmark that bench/run.sh builds for; see bench/README.md.

For each N: makes N empty files, each with its own date, and a list naming them; then
measures whole-process wall time and peak memory of kalvon-cli (preview and --apply with
Days 1,1 and Seconds 0,1), of the C floor of both jobs and of the Python apply script,
each several times, every apply starting from the same dates. Prints a table, keeps the
raw figures under bench/out/ and the latest summary in bench/RESULTS.md.
"""
import argparse
import datetime
import os
import platform
import shutil
import statistics
import subprocess
import sys
import time

BASE = datetime.datetime(2016, 1, 1, 8, 0, 0)
SCHEDULE = ["--days", "1,1", "--seconds", "0,1"]


def make_files(folder, n):
    """N empty files dated 2016 onwards, 3607 seconds apart, and the list naming them.

    The list names them relative to their folder, where every job runs: kalvon-cli makes
    the names relative anyway, and the others then walk the same short paths."""
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)
    names = [f"file{i:06d}.dat" for i in range(n)]
    paths = [os.path.join(folder, name) for name in names]
    for path in paths:
        open(path, "wb").close()
    reset_dates(paths)
    list_file = os.path.join(folder, "list.txt")
    with open(list_file, "w", encoding="utf-8") as f:
        f.write("\n".join(names) + "\n")
    return paths, list_file


def reset_dates(names):
    start = BASE.timestamp()
    for i, name in enumerate(names):
        t = int((start + i * 3607) * 1_000_000_000)
        os.utime(name, ns=(t, t))


def measure(launcher, command, cwd):
    """Wall and CPU seconds and peak resident memory (KiB) of one process, its output
    discarded."""
    result = subprocess.run([launcher, *command], cwd=cwd, capture_output=True, text=True)
    try:
        wall, cpu, peak, status = result.stdout.split()
    except ValueError:
        sys.exit(f"{launcher} failed: {result.stderr[:500]}")
    if int(status) != 0:
        sys.exit(f"{' '.join(command)} failed ({status}): {result.stderr[:500]}")
    return float(wall), float(cpu), int(peak)


def machine():
    cpu = platform.processor() or "?"
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    cpu = line.split(":", 1)[1].strip()
                    break
    except OSError:
        pass
    return f"{platform.system()} {platform.release()}, {cpu}, {os.cpu_count()} cores"


def filesystem(path):
    try:
        return subprocess.run(["stat", "-f", "-c", "%T", path], capture_output=True,
                              text=True, check=True).stdout.strip()
    except (OSError, subprocess.CalledProcessError):
        return "?"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", required=True)
    parser.add_argument("--floor", required=True)
    parser.add_argument("--measure", required=True)
    parser.add_argument("--python", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--results", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--command", default="bench/run.sh")
    parser.add_argument("counts", type=int, nargs="+")
    args = parser.parse_args()

    here = os.path.dirname(os.path.abspath(__file__))
    apply_py = os.path.join(here, "apply.py")
    # The journal must not exist before a run; it lies beside the files' folder.
    journal = os.path.join(os.path.abspath(args.out), "journal.jsonl")
    # The state folder of the runs: the benchmark's own, emptied before each, so its
    # journals neither fill the user's nor pile up from run to run.
    state = os.path.join(os.path.abspath(args.out), "state")
    os.environ["XDG_STATE_HOME"] = state
    jobs = [
        # name, command, writes, floor it is compared with
        ("floor preview", lambda l: [args.floor, "preview", l], False, None),
        ("kalvon-cli preview", lambda l: [args.cli, *SCHEDULE, l], False, "floor preview"),
        ("floor apply", lambda l: [args.floor, "apply", l], True, None),
        # kalvon-cli writes on a handle, to know which file it changed: its floor does too.
        ("floor apply on a handle", lambda l: [args.floor, "handle", l], True, None),
        # Every Start is journaled, by default in the state folder.
        ("kalvon-cli --apply", lambda l: [args.cli, *SCHEDULE, "--apply", l], True, "floor apply on a handle"),
        ("kalvon-cli --apply --no-journal", lambda l: [args.cli, *SCHEDULE, "--apply", "--no-journal", l], True,
         "floor apply on a handle"),
        ("kalvon-cli --apply --journal", lambda l: [args.cli, *SCHEDULE, "--apply", "--journal", journal, l], True,
         "floor apply on a handle"),
        ("python apply", lambda l: [args.python, apply_py, l], True, "floor apply"),
    ]

    sections = []
    raw = []
    load_before = "%.2f" % os.getloadavg()[0]
    for n in args.counts:
        folder = os.path.join(args.out, f"files-{n}")
        names, list_file = make_files(folder, n)
        # The process's own cost, for the memory an entry takes.
        one_dir = os.path.join(args.out, "files-1")
        _, one_list = make_files(one_dir, 1)
        _, _, cli_base = measure(args.measure, [args.cli, *SCHEDULE, one_list], one_dir)

        # Round by round over the jobs, so a drift of the machine touches all alike; each
        # run starts with the dirty metadata of the last written out, so no job pays for
        # another's writes.
        walls = {name: [] for name, *_ in jobs}
        cpus = {name: [] for name, *_ in jobs}
        peaks = {name: [] for name, *_ in jobs}
        for run in range(args.runs + 1):  # the first round warms the caches and is dropped
            for name, command, writes, _ in jobs:
                if writes:
                    reset_dates(names)
                if os.path.exists(journal):
                    os.remove(journal)
                shutil.rmtree(state, ignore_errors=True)
                os.sync()
                wall, cpu, peak = measure(args.measure, command(list_file), folder)
                if run > 0:
                    walls[name].append(wall)
                    cpus[name].append(cpu)
                    peaks[name].append(peak)
        results = {}
        for name, *_ in jobs:
            results[name] = (statistics.median(walls[name]), statistics.median(cpus[name]),
                             max(peaks[name]))
            raw.append(f"N={n} {name}: walls={['%.4f' % w for w in walls[name]]} "
                       f"cpus={['%.4f' % c for c in cpus[name]]} peak_kib={peaks[name]}")
            print(f"  N={n:>7} {name:<20} {results[name][0] * 1000:9.1f} ms", file=sys.stderr)

        name_bytes = sum(len(os.path.basename(x)) for x in names) / n
        lines = [f"### N = {n:,} files",
                 "",
                 "| job | wall ms | µs per file | wall × floor | CPU ms | CPU × floor | peak RSS MiB | RSS bytes per entry over 1 file |",
                 "|---|---:|---:|---:|---:|---:|---:|---:|"]
        for name, _, _, floor in jobs:
            wall, cpu, peak = results[name]
            ratio = f"{wall / results[floor][0]:.2f}" if floor else "1"
            cpu_ratio = f"{cpu / results[floor][1]:.2f}" if floor else "1"
            per_entry = f"{(peak - cli_base) * 1024 / n:.0f}" if name.startswith("kalvon") else ""
            lines.append(f"| {name} | {wall * 1000:.1f} | {wall / n * 1e6:.2f} | {ratio} | "
                         f"{cpu * 1000:.1f} | {cpu_ratio} | {peak / 1024:.1f} | {per_entry} |")
        lines.append("")
        with_journal = results["kalvon-cli --apply"]
        without = results["kalvon-cli --apply --no-journal"]
        python_apply = results["python apply"]
        lines.append(f"The journal's cost: `--apply` (journal in the state folder) takes "
                     f"{with_journal[0] / without[0]:.2f} times the wall time of `--apply --no-journal` "
                     f"({with_journal[1] / without[1]:.2f} times its CPU time), and "
                     f"{with_journal[0] / python_apply[0]:.2f} times that of the Python script; "
                     f"{with_journal[0] / results['floor apply'][0]:.2f} times the floor by name.")
        lines.append("")
        lines.append(f"Names are {name_bytes:.0f} characters, relative to the folder where every "
                     f"job runs; kalvon-cli keeps each as a UTF-16 string.")
        sections.append("\n".join(lines))
        shutil.rmtree(folder)
        shutil.rmtree(one_dir)

    load_after = "%.2f" % os.getloadavg()[0]
    stamp = datetime.datetime.now().strftime("%Y-%m-%d %H:%M")
    report = "\n".join([
        "# Benchmark results (latest run)",
        "",
        f"- When: {stamp}",
        f"- Machine: {machine()}; load average {load_before} before, {load_after} after",
        f"- File system of the files: {filesystem(args.out)}",
        f"- Command: `{args.command}`",
        f"- Each figure: median wall and CPU (user + system) time of {args.runs} runs after one "
        "warm-up round, the "
        "largest peak RSS of them; the jobs take turns; stdout to /dev/null; every run starts after "
        "a sync, every apply run from the same dates.",
        "- Jobs: Days 1,1 and Seconds 0,1 over every file (see bench/README.md).",
        "",
        *[s + "\n" for s in sections],
    ])
    print(report)
    # The Windows section is bench/wine.sh's, and stays until that script runs again.
    wine_section = ""
    try:
        with open(args.results, encoding="utf-8") as f:
            old = f.read()
        at = old.find("\n## Windows under Wine")
        if at >= 0:
            wine_section = old[at:]
    except FileNotFoundError:
        pass
    with open(args.results, "w", encoding="utf-8") as f:
        f.write(report + wine_section)
    with open(os.path.join(args.out, time.strftime("results-%Y%m%d-%H%M%S.txt")), "w") as f:
        f.write(report + "\n\nRaw figures:\n" + "\n".join(raw) + "\n")


if __name__ == "__main__":
    main()
