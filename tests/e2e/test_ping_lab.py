"""The ping monitor against real network faults, inside network namespaces:
a target that stops answering (timeout lines, exit 3), a router that answers
with ICMP unreachable (error lines from the router, exit 1), and a route that
disappears mid-run (the refused sends are lost pings, the run goes on).

Lab: client 10.201.31.1 -- 10.201.31.2 router 10.201.32.1 -- 10.201.32.2 target.
The router forwards to the target's network, rejects 10.201.33.0/24 as
prohibited and 10.201.34.0/24 as unreachable, and is not rate limited."""

import re
import subprocess
import time

from nelkotest import BIN, Namespaces, expect, need_binary, need_root, run

TARGET = "10.201.32.2"
PROHIBITED = "10.201.33.5"
UNREACHABLE = "10.201.34.5"


def build_lab(lab):
    client, router, target = lab.add("c"), lab.add("r"), lab.add("t")
    lab.link(client, router, "10.201.31.1/24", "10.201.31.2/24")
    lab.link(router, target, "10.201.32.1/24", TARGET + "/24")
    lab.run_in(client, "ip route add 10.201.32.0/22 via 10.201.31.2")
    lab.run_in(target, "ip route add default via 10.201.32.1")
    lab.run_in(router, "sysctl -q -w net.ipv4.ip_forward=1")
    lab.run_in(router, "sysctl -q -w net.ipv4.icmp_ratelimit=0")
    lab.run_in(router, "ip route add prohibit 10.201.33.0/24")
    lab.run_in(router, "ip route add unreachable 10.201.34.0/24")
    return client, router, target


def silent_target(lab, client, target):
    lab.run_in(target, "sysctl -q -w net.ipv4.icmp_echo_ignore_all=1")
    try:
        code, out, err = run(["-n", "3", "-z", "100", "-w", "300", TARGET], prefix=lab.exec_prefix(client))
    finally:
        lab.run_in(target, "sysctl -q -w net.ipv4.icmp_echo_ignore_all=0")
    expect(code == 3, f"a silent target ends with 3, got {code}\n{out}\n{err}")
    lines = [line for line in out.split("\n") if line]
    expect(lines[1:] == [f"Timeout of request (timeout) {TARGET:<15}"] * 3, f"three timeout lines:\n{out!r}")


def router_rejects(lab, client, address, text):
    code, out, err = run(["-n", "2", "-z", "100", "-w", "500", address], prefix=lab.exec_prefix(client))
    expect(code == 1, f"an ICMP error ends with 1, got {code}\n{out}\n{err}")
    lines = [line for line in out.split("\n") if line.startswith("Reply from")]
    expect(lines == [f"Reply from {'10.201.31.2':<15}: {text}"] * 2, f"two error lines from the router:\n{out!r}")


def route_removed_mid_run(lab, client):
    prefix = lab.exec_prefix(client)
    monitor = subprocess.Popen(prefix + [BIN, "-t", "-T", "4", "-z", "100", "-w", "300", TARGET],
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        time.sleep(1.0)
        lab.run_in(client, "ip route del 10.201.32.0/22")
        time.sleep(1.2)
        lab.run_in(client, "ip route add 10.201.32.0/22 via 10.201.31.2")
        out, err = monitor.communicate(timeout=30)
    finally:
        if monitor.poll() is None:
            monitor.kill()
            monitor.wait()
    out, err = out.decode(), err.decode()
    expect(monitor.returncode == 0, f"the run goes on and ends answered (0), got {monitor.returncode}\n{out}\n{err}")
    expect("sendto()" not in err, f"a refused send is no fatal error:\n{err}")
    kinds = "".join("t" if line.startswith("Timeout") else "r" if line.startswith("Reply") else ""
                    for line in out.split("\n"))
    expect(re.fullmatch(r"r+t{2,}r+", kinds) is not None,
           f"replies, then lost pings while the route was gone, then replies again: {kinds}\n{out}")
    print(f"route removed for 1.2 s: {kinds.count('t')} lost pings, {kinds.count('r')} replies")


def main():
    need_root()
    need_binary()
    with Namespaces() as lab:
        client, _router, target = build_lab(lab)
        silent_target(lab, client, target)
        router_rejects(lab, client, PROHIBITED, "ICMP Unreachable (Communication Administratively Prohibited)")
        router_rejects(lab, client, UNREACHABLE, "ICMP Host Unreachable")
        route_removed_mid_run(lab, client)
    print("timeouts, ICMP errors and a vanished route handled as expected")


if __name__ == "__main__":
    main()
