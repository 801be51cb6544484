"""Without a graphical display (SSH, servers, CI) the continuous monitor runs
as if no window had been asked for: it loops on, says so once with -v, and a
stop signal ends it cleanly without any toolkit message."""

import os
import signal
import sys

sys.path.insert(0, os.path.dirname(__file__))
from nelkotest import PtyProcess, expect, need_root  # noqa: E402

INFORMATION = "\nInformation: No graphical display can be opened"


def loops_on_and_stops_cleanly(verbose):
    monitor = PtyProcess((["-v"] if verbose else []) + ["-t", "-n", "3", "-z", "100", "127.0.0.1"])
    try:
        # More than one loop of three pings: the missing window ends nothing.
        for _ in range(100):
            if monitor.text().count("Reply from") >= 7:
                break
            monitor.read_for(0.1)
        replies = monitor.text().count("Reply from")
        expect(replies >= 7, f"headless run stopped after {replies} replies: {monitor.text()[-800:]}")
    finally:
        monitor.signal(signal.SIGINT)
    code = monitor.finish(30)
    text = monitor.text()
    expect(0 <= code <= 4, f"stop signal: exit code {code} (a crash or a fatal end), output {text[-800:]}")
    expect(text.count(INFORMATION) == (1 if verbose else 0),
           f"the no-display information must appear {'once' if verbose else 'never'}: {text[:400]}")
    for sign in ("Qt", "QObject", "QThread", "xcb", "platform plugin"):
        expect(sign not in text, f"{sign!r} in the output of a headless run: {text[-800:]}")


def main():
    need_root()
    # PtyProcess removes DISPLAY and WAYLAND_DISPLAY; no platform is named either.
    os.environ.pop("QT_QPA_PLATFORM", None)
    loops_on_and_stops_cleanly(verbose=False)
    loops_on_and_stops_cleanly(verbose=True)
    print("ok")


if __name__ == "__main__":
    main()
