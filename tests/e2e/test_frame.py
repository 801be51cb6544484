"""The program frame end to end: help screens with and without a terminal,
option errors, the exit codes of the IP list steps, and the terminal left
as it was found."""

import os
import pty
import sys
import tempfile
import termios

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nelkotest import BIN, PtyProcess, expect, run  # noqa: E402

BANNER = "\nNelko 1.00.a1 (build date: 2003-07-31)\nCopyright (C) 2026 The Nelko developers\n"

GOLDEN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "golden")


def golden(name):
    with open(os.path.join(GOLDEN, name), encoding="ascii", newline="") as f:
        return f.read()


STANDARD_HELP = golden("standard_help.txt")
IP_LIST_HELP = golden("ip_list_help.txt")


def fresh_pty_mode():
    """The mode a new pseudo-terminal starts in, which PtyProcess also gets."""
    master, slave = pty.openpty()
    try:
        return termios.tcgetattr(slave)
    finally:
        os.close(master)
        os.close(slave)


def run_on_pty(args, seconds=30):
    """Runs on a pseudo-terminal to the end; returns (exit code, output, the
    terminal's mode after the end). The master reads the slave's mode."""
    p = PtyProcess(args)
    p.read_for(0.05)
    for _ in range(int(seconds * 10)):
        if p.proc.poll() is not None:
            break
        p.read_for(0.1)
    p.read_for(0.2)
    mode = termios.tcgetattr(p.master)
    code = p.finish(seconds)
    return code, p.text().replace("\r\n", "\n"), mode


def test_help_without_terminal():
    for args in (["-h"], ["-?"], ["-Q", "-h"], ["10.1.1.1", "-t"], []):
        code, out, err = run(args)
        expect(code == 5, f"nelko {args}: exit {code}, want 5")
        expect(out == BANNER + STANDARD_HELP, f"nelko {args}: standard help differs:\n{out!r}")
        expect(err == "", f"nelko {args}: unexpected standard error {err!r}")
    code, out, _ = run(["-I", "-H", "10.1.1.1"])
    expect(code == 5, f"-I -H: exit {code}")
    expect(out == BANNER.replace("1.00.a1", "1.00.a1-02") + IP_LIST_HELP, f"-I -H: IP list help differs:\n{out!r}")


def test_help_on_terminal_leaves_it_untouched():
    before = fresh_pty_mode()
    code, out, after = run_on_pty(["-h"])
    expect(code == 5, f"-h on a terminal: exit {code}")
    expect(out == BANNER + STANDARD_HELP, f"-h on a terminal: help differs:\n{out!r}")
    expect(after == before, "-h changed the terminal's mode")


def test_terminal_restored_after_a_mode():
    # Whatever way the monitor ends (a result 0..4, or a fatal error 9 when
    # it may not open its socket), the terminal is as it was.
    before = fresh_pty_mode()
    code, out, after = run_on_pty(["-n", "1", "-w", "200", "127.0.0.1"])
    expect(code in (0, 1, 2, 3, 4, 9), f"one ping of loopback: exit {code}\n{out}")
    expect(after == before, f"the terminal stayed in key mode after exit {code}")


def test_option_errors():
    code, out, err = run(["-j", "127.0.0.1"])
    expect(code == 5 and out == BANNER + STANDARD_HELP, f"-j: exit {code}")
    expect(err == f"{BIN}: illegal option -- j\n", f"-j: standard error {err!r}")
    code, out, err = run(["-t", "-n"])
    expect(code == 5 and out == BANNER + STANDARD_HELP, f"-n last: exit {code}")
    expect(err == f"{BIN}: option requires an argument -- n\n", f"-n last: standard error {err!r}")
    code, _, err = run(["-w", "0", "127.0.0.1"])
    expect(code == 5 and err == "", f"-w 0: exit {code}, standard error {err!r}")


def test_ip_list_steps():
    with tempfile.TemporaryDirectory() as tmp:
        missing = os.path.join(tmp, "no-such-list.txt")
        code, out, err = run(["-b", missing, "-c"])
        expect(code == 6 and out == "", f"-b with -c: exit {code}")
        expect(err == "\nError: option -c incompatible with IP list mode (-b)", f"-b with -c: {err!r}")
        code, _, err = run(["-b", missing, "-r"])
        expect(code == 6 and err == "\nError: option -r incompatible with IP list mode (-b)", f"-b with -r: {code} {err!r}")

        code, out, err = run(["-b", missing])
        expect(code == 7 and out == "", f"missing list: exit {code}")
        expect(err == f"\nError: cannot open IP address list file for read access: {missing}", f"missing list: {err!r}")
        code, out, err = run(["-b", tmp])
        expect(code == 7 and out == "" and err == f"\nError: cannot open IP address list file for read access: {tmp}",
               f"a directory as list: exit {code}, {err!r}")

        empty = os.path.join(tmp, "comments-only-" + "x" * 90 + ".txt")
        with open(empty, "w") as f:
            f.write("# nothing to ping\n\n")
        code, out, err = run(["-b", empty])
        expect(code == 5 and out == BANNER + IP_LIST_HELP, f"list without entries: exit {code}\n{out!r}")
        expect(err.endswith(f"\nError: IP list file {empty} contains no valid IP adresses.\n"),
               f"list without entries: {err!r}")


def test_dns_cache_only_run():
    with tempfile.TemporaryDirectory() as tmp:
        listing = os.path.join(tmp, "list.txt")
        cache = os.path.join(tmp, "cache-" + "c" * 90 + ".txt")
        with open(listing, "w") as f:
            f.write("127.0.0.1\n127.0.0.2\n")
        code, out, err = run(["-b", listing, "-W", cache])
        expect(code == 8, f"-b with -W: exit {code}\n{out}{err}")
        expect(err.endswith("\nInformation: DNS Cache file has been written, no pings will be executed."
                            "\n             To use the DNS cache file, run Nelko with a command line like:"
                            f"\n             nelko -b {cache}"), f"-b with -W: {err!r}")
        expect(os.path.exists(cache), "the cache file was not written under its whole name")

        # With -v: -n and -x are named as ignored, -o multiplies the list's
        # count, and a list of one entry is worth a warning.
        code, _, err = run(["-v", "-n", "3", "-x", "2", "-o", "3", "-b", listing, "-W", cache])
        expect(code == 8 and err.startswith(
            "\nWarning: option -n ignored in IP list mode (-b), value determined by list"
            "\nWarning: option -x ignored in IP list mode (-b), IPs determined by list"
            f"\nInformation: Begin reading IP list file {listing}"
            "\nInformation: no. of valid IP addresses in file: 2"
            "\nInformation: no. of pings per loop adjusted to 6 (because of -o 3)"
            f"\nInformation: Opening DNS cache file for writing: {cache}"), f"-v -n -x -o: {err!r}")
        with open(listing, "w") as f:
            f.write("127.0.0.1\n")
        code, _, err = run(["-v", "-b", listing, "-W", cache])
        expect(code == 8 and f"file: 1\nWarning: IP list file {listing} contains only 1 valid adress.\n"
               "Information: Opening" in err, f"one entry: {err!r}")
        code, _, err = run(["-n", "3", "-o", "3", "-b", listing, "-W", cache])
        expect(code == 8 and not err.startswith("\nWarning") and "adjusted" not in err, f"without -v: {err!r}")


def test_return_code_line():
    if os.geteuid() != 0:
        print("skipped test_return_code_line: pinging needs root here")
        return
    code, _, err = run(["-v", "-n", "1", "-w", "500", "127.0.0.1"])
    expect(code == 0, f"one ping of loopback with -v: exit {code}\n{err}")
    expect(err.endswith("\nReturn code: 0"), f"-v: the last text is not the return code line: {err!r}")
    code, _, err = run(["-n", "1", "-w", "500", "127.0.0.1"])
    expect(code == 0 and "Return code" not in err, f"without -v: exit {code}, {err!r}")


if __name__ == "__main__":
    for name, test in list(globals().items()):
        if name.startswith("test_") and callable(test):
            test()
            print(f"ok {name}")
