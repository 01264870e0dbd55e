#!/usr/bin/python3
"""The page in headless chromium, against the native programs.

  browser_test.py SITE NATIVE WAD

SITE is the built page (build/web/site), NATIVE the native release build (its o2vrax-render,
o2vrax-import and demo), WAD a WAD file with a map E1M1 and a map E1M2 (Freedoom's first).
Each check prints a line; the last line is 'N passed, N failed'.
"""
import hashlib
import os
import shutil
import subprocess
import sys
import tempfile
import time
import zipfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import browser  # noqa: E402

SITE, NATIVE, WAD = (os.path.abspath(a) for a in sys.argv[1:4])
RENDER = os.path.join(NATIVE, "o2vrax-render")
IMPORT = os.path.join(NATIVE, "o2vrax-import")


def native_hash(level_dir, view=None):
    """SHA-256 of o2vrax-render --raw for the view (the level's start without one)."""
    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "frame.raw")
        subprocess.run([RENDER, *(["--view", view] if view else []), "--raw", raw], cwd=level_dir, check=True,
                       stdout=subprocess.DEVNULL)
        return hashlib.sha256(open(raw, "rb").read()).hexdigest()


def native_import(map_name, into):
    subprocess.run([IMPORT, WAD, map_name, "-o", into], check=True, stdout=subprocess.DEVNULL)
    return into


class Checks:
    def __init__(self):
        self.passed = self.failed = 0

    def check(self, name, ok, detail=""):
        print(f"{'ok  ' if ok else 'FAIL'} {name}{': ' + detail if detail and not ok else ''}", flush=True)
        if ok:
            self.passed += 1
        else:
            self.failed += 1


def frame_hash(b, url):
    """Loads the page in test mode and waits for the hash of its frame."""
    b.goto(url)
    b.wait_for("document.body.dataset.frameSha256 || document.body.dataset.error")
    return b.data("frameSha256"), b.data("view"), b.data("error")


def check_demo_frames(c, b, base, demo):
    views = [None, "300,64,48,70,0", "500,300,60,200,-40", "-200,900,20,33,90"]
    for view in views:
        fragment = f"#view={view}" if view else ""
        got, shown, error = frame_hash(b, f"{base}index.html?test{fragment}")
        c.check(f"demo frame {shown}", not error and got == native_hash(demo, shown), error or f"{got}")


def check_light_table(c, b, base, demo):
    """The light table computed in the page from the demo's palette, against the native one."""
    b.goto(f"{base}index.html")
    b.wait_for("document.body.dataset.ready")
    got = b.evaluate("""(async () => {
      const palette = M.FS.readFile('/levels/1/TEXTURES.PAL');
      const at = M._malloc(palette.length);
      M.HEAPU8.set(palette, at);
      const table = new Uint8Array(M.HEAPU8.buffer, M.ccall('o2_light_table', 'number', ['number'], [at]), 65280).slice();
      M._free(at);
      return sha256Hex(table);
    })()""")
    native = hashlib.sha256(open(os.path.join(demo, "PALTBL.DAT"), "rb").read()).hexdigest()
    c.check("a light table computed in the page", got == native, f"{got} against {native}")


def check_imported_map(c, b, base, e1m1):
    start = frame_hash(b, f"{base}index.html?test&level=maps/e1m1/")
    c.check(f"imported E1M1 start frame {start[1]}", start[0] == native_hash(e1m1), start[2] or "")
    x, y, z, heading, shift = (int(v) for v in start[1].split(","))
    for view in (f"{x},{y},{z},{(heading + 64) % 256},0", f"{x + 100},{y - 60},{z + 10},{(heading + 150) % 256},25"):
        got, shown, error = frame_hash(b, f"{base}index.html?test&level=maps/e1m1/#view={view}")
        c.check(f"imported E1M1 frame {shown}", got == native_hash(e1m1, shown), error or got)


def check_wad_input(c, b, base, tmp):
    b.goto(f"{base}index.html?test")
    b.wait_for("document.body.dataset.frameSha256")
    b.set_files("#files", [WAD])
    b.wait_for("document.getElementById('maps').hidden === false", timeout=60)
    b.wait_for("!document.body.dataset.error && document.getElementById('caption').textContent.includes('E1M1')")
    time.sleep(0.3)
    got, view = b.data("frameSha256"), b.data("view")
    e1m1 = native_import("E1M1", os.path.join(tmp, "in-e1m1"))
    c.check("a WAD through the file input: E1M1 as o2vrax-import makes it", got == native_hash(e1m1, view), got)
    # Another map from the picker: imported in the page, and its own start view.
    b.evaluate("(() => { const m = document.getElementById('maps'); m.value = 'E1M2';"
               " m.dispatchEvent(new Event('change')); })()")
    b.wait_for("document.getElementById('caption').textContent.includes('E1M2')", timeout=60)
    time.sleep(0.3)
    got, view = b.data("frameSha256"), b.data("view")
    e1m2 = native_import("E1M2", os.path.join(tmp, "in-e1m2"))
    c.check("the map picker: E1M2 as o2vrax-import makes it", got == native_hash(e1m2, None) and got == native_hash(e1m2, view), got)


def check_zip_input(c, b, base, tmp, e1m1):
    """A zip of a level directory (deflated, in a folder of its own) through the file input."""
    archive = os.path.join(tmp, "e1m1.zip")
    with zipfile.ZipFile(archive, "w", zipfile.ZIP_DEFLATED) as z:
        for name in sorted(os.listdir(e1m1)):
            z.write(os.path.join(e1m1, name), f"e1m1/{name}")
    b.goto(f"{base}index.html?test")
    demo = b.wait_for("document.body.dataset.frameSha256")
    b.set_files("#files", [archive])
    b.wait_for(f"document.body.dataset.frameSha256 !== '{demo}' || document.body.dataset.error")
    c.check("a zip of a level through the file input", b.data("frameSha256") == native_hash(e1m1, b.data("view")),
            b.data("error") or "")


def check_held_key_and_url(c, b, base):
    # The demo's start faces along +Y with room ahead; fly mode has no walls to stop it.
    b.goto(f"{base}index.html#view=300,64,48,0,0")
    b.wait_for("document.body.dataset.ready")
    b.evaluate("document.getElementById('frame').focus()")
    b.key("rawKeyDown", "ArrowUp", "ArrowUp", 38)
    time.sleep(1.0)
    b.key("keyUp", "ArrowUp", "ArrowUp", 38)
    time.sleep(0.3)
    x, y, *_ = (int(v) for v in b.evaluate("core.view()").split(","))
    # A tap moves 16 units at once, a held key 256 units a second after it.
    moved = y - 64
    c.check(f"a key held for a second walks 16 + 256 units (moved {moved})", x == 300 and 16 + 230 <= moved <= 16 + 282)
    time.sleep(0.3)
    c.check("the URL fragment follows the viewer", b.evaluate("location.hash") == "#view=" + b.evaluate("core.view()"),
            b.evaluate("location.hash"))
    # A link with the fragment opens the same view.
    link = b.evaluate("location.href")
    b.goto(link)
    b.wait_for("document.body.dataset.ready")
    c.check("a copied link opens the same view", b.evaluate("core.view()") == link.split("#view=")[1].split("&")[0])


def check_damaged_level(c, b, base, bad):
    native = subprocess.run([RENDER], cwd=bad, capture_output=True, text=True)
    native_message = native.stderr.strip().split(": ", 1)[1]
    b.goto(f"{base}index.html?test&level=bad/")
    b.wait_for("document.body.dataset.error")
    page = b.data("error")
    c.check("a damaged level shows o2vrax-render's message", native.returncode == 1 and page == "o2vrax: " + native_message,
            f"{page!r} against {native_message!r}")
    c.check("and nothing of it is loaded", b.evaluate("core.loaded()") == 0 and b.evaluate("document.getElementById('error').hidden") is False)
    # Over the demo: the damaged files are refused, and the demo stays as it was.
    got, view, _ = frame_hash(b, f"{base}index.html?test")
    b.set_files("#files", [os.path.join(bad, n) for n in sorted(os.listdir(bad))])
    b.wait_for("document.body.dataset.error")
    c.check("opening it over the demo keeps the demo", b.evaluate("core.loaded()") == 1 and b.evaluate("core.view()") == view
            and b.data("frameSha256") == got and b.data("error") == "o2vrax: " + native_message)


def main():
    c = Checks()
    with tempfile.TemporaryDirectory(prefix="o2vrax-web-test-") as tmp:
        root = os.path.join(tmp, "site")
        shutil.copytree(SITE, root)
        demo = os.path.join(NATIVE, "demo")
        os.makedirs(os.path.join(root, "maps"))
        e1m1 = native_import("E1M1", os.path.join(root, "maps", "e1m1"))
        bad = os.path.join(root, "bad")
        shutil.copytree(demo, bad)
        with open(os.path.join(bad, "level1.bsp"), "rb+") as f:
            f.truncate(os.path.getsize(f.name) // 2)  # ends in the middle of a record
        server, b = browser.Server(root), browser.Browser()
        try:
            check_demo_frames(c, b, server.url, demo)
            check_light_table(c, b, server.url, demo)
            check_imported_map(c, b, server.url, e1m1)
            check_wad_input(c, b, server.url, tmp)
            check_zip_input(c, b, server.url, tmp, e1m1)
            check_held_key_and_url(c, b, server.url)
            check_damaged_level(c, b, server.url, bad)
        except Exception as e:  # a page that hangs or breaks fails the run, not the harness
            c.check("the page answered", False, repr(e))
        finally:
            b.close()
            server.close()
    print(f"{c.passed} passed, {c.failed} failed")
    return 1 if c.failed else 0


if __name__ == "__main__":
    sys.exit(main())
