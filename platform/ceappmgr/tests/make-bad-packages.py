#!/usr/bin/env python3
"""Makes the broken packages the application manager's test offers: each a
real cabinet (gcab) with its description file, broken in one way. Usage:
make-bad-packages.py GOOD_PACKAGES_DIR OUT_DIR"""
import os
import shutil
import subprocess
import sys
import tempfile

good, out = sys.argv[1], sys.argv[2]
os.makedirs(out, exist_ok=True)
HEAD = "TARVO-PACKAGE\t1\r\nPRODUCT\t{name}\r\n"
# name: (manifest lines after the head, members (name, bytes) besides the manifest)
BAD = {
    "Outside": ("FILE\tevil.exe\t\\Windows\\evil.exe\r\nFILE\tnote.txt\t\\My Documents\\note.txt\r\nEND\r\n",
                [("evil.exe", b"MZ outside"), ("note.txt", b"outside")]),
    "Climbs": ("FILE\tevil.exe\t\\Windows\\..\\evil.exe\r\nEND\r\n", [("evil.exe", b"MZ climbs")]),
    "BadKey": ("FILE\tevil.exe\t\\Windows\\evil.exe\r\n"
               "SETTING\tHKLM\tSOFTWARE\\KOVI\\BadKey\tx\tDWORD\t1\r\n"
               "SETTING\tHKLM\tControlPanel\\Password\tRedirect\tSZ\t\\Windows\\evil.exe\r\nEND\r\n",
               [("evil.exe", b"MZ badkey")]),
    "Unlisted": ("FILE\tevil.exe\t\\Windows\\evil.exe\r\nEND\r\n", [("evil.exe", b"MZ"), ("extra.dll", b"MZ extra")]),
    "Platform": ("FILE\tcoredll.dll\t\\Windows\\coredll.dll\r\nEND\r\n", [("coredll.dll", b"MZ not the platform")]),
    "NoEnd": ("FILE\tevil.exe\t\\Windows\\evil.exe\r\n", [("evil.exe", b"MZ noend")]),
}


def ini(name, product=None):
    product = product or name
    with open(os.path.join(out, f"{name}.ini"), "w", newline="") as f:
        f.write(f"[CEAppManager]\r\nVersion = 1.0\r\nComponent = {product}\r\n\r\n"
                f"[{product}]\r\nCabFiles = {name}.cab\r\n")


for name, (lines, members) in BAD.items():
    work = tempfile.mkdtemp()
    with open(os.path.join(work, "_setup.txt"), "w", newline="") as f:
        f.write(HEAD.format(name=name) + lines)
    for member, data in members:
        with open(os.path.join(work, member), "wb") as f:
            f.write(data)
    cab = os.path.join(out, f"{name}.cab")
    if os.path.exists(cab):
        os.remove(cab)
    subprocess.run(["gcab", "-c", "-n", cab] + [os.path.join(work, m) for m in sorted(os.listdir(work))], check=True)
    shutil.rmtree(work)
    ini(name)

# A whole product's cabinet cut short, as a broken download leaves it.
with open(os.path.join(good, "Callora.cab"), "rb") as f:
    data = f.read()
with open(os.path.join(out, "Cut.cab"), "wb") as f:
    f.write(data[: len(data) * 2 // 3])
ini("Cut", "Callora")
