"""A binary with more privilege than its user keeps only its ICMP socket.
Run as user 65534 in a namespace of its own (where that user may not open
the datagram socket, so replies prove the raw socket opened first):
- with cap_net_raw on the binary: it pings, and while it runs it has no
  capability left and cannot gain any;
- set-user-id root: it pings, but the log file of -f is opened as the user:
  refused in a directory only root may write, owned by the user elsewhere."""

import os
import select
import shutil
import signal
import subprocess
import tempfile
import time

from nelkotest import BIN, Namespaces, expect, need_binary, need_root, skip

USER = ["setpriv", "--reuid=65534", "--regid=65534", "--clear-groups"]
ARGS = ["-z", "100", "-w", "500"]


def read_until(stream, needle, seconds):
    """Reads stream until needle appears, the stream ends or time is up."""
    data = b""
    end = time.monotonic() + seconds
    while needle not in data and time.monotonic() < end:
        ready, _, _ = select.select([stream], [], [], max(0.0, end - time.monotonic()))
        chunk = os.read(stream.fileno(), 4096) if ready else b""
        if ready and not chunk:
            break
        data += chunk
    return data


def status_fields(pid):
    with open(f"/proc/{pid}/status") as f:
        return dict(line.rstrip("\n").split(":\t", 1) for line in f if ":\t" in line)


def capability_copy(lab, ns, work):
    binary = os.path.join(work, "nelko-cap")
    shutil.copy(BIN, binary)
    os.chmod(binary, 0o755)
    subprocess.run(["setcap", "cap_net_raw+ep", binary], check=True, capture_output=True)
    monitor = subprocess.Popen(lab.exec_prefix(ns) + USER + [binary, "-v", "-t"] + ARGS + ["127.0.0.1"],
                               stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        seen = read_until(monitor.stdout, b"Reply from 127.0.0.1", 10)
        expect(b"Reply from 127.0.0.1" in seen, f"replies through the raw socket:\n{seen.decode()}")
        status = status_fields(monitor.pid)  # ip netns exec and setpriv exec, so this is the monitor
        monitor.send_signal(signal.SIGINT)
        out, err = monitor.communicate(timeout=20)
    finally:
        if monitor.poll() is None:
            monitor.kill()
            monitor.wait()
    code, err = monitor.returncode, err.decode()
    expect(status.get("Name") == "nelko-cap", f"status of the monitor itself: {status.get('Name')}")
    expect(status["CapEff"] == "0000000000000000" and status["CapPrm"] == "0000000000000000",
           f"no capability left while it runs: CapEff {status['CapEff']}, CapPrm {status['CapPrm']}")
    expect(status["NoNewPrivs"] == "1", "no privilege can be gained by exec")
    expect(status["Uid"].split() == ["65534"] * 4, f"the user's ids: {status['Uid']}")
    expect("datagram socket" not in err, f"the raw socket, not the datagram socket:\n{err}")
    expect(code == 4, f"SIGINT ends the run like ESC (4), got {code}")


def set_user_id_copy(lab, ns, work):
    binary = os.path.join(work, "nelko-suid")
    shutil.copy(BIN, binary)
    os.chmod(binary, 0o4755)
    root_only = os.path.join(work, "root-only")
    user_dir = os.path.join(work, "user")
    os.mkdir(root_only, 0o755)
    os.mkdir(user_dir, 0o777)
    os.chmod(user_dir, 0o777)

    def run_with_log(log):
        p = subprocess.run(lab.exec_prefix(ns) + USER + [binary, "-n", "2", "-f", log] + ARGS + ["127.0.0.1"],
                           stdin=subprocess.DEVNULL, capture_output=True, timeout=30, text=True)
        return p.returncode, p.stdout, p.stderr

    refused = os.path.join(root_only, "log.txt")
    code, out, err = run_with_log(refused)
    expect(f"Error: cannot open log file for write access: {refused}" in err,
           f"the user may not write there, so neither may the monitor:\n{err}")
    expect(not os.path.exists(refused), "no log file created with root's rights")
    expect(code == 0 and out.count("Reply from 127.0.0.1") == 2, f"it still pings, got {code}:\n{out}\n{err}")

    allowed = os.path.join(user_dir, "log.txt")
    code, out, err = run_with_log(allowed)
    expect(code == 0 and os.path.exists(allowed), f"log where the user may write, got {code}:\n{err}")
    expect(os.stat(allowed).st_uid == 65534, f"the log belongs to the user, not to root: uid {os.stat(allowed).st_uid}")


def main():
    need_root()
    need_binary()
    for tool in ("setpriv", "setcap"):
        if shutil.which(tool) is None:
            skip(f"{tool} is needed to run as an ordinary user with a privileged binary")
    with tempfile.TemporaryDirectory() as work, Namespaces() as lab:
        os.chmod(work, 0o755)
        ns = lab.add("p")  # a new namespace: ping_group_range lets nobody use the datagram socket
        capability_copy(lab, ns, work)
        set_user_id_copy(lab, ns, work)
    print("capability and set-user-id binaries keep only the ICMP socket and run as their user")


if __name__ == "__main__":
    main()
