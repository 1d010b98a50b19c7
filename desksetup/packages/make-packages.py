#!/usr/bin/env python3
"""Makes the product packages that DeskSetup stages, from the built device
image: for each product a cabinet (gcab) holding its files and its manifest,
its description file for the application manager, and its icon. Also writes
suite-files.txt, every device path the packages install, so that a device
can be booted without the suite. Usage: make-packages.py IMAGE_DIR OUT_DIR"""
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

image, out = sys.argv[1], sys.argv[2]
WIN = "\\Windows"
PLATFORM_LIST = "synclink-platform.txt"
PROGRAMS = "\\Windows\\Start Menu\\Programs"
TODAY_TEMPLATE = "SOFTWARE\\KOVI\\Plexa\\KOVI Plexa"
PIM_MENU = "SOFTWARE\\Microsoft\\PimApps\\PimExtensions\\Contacts\\AddIns\\PimMenu"

# Each product: its description, icon colour, its files (device paths), the
# folders of its own, its shortcuts (place, target) and registry settings
# (root, key, name, type, data). Files not built yet are left out and named.
PRODUCTS = {
    "Remote": dict(
        description="View your Pocket PC from your desktop and control it by using keyboard and mouse",
        colour=(40, 90, 200),
        files=["Remote.exe", "ViewOption.exe", "Fennic.dll"],
        shortcuts=[(PROGRAMS + "\\Remote.lnk", "Remote.exe"), (PROGRAMS + "\\ViewOption.lnk", "ViewOption.exe")]),
    "Plexa": dict(
        description="Multiple Today screens and their items, easy to switch",
        colour=(30, 150, 90),
        files=["PlxOption.exe", "PlxWin.exe", "PlxApplet.dll", "PlxCPL.cpl", "Fennic.dll"],
        shortcuts=[(WIN + "\\PlxOption.lnk", "PlxOption.exe"), (PROGRAMS + "\\PlxOption.lnk", "PlxOption.exe")],
        settings=[("HKLM", TODAY_TEMPLATE, "Type", "DWORD", "4"),
                  ("HKLM", TODAY_TEMPLATE, "DLL", "SZ", "\\Windows\\PlxApplet.dll"),
                  ("HKLM", TODAY_TEMPLATE, "Enabled", "DWORD", "1"),
                  ("HKLM", TODAY_TEMPLATE, "Order", "DWORD", "1"),
                  ("HKLM", TODAY_TEMPLATE, "Options", "DWORD", "0")]),
    "Rousa": dict(
        description="Handy and fancy alarm clock",
        colour=(220, 140, 30),
        files=["Rousa.exe", "Wake1.exe", "Wake2.exe", "Fennic.dll", "Sounds\\Beep.wav", "Sounds\\Wake Up.wav"],
        folders=["Sounds"],
        shortcuts=[(PROGRAMS + "\\Rousa.lnk", "Rousa.exe")]),
    "Gardo": dict(
        description="Password screen with picture viewer and turn-off screen",
        colour=(160, 40, 60),
        files=["gardo.cpl", "GOption.exe", "GOption.cpl", "Restart.exe", "ResetPrompt.exe", "Fennic.dll"],
        shortcuts=[(WIN + "\\GOption.lnk", "GOption.exe"), (PROGRAMS + "\\GOption.lnk", "GOption.exe"),
                   (PROGRAMS + "\\Restart.lnk", "Restart.exe")]),
    "Callora": dict(
        description="A different ring tone for each person or contact category",
        colour=(120, 60, 170),
        files=["ToneDesk.exe", "Toneward.exe", "Conversion.exe", "KoviRing.cpl", "PimMenu.dll", "Fennic.dll",
               "Rings\\Bells.wav", "Rings\\Chime.wav", "Rings\\Classic.wav"],
        folders=["Rings"],
        shortcuts=[(WIN + "\\ToneDesk.lnk", "ToneDesk.exe"), (PROGRAMS + "\\ToneDesk.lnk", "ToneDesk.exe")],
        settings=[("HKLM", PIM_MENU, "Dll", "SZ", "\\Windows\\PimMenu.dll"),
                  ("HKLM", PIM_MENU, "Menu", "SZ", "Ringtone Settings")]),
}


def host_path(device_path):
    return os.path.join(image, *device_path.strip("\\").split("\\"))


def icon(path, rgb):
    """A 32 x 32 icon: a square of the product's colour with a light frame."""
    w = h = 32
    rows = bytearray()
    for y in range(h):
        for x in range(w):
            edge = x < 3 or y < 3 or x >= w - 3 or y >= h - 3
            r, g, b = (250, 250, 250) if edge else rgb
            rows += bytes((b, g, r, 255))
    mask = bytes(4 * h)  # 32 pixels a row: 4 bytes, all shown
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2, 1, 32, 0, len(rows) + len(mask), 0, 0, 0, 0)
    image_bytes = header + bytes(rows) + mask
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, 1))
        f.write(struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(image_bytes), 6 + 16))
        f.write(image_bytes)


def main():
    os.makedirs(out, exist_ok=True)
    suite_files = set()
    for name, p in PRODUCTS.items():
        lines = ["TARVO-PACKAGE\t1", f"PRODUCT\t{name}"]
        for folder in p.get("folders", []):
            lines.append(f"FOLDER\t{WIN}\\{folder}")
        work = tempfile.mkdtemp(prefix=f"package-{name}-")
        members = {}
        missing = []
        for rel in p["files"]:
            device = f"{WIN}\\{rel}"
            source = host_path(device)
            suite_files.add(device)
            if not os.path.isfile(source):
                missing.append(rel)
                continue
            member = rel.split("\\")[-1]
            if member.lower() in members:
                sys.exit(f"make-packages: {name} holds two files named {member}")
            members[member.lower()] = member
            shutil.copyfile(source, os.path.join(work, member))
            lines.append(f"FILE\t{member}\t{device}")
        for place, target in p.get("shortcuts", []):
            lines.append(f'SHORTCUT\t{place}\t"{WIN}\\{target}"')
            suite_files.add(place)
        for setting in p.get("settings", []):
            lines.append("SETTING\t" + "\t".join(setting))
        lines.append("END")
        with open(os.path.join(work, "_setup.txt"), "w", encoding="ascii", newline="") as f:
            f.write("\r\n".join(lines) + "\r\n")
        cab = os.path.join(out, f"{name}.cab")
        if os.path.exists(cab):
            os.remove(cab)
        subprocess.run(["gcab", "-c", "-z", "-n", cab] + sorted(os.path.join(work, m) for m in os.listdir(work)),
                       check=True)
        shutil.rmtree(work)
        with open(os.path.join(out, f"{name}.ini"), "w", encoding="ascii", newline="") as f:
            f.write(f"[CEAppManager]\r\nVersion = 1.0\r\nComponent = {name}\r\n\r\n"
                    f"[{name}]\r\nDescription = {p['description']}\r\nCabFiles = {name}.cab\r\n")
        icon(os.path.join(out, f"{name}.ico"), p["colour"])
        if missing:
            print(f"make-packages: {name} is without {', '.join(missing)} (not built)")
    with open(os.path.join(out, "suite-files.txt"), "w", encoding="ascii") as f:
        for device in sorted(suite_files):
            f.write(device.strip("\\").replace("\\", "/") + "\n")
    # The platform's own files, which no package may replace: the link agent
    # reads this list on the device.
    platform = []
    suite = {d.lower() for d in suite_files}
    for folder, _, names in os.walk(os.path.join(image, "Windows")):
        for n in names:
            rel = os.path.relpath(os.path.join(folder, n), image).replace(os.sep, "\\")
            device = "\\" + rel
            if device.lower() not in suite and n != PLATFORM_LIST:
                platform.append(device)
    with open(os.path.join(image, "Windows", PLATFORM_LIST), "w", encoding="ascii", newline="") as f:
        f.write("".join(d + "\r\n" for d in sorted(platform)))


main()
