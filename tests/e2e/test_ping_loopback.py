"""The ping monitor on the real raw socket against loopback: the start
header and five reply lines in their exact form with exit code 0; without
the privilege for a raw socket, exit code 9 and a hint how to grant it."""

import os
import re
import shutil
import subprocess
import tempfile

from nelkotest import BIN, Namespaces, expect, need_binary, need_root, run

REPLY = re.compile(r"^Reply from 127\.0\.0\.1      : bytes=   32 time=( {2}\d|\d{3}|\d{4,})ms TTL= 64$")


def replies_from_loopback():
    code, out, err = run(["-n", "5", "-z", "100", "127.0.0.1"], timeout=30)
    expect(code == 0, f"five answered pings end with 0, got {code}\nstdout:\n{out}\nstderr:\n{err}")
    expect(out.startswith("\nPing is executed for 127.0.0.1 [127.0.0.1] with 32 bytes of data:\n"),
           f"start header:\n{out}")
    lines = out.split("\n")
    replies = [line for line in lines if line.startswith("Reply from")]
    expect(len(replies) == 5, f"five reply lines, got {len(replies)}:\n{out}")
    for line in replies:
        expect(REPLY.match(line), f"reply line not in the expected form: {line!r}")
    expect(out.endswith("\n"), "the run ends with a line break")


def hint_without_privilege():
    if shutil.which("setpriv") is None:
        print("setpriv missing: privilege hint not checked")
        return
    # A namespace of its own, where no group may use the ICMP datagram socket
    # either, whatever the machine's own ping_group_range allows.
    with tempfile.TemporaryDirectory() as work, Namespaces() as lab:
        ns = lab.add("h")
        lab.run_in(ns, 'sysctl -qw net.ipv4.ping_group_range="1 0"')
        os.chmod(work, 0o755)
        copy = os.path.join(work, "nelko")
        shutil.copy(BIN, copy)  # a plain copy carries no file capabilities
        os.chmod(copy, 0o755)
        p = subprocess.run(lab.exec_prefix(ns) + ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups", "--inh-caps=-all",
                            "--bounding-set=-all", copy, "-n", "1", "127.0.0.1"],
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=30, text=True)
    expect(p.returncode == 9, f"no raw socket: exit code 9, got {p.returncode}\n{p.stderr}")
    expect("\nsocket() Error: 1\n" in p.stderr, f"fatal line:\n{p.stderr!r}")
    expect(f"Hint: run as root, or grant the raw-socket capability: sudo setcap cap_net_raw+ep {copy}\n"
           in p.stderr, f"hint naming the binary:\n{p.stderr!r}")


def main():
    need_root()
    need_binary()
    replies_from_loopback()
    hint_without_privilege()
    print("loopback replies and the privilege hint as expected")


if __name__ == "__main__":
    main()
