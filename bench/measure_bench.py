#!/usr/bin/env python3
"""Image measurement: `fotodesk measure` against `exiftool -fast` and `vipsheader`.

Generates a folder of 2,000 camera-size JPEGs (6000 x 4000, 300 dpi in JFIF and EXIF) and
200 PNG/TIFF files, then times each tool over all files in one run with a warm page cache
and reports files per second, the ratios and the bytes each tool read (rchar of
/proc/PID/io, read while the finished process is still a zombie).

Usage: bench/measure_bench.py BUILD/fotodesk [WORKDIR]
"""
import os
import shutil
import subprocess
import sys
import tempfile
import time


def generate(folder):
    os.makedirs(folder, exist_ok=True)
    seed = os.path.join(folder, "seed.jpg")
    # Small files with large pixel dimensions: a flat image compresses to little.
    subprocess.run(["vips", "black", seed + "[Q=50]", "6000", "4000"], check=True)
    subprocess.run(["vips", "copy", seed, os.path.join(folder, "IMG_0000.jpg[Q=50]"),
                    "--xres", str(300 / 25.4), "--yres", str(300 / 25.4)], check=True)
    os.remove(seed)
    first = os.path.join(folder, "IMG_0000.jpg")
    for i in range(1, 2000):
        shutil.copyfile(first, os.path.join(folder, "IMG_%04d.jpg" % i))
    png = os.path.join(folder, "scan_000.png")
    tif = os.path.join(folder, "scan_100.tif")
    subprocess.run(["vips", "black", png, "3000", "2000"], check=True)
    subprocess.run(["vips", "black", tif + "[compression=deflate]", "3000", "2000"], check=True)
    for i in range(1, 100):
        shutil.copyfile(png, os.path.join(folder, "scan_%03d.png" % i))
        shutil.copyfile(tif, os.path.join(folder, "scan_%03d.tif" % (100 + i)))


def run(cmd):
    """Runs the command; returns (seconds, bytes read)."""
    start = time.perf_counter()
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.waitid(os.P_PID, proc.pid, os.WEXITED | os.WNOWAIT)
    elapsed = time.perf_counter() - start
    rchar = 0
    with open("/proc/%d/io" % proc.pid) as io:
        for line in io:
            if line.startswith("rchar:"):
                rchar = int(line.split()[1])
    proc.wait()
    return elapsed, rchar


def main():
    fotodesk = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="fotodesk-bench-")
    folder = os.path.join(work, "photos")
    if not os.path.exists(os.path.join(folder, "scan_199.tif")):
        generate(folder)
    files = sorted(os.path.join(folder, f) for f in os.listdir(folder))
    total_bytes = sum(os.path.getsize(f) for f in files)
    tools = {
        "fotodesk measure": [fotodesk, "measure"] + files,
        "exiftool -fast": ["exiftool", "-fast", "-q", "-ImageWidth", "-ImageHeight",
                           "-XResolution", "-YResolution", "-ResolutionUnit"] + files,
        "vipsheader": ["vipsheader", "-a"] + files,
    }
    for cmd in tools.values():  # warm the page cache and the libraries
        run(cmd)
    results = {}
    for name, cmd in tools.items():
        best = min((run(cmd) for _ in range(3)), key=lambda r: r[0])
        results[name] = best
    print("%d files, %.1f MB on disk" % (len(files), total_bytes / 1e6))
    print("%-18s %10s %12s %14s" % ("tool", "seconds", "files/s", "bytes read"))
    for name, (seconds, rchar) in results.items():
        print("%-18s %10.3f %12.0f %14d" % (name, seconds, len(files) / seconds, rchar))
    ours = results["fotodesk measure"][0]
    print("speed vs exiftool -fast: %.1fx" % (results["exiftool -fast"][0] / ours))
    print("speed vs vipsheader:     %.1fx" % (results["vipsheader"][0] / ours))


if __name__ == "__main__":
    main()
