"""A run of lost pings still under way when the monitor ends is closed and
counted before the final overviews: at the end of the last loop of -N and on
a stop signal. It appears in the interruption overview, in the lost-pings
and interruption-time histograms and in the log file.

Lab: a client namespace pings a target namespace that has stopped answering."""

import os
import re
import signal
import tempfile

from nelkotest import Namespaces, PtyProcess, expect, need_binary, need_root

CLIENT_ADDR, TARGET_ADDR = "10.201.23.1", "10.201.23.2"
ENTRY = re.compile(r"\n\d\d:\d\d:\d\d +\d+ms +(\d+) [ !]")
COUNTED_CELL = re.compile(r"(?:<=|>) +\d+ +(?:pings|ms|s) *: +1 ")


def check_closed_run(text, where):
    start = text.find("\n\nInterruptions total:")
    expect(start >= 0, f"{where}: no overviews:\n{text[-2000:]}")
    shown = text[start:]
    expect("Interruptions total:      1   in statistics:      1" in shown, f"{where}: run not logged:\n{shown}")
    entries = ENTRY.findall(shown)
    expect(len(entries) == 1 and int(entries[0]) >= 2, f"{where}: one entry of several lost pings:\n{shown}")
    lost_pings = shown[shown.find("Lost pings statistics:"):shown.find("Interruption time statistics:")]
    interruption_time = shown[shown.find("Interruption time statistics:"):]
    expect(len(COUNTED_CELL.findall(lost_pings)) == 1, f"{where}: run missing from the lost pings:\n{lost_pings}")
    expect(len(COUNTED_CELL.findall(interruption_time)) == 1,
           f"{where}: run missing from the interruption times:\n{interruption_time}")
    return shown


def run_into_outage(lab, client, target, log_path, extra_args, end):
    args = ["-z", "100", "-w", "300", "-e", "-E", "-f", log_path] + extra_args + [TARGET_ADDR]
    lab.run_in(target, "sysctl -q -w net.ipv4.icmp_echo_ignore_all=0")
    monitor = PtyProcess(args, prefix=lab.exec_prefix(client))
    try:
        expect(monitor.wait_for("Reply from", 10), f"no reply before the outage:\n{monitor.text()}")
        lab.run_in(target, "sysctl -q -w net.ipv4.icmp_echo_ignore_all=1")
        end(monitor)
        monitor.finish(20)
    finally:
        if monitor.proc.poll() is None:
            monitor.proc.kill()
            monitor.proc.wait()
    screen = monitor.text().replace("\r\n", "\n")
    with open(log_path, encoding="utf-8", errors="replace") as f:
        logged = f.read()
    return screen, logged


def stop_with_sigint(monitor):
    monitor.wait_for("Timeout of request", 5)
    monitor.read_for(1.0)
    monitor.signal(signal.SIGINT)


def main():
    need_root()
    need_binary()
    with Namespaces() as lab, tempfile.TemporaryDirectory() as work:
        client, target = lab.add("c"), lab.add("t")
        lab.link(client, target, CLIENT_ADDR + "/24", TARGET_ADDR + "/24")

        # -N 1 with 12 pings of 400 ms: the loop, and with it the monitor, ends during the outage.
        log_path = os.path.join(work, "loops.log")
        screen, logged = run_into_outage(lab, client, target, log_path, ["-t", "-N", "1", "-n", "12"],
                                         lambda monitor: None)
        shown = check_closed_run(screen, "end of the last loop of -N")
        expect(check_closed_run(logged, "log of -N") == shown, "the log holds the same overviews as the screen")

        log_path = os.path.join(work, "signal.log")
        screen, logged = run_into_outage(lab, client, target, log_path, ["-t"], stop_with_sigint)
        shown = check_closed_run(screen, "stop signal")
        expect(check_closed_run(logged, "log of the stop signal") == shown,
               "the log holds the same overviews as the screen")


if __name__ == "__main__":
    main()
