"""Keys and stop signals of the ping monitor on a real terminal (a
pseudo-terminal) against loopback: Ctrl-O starts and stops packet dumps,
Space prints the statistics overview and the run goes on, CR starts the
statistics anew, ESC ends with exit code 4; SIGINT and SIGTERM end the same
way with the overview of -e. Each time the terminal is left as it was."""

import re
import signal
import termios
import time

from nelkotest import PtyProcess, expect, need_binary, need_root

ARGS = ["-t", "-z", "100", "-w", "500", "127.0.0.1"]
SENT = re.compile(r"Total sent: +(\d+)")


def wait_for_count(monitor, needle, count, seconds):
    end = time.monotonic() + seconds
    while monitor.text().count(needle) < count and time.monotonic() < end:
        monitor.read_for(0.1)
    return monitor.text().count(needle) >= count


def end_and_check_terminal(monitor):
    """Waits for the end; checks the terminal modes before the pty closes."""
    end = time.monotonic() + 20
    while monitor.proc.poll() is None and time.monotonic() < end:
        monitor.read_for(0.1)
    expect(monitor.proc.poll() is not None, f"the monitor did not end:\n{monitor.text()[-2000:]}")
    lflag = termios.tcgetattr(monitor.master)[3]
    expect(lflag & termios.ECHO and lflag & termios.ICANON, "echo and line editing are back on after the end")
    return monitor.finish(5), monitor.text().replace("\r\n", "\n")


def stopped(monitor):
    if monitor.proc.poll() is None:
        monitor.proc.kill()
        monitor.proc.wait()


def keys():
    monitor = PtyProcess(ARGS)
    try:
        expect(monitor.wait_for("Reply from", 10), f"no reply:\n{monitor.text()}")
        monitor.send("\x0f")
        expect(monitor.wait_for("0x0000: 0x08 0x00 ", 5), f"Ctrl-O starts packet dumps:\n{monitor.text()[-2000:]}")
        monitor.send("\x0f")
        monitor.read_for(0.5)
        dumps_before = monitor.text().count("0x0000: ")
        monitor.read_for(0.5)
        expect(monitor.text().count("0x0000: ") == dumps_before, "a second Ctrl-O stops the dumps")

        monitor.send(" ")
        expect(monitor.wait_for("Pings statistics:", 5), f"Space prints the overview:\n{monitor.text()[-2000:]}")
        monitor.read_for(0.3)
        first = [int(n) for n in SENT.findall(monitor.text())]
        monitor.send("\r")
        monitor.read_for(0.35)
        monitor.send(" ")
        expect(wait_for_count(monitor, "Pings statistics:", 2, 5), "a second overview after CR")
        monitor.read_for(0.3)
        sent = [int(n) for n in SENT.findall(monitor.text())]
        expect(len(first) == 1 and len(sent) == 2, f"overviews: {sent}")
        expect(sent[1] < sent[0], f"CR starts the counters anew: {sent[0]} sent before, {sent[1]} after")
        replies_before_esc = monitor.text().count("Reply from")
        monitor.read_for(0.3)
        expect(monitor.text().count("Reply from") > replies_before_esc, "the run goes on after Space and CR")

        monitor.send("\x1b")
        code, screen = end_and_check_terminal(monitor)
    finally:
        stopped(monitor)
    expect(code == 4, f"ESC ends with 4, got {code}:\n{screen[-2000:]}")


def stop_signal(sig):
    monitor = PtyProcess(["-e"] + ARGS)
    try:
        expect(monitor.wait_for("Reply from", 10), f"no reply:\n{monitor.text()}")
        expect(not termios.tcgetattr(monitor.master)[3] & termios.ECHO, "single-key mode while the monitor runs")
        monitor.signal(sig)
        code, screen = end_and_check_terminal(monitor)
    finally:
        stopped(monitor)
    expect(code == 4, f"{sig.name} ends with 4, got {code}:\n{screen[-2000:]}")
    expect(screen.count("Pings statistics:") == 1, f"{sig.name}: the overview of -e once:\n{screen[-3000:]}")
    expect(screen.endswith("\n"), "the last line ends")


def main():
    need_root()
    need_binary()
    keys()
    stop_signal(signal.SIGINT)
    stop_signal(signal.SIGTERM)
    print("keys and stop signals as expected")


if __name__ == "__main__":
    main()
