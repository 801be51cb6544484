"""Shared helpers of the end-to-end tests: the binary, pseudo-terminals,
network namespaces. Traffic goes only to loopback or into namespaces that a
test creates itself and removes again."""

import os
import pty
import select
import signal
import subprocess
import sys
import time
import uuid

SKIP = 77
BIN = os.environ.get("NELKO_BIN", "")


def skip(reason):
    print(f"SKIPPED: {reason}")
    sys.exit(SKIP)


def need_binary():
    if not BIN or not os.path.exists(BIN):
        skip("NELKO_BIN does not name the built binary")


def need_root():
    if os.geteuid() != 0:
        skip("needs root (raw ICMP sockets and network namespaces)")


def run(args, timeout=60, env=None, stdin=subprocess.DEVNULL, prefix=()):
    """Runs the binary to its end; returns (exit code, stdout, stderr)."""
    e = dict(os.environ)
    e.pop("DISPLAY", None)
    e.pop("WAYLAND_DISPLAY", None)
    if env:
        e.update(env)
    p = subprocess.run(list(prefix) + [BIN] + list(args), stdin=stdin, capture_output=True,
                       timeout=timeout, env=e)
    return p.returncode, p.stdout.decode(errors="replace"), p.stderr.decode(errors="replace")


class PtyProcess:
    """The binary on a pseudo-terminal, so that it sees real keys."""

    def __init__(self, args, env=None, prefix=()):
        e = dict(os.environ)
        e.pop("DISPLAY", None)
        e.pop("WAYLAND_DISPLAY", None)
        if env:
            e.update(env)
        self.master, slave = pty.openpty()
        self.proc = subprocess.Popen(list(prefix) + [BIN] + list(args), stdin=slave, stdout=slave,
                                     stderr=slave, env=e, start_new_session=True)
        os.close(slave)
        self.output = b""

    def read_for(self, seconds):
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            r, _, _ = select.select([self.master], [], [], max(0.0, end - time.monotonic()))
            if not r:
                break
            try:
                data = os.read(self.master, 65536)
            except OSError:
                break
            if not data:
                break
            self.output += data
        return self.text()

    def wait_for(self, needle, seconds):
        """Reads until needle (text) appears in the output; True when it did."""
        end = time.monotonic() + seconds
        while time.monotonic() < end:
            if needle in self.text():
                return True
            self.read_for(0.1)
        return needle in self.text()

    def send(self, data):
        os.write(self.master, data if isinstance(data, bytes) else data.encode())

    def signal(self, sig):
        self.proc.send_signal(sig)

    def finish(self, seconds=30):
        """Waits for the end, collecting output; returns the exit code."""
        end = time.monotonic() + seconds
        while self.proc.poll() is None and time.monotonic() < end:
            self.read_for(0.1)
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
            self.read_for(0.2)
            raise AssertionError(f"process did not end within {seconds}s; output:\n{self.text()}")
        self.read_for(0.2)
        os.close(self.master)
        return self.proc.returncode

    def text(self):
        return self.output.decode(errors="replace")


def sh(cmd, check=True):
    return subprocess.run(cmd, shell=True, check=check, capture_output=True, text=True)


class Namespaces:
    """Network namespaces made for one test and removed afterwards.

    with Namespaces() as lab:
        client, target = lab.add("c"), lab.add("t")
        lab.link(client, target, "10.201.1.1/24", "10.201.1.2/24")
        run([...], prefix=lab.exec_prefix(client))
    Both ends always live in namespaces of the lab, so the machine's own
    interfaces and routes are never touched and no packet leaves the lab."""

    def __init__(self):
        self.tag = uuid.uuid4().hex[:6]
        self.names = []
        self.links = []

    def add(self, role):
        name = f"nk{self.tag}{role}"[:15]
        sh(f"ip netns add {name}")
        self.names.append(name)
        sh(f"ip -n {name} link set lo up")
        return name

    def _in(self, ns):
        return f"ip netns exec {ns} "

    def link(self, ns_a, ns_b, addr_a, addr_b):
        idx = len(self.links)
        a, b = f"nk{self.tag}a{idx}", f"nk{self.tag}b{idx}"
        sh(f"ip link add {a} type veth peer name {b}")
        self.links.append(a)  # removed with its namespace
        for dev, ns, addr in ((a, ns_a, addr_a), (b, ns_b, addr_b)):
            sh(f"ip link set {dev} netns {ns}")
            sh(f"{self._in(ns)}ip addr add {addr} dev {dev}")
            sh(f"{self._in(ns)}ip link set {dev} up")
        return a, b

    def exec_prefix(self, ns):
        return ["ip", "netns", "exec", ns]

    def run_in(self, ns, cmd, check=True):
        return sh(f"{self._in(ns)}{cmd}", check=check)

    def close(self):
        for name in self.names:
            sh(f"ip netns del {name}", check=False)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


def expect(cond, message):
    if not cond:
        raise AssertionError(message)


def free_udp_port_pair(attempts=50):
    """A UDP port p of loopback such that p and p + 1 are both free now."""
    import socket
    for _ in range(attempts):
        with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as probe:
            probe.bind(("0.0.0.0", 0))
            port = probe.getsockname()[1]
            if port >= 65535:
                continue
            try:
                with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as second:
                    second.bind(("0.0.0.0", port + 1))
            except OSError:
                continue
            return port
    raise AssertionError("no free pair of UDP ports found")


def module_found_by(binary):
    """Runs binary (as root: raw socket) for one ping of loopback with -v and
    the toolkit's offscreen platform, so that it loads its display module;
    fails unless the run ends well without saying the module was not loaded."""
    import tempfile
    with tempfile.TemporaryDirectory(prefix="nelko-module-") as runtime:
        os.chmod(runtime, 0o700)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", XDG_RUNTIME_DIR=runtime)
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        p = subprocess.run([binary, "-v", "-z", "0", "-n", "1", "127.0.0.1"], stdin=subprocess.DEVNULL,
                           capture_output=True, text=True, timeout=60, env=env)
    output = p.stdout + p.stderr
    expect(p.returncode == 0 and "Reply from" in output, f"{binary} with a window: exit {p.returncode}, {output}")
    expect("not loaded" not in output, f"{binary} did not find its display module: {output}")
    expect("No graphical display" not in output, f"{binary} showed no window: {output}")


def build_dir():
    """The build directory of the binary under test: the nearest directory
    above it that holds a CMakeCache.txt."""
    d = os.path.dirname(os.path.abspath(BIN))
    while d != os.path.dirname(d):
        if os.path.isfile(os.path.join(d, "CMakeCache.txt")):
            return d
        d = os.path.dirname(d)
    skip(f"no CMakeCache.txt above {BIN}")
