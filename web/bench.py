#!/usr/bin/python3
"""The page's figures against the native ones: a benchmark, not a test.

  bench.py SITE NATIVE [WAD] [--frames N] [--shots DIR]

For the demo and, given a WAD, its E1M1 imported by the native o2vrax-import: the median, p90
and fill baseline of o2vrax-render --bench over a views file of real views, then the same
views in the page (?bench=N&views=...), in the same run; the time from navigation to the
demo's first frame; the page's size. With --shots, screenshots of the page on both levels.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402


def views_around(start, count=16):
    """Real views: turns in place at the start and a few steps around it."""
    x, y, z, heading, _ = (int(v) for v in start.split(","))
    views = []
    for i in range(count):
        dx, dy = (i % 4 - 1) * 24, (i // 4 - 1) * 24
        views.append(f"{x + dx},{y + dy},{z},{(heading + i * 16) % 256},{(i % 3 - 1) * 20}")
    return "\n".join(views) + "\n"


def native_bench(level_dir, views, frames):
    with tempfile.NamedTemporaryFile("w", suffix=".txt", delete=False) as f:
        f.write(views)
    try:
        out = subprocess.run([os.path.join(NATIVE, "o2vrax-render"), "--bench", str(frames), "--views-file", f.name],
                             cwd=level_dir, check=True, capture_output=True, text=True).stdout
    finally:
        os.unlink(f.name)
    median = float(re.search(r"median ([\d.]+) p90 ([\d.]+)", out).group(1))
    p90 = float(re.search(r"median ([\d.]+) p90 ([\d.]+)", out).group(2))
    fill = float(re.search(r"fill baseline: median ([\d.]+)", out).group(1))
    return median, p90, fill


def page_bench(b, url, views, frames):
    b.goto(f"{url}&bench={frames}&views={urllib.parse.quote(views)}")
    b.wait_for("document.body.dataset.benchDone || document.body.dataset.error", timeout=300)
    return tuple(float(b.data(k)) for k in ("benchMedianMs", "benchP90Ms", "benchFillMs"))


def page_size(site):
    total = 0
    for root, _, files in os.walk(site):
        total += sum(os.path.getsize(os.path.join(root, f)) for f in files)
    return total


def main():
    global NATIVE
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("native")
    parser.add_argument("wad", nargs="?")
    parser.add_argument("--frames", type=int, default=2000)
    parser.add_argument("--shots")
    args = parser.parse_args()
    NATIVE = os.path.abspath(args.native)
    print(f"page size: {page_size(args.site)} bytes ({page_size(args.site) / 1e6:.2f} MB)")
    with tempfile.TemporaryDirectory() as tmp:
        root = os.path.join(tmp, "site")
        subprocess.run(["cp", "-r", args.site, root], check=True)
        levels = [("demo", os.path.join(NATIVE, "demo"), "")]
        if args.wad:
            e1m1 = os.path.join(root, "maps", "e1m1")
            subprocess.run([os.path.join(NATIVE, "o2vrax-import"), args.wad, "E1M1", "-o", e1m1], check=True,
                           stdout=subprocess.DEVNULL)
            levels.append(("E1M1", e1m1, "&level=maps/e1m1/"))
        server, b = browser.Server(root), browser.Browser()
        try:
            firsts = []
            for _ in range(5):
                b.goto(f"{server.url}index.html")
                b.wait_for("document.body.dataset.firstFrameMs")
                firsts.append(float(b.data("firstFrameMs")))
            print(f"first frame of the demo after navigation: {sorted(firsts)[2]:.0f} ms (median of 5; all {firsts})")
            for name, directory, query in levels:
                b.goto(f"{server.url}index.html?{query.lstrip('&')}")
                start = b.wait_for("document.body.dataset.ready") and b.evaluate("core.view()")
                if args.shots:
                    os.makedirs(args.shots, exist_ok=True)
                    shot = os.path.join(args.shots, f"o2vrax-web-{name.lower()}.png")
                    b.screenshot(shot)
                    print(f"screenshot: {shot}")
                views = views_around(start)
                native = native_bench(directory, views, args.frames)
                page = page_bench(b, f"{server.url}index.html?x=1{query}", views, args.frames)
                print(f"{name}: native median {native[0]:.4f} p90 {native[1]:.4f} fill {native[2]:.4f} ms; "
                      f"page median {page[0]:.4f} p90 {page[1]:.4f} fill {page[2]:.4f} ms; "
                      f"ratio of medians {page[0] / native[0]:.2f}")
        finally:
            b.close()
            server.close()


if __name__ == "__main__":
    main()
