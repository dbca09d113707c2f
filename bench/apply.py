"""The apply job as a user would write it in Python instead: Days 1,1 and Seconds 0,1.

Per file: os.stat, the new date with datetime (the day set to 1 and i days added, the
second set to 0 and i seconds added), os.utime for the last-write time, one line out.
Usage: python3 apply.py LIST
"""
import os
import sys
from datetime import datetime, timedelta


def main(list_file):
    with open(list_file, encoding="utf-8-sig") as f:
        names = f.read().splitlines()
    out = []
    status = 0
    for i, name in enumerate(names):
        try:
            st = os.stat(name)
            new = datetime.fromtimestamp(st.st_mtime).replace(day=1, second=0, microsecond=0)
            new += timedelta(days=i, seconds=i)
            os.utime(name, ns=(st.st_atime_ns, int(new.timestamp()) * 1_000_000_000))
        except (OSError, ValueError) as e:
            print(f"{name}: {e}", file=sys.stderr)
            status = 1
            continue
        out.append(f"{name}\t{new:%m/%d/%y %H:%M:%S}")
    sys.stdout.write("\n".join(out) + "\n")
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
