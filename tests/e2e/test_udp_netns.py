"""Two machines measure the UDP rate between them with the plain commands
(default port): the receiver in one namespace names the transmitter, the
transmitter in another names the receiver. A third host, reaching the
receiver over a link of its own, can make it send nothing."""

import re
import subprocess
import sys

from nelkotest import Namespaces, PtyProcess, expect, need_binary, need_root, run

RECEIVER_ADDR, TRANSMITTER_ADDR = "10.201.7.1", "10.201.7.2"
RECEIVER_SIDE_ADDR, STRANGER_ADDR = "10.201.8.1", "10.201.8.2"
PORT = 18200

# Listens on port + 1 for a while and tells whether an echo came.
LISTENER = f"""
import socket
listen = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
listen.bind(("0.0.0.0", {PORT + 1}))
print("listening", flush=True)
listen.settimeout(2)
try:
    print("echo", len(listen.recv(65535)))
except socket.timeout:
    print("no echo")
"""

# The stranger sends test datagrams and an end datagram to the receiver.
STRANGER = f"""
import socket
send = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
for data in (b"x" * 100, b"y" * 3, b""):
    send.sendto(data, ("{RECEIVER_SIDE_ADDR}", {PORT}))
"""


def listen_in(lab, ns):
    listener = subprocess.Popen(lab.exec_prefix(ns) + [sys.executable, "-c", LISTENER], stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
    expect(listener.stdout.readline().strip() == "listening", "listener did not start")
    return listener


def main():
    need_root()
    need_binary()
    with Namespaces() as lab:
        receiver_ns, transmitter_ns, stranger_ns = lab.add("r"), lab.add("c"), lab.add("x")
        lab.link(receiver_ns, transmitter_ns, RECEIVER_ADDR + "/24", TRANSMITTER_ADDR + "/24")
        lab.link(receiver_ns, stranger_ns, RECEIVER_SIDE_ADDR + "/24", STRANGER_ADDR + "/24")

        receiver = PtyProcess(["-v", "-r", TRANSMITTER_ADDR], prefix=lab.exec_prefix(receiver_ns))
        try:
            expect(receiver.wait_for("ready to receive", 10), f"receiver not ready:\n{receiver.text()}")

            # Neither the stranger nor the named transmitter host may get an echo.
            listeners = [listen_in(lab, ns) for ns in (stranger_ns, transmitter_ns)]
            lab.run_in(stranger_ns, f"{sys.executable} -c '{STRANGER}'")
            for listener in listeners:
                out, err = listener.communicate(timeout=10)
                expect(out.strip() == "no echo", f"a stranger's datagram was echoed: {out}{err}")
            expect(receiver.wait_for(f"Warning: UDP datagram from {STRANGER_ADDR}", 5),
                   f"no warning:\n{receiver.text()}")
            expect("established" not in receiver.text(), f"a stranger opened a connection:\n{receiver.text()}")

            code, out, err = run(["-n", "2", "-T", "1", "-z", "0", "-l", "1024", "-c", RECEIVER_ADDR],
                                 timeout=30, prefix=lab.exec_prefix(transmitter_ns))
            expect(code == 0, f"transmitter exit code {code}: {err}")
            reports = re.findall(r"\nTransfer time:(\d+)ms    (\d+) (KByte/s|Byte/s)", out)
            expect(len(reports) == 2 and all(int(figure) > 0 for _, figure, _ in reports),
                   f"two loops with echoes expected:\n{out!r}")
            expect(out.endswith("\nUDP connection closed.\n"), f"closing text:\n{out!r}")

            expect(receiver.finish(10) == 0, "receiver exit code")
            text = receiver.text().replace("\r\n", "\n")
            expect(text.count("UDP connection established ... ready.\n") == 1, f"receiver texts:\n{text!r}")
        finally:
            if receiver.proc.poll() is None:
                receiver.proc.kill()
                receiver.proc.wait()
    print("rate measured between two namespaces; a stranger made the receiver send nothing")


if __name__ == "__main__":
    sys.exit(main())
