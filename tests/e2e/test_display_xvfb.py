"""The peak display window on a real X server (Xvfb): it appears 640 by 480
and is drawn, closing it ends the looping, and a stop signal or a fatal
error with the window open end the run cleanly, without toolkit warnings.
Driven by display_driver, a stand-in for the monitor built beside the tests."""

import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(__file__))
from nelkotest import BIN, expect, skip  # noqa: E402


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
        finally:
            server.close()
    print("ok")


if __name__ == "__main__":
    main()
