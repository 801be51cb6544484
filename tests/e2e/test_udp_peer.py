"""Only the host named on the command line takes part in the UDP test: the
receiver neither echoes nor counts what another address (127.0.0.2) sends,
and it echoes even the longest datagram whole."""

import socket
import struct
import sys

from nelkotest import PtyProcess, expect, free_udp_port_pair, need_binary

LONGEST = 65507  # the most data one UDP datagram over IPv4 carries


def udp_socket(address, port=0):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 1 << 20)
    s.bind((address, port))
    s.settimeout(10)
    return s


def main():
    need_binary()
    port = free_udp_port_pair()
    target = ("127.0.0.1", port)
    echoes = udp_socket("0.0.0.0", port + 1)  # every echo, wherever it was meant to go
    peer = udp_socket("127.0.0.1")
    stranger = udp_socket("127.0.0.2")
    receiver = PtyProcess(["-v", "-p", str(port), "-r", "127.0.0.1"])
    try:
        expect(receiver.wait_for("ready to receive", 10), f"receiver not ready:\n{receiver.text()}")

        # While idle: a stranger's datagram opens no connection.
        stranger.sendto(b"foreign", target)
        expect(receiver.wait_for("Warning: UDP datagram from 127.0.0.2", 10), f"no warning:\n{receiver.text()}")
        expect("established" not in receiver.text(), f"a stranger opened a connection:\n{receiver.text()}")

        # The peer's longest datagram comes back whole with the count 1.
        payload = bytes(range(256)) * (LONGEST // 256) + bytes(LONGEST % 256)
        peer.sendto(payload, target)
        echo, source = echoes.recvfrom(1 << 17)
        expect(source[0] == "127.0.0.1", f"echo from {source}")
        expect(len(echo) == LONGEST, f"echo of {len(echo)} bytes")
        expect(echo[:4] == struct.pack("<i", 1) and echo[4:] == payload[4:], "echo content")

        # During the connection: the stranger's datagrams, its end datagram
        # included, are neither echoed nor counted nor end the connection.
        stranger.sendto(b"12345", target)
        stranger.sendto(b"", target)
        peer.sendto(b"\xaa\xbb", target)
        echo, _ = echoes.recvfrom(1 << 17)
        expect(echo == b"\x02\x00", f"second echo {echo!r}: a stranger's datagram was echoed or counted")

        peer.sendto(b"", target)
        expect(receiver.finish(10) == 0, "receiver exit code")
        echoes.setblocking(False)
        try:
            extra = echoes.recv(1 << 17)
            raise AssertionError(f"an echo too many: {extra[:16]!r}")
        except BlockingIOError:
            pass
        out = receiver.text().replace("\r\n", "\n")
        expect(out.count("established") == 1 and "established ... ready.\n" in out, f"texts:\n{out!r}")
        expect(out.count("Warning:") == 1, f"one warning with -v:\n{out!r}")
    finally:
        if receiver.proc.poll() is None:
            receiver.proc.kill()
            receiver.proc.wait()
        for s in (echoes, peer, stranger):
            s.close()
    print("only the named peer is echoed")


if __name__ == "__main__":
    sys.exit(main())
