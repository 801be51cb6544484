"""The peak display window on a real X server (Xvfb): it appears 640 by 480
and is drawn, closing it ends the looping, and a stop signal or a fatal
error with the window open end the run cleanly, without toolkit warnings.
Driven by display_driver, a stand-in for the monitor built beside the tests,
and, as root, by the monitor itself, whose window is closed the way a window
manager's close button does it."""

import os
import shutil
import signal
import socket
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(__file__))
from nelkotest import BIN, PtyProcess, expect, skip  # noqa: E402


def driver_path():
    given = os.environ.get("NELKO_DISPLAY_DRIVER")
    if given:
        return given
    # <build>/src/app/nelko -> <build>/tests/display/display_driver
    build = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(BIN))))
    return os.path.join(build, "tests", "display", "display_driver")


class Xvfb:
    """A private X server on a display number it picks itself."""

    def __init__(self):
        read_end, write_end = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-nolisten", "tcp", "-screen", "0", "1024x768x24", "-br"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        number = b""
        end = time.monotonic() + 20
        while not number.endswith(b"\n") and time.monotonic() < end:
            chunk = os.read(read_end, 16)
            if not chunk:
                break
            number += chunk
        os.close(read_end)
        if not number.strip():
            self.close()
            raise AssertionError("Xvfb did not report its display number")
        self.display = ":" + number.decode().strip()

    def close(self):
        if self.proc.poll() is None:
            self.proc.terminate()
            try:
                self.proc.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class Driver:
    """display_driver with its standard output read line by line."""

    def __init__(self, action, display, runtime_dir):
        env = dict(os.environ, DISPLAY=display, XDG_RUNTIME_DIR=runtime_dir)
        for name in ("QT_QPA_PLATFORM", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        self.proc = subprocess.Popen([driver_path(), "-v", action], stdin=subprocess.DEVNULL,
                                     stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=env,
                                     start_new_session=True)
        self.lines = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.proc.stdout:
            self.lines.append(line.decode(errors="replace").rstrip("\n"))

    def wait_for_line(self, wanted, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end and self.proc.poll() is None:
            if wanted in self.lines:
                return True
            time.sleep(0.05)
        return wanted in self.lines

    def finish(self, seconds=30):
        try:
            self.proc.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            self.proc.wait()
            raise AssertionError(f"driver did not end within {seconds}s; output: {self.lines}")
        self.reader.join(timeout=5)
        return self.proc.returncode, self.proc.stderr.read().decode(errors="replace")


class X11:
    """Just enough of the X protocol to find a top-level window by its size
    and close it the way a window manager's close button does."""

    def __init__(self, display):
        number = display.lstrip(":").split(".")[0]
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.settimeout(10)
        self.sock.connect(f"/tmp/.X11-unix/X{number}")
        self.sock.sendall(struct.pack("<BxHHHHxx", ord("l"), 11, 0, 0, 0))
        head = self._read(8)
        extra = self._read(struct.unpack_from("<H", head, 6)[0] * 4)
        if head[0] != 1:
            raise AssertionError("X server refused the connection")
        vendor_len, = struct.unpack_from("<H", extra, 16)
        formats = extra[21]
        screens = 32 + (vendor_len + 3) // 4 * 4 + formats * 8
        self.root, = struct.unpack_from("<I", extra, screens)

    def _read(self, n):
        data = b""
        while len(data) < n:
            chunk = self.sock.recv(n - len(data))
            if not chunk:
                raise AssertionError("X server closed the connection")
            data += chunk
        return data

    def _request(self, data):
        self.sock.sendall(data)
        while True:
            head = self._read(32)
            if head[0] == 0:
                raise AssertionError(f"X error {head[1]}")
            if head[0] == 1:
                return head + self._read(struct.unpack_from("<I", head, 4)[0] * 4)
            # an event: not asked for, skipped

    def atom(self, name):
        raw = name.encode()
        pad = (4 - len(raw) % 4) % 4
        reply = self._request(struct.pack("<BBHHxx", 16, 0, 2 + (len(raw) + pad) // 4, len(raw)) + raw + b"\0" * pad)
        return struct.unpack_from("<I", reply, 8)[0]

    def children(self, window):
        reply = self._request(struct.pack("<BxHI", 15, 2, window))
        count, = struct.unpack_from("<H", reply, 16)
        return list(struct.unpack_from(f"<{count}I", reply, 32))

    def size(self, window):
        reply = self._request(struct.pack("<BxHI", 14, 2, window))
        return struct.unpack_from("<HH", reply, 16)

    def viewable(self, window):
        reply = self._request(struct.pack("<BxHI", 3, 2, window))
        return reply[26] == 2

    def find_window(self, width, height):
        for window in self.children(self.root):
            if self.size(window) == (width, height) and self.viewable(window):
                return window
        return None

    def close_window(self, window):
        protocols, delete = self.atom("WM_PROTOCOLS"), self.atom("WM_DELETE_WINDOW")
        event = struct.pack("<BBHII5I", 33, 32, 0, window, protocols, delete, 0, 0, 0, 0)
        self.sock.sendall(struct.pack("<BBHII", 25, 0, 11, window, 0) + event)
        self._request(struct.pack("<BxHI", 14, 2, window))  # a round trip: the close was delivered

    def close(self):
        self.sock.close()


def screenshot(display, path):
    """The root window as (width, height, rows of pixel values) from xwd."""
    subprocess.run(["xwd", "-root", "-silent", "-display", display, "-out", path], check=True, timeout=20)
    with open(path, "rb") as f:
        data = f.read()
    header = struct.unpack(">25I", data[:100])
    header_size, width, height = header[0], header[4], header[5]
    bits_per_pixel, bytes_per_line, colours = header[11], header[12], header[19]
    start = header_size + colours * 12
    step = bits_per_pixel // 8
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line:start + y * bytes_per_line + width * step]
        rows.append([line[i:i + step] for i in range(0, len(line), step)])
    return width, height, rows


def drawn_area(shot):
    """Distinct pixel values and the box (width, height) of all pixels that
    differ from the screen's corner (the black root window)."""
    width, height, rows = shot
    background = rows[height - 1][width - 1]
    distinct = {p for row in rows for p in row}
    xs, ys = [], []
    for y, row in enumerate(rows):
        for x, pixel in enumerate(row):
            if pixel != background:
                xs.append(x)
                ys.append(y)
    if not xs:
        return len(distinct), (0, 0)
    return len(distinct), (max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)


def window_appears_and_a_stop_signal_ends_cleanly(display, work):
    driver = Driver("wait", display, work)
    try:
        expect(driver.wait_for_line("loop 3", 20), f"driver did not loop: {driver.lines}")
        # The window is mapped a little after it was asked for: look again
        # until it is there (bounded).
        colours, box = 1, (0, 0)
        for _ in range(40):
            colours, box = drawn_area(screenshot(display, os.path.join(work, "shot.xwd")))
            if box == (640, 480):
                break
            time.sleep(0.25)
        expect(colours >= 3, f"screenshot is blank: {colours} distinct pixel values")
        expect(box == (640, 480), f"drawn area is {box[0]}x{box[1]}, not the 640x480 window")
    finally:
        driver.proc.send_signal(signal.SIGINT)
    code, errors = driver.finish()
    expect(code == 0, f"stop signal: exit code {code}, stderr {errors!r}")
    expect(any(line.startswith("stopped after loop") for line in driver.lines), f"output: {driver.lines}")
    expect(errors == "", f"stop signal: unexpected standard error {errors!r}")


def closing_the_window_ends_the_looping(display, work):
    driver = Driver("close", display, work)
    code, errors = driver.finish()
    expect(code == 3, f"closed window: exit code {code}, output {driver.lines}, stderr {errors!r}")
    expect("window closed after loop 10" in driver.lines[-2:], f"output: {driver.lines}")
    expect(errors == "", f"closed window: unexpected standard error {errors!r}")


def fatal_error_with_the_window_open_keeps_exit_code_nine(display, work):
    driver = Driver("fatal", display, work)
    code, errors = driver.finish()
    expect(code == 9, f"fatal error: exit code {code}, stderr {errors!r}")
    expect(errors == "\nDisplay driver Error\n", f"fatal error: standard error {errors!r}")


def monitor_ends_after_its_loop_when_the_window_is_closed(display, work):
    """The real monitor: its window appears, and the window system's close
    lets the current loop (three pings) finish and ends the run."""
    monitor = PtyProcess(["-t", "-n", "3", "-z", "100", "127.0.0.1"],
                         env={"DISPLAY": display, "XDG_RUNTIME_DIR": work})
    x = X11(display)
    try:
        expect(monitor.wait_for("Reply from", 20), f"monitor did not ping: {monitor.text()}")
        window = None
        for _ in range(50):
            window = x.find_window(640, 480)
            if window is not None:
                break
            time.sleep(0.1)
        expect(window is not None, "no 640x480 window on the X server")
        monitor.read_for(0.5)
        x.close_window(window)
    except BaseException:
        monitor.signal(signal.SIGKILL)
        raise
    finally:
        x.close()
    code = monitor.finish(30)
    text = monitor.text()
    # Every ping prints one result line, a reply or (on a busy machine) a
    # timeout; whole loops mean a multiple of three such lines.
    pings = text.count("\nReply from") + text.count("\nTimeout of request")
    expect(code in (0, 3), f"closed window: exit code {code}, output {text[-800:]}")
    expect(pings % 3 == 0, f"the loop of three was cut short: {pings} pings\n{text[-800:]}")
    for sign in ("Qt", "QObject", "QThread", "Warning"):
        expect(sign not in text, f"closed window: {sign!r} in the output {text[-800:]}")


def keys_reach_the_monitor_while_the_window_is_open(display, work):
    monitor = PtyProcess(["-t", "-n", "3", "-z", "100", "127.0.0.1"],
                         env={"DISPLAY": display, "XDG_RUNTIME_DIR": work})
    try:
        expect(monitor.wait_for("Reply from", 20), f"monitor did not ping: {monitor.text()}")
        monitor.read_for(0.5)
        monitor.send(b"\x1b")
    except BaseException:
        monitor.signal(signal.SIGKILL)
        raise
    code = monitor.finish(30)
    expect(code == 4, f"ESC with the window open: exit code {code}, output {monitor.text()[-800:]}")


def main():
    for tool in ("Xvfb", "xwd"):
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed (apt-get install xvfb x11-apps)")
    if not os.path.exists(driver_path()):
        raise AssertionError(f"display driver not found at {driver_path()}: build the tests "
                             "(cmake --build <dir> --target display_driver) or set NELKO_DISPLAY_DRIVER")
    server = Xvfb()
    # A private runtime directory keeps the toolkit from warning about it.
    with tempfile.TemporaryDirectory(prefix="nelko-display-") as work:
        os.chmod(work, 0o700)
        try:
            window_appears_and_a_stop_signal_ends_cleanly(server.display, work)
            closing_the_window_ends_the_looping(server.display, work)
            fatal_error_with_the_window_open_keeps_exit_code_nine(server.display, work)
            if os.geteuid() == 0:  # raw ICMP socket
                monitor_ends_after_its_loop_when_the_window_is_closed(server.display, work)
                keys_reach_the_monitor_while_the_window_is_open(server.display, work)
            else:
                print("not root: the monitor's own window is not tried")
        finally:
            server.close()
    print("ok")


if __name__ == "__main__":
    main()
