#!/usr/bin/env python3
"""The installed program on a desktop.

  desktop_test.py install BUILD          the install rules into a staging folder: launcher and
                                         icons
  desktop_test.py screen BUILD           the staged program on a real X server (Xvfb, no window
                                         manager): a file opened through the launcher, then
                                         its five analysis tables from the Data menu
  desktop_test.py window-manager BUILD   the staged program on Xvfb under a window manager
                                         (openbox), driven by keys and the mouse (xdotool)
  desktop_test.py second-start BUILD    the staged program under openbox started again while
                                         another program's window is active: idle, minimised,
                                         under a box and under File > Open, the last two with
                                         a file that opens once they have ended
  desktop_test.py exit BUILD             the staged program closed as the window manager closes
                                         it (Alt+F4): PC Setup naming a missing serial port
                                         exits as soon as the default settings, idle and
                                         after a refused logger command
  desktop_test.py bar-lists BUILD        the staged program under openbox: the lists of a
                                         child frame's bar opened with the mouse, in three
                                         window sizes
  desktop_test.py print BUILD            the staged program under openbox, on a machine
                                         without a printer: a table and the four graphs
                                         printed to PDF files through the print dialog (Ctrl+P,
                                         then Print), read back with poppler-utils

Closes with the plain "N passed, N failed" line."""
import ctypes
import os
import re
import select
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

PREFIX = "/usr"
ICON_SIZES = (16, 32, 48, 256)
INSTANCE_NAME = "CSVARN_TORVELLAN_EVENT_319454F1"

failures = []


def die_with_this_test():
    """Run in each child before it starts: the kernel kills it when this test ends, however
    it ends (a time-out of the runner included), so no process is left behind."""
    ctypes.CDLL(None, use_errno=True).prctl(1, signal.SIGKILL)    # PR_SET_PDEATHSIG


def check(condition, what):
    if not condition:
        failures.append(what)
        print("FAILED:", what, flush=True)
    return condition


def stage(build, destdir):
    """cmake --install of the build into destdir with the prefix /usr."""
    env = dict(os.environ, DESTDIR=destdir)
    subprocess.run(["cmake", "--install", build, "--prefix", PREFIX], env=env, check=True,
                   stdout=subprocess.DEVNULL)


def private_folders(scratch):
    """A home, a runtime folder and a settings folder of the program's own under scratch, so
    that no other instance (another test, a developer's) is found or written to."""
    folders = (scratch + "/home", scratch + "/run", scratch + "/config")
    for folder in folders:
        os.makedirs(folder, mode=0o700)
    return folders


def png_size(path):
    """Width and height from a PNG's IHDR: signature (8 bytes), chunk length (4), "IHDR" (4),
    then width and height as big-endian 32-bit numbers."""
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return struct.unpack(">II", head[16:24])


def a123_log():
    """The data file "A123.log": one logger's three records of 13 May 2015, in the ".log"
    layout (version 103): a 122-byte header, a 70-byte extension, then 6 bytes per record.
    Numbers are little-endian; times are seconds since 1970 UTC of the loggers' fixed zone,
    UTC-5, so 13 May 2015 00:00 there is 05:00 UTC = 1431493200 = 0x5552DA50. The records:
    OFF from 00:00, turned ON at 08:00, turned OFF at 17:00, so one ON period of 9 h and one
    OFF period of 8 h (the last record starts no period)."""
    f = bytearray()
    f += b"A123" + bytes(7)                     # 0-10: serial number "A123", NUL, unused
    f += b"Desktop test" + bytes(29)            # 11-51: description, NUL, unused
    f += bytes(18)                              # 52-69: spare text, empty
    f += bytes([0x03, 0x00])                    # 70: record count 3
    f += bytes([0xD0, 0x88, 0x51, 0x55])        # 72: reset 12 May 00:00 = 0x555188D0 (-86400 s)
    f += bytes([0x67, 0x00])                    # 76: version 103
    f += bytes([0x50, 0xDA, 0x52, 0x55])        # 78: first record time, 13 May 00:00
    f += bytes([0x60, 0xC9, 0x53, 0x55])        # 82: last record time, 17:00 = +61200 s
    f += bytes([0x01, 0x00])                    # 86: ON periods 1
    f += bytes([0x01, 0x00])                    # 88: OFF periods 1
    f += bytes([0x90, 0x7E, 0x00, 0x00])        # 90: total ON 9 h = 32400 s = 0x7E90
    f += bytes([0x80, 0x70, 0x00, 0x00])        # 94: total OFF 8 h = 28800 s = 0x7080
    f += bytes([0x90, 0x7E, 0x00, 0x00])        # 98: average ON 32400 s
    f += bytes([0x80, 0x70, 0x00, 0x00])        # 102: average OFF 28800 s
    f += bytes([0x90, 0x7E, 0x00, 0x00])        # 106: longest ON 32400 s
    f += bytes([0x80, 0x70, 0x00, 0x00])        # 110: longest OFF 28800 s
    f += bytes([0x90, 0x7E, 0x00, 0x00])        # 114: shortest ON 32400 s
    f += bytes([0x80, 0x70, 0x00, 0x00])        # 118: shortest OFF 28800 s
    f += bytes([0x00, 0x00])                    # ext 0: spare flag word 0
    f += bytes(4)                               # ext 2: spare time 0
    f += bytes(4)                               # ext 6: spare value 0
    f += bytes(2)                               # ext 10: unused
    f += bytes(2)                               # ext 12: spare short 0
    f += bytes([0x00, 0x00, 0x80, 0xBF])        # ext 14: connected load -1.0 (none), 0xBF800000
    f += bytes(4)                               # ext 18: on-time since reset 0
    f += bytes(4)                               # ext 22: cost per kWh 0.0
    f += bytes(44)                              # ext 26-69: unused
    # Records: time, state byte, a zero byte.
    f += bytes([0x50, 0xDA, 0x52, 0x55, 0x01, 0x00])    # 00:00, "Was OFF" (0x01)
    f += bytes([0xD0, 0x4A, 0x53, 0x55, 0x80, 0x00])    # 08:00 = +28800 s, "Turned ON" (0x80)
    f += bytes([0x60, 0xC9, 0x53, 0x55, 0x00, 0x00])    # 17:00 = +61200 s, "Turned OFF" (0x00)
    assert len(f) == 122 + 70 + 3 * 6
    return bytes(f)


# A rate schedule of two periods that together cover every minute of every day, so the
# rate-schedule summary asks nothing about gaps: "On-Peak" 8:00-16:59 at $0.12 per kWh, and
# "Off-Peak" 0:00-7:59 and 17:00-23:59 at $0.08. Each minor period is all days (type 0),
# 1 January to 31 December; the end minute is the last one inside the period.
SCHEDULE_PERIODS = (
    ("On-Peak", 0x00FF0000, 0.12, ((8, 0, 16, 59),)),                  # blue (COLORREF 0x00BBGGRR)
    ("Off-Peak", 0x0000FF00, 0.08, ((0, 0, 7, 59), (17, 0, 23, 59))),  # green
)


def minor_period_record(start_hour, start_minute, end_hour, end_minute):
    """A minor period's nine 32-bit numbers: day type, start month, day, hour, minute, end
    month, day, hour, minute."""
    return struct.pack("<9i", 0, 1, 1, start_hour, start_minute, 12, 31, end_hour, end_minute)


def schedule_vrs():
    """The schedule as a ".vrs" file: a 48-byte header (version 1, the period count, zeros),
    then per period a 372-byte record (its index, its name in a 256-byte field, colour, kWh
    cost as a float, minor-period count, zeros) followed by a 136-byte record per minor period
    (its nine numbers, zeros). Little-endian throughout."""
    f = struct.pack("<ii", 1, len(SCHEDULE_PERIODS)) + bytes(40)
    for index, (name, colour, cost, minors) in enumerate(SCHEDULE_PERIODS):
        f += struct.pack("<i", index) + name.encode().ljust(256, b"\0")
        f += struct.pack("<Ifi", colour, cost, len(minors)) + bytes(372 - 272)
        for minor in minors:
            f += minor_period_record(*minor) + bytes(136 - 36)
    return f


def schedule_registry():
    """The schedule as the program keeps its current one, in the settings folder's
    registry-machine.ini: what it writes there when it reads a ".vrs" file. The analyses take
    the schedule from here; the ".vrs" file's path, in TorvellanAppInfo.ini, names it."""
    def hex_bytes(data):
        return ",".join(f"{b:02x}" for b in data)
    lines = ["; Torvellan settings: [key path], then \"value\"=data",
             "[Software\\VARN\\Torvellan\\RateSchedule]",
             '"IsDefault"=hex:00,00,00,00']
    for index, (name, colour, cost, minors) in enumerate(SCHEDULE_PERIODS):
        lines += [f"[Software\\VARN\\Torvellan\\RateSchedule\\MP{index}]",
                  f'"Period Name"="{name}"',
                  f'"Color"=hex:{hex_bytes(struct.pack("<I", colour))}',
                  f'"kWh Cost"=hex:{hex_bytes(struct.pack("<f", cost))}']
        lines += [f'"mp{n}"=hex:{hex_bytes(minor_period_record(*minor))}'
                  for n, minor in enumerate(minors)]
    return "\n".join(lines) + "\n"


def test_install(build):
    with tempfile.TemporaryDirectory() as destdir:
        stage(build, destdir)
        root = destdir + PREFIX
        program = root + "/bin/torvellan"
        check(os.access(program, os.X_OK), "bin/torvellan is an executable")
        help_file = root + "/lib/torvellan/Torvellan Help Topics.pdf"
        head = b""
        if os.path.isfile(help_file):
            with open(help_file, "rb") as f:
                head = f.read(5)
        check(head == b"%PDF-", "the help file is a PDF in the program folder")
        launcher = root + "/share/applications/torvellan.desktop"
        check(os.path.isfile(launcher), "the launcher is installed")
        result = subprocess.run(["desktop-file-validate", launcher], capture_output=True, text=True)
        check(result.returncode == 0, "desktop-file-validate accepts the launcher: " +
              result.stdout + result.stderr)
        with open(launcher, encoding="utf-8") as f:
            lines = f.read().splitlines()
        for line in ("[Desktop Entry]", "Type=Application", "Name=Torvellan",
                     "Exec=/usr/bin/torvellan %f", "Icon=torvellan", "Terminal=false",
                     "Categories=Utility;"):
            check(line in lines, "the launcher holds " + line)
        check(not any(l.startswith("MimeType=") for l in lines), "the launcher names no file type")
        for n in ICON_SIZES:
            icon = f"{root}/share/icons/hicolor/{n}x{n}/apps/torvellan.png"
            check(png_size(icon) == (n, n), f"the {n}x{n} icon is {n} pixels square")


def stop_process(process):
    """SIGTERM, then after 10 s SIGKILL, to a process this test started."""
    if process.poll() is None:
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(10)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()


class Screen:
    """Xvfb on a display number of its own choosing (-displayfd), stopped by its process id.
    With a folder, Xvfb keeps its frame buffer there as an xwd dump (see frame_buffer)."""

    def __init__(self, fbdir=None):
        read_end, write_end = os.pipe()
        self.fbdir = fbdir
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-br",
             "-nolisten", "tcp"] + (["-fbdir", fbdir] if fbdir else []),
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            preexec_fn=die_with_this_test)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 30
        while not number.endswith(b"\n") and time.monotonic() < deadline:
            ready, _, _ = select.select([read_end], [], [], 0.5)
            if ready:
                chunk = os.read(read_end, 16)
                if not chunk:
                    break
                number += chunk
        os.close(read_end)
        if not number.strip():
            self.stop()
            raise RuntimeError("Xvfb did not start")
        self.display = ":" + number.decode().strip()

    def stop(self):
        stop_process(self.process)

    def frame_buffer(self):
        """What the screen shows, as rows of (r, g, b). Once a window manager runs, xwd -root
        gives the program's menus and dialogs black here although they are drawn (xwd -id of
        each shows it), so the frame buffer itself is read."""
        with open(os.path.join(self.fbdir, "Xvfb_screen0"), "rb") as f:
            return decode_xwd(f.read())


def windows(display):
    """Named windows of the root tree: name -> (width, height, x, y)."""
    out = subprocess.run(["xwininfo", "-root", "-tree"], env=dict(os.environ, DISPLAY=display),
                         capture_output=True, text=True).stdout
    found = {}
    for m in re.finditer(r'^\s*0x[0-9a-f]+ "(.*)":.*?\s(\d+)x(\d+)\+(-?\d+)\+(-?\d+)', out, re.M):
        found[m.group(1)] = tuple(int(m.group(i)) for i in range(2, 6))
    return found


def screenshot(display):
    """The root window as rows of (r, g, b), read through xwd."""
    return decode_xwd(subprocess.run(["xwd", "-root", "-silent"],
                                     env=dict(os.environ, DISPLAY=display),
                                     capture_output=True, check=True).stdout)


def decode_xwd(data):
    """Rows of (r, g, b) from an xwd dump: a header of big-endian 32-bit fields (header size,
    version 7, format 2 = ZPixmap, depth, width, height, x offset, byte order, bitmap unit, bit
    order, pad, bits per pixel, bytes per line, visual class, red, green and blue masks, bits
    per rgb, colormap entries, colour count, ...), the window name, the colours (12 bytes
    each), then the pixels."""
    header = struct.unpack(">25I", data[:100])
    (size, _, fmt, _, width, height, _, order, _, _, _, bpp, stride, _, rmask, gmask, bmask,
     _, _, ncolors) = header[:20]
    if fmt != 2 or bpp != 32:
        raise RuntimeError(f"unexpected xwd format {fmt}, {bpp} bits")
    pixels = data[size + 12 * ncolors:]
    unpack = "<" if order == 0 else ">"

    def channel(value, mask):
        shift = (mask & -mask).bit_length() - 1
        return (value & mask) >> shift

    rows = []
    for y in range(height):
        line = struct.unpack_from(f"{unpack}{width}I", pixels, y * stride)
        rows.append([(channel(v, rmask), channel(v, gmask), channel(v, bmask)) for v in line])
    return rows


def save_png(rows, path):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\x00" + bytes(c for p in row for c in p) for row in rows)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" +
                chunk(b"IHDR", struct.pack(">IIBBBBB", len(rows[0]), len(rows), 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw)) + chunk(b"IEND", b""))


def status_bar_shown(rows):
    """The status bar: at least two thirds of x 200-823, y 756-767 in the button grey. The
    frame fills the 1024 x 768 screen (maximised, no window manager, so no borders or title
    bar); the bar is at least 12 pixels high at the bottom, and "Ready" lies left of x 200."""
    area = [rows[y][x] for y in range(756, 768) for x in range(200, 824)]
    grey = sum(1 for p in area if p == (192, 192, 192))
    return grey * 3 >= len(area) * 2


def transition_table_shown(rows):
    """The Transition Data Points table of A123.log: three white record rows with dark text,
    a button-face header row with dark text right above them, and below them nothing but the
    button face. No placeholder line is left in the view.

    Where that comes from: the frame fills the screen (maximised, no window manager, so no
    borders or title bar) and its only child frame is maximised in it. The view's pane lies
    right of the file tree (a sixth of the 1110 pixels a file named on the command line opens
    its frame at: it ends left of x 200), below the bars (they end above y 200) and above the
    status bar (y 745 and below), and reaches to a few pixels from the screen's
    right edge; x 200-1009 and y 60-729 hold nothing but the view and the bars above it. The
    table's cells take the first few hundred pixels from its left edge, the Date, Time and
    Transition columns well inside x 255-505; the grid fills the rest of its window with the
    button face. The record cells are white (the window colour) and hold the texts, one row
    of cells each 12 to 20 pixels high; the header row above them is a button-face row across
    the pane with its three names, dark. A placeholder or a fourth record would put dark
    pixels below row 3."""
    face = BUTTON_FACE
    # The record cells: the longest run of rows mostly white across the columns (the
    # dialog bar's white box above ends in a row or two here).
    white_rows = [y for y in range(60, 400)
                  if sum(1 for x in range(255, 505) if rows[y][x] == (255, 255, 255)) > 125]
    runs = []
    for y in white_rows:
        if runs and y <= runs[-1][1] + 2:    # a grid line between two rows
            runs[-1][1] = y
        else:
            runs.append([y, y])
    if not runs:
        return False
    top, bottom = max(runs, key=lambda r: r[1] - r[0])
    if not 30 <= bottom - top <= 60:
        return False
    dark = lambda p: max(p) < 96
    records_ink = sum(1 for y in range(top, bottom + 1) for x in range(200, 525)
                      if dark(rows[y][x]))
    header = [rows[y][x] for y in range(top - 11, top - 2) for x in range(200, 1010)]
    header_face = sum(1 for p in header if p == face)
    header_ink = sum(1 for y in range(top - 11, top - 2) for x in range(255, 505)
                     if dark(rows[y][x]))
    below = [rows[y][x] for y in range(bottom + 3, 730) for x in range(200, 1010)]
    below_ink = sum(1 for p in below if dark(p))
    below_face = sum(1 for p in below if p == face)
    return (records_ink >= 100 and header_face * 10 >= len(header) * 8 and header_ink >= 20
            and below_ink == 0 and below_face * 100 >= len(below) * 95)


# The view's pane on the first screen: the frame fills the screen (maximised, no window
# manager, so no borders or title bar) and its only child frame is maximised in it. The pane
# lies right of the file tree (which ends left of x 200), below the bars and the dialog bar
# (they end above y 80) and above the status bar (y 745 and below), and reaches to a few
# pixels from the screen's right edge: x 200-1009, y 80-729 is the view's own.
PANE = (200, 80, 1010, 730)    # left, top, right, bottom (exclusive)
GRID_LINE = (128, 128, 128)    # the grid's cell lines: the 3-D shadow grey


def dark(p):
    return max(p) < 96


def placeholder_shown(rows):
    """The placeholder of an analysis without a view: one line of dark text centred in a white
    pane. At least 95 % of the pane white, and every dark pixel in it within 24 consecutive
    rows between y 380 and 500 (the pane's centre is near y (80 + 730) / 2 = 405, and the
    line is about 13 pixels high). A table puts ink into its first rows at the pane's top,
    a summary into most of its height, so neither looks so."""
    left, top, right, bottom = PANE
    white = 0
    dark_rows = []
    for y in range(top, bottom):
        row = rows[y]
        for x in range(left, right):
            if row[x] == (255, 255, 255):
                white += 1
            elif dark(row[x]):
                dark_rows.append(y)
    if white * 100 < 95 * (right - left) * (bottom - top) or not dark_rows:
        return False
    return 380 <= min(dark_rows) and max(dark_rows) < 500 and max(dark_rows) - min(dark_rows) < 24


def header_row_probes(rows):
    """A data table (Time Series, Load Profile): a button-face header row across the pane's
    top, over white record cells. The grid starts at the pane's top-left corner, so its header
    row, 12 to 20 pixels high, is the first thing under the pane's top edge: the rows y 82-89
    hold it. At least four fifths of them are the button face across the whole pane (the
    header cells, and right of the last column the grid's button-face background), with the
    columns' names in dark ink. Right below the header, y 100-103 lies record row 1, whose
    cells are white (the window colour) in the first columns, x 255-505."""
    left, _, right, _ = PANE
    header = [rows[y][x] for y in range(82, 90) for x in range(left, right)]
    face = sum(1 for p in header if p == BUTTON_FACE)
    ink = sum(1 for p in header if dark(p))
    first = [rows[y][x] for y in range(100, 104) for x in range(255, 505)]
    white = sum(1 for p in first if p == (255, 255, 255))
    return [("no placeholder", not placeholder_shown(rows)),
            ("button-face header row", face * 5 >= len(header) * 4),
            ("names in the header", ink >= 20),
            ("white cells in record row 1", white * 2 >= len(first))]


def summary_probes(rows):
    """A summary table (Summary, Summarize by Rate Schedule): labels and values on white, with
    no cell lines, as a printed report. Not one pixel of the grid lines' grey in the pane (the
    text is drawn without smoothing, in black and in the few colours a summary gives its
    values, none of them that grey). The labels stand right-aligned in the second column,
    ending left of x 360; the values from x 375 on: both of x 200-359 and x 375-565 hold dark
    ink in their top 220 rows (the file's name, serial number, reset, hours)."""
    left, top, right, bottom = PANE
    lines = sum(1 for y in range(top, bottom) for x in range(left, right)
                if rows[y][x] == GRID_LINE)
    labels = sum(1 for y in range(top, top + 220) for x in range(left, 360) if dark(rows[y][x]))
    values = sum(1 for y in range(top, top + 220) for x in range(375, 566) if dark(rows[y][x]))
    return [("no placeholder", not placeholder_shown(rows)),
            ("no grid lines", lines == 0),
            ("labels", labels >= 200),
            ("values", values >= 200)]


def launcher_command(destdir, path):
    """The staged launcher's Exec line as arguments: its program taken from the staging
    folder, %f replaced by path."""
    with open(destdir + PREFIX + "/share/applications/torvellan.desktop", encoding="utf-8") as f:
        exec_line = next(l for l in f.read().splitlines() if l.startswith("Exec="))
    program, *arguments = exec_line[len("Exec="):].split()
    return [destdir + program] + [path if a == "%f" else a for a in arguments]


def program_env(display, home, runtime, config):
    """The program's environment on a display: its own home, runtime and settings folders."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": display,
           "QT_QPA_PLATFORM": "xcb", "HOME": home, "XDG_RUNTIME_DIR": runtime,
           "TORVELLAN_CONFIG_DIR": config}
    # A sanitizer build's program keeps the run's sanitizer settings and suppressions.
    env.update({k: v for k, v in os.environ.items() if k.endswith("SAN_OPTIONS")})
    # Except strict string checks: they take even strndup's argument to be terminated,
    # and Qt's xcb start-up has libxkbcommon-x11 copy the server's unterminated names
    # with strndup of their exact length. The offscreen tests never reach that code.
    if "ASAN_OPTIONS" in env:
        env["ASAN_OPTIONS"] += ":strict_string_checks=0"
    # And under the thread sanitizer, Qt's own hand-overs left alone: on a real display
    # the xcb platform starts Qt's D-Bus thread (accessibility, the global menu), which
    # passes events and strings to the UI thread under futex-based mutexes the sanitizer
    # cannot see. Calls from the uninstrumented Qt libraries into the sanitizer (new,
    # free, memcpy) then count as no access; every access of our code is still checked.
    if "TSAN_OPTIONS" in env:
        env["TSAN_OPTIONS"] += ":ignore_noninstrumented_modules=1"
    return env


# The analyses the Data menu opens after the launcher's file has shown its Transition Data
# Points table: name (for the screenshot's file), the item's place in the menu (0: Summary),
# and the probes of its screen. On-Time Graph (2) lies between Transition (1) and Load
# Profile data (3); the graphs have tests of their own.
MENU_ANALYSES = (("summary", 0, summary_probes),
                 ("time-series-data", 4, header_row_probes),
                 ("load-profile-data", 3, header_row_probes),
                 ("rate-schedule-summary", 7, summary_probes))


def choose_from_data_menu(display, pid, index):
    """The Data menu's item at index chosen from the keyboard: Alt+D opens the menu with its
    first item highlighted, Down moves to the next, Enter chooses (several items share their
    mnemonic letter, so letters would stop on the first). True when the menu opened."""
    before = shown_windows(display, pid)
    for _ in range(2):    # the first key on a new X server is sometimes lost
        x_tool(display, "xdotool", "key", "alt+d")
        if wait_for(lambda: shown_windows(display, pid) - before, 5, display):
            break
    else:
        return False
    x_tool(display, "xdotool", "key", *(["Down"] * index), "Return")
    return True


def test_screen(build):
    probe = os.path.join(build, "tests", "app", "torvellan_close_probe")
    shots = os.path.join(build, "tests", "desktop")
    with Desktop(build, failure_png="desktop-screen-failure.png") as desk:
        screen = desk.screen
        fixture = desk.write_a123_with_schedule()
        env = desk.program_env()
        program = desk.start(launcher_command(desk.destdir, fixture), env)
        last = None
        desk.failure_shot = lambda: last
        # First run (no "Position"): the frame is maximised over the work area, here the
        # whole screen. The file's only child frame is maximised when it first shows an
        # analysis, so the frame's title names the document after " - ".
        title = "Torvellan 11 - A123.log"
        wait_for(lambda: program.poll() is not None or
                 windows(screen.display).get(title) == (1024, 768, 0, 0), 30, screen.display)
        geometry = windows(screen.display).get(title)
        check(geometry == (1024, 768, 0, 0),
              f'a window "{title}" at 1024x768+0+0 (found {geometry})')
        # The start-up splash covers the middle for its first seconds, and painting
        # follows the window's mapping: the screen is read until it shows both.
        def painted():
            shot = screenshot(screen.display)
            return status_bar_shown(shot) and transition_table_shown(shot)

        wait_for(lambda: program.poll() is not None or painted(), 30, screen.display,
                 recheck=0.2)
        last = screenshot(screen.display)
        save_png(last, os.path.join(shots, "desktop-screen-transition-data.png"))
        bar, table = status_bar_shown(last), transition_table_shown(last)
        check(bar, "the grey status bar along the bottom of the screen")
        check(table, "the Transition Data Points table: header, rows 1-3 and nothing more")

        # The other tables, each from the Data menu as a user opens it.
        for name, index, probes_of in MENU_ANALYSES:
            if not check(choose_from_data_menu(screen.display, program.pid, index),
                         f"Alt+D opens the Data menu (for {name})"):
                break
            wait_for(lambda: program.poll() is not None or
                     probes_hold(probes_of(screenshot(screen.display))), 15,
                     screen.display, recheck=0.2)
            last = screenshot(screen.display)
            save_png(last, os.path.join(shots, f"desktop-screen-{name}.png"))
            probes = probes_of(last)
            check(probes_hold(probes), f"the {name} screenshot's probes "
                                       f"({failed_probes(probes)} failed)")

        # Closed as a user closes it, through the instance channel.
        closed = subprocess.run([probe], env=env, timeout=30).returncode
        check(closed == 0, f"the close probe handed WM_CLOSE over (exit {closed})")
        try:
            check(program.wait(10) == 0, "the program exits 0 within 10 s of the close")
        except subprocess.TimeoutExpired:
            check(False, "the program exits within 10 s of the close")


# ---- under a window manager ----

MAXIMISED = {"_NET_WM_STATE_MAXIMIZED_VERT", "_NET_WM_STATE_MAXIMIZED_HORZ"}
MAIN_TITLE = "Torvellan 11"    # the frame's title begins so, whatever document it names
BUTTON_FACE = (192, 192, 192)  # the system colours: buttons, bars, dialogs and menus
APP_WORKSPACE = (128, 128, 128)  # the MDI client without documents


def x_tool(display, *command, timeout=10):
    """An X client's output (xprop, xwininfo, xdotool) on the display; empty when it did not
    end within the time-out (xdotool's --sync waits for what may never come)."""
    try:
        return subprocess.run(command, env=dict(os.environ, DISPLAY=display),
                              capture_output=True, text=True, timeout=timeout).stdout
    except subprocess.TimeoutExpired:
        return ""


def window_property(display, window, name):
    """A property's value as xprop prints it: after "=" (text, atoms, numbers) or "window id #"
    (windows); None when the window lacks it. window None is the root window."""
    target = ["-root"] if window is None else ["-id", hex(window)]
    out = x_tool(display, "xprop", *target, name).strip()
    m = re.match(r"^[^:=(]+(?:\([^)]*\))?(?:\s*=\s*|:\s*window id #\s*)(.*)$", out, re.S)
    return m.group(1).strip() if m else None


def window_ids(value):
    return [int(w, 16) for w in re.findall(r"0x[0-9a-fA-F]+", value or "")]


def window_name(display, window):
    """WM_NAME without its quotes, None when unset."""
    m = re.match(r'^"(.*)"$', window_property(display, window, "WM_NAME") or "", re.S)
    return m.group(1) if m else None


def shown_windows(display, pid):
    """The windows of the process that are mapped (its frame, a splash, an open menu)."""
    return set(x_tool(display, "xdotool", "search", "--onlyvisible", "--pid", str(pid)).split())


def managed_window(display, matches):
    """The first window the window manager manages (_NET_CLIENT_LIST) whose WM_NAME matches."""
    for window in window_ids(window_property(display, None, "_NET_CLIENT_LIST")):
        name = window_name(display, window)
        if name is not None and matches(name):
            return window
    return None


def client_geometry(display, window):
    """The window's own area on the screen, without the frame the window manager draws:
    (x, y, width, height) from xwininfo."""
    out = x_tool(display, "xwininfo", "-id", hex(window))
    fields = dict(re.findall(r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|Height):"
                             r"\s*(-?\d+)", out, re.M))
    return tuple(int(fields[k]) for k in ("Absolute upper-left X", "Absolute upper-left Y",
                                          "Width", "Height"))


def frame_extents(display, window):
    """The frame the window manager draws around the window: (left, right, top, bottom)."""
    numbers = [int(n) for n in re.findall(r"\d+", window_property(display, window,
                                                                   "_NET_FRAME_EXTENTS") or "")]
    return tuple(numbers) if len(numbers) == 4 else (0, 0, 0, 0)


class ScreenChanges:
    """What the X server reports of the screen's windows (mapped, unmapped, moved, resized,
    restacked; a property of the root set, such as the active window), as xev prints it: a
    wait wakes on these reports instead of on a timer. Made before the first probe, so no
    change between the probe and the wait goes unseen."""

    def __init__(self, display):
        self.process = subprocess.Popen(
            ["stdbuf", "-oL", "xev", "-display", display, "-root", "-event", "substructure",
             "-event", "property"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, preexec_fn=die_with_this_test)

    def wait(self, seconds):
        """Until the next report or `seconds`; the reports that came are read and dropped."""
        out = self.process.stdout.fileno()
        if select.select([out], [], [], max(seconds, 0))[0]:
            while select.select([out], [], [], 0)[0] and os.read(out, 65536):
                pass

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.process.kill()
        self.process.wait()
        self.process.stdout.close()


def wait_for(probe, seconds, display, recheck=0.5):
    """probe() again at each change of the screen's windows (and every `recheck` seconds, for
    what the root's reports do not tell: a window's own properties, painting) until it gives
    something true or the time is up; its last answer."""
    with ScreenChanges(display) as changes:
        deadline = time.monotonic() + seconds
        answer = probe()
        while not answer and (left := deadline - time.monotonic()) > 0:
            changes.wait(min(left, recheck))
            answer = probe()
    return answer


class WindowManager:
    """openbox on a display, stopped by its process id; ready once it names its own window in
    the root window's _NET_SUPPORTING_WM_CHECK."""

    def __init__(self, display, home):
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "DISPLAY": display, "HOME": home}
        self.process = subprocess.Popen(["openbox"], env=env, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL, preexec_fn=die_with_this_test)
        if not wait_for(lambda: window_ids(window_property(display, None,
                                                           "_NET_SUPPORTING_WM_CHECK")), 30,
                        display):
            self.stop()
            raise RuntimeError("openbox did not start")

    def stop(self):
        stop_process(self.process)


class Desktop:
    """What every test on a display stands on, as a `with` block: a scratch folder holding the
    staged install and the program's private folders, an X server, openbox when asked, and a
    log for the program's output. Leaving the block stops every process it started; when a
    check has failed it first prints the program's exit and output and saves the failure
    screenshot (failure_shot, a callable giving rows, names what the screen showed). A process
    still running after that fails the test."""

    def __init__(self, build, window_manager=False, failure_png=None):
        self.build, self.with_manager, self.failure_png = build, window_manager, failure_png
        self.failure_shot = None
        self.program = self.manager = self.screen = self.log = None

    def __enter__(self):
        self.folder = tempfile.TemporaryDirectory()
        self.scratch = self.folder.name
        try:
            self.destdir = self.scratch + "/stage"
            stage(self.build, self.destdir)
            self.home, self.runtime, self.config = private_folders(self.scratch)
            # The window manager's screens are read from the frame buffer (see frame_buffer).
            self.screen = Screen(fbdir=self.scratch if self.with_manager else None)
            self.display = self.screen.display
            if self.with_manager:
                self.manager = WindowManager(self.display, self.home)
            self.log = open(self.scratch + "/program.log", "w+")
        except BaseException:
            self.stop()
            raise
        return self

    def program_env(self):
        return program_env(self.display, self.home, self.runtime, self.config)

    def start(self, command, env):
        self.program = subprocess.Popen(command, env=env, stdout=self.log,
                                        stderr=subprocess.STDOUT, preexec_fn=die_with_this_test)
        return self.program

    def write_a123_with_schedule(self):
        """The three-record file A123.log in the scratch folder, and a current rate schedule as
        the program leaves it after reading a ".vrs" file: the rate-schedule summary and graph
        of one file then ask for no file first. The log file's path."""
        fixture = self.scratch + "/A123.log"
        with open(fixture, "wb") as f:
            f.write(a123_log())
        schedule = self.scratch + "/Peak.vrs"
        with open(schedule, "wb") as f:
            f.write(schedule_vrs())
        with open(self.config + "/TorvellanAppInfo.ini", "w") as f:
            f.write(f"RateSchedulePathName: {schedule}\n")
        with open(self.config + "/registry-machine.ini", "w") as f:
            f.write(schedule_registry())
        return fixture

    def report_failure(self):
        if self.log is not None:
            self.log.seek(0)
            print("program exit:", self.program and self.program.poll(),
                  "output:", self.log.read()[-2000:])
            print("Xvfb", self.display, "exit:", self.screen.process.poll())
        shot = self.failure_shot() if self.failure_shot is not None else None
        if self.failure_png and shot is not None:
            path = os.path.abspath(self.failure_png)
            save_png(shot, path)
            print("last screenshot:", path)

    def stop(self):
        if self.program is not None and self.program.poll() is None:
            self.program.kill()
            self.program.wait()
        if self.log is not None:
            self.log.close()
        if self.manager is not None:
            self.manager.stop()
        if self.screen is not None:
            self.screen.stop()
        self.folder.cleanup()

    def __exit__(self, *exc):
        if failures:
            self.report_failure()
        self.stop()
        check(all(p is None or p.poll() is not None
                  for p in (self.program, self.manager and self.manager.process,
                            self.screen and self.screen.process)), "no process is left")
        return False


def frame_probes(rows, client, title_height):
    """The maximised frame, without documents, on the screenshot; client as client_geometry.

    - Mid-way along its last rows lies the status bar's first pane, in the face colour: the
      frame ends at the bottom of the work area, here the screen, and the pane stretches over
      all but the right end of the bar ("Ready" stands at its left).
    - A third of the way across, half-way down, the MDI client's application-workspace grey
      shows: no document is open and the start-up splash has gone (the pointer, which the
      frame buffer holds too, rests at the screen's centre).
    - Above the window, inside the frame's title bar, the window manager has drawn something
      other than the bare root (black, Xvfb -br) and other than the frame's own top row (the
      menu bar): the title bar is on the screen."""
    x, y, width, height = client
    if y - title_height < 0 or y + height > len(rows):
        return []
    title = rows[y - title_height // 2][x + width // 4]
    return [("status bar", rows[y + height - 8][x + width // 2] == BUTTON_FACE),
            ("MDI client", rows[y + height // 2][x + width // 3] == APP_WORKSPACE),
            ("title bar", title != (0, 0, 0) and title != rows[y + 3][x + width // 4])]


def file_menu_probes(rows, client):
    """The File menu open below its title at the frame's left edge, from the menu bar's
    bottom (19 pixels below the frame's top) down. Its six items and three separators make it
    about 155 by 140 pixels: 150 pixels right of the frame's edge and 100 below its top lies
    the menu's face, right of every item's text and shortcut, where the MDI client's grey was;
    220 below the top, under the menu, that grey still shows."""
    x, y = client[0], client[1]
    return [("menu face", rows[y + 100][x + 150] == BUTTON_FACE),
            ("below the menu", rows[y + 220][x + 150] == APP_WORKSPACE)]


def dialog_probes(rows, dialog, title_height):
    """PC Setup: a dialog filled with the face colour, its controls at least 7 dialog units
    (about 10 pixels) from its edges, so its corners 3 pixels in are face; above it the
    window manager's title bar, which is neither the root's black nor the MDI client's grey
    the dialog is centred over."""
    x, y, width, height = dialog
    if y - title_height < 0:
        return []
    title = rows[y - title_height // 2][x + width // 4]
    return [("top left", rows[y + 3][x + 3] == BUTTON_FACE),
            ("bottom right", rows[y + height - 4][x + width - 4] == BUTTON_FACE),
            ("title bar", title not in ((0, 0, 0), APP_WORKSPACE))]


def net_wm_state(display, window):
    return set(re.findall(r"_NET_WM_STATE_\w+", window_property(display, window,
                                                                  "_NET_WM_STATE") or ""))


def screen_when(screen, probes_of, seconds):
    """Screenshots until every probe of probes_of(rows) holds or the time is up (painting
    follows mapping, and a splash may cover the window at first): the last screenshot and its
    probes."""
    # Painting changes no window: between window changes the frame buffer is read again every
    # fifth of a second.
    wait_for(lambda: probes_hold(probes_of(screen.frame_buffer())), seconds, screen.display,
             recheck=0.2)
    rows = screen.frame_buffer()
    return rows, probes_of(rows)


def probes_hold(probes):
    return bool(probes) and all(held for _, held in probes)


def failed_probes(probes):
    return ", ".join(name for name, held in probes if not held) or "none taken"


def test_window_manager(build):
    shots = os.path.join(build, "tests", "desktop")
    with Desktop(build, window_manager=True) as desk:
        display, screen = desk.display, desk.screen
        # First start: the settings folder is empty, so there is no placement to restore.
        program = desk.start([desk.destdir + PREFIX + "/bin/torvellan"], desk.program_env())
        main = wait_for(lambda: managed_window(display, lambda n: n.startswith(MAIN_TITLE)),
                        30, display)
        if not check(main is not None, f'a managed window named "{MAIN_TITLE}..."'):
            return

        # Maximised by the window manager, title bar on the screen.
        wait_for(lambda: MAXIMISED <= net_wm_state(display, main), 30, display)
        state = net_wm_state(display, main)
        check(MAXIMISED <= state, f"the frame's _NET_WM_STATE holds both maximised atoms "
                                  f"(found {sorted(state)})")
        # The window manager's resize follows the state: then the frame spans the screen's
        # width (no panel takes a part of it here).
        def spans_screen():
            left, right, _, _ = frame_extents(display, main)
            return left + client_geometry(display, main)[2] + right == 1024
        wait_for(spans_screen, 10, display)
        client = client_geometry(display, main)
        _, _, title_height, _ = frame_extents(display, main)
        check(client[1] - title_height >= 0,
              f"the frame's outer top edge is on the screen (window at y {client[1]}, "
              f"frame {title_height} above it)")
        rows, probes = screen_when(screen, lambda r: frame_probes(r, client, title_height), 30)
        save_png(rows, os.path.join(shots, "desktop-wm-frame.png"))
        check(probes_hold(probes), f"the frame's screenshot probes ({failed_probes(probes)} "
                                   "failed)")

        # PC Setup from the keyboard: Tools, then its PC Setup item.
        x_tool(display, "xdotool", "windowactivate", "--sync", str(main))
        before = shown_windows(display, program.pid)
        x_tool(display, "xdotool", "key", "alt+t")
        # The Tools menu's window is mapped before its item's key is typed.
        wait_for(lambda: shown_windows(display, program.pid) - before, 5, display)
        x_tool(display, "xdotool", "key", "p")
        dialog = wait_for(lambda: managed_window(display, lambda n: n == "PC Setup"), 10,
                          display)
        if check(dialog is not None, 'Alt+T then P opens a window named "PC Setup"'):
            owner = window_ids(window_property(display, dialog, "WM_TRANSIENT_FOR"))
            check(owner == [main], f"PC Setup is transient for the main window "
                                   f"(WM_TRANSIENT_FOR {owner}, main {main:#x})")
            box = client_geometry(display, dialog)
            _, _, dialog_title, _ = frame_extents(display, dialog)
            rows, probes = screen_when(screen, lambda r: dialog_probes(r, box, dialog_title),
                                       10)
            save_png(rows, os.path.join(shots, "desktop-wm-pc-setup.png"))
            check(probes_hold(probes), f"PC Setup's screenshot probes "
                                       f"({failed_probes(probes)} failed)")

            # A click on the main window, left of the centred dialog and above the status
            # bar, while the dialog is up: the keyboard stays with the dialog. The test
            # watches for the main window taking the activation, for as long as the
            # desktop takes to answer a click.
            x, y, width, height = client_geometry(display, main)
            x_tool(display, "xdotool", "mousemove", str(x + 40), str(y + height - 60),
                   "click", "1")

            def active_windows():
                return window_ids(window_property(display, None, "_NET_ACTIVE_WINDOW"))

            wait_for(lambda: active_windows() != [dialog], 1, display)
            active = active_windows()
            check(active == [dialog], f"after a click on the main window the dialog is "
                                      f"still active (_NET_ACTIVE_WINDOW {active})")
            x_tool(display, "xdotool", "key", "Escape")
            check(wait_for(lambda: managed_window(display, lambda n: n == "PC Setup") is None,
                           10, display), "Esc closes PC Setup")

        # The File menu from the keyboard, then its Exit item by its mnemonic.
        x_tool(display, "xdotool", "windowactivate", "--sync", str(main))
        x_tool(display, "xdotool", "key", "alt+f")
        client = client_geometry(display, main)
        rows, probes = screen_when(screen, lambda r: file_menu_probes(r, client), 5)
        save_png(rows, os.path.join(shots, "desktop-wm-file-menu.png"))
        check(probes_hold(probes), f"Alt+F opens the File menu: its screenshot probes "
                                   f"({failed_probes(probes)} failed)")
        x_tool(display, "xdotool", "key", "x")
        try:
            code = program.wait(3)
            check(code == 0, f"Alt+F then X ends the program with exit code 0 (exit {code})")
        except subprocess.TimeoutExpired:
            check(False, "Alt+F then X ends the program within 3 s")


# ---- second start ----

def test_second_start(build):
    """A second start while another program's window (xmessage) is active: the running program
    comes forward, from the minimised state too, and with a dialog or box up it is that which
    comes forward. A file the second start names waits until the box, or File > Open, has
    ended, rather than opening under it."""
    shots = os.path.join(build, "tests", "desktop")
    with Desktop(build, window_manager=True,
                 failure_png=os.path.join(shots, "desktop-second-start-failure.png")) as desk:
        display, screen = desk.display, desk.screen
        desk.failure_shot = screen.frame_buffer
        env = desk.program_env()
        program_path = desk.destdir + PREFIX + "/bin/torvellan"
        first = desk.write_a123_with_schedule()
        second = desk.scratch + "/B123.log"
        with open(second, "wb") as f:
            f.write(a123_log())
        program = desk.start([program_path], env)
        main = wait_for(lambda: managed_window(display, lambda n: n.startswith(MAIN_TITLE)),
                        30, display)
        if not check(main is not None, f'a managed window named "{MAIN_TITLE}..."'):
            return

        def active():
            return window_ids(window_property(display, None, "_NET_ACTIVE_WINDOW"))

        # Idle as a user finds it: the splash over the frame has closed itself.
        wait_for(lambda: active() == [main], 10, display)
        wait_for(lambda: shown_windows(display, program.pid) == {str(main)}, 10, display)
        other_program = subprocess.Popen(
            ["xmessage", "-geometry", "+600+500", "another program"],
            env=dict(os.environ, DISPLAY=display), stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, preexec_fn=die_with_this_test)
        try:
            other = wait_for(lambda: managed_window(display, lambda n: n == "xmessage"), 10,
                             display)
            if not check(other is not None, "xmessage's window is managed"):
                return

            def other_active():
                # As the user clicks it: xdotool asks as a pager does.
                x_tool(display, "xdotool", "windowactivate", "--sync", str(other))
                return check(wait_for(lambda: active() == [other], 10, display),
                             "xmessage's window is active before the second start")

            def start_again(*arguments):
                code = subprocess.run([program_path, *arguments], env=env, timeout=30,
                                      stdout=desk.log, stderr=subprocess.STDOUT).returncode
                check(code == 0, f"the second start ends with exit 0 (exit {code})")

            def named(window, name):
                return name in (window_name(display, window) or "")

            # Over another program's window, idle.
            if other_active():
                start_again()
                check(wait_for(lambda: active() == [main], 10, display),
                      f"the second start makes the main window active (active {active()})")
                save_png(screen.frame_buffer(), os.path.join(shots, "desktop-second-start.png"))

            # Minimised.
            x_tool(display, "xdotool", "windowminimize", "--sync", str(main))
            hidden = "_NET_WM_STATE_HIDDEN"
            wait_for(lambda: hidden in net_wm_state(display, main), 10, display)
            check(hidden in net_wm_state(display, main), "the main window is minimised")
            if other_active():
                start_again()
                check(wait_for(lambda: active() == [main] and
                               hidden not in net_wm_state(display, main), 10, display),
                      f"the second start restores the minimised main window and makes it "
                      f"active (active {active()}, state {net_wm_state(display, main)})")
                save_png(screen.frame_buffer(),
                         os.path.join(shots, "desktop-second-start-minimised.png"))

            # A box up: Data > Summary without a file offers to open one.
            x_tool(display, "xdotool", "windowactivate", "--sync", str(main))
            if check(choose_from_data_menu(display, program.pid, 0),
                     "Alt+D opens the Data menu"):
                box = wait_for(lambda: managed_window(display, lambda n: n == "Torvellan"), 10,
                               display)
                if check(box is not None, "Data > Summary without a file asks in a box") and \
                        other_active():
                    start_again(second)
                    check(wait_for(lambda: active() == [box], 10, display),
                          f"the second start makes the box active (active {active()})")
                    save_png(screen.frame_buffer(),
                             os.path.join(shots, "desktop-second-start-box.png"))
                    check(not wait_for(lambda: named(main, "B123.log"), 2, display),
                          "the file does not open under the box")
                    x_tool(display, "xdotool", "key", "n")
                    check(wait_for(lambda: named(main, "B123.log"), 15, display),
                          "the file opens once the box is answered")

            # File > Open up.
            x_tool(display, "xdotool", "windowactivate", "--sync", str(main))
            x_tool(display, "xdotool", "key", "ctrl+o")
            dialog = wait_for(lambda: managed_window(display, lambda n: n == "Open"), 10,
                              display)
            if check(dialog is not None, "Ctrl+O opens a window named \"Open\"") and \
                    other_active():
                start_again(first)
                check(wait_for(lambda: active() == [dialog], 10, display),
                      f"the second start makes File > Open active (active {active()})")
                save_png(screen.frame_buffer(),
                         os.path.join(shots, "desktop-second-start-open.png"))
                check(not wait_for(lambda: named(main, "A123.log"), 2, display),
                      "the file does not open under File > Open")
                x_tool(display, "xdotool", "key", "Escape")
                check(wait_for(lambda: managed_window(display, lambda n: n == "Open") is None,
                               10, display), "Esc closes File > Open")
                check(wait_for(lambda: named(main, "A123.log"), 15, display),
                      "the file opens once File > Open has ended")
        finally:
            stop_process(other_program)

        if send_delete_window(display, main):
            try:
                check(program.wait(10) == 0, "the program closes with exit 0")
            except subprocess.TimeoutExpired:
                check(False, "the program closes within 10 s")


# ---- exit ----

# PC Setup's serial choice as its two settings files hold it: the connection type in the
# program's ini file, the port as an index into the system's serial-port list. No machine
# has a hundredth port, so the index names one that does not exist.
SERIAL_APP_INFO = "DefaultConnType: 1\n"
SERIAL_REGISTRY = ('; Torvellan settings: [key path], then "value"=data\n'
                   '[Software\\VARN\\Torvellan\\Settings]\n'
                   '"Port"=dword:00000063\n')
EXITS_EACH = 3    # closes timed per settings; their medians are compared
# Below a tenth of a second the ratio measures the scheduler of a busy machine, not the
# program: a difference this small passes whatever the ratio. The delay looked for is a
# second and more.
EXIT_JITTER_SECONDS = 0.1


class XClientMessage(ctypes.Structure):
    """Xlib's XClientMessageEvent, padded to the size of an XEvent (24 longs)."""
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]


def send_delete_window(display, window):
    """The close a window manager sends for Alt+F4 or its close button: a WM_PROTOCOLS client
    message holding WM_DELETE_WINDOW. Sent here directly: the first key xdotool sends on a new
    X server is sometimes lost, and the timing must start when the request is on its way."""
    xlib = ctypes.CDLL("libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    xlib.XOpenDisplay.argtypes = [ctypes.c_char_p]
    xlib.XInternAtom.restype = ctypes.c_ulong
    xlib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    xlib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                                ctypes.c_void_p]
    xlib.XFlush.argtypes = xlib.XCloseDisplay.argtypes = [ctypes.c_void_p]
    connection = xlib.XOpenDisplay(display.encode())
    if not connection:
        return False
    try:
        event = XClientMessage(type=33, send_event=1, display=connection, window=window,
                               message_type=xlib.XInternAtom(connection, b"WM_PROTOCOLS", 0),
                               format=32)
        event.data[0] = xlib.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        event.data[1] = 0    # CurrentTime
        # Type 33 is ClientMessage; an event mask of 0 sends it to the window's owner.
        sent = xlib.XSendEvent(connection, window, 0, 0, ctypes.byref(event)) != 0
        xlib.XFlush(connection)
        return sent
    finally:
        xlib.XCloseDisplay(connection)


def logger_status_refused(display, pid, main):
    """Logger > Display Logger Status from the keyboard, then Enter on the message box that
    refuses it (no cable, or no logger on the serial port), as a user tries a logger before
    quitting. With either settings the command starts the USB device manager and its event
    thread; with serial it also looks the port up. Whatever it leaves running, the exit must
    end it at once. True when the box came and went."""
    x_tool(display, "xdotool", "windowactivate", "--sync", str(main))
    before = shown_windows(display, pid)
    menu = None
    for _ in range(2):    # the first key on a new X server is sometimes lost
        x_tool(display, "xdotool", "key", "alt+l")
        menu = wait_for(lambda: shown_windows(display, pid) - before, 5, display)
        if menu:
            break
    if not menu:
        return False
    x_tool(display, "xdotool", "key", "d")
    box = wait_for(lambda: managed_window(display, lambda n: n == "Torvellan"), 15, display)
    if box is None:
        return False
    x_tool(display, "xdotool", "windowactivate", "--sync", str(box))
    x_tool(display, "xdotool", "key", "Return")
    if not wait_for(lambda: managed_window(display, lambda n: n == "Torvellan") is None, 10,
                    display):
        return False
    # Idle again: the frame has the focus back.
    return bool(wait_for(lambda: window_ids(window_property(display, None,
                                                            "_NET_ACTIVE_WINDOW")) == [main], 10,
                         display))


def timed_close(display, program_path, env, log, before_close=None):
    """Starts the program, waits until the window manager has made its frame the active window
    and the start-up splash has had its time, takes the step before_close(display, pid, frame)
    if any, then asks the frame to close as the window manager does. The exit code and the
    seconds from the close to the exit; None for both when no frame came, the step failed, the
    request could not be sent or the program did not end within 10 s."""
    program = subprocess.Popen([program_path], env=env, stdout=log, stderr=subprocess.STDOUT,
                               preexec_fn=die_with_this_test)
    exit_notice = os.pidfd_open(program.pid)
    try:
        main = wait_for(lambda: managed_window(display, lambda n: n.startswith(MAIN_TITLE)), 30,
                        display)
        if main is None:
            return None, None
        # Idle as a user finds it: the frame has the focus and the splash over it has closed
        # itself (3 s after the start), so the frame is the program's only window shown.
        wait_for(lambda: window_ids(window_property(display, None, "_NET_ACTIVE_WINDOW")) ==
                 [main], 10, display)
        wait_for(lambda: shown_windows(display, program.pid) == {str(main)}, 10, display)
        if before_close is not None and not before_close(display, program.pid, main):
            return None, None
        start = time.monotonic()
        if not send_delete_window(display, main):
            return None, None
        # Woken by the exit itself: Popen.wait with a time-out polls, up to 50 ms late.
        ended = select.select([exit_notice], [], [], 10)[0]
        seconds = time.monotonic() - start
        if not ended:
            return None, None
        return program.wait(), seconds
    finally:
        os.close(exit_notice)
        if program.poll() is None:
            program.kill()
            program.wait()


def read_text(path):
    try:
        with open(path, encoding="utf-8") as f:
            return f.read()
    except OSError:
        return ""


def test_exit(build):
    """The window manager's close (Alt+F4) of the idle program with PC Setup naming a serial
    port that does not exist ends it as soon as with the default settings (a USB cable): the
    medians of a few closes of each, taken in turn on one desktop so that a busy machine slows
    both alike, differ by at most half (or a tenth of a second). So too when a logger command
    was tried and refused before the close (see logger_status_refused). Every exit is 0 and
    leaves the settings as the program writes them."""
    steps = (("idle", None), ("after a logger command", logger_status_refused))
    with Desktop(build, window_manager=True) as desk:
        display, home, scratch, log = desk.display, desk.home, desk.scratch, desk.log
        program_path = desk.destdir + PREFIX + "/bin/torvellan"
        times = {(step, settings): [] for step, _ in steps for settings in ("default", "serial")}
        for s, (step, before_close) in enumerate(steps):
            for n in range(EXITS_EACH):
                for settings in ("default", "serial"):
                    runtime, config = (f"{scratch}/run-{settings}{s}-{n}",
                                       f"{scratch}/config-{settings}{s}-{n}")
                    for folder in (runtime, config):
                        os.makedirs(folder, mode=0o700)
                    if settings == "serial":
                        with open(config + "/TorvellanAppInfo.ini", "w") as f:
                            f.write(SERIAL_APP_INFO)
                        with open(config + "/registry-user.ini", "w") as f:
                            f.write(SERIAL_REGISTRY)
                    code, seconds = timed_close(display, program_path,
                                                program_env(display, home, runtime, config),
                                                log, before_close)
                    if not check(code == 0, f"the close {step} ends the program ({settings} "
                                            f"settings, close {n + 1}) with exit code 0 "
                                            f"within 10 s (exit {code})"):
                        return
                    times[step, settings].append(seconds)
                    app_info = read_text(config + "/TorvellanAppInfo.ini")
                    registry = read_text(config + "/registry-user.ini")
                    conn = "1" if settings == "serial" else "2"
                    check(f"DefaultConnType: {conn}\n" in app_info,
                          f"the {settings} exit {step} writes DefaultConnType: {conn}")
                    check('"Position"=hex:' in registry,
                          f"the {settings} exit {step} stores the frame's placement")
                    if settings == "serial":
                        check('"Port"=dword:00000063' in registry,
                              f"the serial exit {step} keeps PC Setup's port")
        print("exit seconds:", {f"{k[1]} {k[0]}": [round(t, 3) for t in v]
                                for k, v in times.items()}, flush=True)
        for step, _ in steps:
            serial, default = (sorted(v)[len(v) // 2] for v in (times[step, "serial"],
                                                                 times[step, "default"]))
            check(serial <= max(1.5 * default, default + EXIT_JITTER_SECONDS),
                  f"the exit {step} with a missing serial port takes at most 1.5 times the "
                  f"default's (medians {serial:.3f} s and {default:.3f} s)")


# ---- printing ----

# The four graphs by their places in the Data menu (see MENU_ANALYSES), each with texts its
# printed page must hold: its title, an axis title and, where it has one, a legend entry.
PRINTED_GRAPHS = (("on-time-graph", 2, ("On-Time Graph", "Hour", "100% On")),
                  ("time-series-graph", 5, ("Time Series Graph", "Percent of Maximum KW Draw")),
                  ("load-profile-graph", 6, ("Load Profile Graph", "Time of Day")),
                  ("rate-schedule-graph", 8, ("Rate Schedule Graph", "Percent of Maximum KW Draw",
                                              "On-Peak")))
# The page header's "$D": the runtime's "%c", month/day/year hour:minute:second.
HEADER_DATE = re.compile(r"\b(\d\d)/(\d\d)/(\d\d) (\d\d):(\d\d):(\d\d)\b")


def pdf_tool(*command):
    """What a poppler-utils tool prints; None when it fails."""
    done = subprocess.run(command, capture_output=True, text=True)
    return done.stdout if done.returncode == 0 else None


def pdf_image_count(path):
    """The pictures pdfimages -list finds: its two heading lines, then one per picture."""
    out = pdf_tool("pdfimages", "-list", path)
    return None if out is None else len(out.splitlines()) - 2


def frame_bytes(screen):
    """The frame buffer's dump as it is, for comparing one moment with another."""
    with open(os.path.join(screen.fbdir, "Xvfb_screen0"), "rb") as f:
        return f.read()


def settled_screen(screen, before, seconds):
    """Until the frame buffer differs from `before` and then holds still for a fifth of a
    second: a view that opened has painted."""
    last = [frame_bytes(screen)]

    def still():
        now = frame_bytes(screen)
        same = now == last[0]
        last[0] = now
        return now != before and same

    wait_for(still, seconds, screen.display, recheck=0.2)
    return last[0]


def print_through_dialog(display, main, home, target):
    """Ctrl+P on the main window and the print dialog's Print, whose PDF file (the dialog's
    own proposal: print.pdf in the home folder) is then moved to target. The file is written
    under another name and renamed into place, so once it is there it is whole."""
    written = os.path.join(home, "print.pdf")
    x_tool(display, "xdotool", "windowactivate", "--sync", str(main))
    dialog = None
    for _ in range(2):    # the first key on a new X server is sometimes lost
        x_tool(display, "xdotool", "key", "ctrl+p")
        dialog = wait_for(lambda: managed_window(display, lambda n: n == "Print"), 10, display)
        if dialog is not None:
            break
    if not check(dialog is not None, f'Ctrl+P opens a window named "Print" (for {target})'):
        return False
    x_tool(display, "xdotool", "windowactivate", "--sync", str(dialog))
    x_tool(display, "xdotool", "key", "Return")
    came = wait_for(lambda: os.path.exists(written) and
                    managed_window(display, lambda n: n == "Print") is None, 30, display)
    if not check(came, f"Print writes {written} (for {target})"):
        return False
    os.replace(written, target)
    return True


def test_print(build):
    shots = os.path.join(build, "tests", "desktop")
    with Desktop(build, window_manager=True, failure_png="desktop-print-failure.png") as desk:
        display, screen, home, scratch = desk.display, desk.screen, desk.home, desk.scratch
        fixture = desk.write_a123_with_schedule()
        desk.failure_shot = screen.frame_buffer
        env = desk.program_env()
        # A machine without a printer, whatever this one has: the print server named is
        # a socket that does not exist, so the system lists no printer and nothing here
        # reaches paper.
        env["CUPS_SERVER"] = scratch + "/no-print-server"
        # The header's clock is compared with this test's: both in the same zone.
        if "TZ" in os.environ:
            env["TZ"] = os.environ["TZ"]
        before = frame_bytes(screen)
        program = desk.start(launcher_command(desk.destdir, fixture), env)
        main = wait_for(lambda: managed_window(display,
                                               lambda n: n.endswith(" - A123.log")),
                        30, display)
        if not check(main is not None, 'a managed window named "... - A123.log"'):
            return
        settled_screen(screen, before, 30)

        # The Transition Data Points table the file opens with.
        table = scratch + "/table.pdf"
        printed_at = time.time()
        if print_through_dialog(display, main, home, table):
            check(pdf_image_count(table) == 0,
                  f"the table's PDF holds no picture (pdfimages -list finds "
                  f"{pdf_image_count(table)})")
            text = pdf_tool("pdftotext", table, "-") or ""
            check("A123.log" in text, "the table's PDF names A123.log as text")
            stamp = HEADER_DATE.search(text)
            if check(stamp is not None, "the table's page header holds a date and time"):
                month, day, year, hour, minute, second = (int(g) for g in stamp.groups())
                header = time.mktime((2000 + year, month, day, hour, minute, second, 0, 0,
                                      -1))
                check(abs(header - printed_at) < 60,
                      f"the header's time {stamp.group(0)} is within a minute of the "
                      f"clock ({time.strftime('%m/%d/%y %H:%M:%S', time.localtime(printed_at))})")

        for name, index, texts in PRINTED_GRAPHS:
            before = frame_bytes(screen)
            if not check(choose_from_data_menu(display, program.pid, index),
                         f"Alt+D opens the Data menu (for {name})"):
                break
            settled_screen(screen, before, 15)
            save_png(screen.frame_buffer(), os.path.join(shots, f"desktop-print-{name}.png"))
            pdf = f"{scratch}/{name}.pdf"
            if not print_through_dialog(display, main, home, pdf):
                break
            images = pdf_image_count(pdf)
            check(images == 0, f"the {name}'s PDF holds no picture (pdfimages -list finds "
                               f"{images})")
            text = pdf_tool("pdftotext", pdf, "-") or ""
            for wanted in texts:
                check(wanted in text, f'the {name}\'s PDF holds "{wanted}" as text '
                                      f'(pdftotext: {text[:200]!r})')


# ---- the bars' lists ----

# The Load Profile Graph's bar, its boxes left to right: name, item count, and the row chosen
# on a first start with the default settings, once Data > Load Profile Graph is chosen.
LOAD_PROFILE_BAR = (("analysis", 9, 5), ("time-step", 10, 4), ("period", 2, 0), ("days", 3, 0))
WEEKENDS = 2    # the days list's row the test chooses with the mouse
LIST_ROWS_AT_LEAST = 8    # a dropped list shows all its rows up to at least this many


def drop_arrows(rows, client):
    """The drop arrows of the boxes on a child frame's bar, left to right, as screen points:
    solid downward triangles, rows of 5, 3 and 1 dark pixels, with no dark pixel around them.
    The bar lies below the menu bar and the toolbar, in the client's first 120 rows."""
    x0, y0, width, _ = client
    found = []
    for y in range(y0 + 1, y0 + 120):
        above, r0, r1, r2, below = (rows[y + i] for i in range(-1, 4))
        for x in range(x0 + 1, x0 + width - 6):
            if (all(dark(r0[x + i]) for i in range(5)) and not dark(r0[x - 1]) and
                    not dark(r0[x + 5]) and not dark(r1[x]) and
                    all(dark(r1[x + i]) for i in (1, 2, 3)) and not dark(r1[x + 4]) and
                    not dark(r2[x + 1]) and dark(r2[x + 2]) and not dark(r2[x + 3]) and
                    not any(dark(above[x + i]) or dark(below[x + i]) for i in range(5))):
                found.append((x + 2, y + 1))
    return sorted(found)


def dropped_list(display):
    """The dropped list of a box: the program's one shown window without a title of its own
    ("torvellan", the program's name) larger than a pixel, as (x, y, width, height); None
    while there is none."""
    tree = x_tool(display, "xwininfo", "-root", "-tree")
    for m in re.finditer(r'^\s*(0x[0-9a-f]+) "torvellan": \("torvellan"', tree, re.M):
        info = x_tool(display, "xwininfo", "-id", m.group(1))
        if "IsViewable" in info:
            fields = dict(re.findall(r"^\s*(Absolute upper-left X|Absolute upper-left Y|Width|"
                                     r"Height):\s*(-?\d+)", info, re.M))
            geometry = tuple(int(fields[k]) for k in ("Absolute upper-left X",
                                                      "Absolute upper-left Y", "Width", "Height"))
            if geometry[2] > 1 and geometry[3] > 1:
                return geometry
    return None


def highlighted_rows(rows, box):
    """The highlighted item of a dropped list on the screenshot: its top (pixels below the
    list's top edge) and its height, or None. Read down the list's second column, left of any
    text and above the frame's bottom edge: the list's own colour holds there except on the
    highlighted item."""
    x, y, _, height = box
    column = [rows[y + i][x + 1] for i in range(height - 1)]
    base = max(set(column), key=column.count)
    band = [i for i, p in enumerate(column) if p != base]
    if not band or band[-1] - band[0] + 1 != len(band):
        return None
    return band[0], len(band)


def list_probes(box, band, items, chosen):
    """A dropped list on a bar: its rows as high as its highlighted item, all of them shown up
    to at least LIST_ROWS_AT_LEAST, and the highlighted item the chosen one, in view (its top
    a whole number of rows down, give or take the list's one-pixel frame)."""
    if box is None or band is None:
        return [("a list with a highlighted item", False)]
    _, _, _, height = box
    top, row = band
    shown = min(items, LIST_ROWS_AT_LEAST)
    return [("rows shown", height >= shown * row + 2),
            ("no more than its rows", height <= items * row + 2),
            ("highlighted row", chosen * row <= top <= chosen * row + 1)]


# How long the bar's boxes and lists may take to show: a few seconds under the thread checker.
BAR_LIST_SECONDS = 10


def open_box_list(desk, point):
    """A click on a box's drop arrow; the list that opens, or None."""
    display = desk.display
    x_tool(display, "xdotool", "mousemove", str(point[0]), str(point[1]), "click", "1")
    return wait_for(lambda: dropped_list(display), BAR_LIST_SECONDS, display)


def close_box_list(desk):
    x_tool(desk.display, "xdotool", "key", "Escape")
    return wait_for(lambda: dropped_list(desk.display) is None, BAR_LIST_SECONDS, desk.display)


def test_bar_lists(build):
    """The Load Profile Graph's bar under openbox, its lists opened by the mouse: in the
    frame as first shown (maximised, never resized), then at 520 x 380 and at 1000 x 700.
    Each list drops its rows, not one, and opens on the box's choice; a row clicked in the
    days list becomes the choice the list opens on next."""
    shots = os.path.join(build, "tests", "desktop")
    with Desktop(build, window_manager=True, failure_png="desktop-bar-lists-failure.png") as desk:
        display, screen = desk.display, desk.screen
        fixture = desk.write_a123_with_schedule()
        desk.failure_shot = screen.frame_buffer
        before = frame_bytes(screen)
        program = desk.start(launcher_command(desk.destdir, fixture), desk.program_env())
        main = wait_for(lambda: managed_window(display, lambda n: n.endswith(" - A123.log")),
                        30, display)
        if not check(main is not None, 'a managed window named "... - A123.log"'):
            return
        settled_screen(screen, before, 30)
        before = frame_bytes(screen)
        if not check(choose_from_data_menu(display, program.pid, 6),
                     "Alt+D opens the Data menu (for the Load Profile Graph)"):
            return
        settled_screen(screen, before, 15)
        chosen = {name: row for name, _, row in LOAD_PROFILE_BAR}
        for size in (None, (520, 380), (1000, 700)):
            label = "first-shown" if size is None else f"{size[0]}x{size[1]}"
            if size is not None:
                if MAXIMISED <= net_wm_state(display, main):
                    # Openbox restores a maximised window on a double click on its title.
                    x, y, width, _ = client_geometry(display, main)
                    _, _, title, _ = frame_extents(display, main)
                    x_tool(display, "xdotool", "mousemove", str(x + width // 2),
                           str(y - title // 2), "click", "--repeat", "2", "1")
                    wait_for(lambda: not MAXIMISED & net_wm_state(display, main), 5, display)
                before = frame_bytes(screen)
                x_tool(display, "xdotool", "windowsize", str(main), str(size[0]), str(size[1]))
                wait_for(lambda: client_geometry(display, main)[2:] == size, 5, display)
                settled_screen(screen, before, 5)
            client = client_geometry(display, main)
            check(size is None or client[2:] == size,
                  f"the window is {label} (found {client[2:]})")
            # A slow build (the thread checker's) lays the bar out again well after the resize.
            wait_for(lambda: len(drop_arrows(screen.frame_buffer(), client)) ==
                     len(LOAD_PROFILE_BAR), BAR_LIST_SECONDS, display, recheck=0.2)
            arrows = drop_arrows(screen.frame_buffer(), client)
            if not check(len(arrows) == len(LOAD_PROFILE_BAR),
                         f"{label}: the bar shows {len(LOAD_PROFILE_BAR)} drop arrows "
                         f"(found {arrows})"):
                continue
            for (name, items, _), arrow in zip(LOAD_PROFILE_BAR, arrows):
                opened = {"box": open_box_list(desk, arrow)}

                def probes_of(rows):
                    # The list is mapped before it is painted, and may be placed again after.
                    opened["box"] = dropped_list(display) or opened["box"]
                    box = opened["box"]
                    return list_probes(box, box and highlighted_rows(rows, box), items,
                                       chosen[name])

                rows, probes = screen_when(screen, probes_of, BAR_LIST_SECONDS)
                box = opened["box"]
                save_png(rows, os.path.join(shots, f"desktop-bar-lists-{label}-{name}.png"))
                band = highlighted_rows(rows, box) if box is not None else None
                check(probes_hold(probes), f"{label}: the {name} list {box} with its "
                                           f"highlighted item at {band} ({failed_probes(probes)}"
                                           f" failed)")
                if name == "days" and box is not None and band is not None and size is None:
                    # The mouse chooses a row: the list closes, and opens next on it.
                    x, y, width, _ = box
                    top, row = band
                    x_tool(display, "xdotool", "mousemove", str(x + width // 2),
                           str(y + 1 + WEEKENDS * row + row // 2), "click", "1")
                    check(wait_for(lambda: dropped_list(display) is None, 5, display),
                          f"{label}: a click on a row of the days list closes it")
                    chosen[name] = WEEKENDS
                    continue
                check(box is None or close_box_list(desk), f"{label}: Esc closes the {name} "
                                                           f"list")


def main():
    case, build = sys.argv[1], os.path.abspath(sys.argv[2])
    tests = {"install": test_install, "screen": test_screen,
             "window-manager": test_window_manager, "second-start": test_second_start,
             "exit": test_exit, "print": test_print, "bar-lists": test_bar_lists}
    tests[case](build)
    print(f"{0 if failures else 1} passed, {1 if failures else 0} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
