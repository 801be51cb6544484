"""The toolkit is loaded only when a window can be shown: a run without any
display variable, or with a DISPLAY that nothing serves, maps no Qt library
and not the display module, and goes on without a window; a binary without
its module (or with a broken one) runs without a window and says why once
with -v."""

import os
import shutil
import signal
import sys
import tempfile

sys.path.insert(0, os.path.dirname(__file__))
import nelkotest  # noqa: E402
from nelkotest import PtyProcess, expect, need_root  # noqa: E402

NO_DISPLAY = "\nInformation: No graphical display can be opened"
NOT_LOADED = "\nInformation: Peak display module "


def maps_of(pid):
    with open(f"/proc/{pid}/maps") as f:
        return f.read()


def unused_x_display():
    for number in range(271, 371):
        if not os.path.exists(f"/tmp/.X11-unix/X{number}") and not os.path.exists(f"/tmp/.X{number}-lock"):
            return f":{number}"
    raise AssertionError("no unused X display number found")


def monitor(env, args=(), binary=None):
    """The continuous monitor after at least four replies, its maps, and its
    output after a stop signal ended it cleanly."""
    saved = nelkotest.BIN
    if binary:
        nelkotest.BIN = binary
    try:
        proc = PtyProcess(list(args) + ["-t", "-z", "100", "127.0.0.1"], env=env)
    finally:
        nelkotest.BIN = saved
    try:
        for _ in range(100):
            if proc.text().count("Reply from") >= 4:
                break
            proc.read_for(0.1)
        expect(proc.text().count("Reply from") >= 4, f"the run stopped: {proc.text()[-800:]}")
        maps = maps_of(proc.proc.pid)
    finally:
        proc.signal(signal.SIGINT)
    code = proc.finish(30)
    text = proc.text()
    expect(0 <= code <= 4, f"stop signal: exit code {code}, output {text[-800:]}")
    return maps, text


def headless_maps_no_toolkit():
    # PtyProcess removes DISPLAY and WAYLAND_DISPLAY.
    maps, _ = monitor({})
    for sign in ("libQt6", "nelko-display.so"):
        expect(sign not in maps, f"{sign} mapped in a run without a display:\n{maps}")


def display_served_by_nothing(work):
    maps, text = monitor({"DISPLAY": unused_x_display(), "XDG_RUNTIME_DIR": work}, ["-v"])
    for sign in ("libQt6", "nelko-display.so"):
        expect(sign not in maps, f"{sign} mapped although no X server answers:\n{maps}")
    expect(text.count(NO_DISPLAY) == 1, f"no-display information not shown once: {text[:600]}")
    expect(NOT_LOADED not in text, f"a module load was tried: {text[:600]}")


def binary_without_its_module(work):
    copy_dir = os.path.join(work, "bin")
    os.mkdir(copy_dir)
    binary = os.path.join(copy_dir, "nelko")
    shutil.copy(nelkotest.BIN, binary)
    env = {"QT_QPA_PLATFORM": "offscreen", "XDG_RUNTIME_DIR": work}
    maps, text = monitor(env, ["-v"], binary)
    expect("libQt6" not in maps, f"Qt mapped without the module:\n{maps}")
    missing = (f"{NOT_LOADED}{copy_dir}/nelko-display.so or {work}/lib/nelko/nelko-display.so "
               "not loaded (no such file), the peak display window is not shown")
    expect(text.count(NOT_LOADED) == 1 and missing in text, f"missing module not reported once: {text[:600]}")

    with open(os.path.join(copy_dir, "nelko-display.so"), "w") as f:
        f.write("not a shared object\n")
    _, text = monitor(env, ["-v"], binary)
    broken = f"{NOT_LOADED}{copy_dir}/nelko-display.so not loaded ("
    expect(text.count(NOT_LOADED) == 1 and broken in text, f"broken module not reported once: {text[:600]}")


def main():
    need_root()
    os.environ.pop("QT_QPA_PLATFORM", None)
    with tempfile.TemporaryDirectory(prefix="nelko-loading-") as work:
        os.chmod(work, 0o700)
        headless_maps_no_toolkit()
        display_served_by_nothing(work)
        binary_without_its_module(work)
    print("ok")


if __name__ == "__main__":
    main()
