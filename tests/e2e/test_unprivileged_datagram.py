"""Pinging as an ordinary user through the ICMP datagram socket, inside
network namespaces where net.ipv4.ping_group_range lets every group ping:
replies with the TTL the packets arrived with, the -v note on the socket, a
silent target (timeouts, exit 3), a router's unreachable (error lines from
the router, exit 1). Without that right and without the raw-socket
privilege: the fatal line, the hint and exit 9.

Lab: client 10.201.51.1 -- 10.201.51.2 router 10.201.52.1 -- 10.201.52.2 target;
the router rejects 10.201.53.0/24 as unreachable and is not rate limited."""

import os
import shutil
import subprocess
import tempfile

from nelkotest import BIN, Namespaces, expect, need_binary, need_root, skip

ROUTER = "10.201.51.2"
TARGET = "10.201.52.2"
UNREACHABLE = "10.201.53.5"
USER = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--inh-caps=-all"]


def build_lab(lab):
    client, router, target = lab.add("c"), lab.add("r"), lab.add("t")
    lab.link(client, router, "10.201.51.1/24", ROUTER + "/24")
    lab.link(router, target, "10.201.52.1/24", TARGET + "/24")
    lab.run_in(client, "ip route add 10.201.52.0/22 via " + ROUTER)
    lab.run_in(target, "ip route add default via 10.201.52.1")
    lab.run_in(router, "sysctl -q -w net.ipv4.ip_forward=1")
    lab.run_in(router, "sysctl -q -w net.ipv4.icmp_ratelimit=0")
    lab.run_in(router, "ip route add unreachable 10.201.53.0/24")
    return client, target


def as_user(lab, client, binary, args):
    """The binary as user 65534 (no capabilities) in the client namespace."""
    p = subprocess.run(lab.exec_prefix(client) + USER + [binary] + args, stdin=subprocess.DEVNULL,
                       capture_output=True, timeout=30, text=True)
    return p.returncode, p.stdout, p.stderr


def replies(lab, client, binary):
    code, out, err = as_user(lab, client, binary, ["-v", "-n", "2", "-z", "100", "-w", "500", ROUTER])
    expect(code == 0, f"answered pings end with 0, got {code}\n{out}\n{err}")
    expect("\nInformation: no privilege for a raw ICMP socket, pinging through an ICMP datagram socket "
           "(net.ipv4.ping_group_range)" in err, f"-v names the datagram socket:\n{err}")
    lines = [line for line in out.split("\n") if line.startswith("Reply from")]
    expect(len(lines) == 2 and all(line.startswith(f"Reply from {ROUTER:<15}: bytes=   32 time=")
                                   and line.endswith("TTL= 64") for line in lines),
           f"two replies from the neighbour with TTL 64:\n{out}")
    # One hop further the TTL is one less: it is read from the packet.
    code, out, err = as_user(lab, client, binary, ["-n", "2", "-z", "100", "-w", "500", TARGET])
    lines = [line for line in out.split("\n") if line.startswith("Reply from")]
    expect(code == 0 and len(lines) == 2 and all(line.endswith("TTL= 63") for line in lines),
           f"two replies through the router with TTL 63, got {code}:\n{out}\n{err}")


def silent_target(lab, client, target, binary):
    lab.run_in(target, "sysctl -q -w net.ipv4.icmp_echo_ignore_all=1")
    try:
        code, out, err = as_user(lab, client, binary, ["-n", "2", "-z", "100", "-w", "300", TARGET])
    finally:
        lab.run_in(target, "sysctl -q -w net.ipv4.icmp_echo_ignore_all=0")
    expect(code == 3, f"a silent target ends with 3, got {code}\n{out}\n{err}")
    lines = [line for line in out.split("\n") if line]
    expect(lines[1:] == [f"Timeout of request (timeout) {TARGET:<15}"] * 2, f"two timeout lines:\n{out!r}")


def router_rejects(lab, client, binary):
    code, out, err = as_user(lab, client, binary, ["-n", "2", "-z", "100", "-w", "500", UNREACHABLE])
    expect(code == 1, f"an ICMP error ends with 1, got {code}\n{out}\n{err}")
    lines = [line for line in out.split("\n") if line.startswith("Reply from")]
    expect(lines == [f"Reply from {ROUTER:<15}: ICMP Host Unreachable"] * 2,
           f"two unreachable lines from the router:\n{out!r}")


def no_right(lab, client, binary):
    lab.run_in(client, 'sysctl -q -w net.ipv4.ping_group_range="1 0"')
    code, out, err = as_user(lab, client, binary, ["-n", "1", "-w", "500", ROUTER])
    expect(code == 9, f"neither socket: exit code 9, got {code}\n{out}\n{err}")
    expect("\nsocket() Error: 1\n" in err, f"fatal line:\n{err!r}")
    expect(f"Hint: run as root, or grant the raw-socket capability: sudo setcap cap_net_raw+ep {binary}\n"
           'Hint: or let the groups ping without privilege: sudo sysctl -w net.ipv4.ping_group_range="0 2147483647"\n'
           in err, f"the hint names the binary and the group range:\n{err!r}")
    expect("Reply from" not in out, "nothing was pinged")


def main():
    need_root()
    need_binary()
    if shutil.which("setpriv") is None:
        skip("setpriv (util-linux) is needed to run as an ordinary user")
    with tempfile.TemporaryDirectory() as work, Namespaces() as lab:
        os.chmod(work, 0o755)
        binary = os.path.join(work, "nelko")
        shutil.copy(BIN, binary)  # readable by the user; a plain copy has no capabilities
        os.chmod(binary, 0o755)
        client, target = build_lab(lab)
        # The range is per network namespace: only the lab's client changes.
        lab.run_in(client, 'sysctl -q -w net.ipv4.ping_group_range="0 2147483647"')
        replies(lab, client, binary)
        silent_target(lab, client, target, binary)
        router_rejects(lab, client, binary)
        no_right(lab, client, binary)
    print("datagram socket: replies with their TTL, timeouts, unreachable; without any right exit 9 and the hint")


if __name__ == "__main__":
    main()
