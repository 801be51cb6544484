"""An outage of about two seconds in the middle of a continuous run: the
status line, the interruption overview and the statistics overview count one
interruption of the right length, and the log file holds the start header,
the command line and the same overviews, but never the status line.

Lab: a client namespace pings a target namespace over a veth pair; the
target stops answering echo requests for about two seconds."""

import os
import re
import tempfile
import time

from nelkotest import Namespaces, PtyProcess, expect, need_binary, need_root

CLIENT_ADDR, TARGET_ADDR = "10.201.21.1", "10.201.21.2"
INTERVAL_MS, TIMEOUT_MS = 100, 500
OUTAGE_S = 2.0
# The run is timed from its first detected loss plus one timeout. A behaviour
# check, not a benchmark: allow one cycle less and more than a cycle extra.
MIN_MS = int(OUTAGE_S * 1000) - (INTERVAL_MS + TIMEOUT_MS)
MAX_MS = int(OUTAGE_S * 1000) + 3 * (INTERVAL_MS + TIMEOUT_MS)

ENTRY = re.compile(r"\n(\d\d):(\d\d):(\d\d) +(\d+)ms +(\d+) ([ !])")


def set_echo_ignore(lab, ns, value):
    lab.run_in(ns, f"sysctl -q -w net.ipv4.icmp_echo_ignore_all={value}")


def overviews_of(text):
    start = text.find("\n\nInterruptions total:")
    expect(start >= 0, f"no interruption overview in:\n{text[-3000:]}")
    return text[start:]


def main():
    need_root()
    need_binary()
    with Namespaces() as lab, tempfile.TemporaryDirectory() as work:
        client, target = lab.add("c"), lab.add("t")
        lab.link(client, target, CLIENT_ADDR + "/24", TARGET_ADDR + "/24")
        log_path = os.path.join(work, "run.log")
        args = ["-t", "-s", "-z", str(INTERVAL_MS), "-w", str(TIMEOUT_MS), "-e", "-E", "-f", log_path, TARGET_ADDR]
        monitor = PtyProcess(args, prefix=lab.exec_prefix(client))
        try:
            expect(monitor.wait_for("Ping is executed for", 10), f"no start header:\n{monitor.text()}")
            monitor.read_for(1.5)
            set_echo_ignore(lab, target, 1)
            monitor.read_for(OUTAGE_S)
            set_echo_ignore(lab, target, 0)
            monitor.read_for(1.5)
            monitor.send("\x1b")
            code = monitor.finish(20)
        finally:
            if monitor.proc.poll() is None:
                monitor.proc.kill()
                monitor.proc.wait()
        screen = monitor.text().replace("\r\n", "\n")
        expect(code == 4, f"ESC ends the monitor with 4, got {code}:\n{screen[-3000:]}")

        # The status line, rewritten in place, shows the outage before the overviews.
        status_lines = screen[:screen.find("\n\nInterruptions total:")].split("\b" * 74)
        last = status_lines[-1].split()
        expect(len(last) == 9 and last[-1] == "1", f"last status line should count 1 interruption: {last}")
        expect(int(last[2]) >= 2, f"last status line should show the lost pings: {last}")

        shown = overviews_of(screen)
        expect("Interruptions total:      1   in statistics:      1" in shown, f"one interruption:\n{shown}")
        entries = ENTRY.findall(shown)
        expect(len(entries) == 1, f"one entry in the interruption overview:\n{shown}")
        duration_ms, lost = int(entries[0][3]), int(entries[0][4])
        expect(MIN_MS <= duration_ms <= MAX_MS,
               f"interruption of {duration_ms} ms, expected {MIN_MS}..{MAX_MS} ms for a {OUTAGE_S} s outage")
        expect(lost >= 2, f"a two-second outage loses several pings, got {lost}")
        print(f"outage of {OUTAGE_S} s measured as {duration_ms} ms with {lost} lost pings")
        for heading in ("\nTime:\nstart: ", "\nElapsed ping time statistics:\n", "\nPings statistics:\n",
                        "\nLost pings statistics:\n", "\nInterruption time statistics:\n",
                        "Interruptions:      1    maximum time:"):
            expect(heading in shown, f"statistics overview lacks {heading!r}:\n{shown}")

        with open(log_path, encoding="utf-8", errors="replace") as f:
            logged = f.read()
        expect(logged.startswith(f"\nPing is executed for {TARGET_ADDR} [{TARGET_ADDR}] with 32 bytes of data:\n"),
               f"log starts with the header:\n{logged[:300]}")
        expect("\nCommand line: " in logged and f" -f {log_path} {TARGET_ADDR} \n" in logged,
               f"log holds the command line:\n{logged[:500]}")
        expect("\b" not in logged and "pings/s" not in logged, "the status line never reaches the log")
        expect(overviews_of(logged) == shown, "the log holds the same overviews as the screen:\n"
               f"--- log ---\n{overviews_of(logged)}\n--- screen ---\n{shown}")


if __name__ == "__main__":
    main()
