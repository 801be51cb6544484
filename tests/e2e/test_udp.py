"""The UDP throughput test on loopback: receiver and transmitter as two
processes, keys and stop signals on either side, refused ports, and a
transmitter without a receiver."""

import re
import signal
import socket
import subprocess
import sys

from nelkotest import BIN, PtyProcess, expect, free_udp_port_pair, need_binary, run

READY = "UDP receiver ready to receive.\n"
CONNECTION = "UDP connection established ... ready.\n"
RATE = re.compile(r"\nTransfer time:(\d+)ms    (\d+) (KByte/s|Byte/s)")


def lines(process):
    """The pseudo-terminal's output with its line ends as the program wrote them."""
    return process.text().replace("\r\n", "\n")


def start_receiver(port, *options):
    receiver = PtyProcess(list(options) + ["-p", str(port), "-r", "127.0.0.1"])
    expect(receiver.wait_for("ready to receive", 10), f"receiver not ready:\n{receiver.text()}")
    return receiver


def transmitter_args(port, *options):
    return list(options) + ["-z", "0", "-l", "1024", "-p", str(port), "-c", "127.0.0.1"]


def check_report(out, loops):
    expect(out.startswith("\nUDP connection started.\nUDP data size 1024 bytes: "), f"start texts:\n{out!r}")
    expect(out.endswith("\nUDP connection closed.\n"), f"closing text:\n{out!r}")
    reports = RATE.findall(out)
    expect(len(reports) == loops, f"{loops} loop reports expected:\n{out!r}")
    for milliseconds, figure, unit in reports:
        # On loopback with -z 0 thousands of datagrams come back per second:
        # far above the 100 KByte/s from which the unit is KByte/s.
        expect(int(milliseconds) >= 1000, f"a loop lasts at least its second:\n{out!r}")
        expect(unit == "KByte/s" and int(figure) > 0, f"echoes expected:\n{out!r}")


def test_one_measurement_ends_the_receiver():
    port = free_udp_port_pair()
    receiver = start_receiver(port)
    code, out, err = run(transmitter_args(port, "-n", "2", "-T", "1"), timeout=30)
    expect(code == 0, f"transmitter exit code {code}: {err}")
    check_report(out, 2)
    expect(receiver.finish(10) == 0, "receiver exit code")
    expect(lines(receiver) == READY + CONNECTION, f"receiver texts:\n{receiver.text()!r}")


def test_continuous_receiver_serves_transmitters_in_a_row_until_a_key():
    port = free_udp_port_pair()
    receiver = start_receiver(port, "-t")
    for _ in range(2):
        code, out, err = run(transmitter_args(port, "-n", "1", "-T", "1"), timeout=30)
        expect(code == 0, f"transmitter exit code {code}: {err}")
        check_report(out, 1)
    served = (READY + CONNECTION) * 2 + READY
    expect(receiver.wait_for(served.replace("\n", "\r\n"), 10), f"two connections:\n{receiver.text()!r}")
    # Idle again: a key ends it without another "ready.".
    receiver.send("q")
    expect(receiver.finish(10) == 0, "receiver exit code after the key")
    expect(lines(receiver) == served, f"receiver texts:\n{receiver.text()!r}")


def test_an_empty_datagram_while_idle_is_a_whole_connection_and_counts_restart():
    port = free_udp_port_pair()
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as echoes, \
            socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as peer:
        echoes.bind(("127.0.0.1", port + 1))
        echoes.settimeout(10)
        peer.bind(("127.0.0.1", 0))
        receiver = start_receiver(port, "-t")
        peer.sendto(b"", ("127.0.0.1", port))
        expect(receiver.wait_for((READY + CONNECTION + READY).replace("\n", "\r\n"), 10),
               f"an empty datagram while idle:\n{receiver.text()!r}")
        for _ in range(2):
            peer.sendto(b"abcdef", ("127.0.0.1", port))
            expect(echoes.recv(100) == b"\x01\x00\x00\x00ef", "each connection counts from 1")
            peer.sendto(b"", ("127.0.0.1", port))
        served = (READY + CONNECTION) * 3 + READY
        expect(receiver.wait_for(served.replace("\n", "\r\n"), 10), f"three connections:\n{receiver.text()!r}")
        receiver.send("q")
        expect(receiver.finish(10) == 0, "receiver exit code after the key")
        expect(lines(receiver) == served, f"receiver texts:\n{receiver.text()!r}")


def test_a_key_ends_the_receiver_during_a_connection_even_with_t():
    port = free_udp_port_pair()
    receiver = start_receiver(port, "-t")
    transmitter = subprocess.Popen([BIN] + transmitter_args(port, "-t"), stdin=subprocess.DEVNULL,
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        expect(receiver.wait_for("established", 10), f"no connection:\n{receiver.text()}")
        receiver.send(" ")
        expect(receiver.finish(10) == 0, "receiver exit code after the key")
        expect(lines(receiver) == READY + CONNECTION, f"receiver texts:\n{receiver.text()!r}")
        # A stop signal ends the endless transmitter like a key: report, end datagram, close.
        transmitter.send_signal(signal.SIGTERM)
        out, err = transmitter.communicate(timeout=10)
    finally:
        if transmitter.poll() is None:
            transmitter.kill()
            transmitter.wait()
    out = out.decode()
    expect(transmitter.returncode == 0, f"transmitter exit code {transmitter.returncode}: {err!r}")
    expect(len(RATE.findall(out)) >= 1 and out.endswith("\nUDP connection closed.\n"), f"texts:\n{out!r}")


def test_a_key_ends_the_transmitter_after_the_loop_report():
    port = free_udp_port_pair()
    receiver = start_receiver(port)
    transmitter = PtyProcess(transmitter_args(port, "-t"))
    expect(transmitter.wait_for("Transfer time:", 10), f"no loop report:\n{transmitter.text()}")
    transmitter.send("x")
    expect(transmitter.finish(10) == 0, "transmitter exit code after the key")
    expect(lines(transmitter).endswith("\nUDP connection closed.\n"), f"texts:\n{transmitter.text()!r}")
    # Its end datagram ended the connection, so the receiver ends too.
    expect(receiver.finish(10) == 0, "receiver exit code")
    expect(lines(receiver) == READY + CONNECTION, f"receiver texts:\n{receiver.text()!r}")


def test_no_receiver_gives_a_rate_of_zero():
    port = free_udp_port_pair()
    code, out, err = run(["-n", "1", "-T", "1", "-w", "100", "-z", "0", "-p", str(port), "-c", "127.0.0.1"],
                         timeout=30)
    expect(code == 0, f"exit code {code}: {err}")
    expect(re.search(r"\nTransfer time:\d+ms    0 Byte/s\nUDP connection closed.\n$", out), f"texts:\n{out!r}")


def test_ports_without_room_for_the_echo_port_are_refused():
    for mode, port in (("-r", "65535"), ("-c", "0"), ("-r", "-5"), ("-c", "70000")):
        code, out, err = run(["-p", port, mode, "127.0.0.1"], timeout=10)
        expect(code == 9, f"-p {port} {mode}: exit code {code}")
        expect(f"\nError: UDP port {int(port)} " in err and "from 1 to 65534" in err, f"-p {port}: {err!r}")
        expect("UDP" not in out, f"-p {port}: nothing may start: {out!r}")


def main():
    need_binary()
    for name, test in list(globals().items()):
        if name.startswith("test_") and callable(test):
            print(name, flush=True)
            test()
    print("all UDP loopback tests passed")


if __name__ == "__main__":
    sys.exit(main())
