#!/usr/bin/env python3
"""Image measurement: `fotodesk measure` against `exiftool -fast` and `vipsheader`.

Two sets of 2,000 JPEGs and the same 200 PNG/TIFF scans, each timed over all files in one
run with a warm page cache:

- "libvips": 6000 x 4000 JPEGs written by libvips (300 dpi in JFIF, no EXIF block).
- "camera": JPEGs laid out as cameras and phones write them, made byte by byte here: an
  EXIF block of 20-64 KB (first directory with make, model, orientation and resolution;
  an EXIF directory with a maker note; a second directory with a real 160 x 120 JPEG
  thumbnail), a colour profile, the tables, then the frame header; half phone-sized
  4000 x 3000 baseline, half camera-sized 6000 x 4000 progressive. The scan data is
  filler: only the header is measured.

Besides the peers, `head -q -c 4096` over the same files gives the floor: the time to
merely open each file and read its first 4 KB. The script prints files per second, the
ratios and the bytes each tool read (rchar of /proc/PID/io, read while the finished
process is still a zombie).

Usage: bench/measure_bench.py BUILD/fotodesk [WORKDIR]
"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time


def generate_libvips(folder):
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
    add_scans(folder)


def add_scans(folder):
    png = os.path.join(folder, "scan_000.png")
    tif = os.path.join(folder, "scan_100.tif")
    subprocess.run(["vips", "black", png, "3000", "2000"], check=True)
    subprocess.run(["vips", "black", tif + "[compression=deflate]", "3000", "2000"], check=True)
    for i in range(1, 100):
        shutil.copyfile(png, os.path.join(folder, "scan_%03d.png" % i))
        shutil.copyfile(tif, os.path.join(folder, "scan_%03d.tif" % (100 + i)))


def segment(marker, body):
    return struct.pack(">BBH", 0xFF, marker, len(body) + 2) + body


def exif_block(dpi, orientation, maker_note, thumbnail):
    """An EXIF APP1 segment in the layout cameras write (little-endian)."""
    make, model = b"FOTOCAM\0", b"FC-6000 Mark II\0"
    ifd0, ifd0_size = 8, 2 + 7 * 12 + 4
    make_at = ifd0 + ifd0_size
    model_at = make_at + len(make)
    x_at = model_at + len(model)
    exif_ifd = x_at + 16
    note_at = exif_ifd + 2 + 12 + 4
    ifd1 = note_at + len(maker_note)
    thumb_at = ifd1 + 2 + 3 * 12 + 4

    def entry(tag, typ, count, value):
        return struct.pack("<HHI", tag, typ, count) + value.ljust(4, b"\0")

    tiff = b"II*\0" + struct.pack("<I", ifd0) + struct.pack("<H", 7)
    tiff += entry(0x010F, 2, len(make), struct.pack("<I", make_at))
    tiff += entry(0x0110, 2, len(model), struct.pack("<I", model_at))
    tiff += entry(0x0112, 3, 1, struct.pack("<H", orientation))
    tiff += entry(0x011A, 5, 1, struct.pack("<I", x_at))
    tiff += entry(0x011B, 5, 1, struct.pack("<I", x_at + 8))
    tiff += entry(0x0128, 3, 1, struct.pack("<H", 2))
    tiff += entry(0x8769, 4, 1, struct.pack("<I", exif_ifd))
    tiff += struct.pack("<I", ifd1) + make + model + struct.pack("<IIII", dpi, 1, dpi, 1)
    tiff += struct.pack("<H", 1) + entry(0x927C, 7, len(maker_note), struct.pack("<I", note_at))
    tiff += struct.pack("<I", 0) + maker_note
    tiff += struct.pack("<H", 3) + entry(0x0103, 3, 1, struct.pack("<H", 6))
    tiff += entry(0x0201, 4, 1, struct.pack("<I", thumb_at))
    tiff += entry(0x0202, 4, 1, struct.pack("<I", len(thumbnail)))
    tiff += struct.pack("<I", 0) + thumbnail
    return segment(0xE1, b"Exif\0\0" + tiff)


def camera_jpeg(width, height, progressive, exif_size, thumbnail):
    maker_note = bytes((i * 7 + 3) & 0xFF for i in range(exif_size))
    out = b"\xFF\xD8" + exif_block(300, 1, maker_note, thumbnail)
    out += segment(0xE2, b"ICC_PROFILE\0\x01\x01" + b"c" * 3000)
    out += segment(0xDB, b"\0" + b"\x10" * 64) + segment(0xDB, b"\x01" + b"\x11" * 64)
    out += segment(0xC4, b"\0" + b"\x01" + b"\0" * 15 + b"\0")
    frame = struct.pack(">BHHB", 8, height, width, 3) + b"\x01\x22\x00\x02\x11\x01\x03\x11\x01"
    out += segment(0xC2 if progressive else 0xC0, frame)
    out += segment(0xDA, b"\x03\x01\x00\x02\x11\x03\x11\x00\x3f\x00")
    out += b"\x55" * 32768 + b"\xFF\xD9"
    return out


def generate_camera(folder):
    os.makedirs(folder, exist_ok=True)
    thumb = os.path.join(folder, "thumb.jpg")
    subprocess.run(["vips", "black", thumb, "160", "120"], check=True)
    with open(thumb, "rb") as f:
        thumbnail = f.read()
    os.remove(thumb)
    # A handful of distinct layouts (EXIF blocks of 20 to 64 KB), copied to 2,000 files.
    sizes = [20000, 32000, 45000, 58000, 64000]
    templates = []
    for k, size in enumerate(sizes):
        phone = k % 2 == 0
        w, h = (4000, 3000) if phone else (6000, 4000)
        templates.append(camera_jpeg(w, h, not phone, size - 1000, thumbnail))
    for i in range(2000):
        with open(os.path.join(folder, "IMG_%04d.JPG" % i), "wb") as f:
            f.write(templates[i % len(templates)])
    add_scans(folder)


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


def bench(name, fotodesk, folder):
    files = sorted(os.path.join(folder, f) for f in os.listdir(folder))
    total_bytes = sum(os.path.getsize(f) for f in files)
    tools = {
        "fotodesk measure": [fotodesk, "measure"] + files,
        "exiftool -fast": ["exiftool", "-fast", "-q", "-ImageWidth", "-ImageHeight",
                           "-XResolution", "-YResolution", "-ResolutionUnit"] + files,
        "vipsheader -a": ["vipsheader", "-a"] + files,
        "open+read 4 KB": ["head", "-q", "-c", "4096"] + files,
    }
    for cmd in tools.values():  # warm the page cache and the libraries
        run(cmd)
    results = {}
    for tool, cmd in tools.items():
        results[tool] = min((run(cmd) for _ in range(3)), key=lambda r: r[0])
    print("set %s: %d files, %.1f MB on disk" % (name, len(files), total_bytes / 1e6))
    print("%-18s %10s %12s %14s" % ("tool", "seconds", "files/s", "bytes read"))
    for tool, (seconds, rchar) in results.items():
        print("%-18s %10.3f %12.0f %14d" % (tool, seconds, len(files) / seconds, rchar))
    ours = results["fotodesk measure"][0]
    print("speed vs exiftool -fast: %.1fx" % (results["exiftool -fast"][0] / ours))
    print("speed vs vipsheader -a:  %.1fx" % (results["vipsheader -a"][0] / ours))
    print("time vs open+read 4 KB:  %.2fx" % (ours / results["open+read 4 KB"][0]))
    print()


def main():
    fotodesk = os.path.abspath(sys.argv[1])
    work = sys.argv[2] if len(sys.argv) > 2 else tempfile.mkdtemp(prefix="fotodesk-bench-")
    sets = [("libvips", os.path.join(work, "photos"), generate_libvips),
            ("camera", os.path.join(work, "camera"), generate_camera)]
    uptime = open("/proc/loadavg").read().split()[:3]
    print("load average before: %s" % " ".join(uptime))
    for name, folder, generate in sets:
        if not os.path.exists(os.path.join(folder, "scan_199.tif")):
            generate(folder)
        bench(name, fotodesk, folder)
    print("load average after: %s" % " ".join(open("/proc/loadavg").read().split()[:3]))


if __name__ == "__main__":
    main()
