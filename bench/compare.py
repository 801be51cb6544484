"""Measures nelko side by side with ping and fping on loopback and prints one
table with ratios. Run through bench/run.sh, which builds the binary first.

    python3 bench/compare.py <build directory>

Needs root: raw ICMP sockets for all three programs and for the listener
that timestamps the first request on the wire. Only 127.0.0.1 is pinged."""

import os
import select
import shutil
import socket
import statistics
import struct
import subprocess
import sys
import tempfile
import time

TARGET = "127.0.0.1"
RATE_REQUESTS = 200000     # per run of the request-rate test (nelko, ping -f): start drops out
FPING_REQUESTS = 2000      # fping is bound to 1 ms per request to one target
ROUNDS = 5                 # alternating runs; the median is reported
START_ROUNDS = 7
CPU_ROUNDS = 3
RUN_TIMEOUT = 120          # seconds, for any single run

# Kernel receive time stamps as struct timespec (the constant is Linux's).
SO_TIMESTAMPNS = getattr(socket, "SO_TIMESTAMPNS", 35)

ENV_NO_DISPLAY = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}


class Run:
    def __init__(self, wall, cpu, maxrss_kb, returncode):
        self.wall, self.cpu, self.maxrss_kb, self.returncode = wall, cpu, maxrss_kb, returncode


def run(argv, env=None):
    """Runs argv to its end: wall time, CPU time (user + system) and peak RSS."""
    start = time.monotonic()
    p = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                         stderr=subprocess.DEVNULL, env=env or ENV_NO_DISPLAY)
    deadline = start + RUN_TIMEOUT
    while True:
        pid, status, usage = os.wait4(p.pid, os.WNOHANG)
        if pid:
            break
        if time.monotonic() > deadline:
            p.kill()
            pid, status, usage = os.wait4(p.pid, 0)
            raise SystemExit(f"{argv[0]} did not end within {RUN_TIMEOUT}s: {' '.join(argv)}")
        time.sleep(0.001)
    wall = time.monotonic() - start
    p.returncode = os.waitstatus_to_exitcode(status)
    return Run(wall, usage.ru_utime + usage.ru_stime, usage.ru_maxrss, p.returncode)


def peak_rss_mb(argv, env=None):
    """Peak resident memory of argv in MB, as GNU time reports it. A child of
    this interpreter would carry the interpreter's own size in ru_maxrss from
    before its exec, so a small C program starts it instead."""
    with tempfile.NamedTemporaryFile("r") as out:
        subprocess.run(["/usr/bin/time", "-f", "%M", "-o", out.name] + argv, stdin=subprocess.DEVNULL,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env or ENV_NO_DISPLAY,
                       timeout=RUN_TIMEOUT)
        return int(out.read().split()[-1]) / 1024


def median_runs(commands, rounds):
    """Runs the commands in turn, round after round, so that all see the same
    machine; returns for each the list of its runs."""
    results = {name: [] for name in commands}
    for _ in range(rounds):
        for name, (argv, env) in commands.items():
            results[name].append(run(argv, env))
    return results


def first_request_delay(argv, rounds):
    """Milliseconds from the start of the process to its first echo request
    on the wire, as a raw ICMP socket sees it on loopback (kernel time
    stamps). The request is recognised by the process id in its identifier,
    in either byte order."""
    listener = socket.socket(socket.AF_INET, socket.SOCK_RAW, socket.IPPROTO_ICMP)
    listener.setsockopt(socket.SOL_SOCKET, SO_TIMESTAMPNS, 1)
    delays = []
    try:
        for _ in range(rounds):
            while select.select([listener], [], [], 0)[0]:
                listener.recv(65536)
            start = time.time()
            p = subprocess.Popen(argv, stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL,
                                 stderr=subprocess.DEVNULL, env=ENV_NO_DISPLAY)
            idents = {p.pid & 0xFFFF, ((p.pid & 0xFF) << 8) | ((p.pid >> 8) & 0xFF)}
            seen = None
            deadline = time.monotonic() + 5
            while seen is None and time.monotonic() < deadline:
                if not select.select([listener], [], [], 0.1)[0]:
                    continue
                data, ancillary, _, _ = listener.recvmsg(65536, 1024)
                header = (data[0] & 0x0F) * 4
                if len(data) < header + 8 or data[header] != 8:
                    continue
                ident = struct.unpack_from(">H", data, header + 4)[0]
                if ident not in idents:
                    continue
                for level, kind, value in ancillary:
                    if level == socket.SOL_SOCKET and kind == SO_TIMESTAMPNS:
                        sec, nsec = struct.unpack("qq", value[:16])
                        seen = sec + nsec / 1e9
            p.wait(timeout=RUN_TIMEOUT)
            if seen is None:
                raise SystemExit(f"no echo request of {' '.join(argv)} seen on loopback")
            delays.append((seen - start) * 1000)
    finally:
        listener.close()
    return statistics.median(delays)


def start_xvfb():
    """A virtual X server on a free display number; (process, DISPLAY)."""
    if shutil.which("Xvfb") is None:
        return None, None
    for number in range(91, 100):
        if os.path.exists(f"/tmp/.X11-unix/X{number}") or os.path.exists(f"/tmp/.X{number}-lock"):
            continue
        server = subprocess.Popen(["Xvfb", f":{number}", "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + 10
        while time.monotonic() < deadline and server.poll() is None:
            if os.path.exists(f"/tmp/.X11-unix/X{number}"):
                return server, f":{number}"
            time.sleep(0.05)
        server.kill()
        server.wait()
    return None, None


def eight_k_list(directory):
    path = os.path.join(directory, "hosts.txt")
    with open(path, "w") as f:
        f.write("# 8192 numeric addresses\n")
        for i in range(1, 8193):
            f.write(f"10.{i >> 16}.{(i >> 8) & 255}.{i & 255}   # host {i}\n")
    return path


def fmt(value, unit):
    return "-" if value is None else f"{value:,.{0 if abs(value) >= 100 else 2}f} {unit}"


def main():
    if len(sys.argv) != 2:
        raise SystemExit(__doc__)
    build = sys.argv[1]
    nelko = os.path.join(build, "src", "app", "nelko")
    if os.geteuid() != 0:
        raise SystemExit("bench: run as root (raw ICMP sockets for nelko, ping and the listener)")
    for tool in ("ping", "fping"):
        if shutil.which(tool) is None:
            raise SystemExit(f"bench: {tool} not found; apt-get install iputils-ping fping")
    rows = []   # (measure, nelko, reference, ratio text, aim, met)

    def row(measure, mine, ref, ref_name, unit, aim=None, met=None, higher_better=False):
        ratio = None if not (mine and ref) else mine / ref
        ratio_text = "-" if ratio is None else f"{ratio:.2f}x {ref_name}"
        rows.append((measure, fmt(mine, unit), fmt(ref, unit), ratio_text, aim or "",
                     "" if met is None else ("yes" if met else "NO")))

    # (a) Request rate, stop-and-wait as fast as replies come.
    print("bench: request rate ...", flush=True)
    rate = median_runs({
        "nelko": ([nelko, "-q", "-z", "0", "-n", str(RATE_REQUESTS), TARGET], None),
        "ping": (["ping", "-f", "-q", "-c", str(RATE_REQUESTS), TARGET], None),
        "fping": (["fping", "-q", "-c", str(FPING_REQUESTS), "-p", "1", "-i", "0", TARGET], None),
    }, ROUNDS)
    per_sec = {name: statistics.median((RATE_REQUESTS if name != "fping" else FPING_REQUESTS) / r.wall
                                       for r in runs) for name, runs in rate.items()}
    bad = [name for name, runs in rate.items() if any(r.returncode != 0 for r in runs)]
    if bad:
        raise SystemExit(f"bench: {bad} ended with an error in the rate test")
    ratio = per_sec["nelko"] / per_sec["ping"]
    row("requests/s (-z 0 vs ping -f)", per_sec["nelko"], per_sec["ping"], "ping -f", "/s",
        ">= 0.8x ping -f", ratio >= 0.8)
    row("requests/s (vs fping -p 1)", per_sec["nelko"], per_sec["fping"], "fping", "/s")

    # (b) CPU time per request at a paced rate: the difference between a long
    # and a short run, so that start and end of the process drop out; the
    # median of several such pairs, as a virtual machine's wake-ups are noisy.
    print(f"bench: CPU per request at 10/s and 5/s (about {4 * CPU_ROUNDS * 12} s) ...", flush=True)
    for interval_ms, short, long in ((100, 10, 110), (200, 5, 55)):
        def commands(count):
            return {
                "nelko": ([nelko, "-q", "-z", str(interval_ms), "-n", str(count), TARGET], None),
                "ping": (["ping", "-q", "-i", str(interval_ms / 1000), "-c", str(count), TARGET], None),
            }
        few, many = median_runs(commands(short), CPU_ROUNDS), median_runs(commands(long), CPU_ROUNDS)
        per = {name: statistics.median((m.cpu - f.cpu) / (long - short) * 1e6
                                       for f, m in zip(few[name], many[name])) for name in few}
        row(f"CPU per request, {1000 // interval_ms}/s (us)", per["nelko"], per["ping"],
            f"ping -i {interval_ms / 1000}", "us", "<= 1.5x ping", per["nelko"] <= 1.5 * per["ping"])
    once = median_runs({
        "nelko": ([nelko, "-q", "-z", "0", "-n", "1", TARGET], None),
        "ping": (["ping", "-q", "-c", "1", TARGET], None),
    }, ROUNDS)
    row("CPU of start and end, 1 request (ms)", statistics.median(r.cpu for r in once["nelko"]) * 1000,
        statistics.median(r.cpu for r in once["ping"]) * 1000, "ping", "ms")

    # (c) Peak resident memory.
    print("bench: peak memory ...", flush=True)
    headless = statistics.median(peak_rss_mb([nelko, "-q", "-z", "10", "-n", "100", TARGET])
                                 for _ in range(3))
    ping_rss = statistics.median(peak_rss_mb(["ping", "-q", "-i", "0.01", "-c", "100", TARGET])
                                 for _ in range(3))
    row("peak RSS, no display (MB)", headless, ping_rss, "ping", "MB", "< 12 MB", headless < 12)
    server, display = start_xvfb()
    if server:
        try:
            windowed = peak_rss_mb([nelko, "-q", "-z", "100", "-n", "20", TARGET],
                                   dict(ENV_NO_DISPLAY, DISPLAY=display))
        finally:
            server.terminate()
            server.wait()
        row("peak RSS, window on Xvfb (MB)", windowed, ping_rss, "ping", "MB")
    else:
        rows.append(("peak RSS, window on Xvfb (MB)", "Xvfb missing", "", "", "", ""))

    # (d) Start to the first request on the wire.
    print("bench: start to first request ...", flush=True)
    # The monitor sends its first request one -z interval after the start
    # (a steady rhythm from the first ping on); -z 0 shows the start itself.
    mine = first_request_delay([nelko, "-q", "-z", "0", "-n", "1", "-w", "100", TARGET], START_ROUNDS)
    ref = first_request_delay(["ping", "-q", "-c", "1", "-W", "1", TARGET], START_ROUNDS)
    row("start to first request, -z 0 (ms)", mine, ref, "ping", "ms", "< 50 ms", mine < 50)

    # (e) Reading an 8192-entry list and writing its DNS cache file, whole process.
    print("bench: 8192-entry list ...", flush=True)
    with tempfile.TemporaryDirectory() as directory:
        hosts = eight_k_list(directory)
        cache = os.path.join(directory, "cache.txt")
        lists = median_runs({"nelko": ([nelko, "-b", hosts, "-W", cache], None)}, ROUNDS)["nelko"]
        if any(r.returncode != 8 for r in lists):
            raise SystemExit("bench: nelko -b -W did not end with exit code 8")
        row("-b 8192 list -W cache, whole run (ms)", statistics.median(r.wall for r in lists) * 1000,
            None, "", "ms")

    width = [max(len(str(r[i])) for r in rows + [HEADER]) for i in range(len(HEADER))]
    print()
    for r in [HEADER] + rows:
        print("  ".join(str(c).ljust(w) for c, w in zip(r, width)).rstrip())


HEADER = ("measure", "nelko", "reference", "ratio", "aim", "met")

if __name__ == "__main__":
    main()
