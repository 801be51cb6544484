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

STANDARD_HELP = (
    "\n"
    "Syntax: Nelko [-?htsguaeEkqQdyYrcUvVBH] [-n count] [-l length] [-w timeout]\n"
    "              [-z time] [-m retries] [-i lost] [-x inc] [-o count] [-T time]\n"
    "              [-N Loops] [-Z time] [-p port] [-f file] [-b file] [-W file]\n"
    "              IP address\n"
    "\n"
    "Options:\n"
    "\t-n count\tnumber of echo request to be sent during one loop (4)\n"
    "\t-l length\tlength of buffer (in bytes) to be sent 4..65500 (32)\n"
    "\t-w timeout\ttimeout in milliseconds waiting for the reply (1000)\n"
    "\t-z time\t\ttime in milliseconds between packets (1000)\n"
    "\t-m retries\thow often a ping is repeated before timeout (0)\n"
    "\t-i lost\t\tlost echo requests before counting interruptions (0)\n"
    "\t-x inc\t\tincrement destination IP address by 'inc' (0)\n"
    "\t-o count\tnumber of pings before the IP addr. is incremented (1)\n"
    "\t-T time\t\tsending pings continuously - loop time in sec. (none)\n"
    "\t-N loops\tmax. number of ping loops (unlimited)\n"
    "\t-Z time\t\ttime in seconds between loops (0)\n"
    "\t-t\t\tsending pings continuously to the host - loop (off)\n"
    "\t-s\t\tshow only ping statistics (off)\n"
    "\t-g\t\tshow current time instead of time since start (off)\n"
    "\t-u\t\tnew line in output for each interruption (off)\n"
    "\t-a\t\tcount ICMP errors and corrupted as interruptions (off)\n"
    "\t-e\t\tstatistics overview when terminating program (off)\n"
    "\t-E\t\tinterruption overview when terminating program  (off)\n"
    "\t-k\t\tblock keyboard (off)\n"
    "\t-q\t\tquiet mode, header & trailer only (off)\n"
    "\t-Q\t\tstrict quiet mode, no screen output (off)\n"
    "\t-d\t\tthe contents of all packets is displayed (off)\n"
    "\t-U\t\toutput only unreachable IPs (in stat. mode, too) (off)\n"
    "\t-y\t\tbeep once when an interruption has been detected (off)\n"
    "\t-Y\t\tbeep on interruption (for every lost packet) (off)\n"
    "\t-r\t\tUDP receiver mode for IP address (source) (off)\n"
    "\t-c\t\tUDP transmitter mode for IP address (dest.) (off)\n"
    "\t-p port\t\tUDP port number for receiver and transmitter +1 (18200)\n"
    "\t-f file name\tname of log file for ping statistics (none)\n"
    "\t-b file name\tname of file with ip address list (none)\n"
    "\t-B\t\tappend hostname to ping result line (off)\n"
    "\t-v\t\tdisplay messages for ip address list file (off)\n"
    "\t-V\t\tsame as -v, display also debug messages (off)\n"
    "\t-W\t\twrite resolved IP list host addr. to cache file (off)\n"
    "\t-H\t\tdisplays more help on IP list file processing (off)\n"
    "\n"
    "\t\t\tSpecial keys during statistics:\n"
    "\t\t\t\t<ESC>\tquit\n"
    "\t\t\t\t<CR>\treset statistics\n"
    "\t\t\t\t<Space>\tdisplay statistics overview\n"
)

IP_LIST_HELP = (
    "\n"
    "More help on IP list file processing mode (-b file):\n"
    "\n"
    "Note: Nelko -? or Nelko -h displays standard help\n"
    "\n"
    "General:\n"
    "The option -b requires a file name as its argument. This mode does not\n"
    "need an IP address on the command line, it does not even accept it.\n"
    "\n"
    "Related options:\n"
    "Option -v displays info, warning and non-fatal error messages while processing.\n"
    "Option -V also displays line-by-line debug messages.\n"
    "Option -B includes the host name (if present) in ping result lines.\n"
    "\n"
    "Alphanumeric host names:\n"
    "To resolve alphanumeric host names, the DNS service must be available.\n"
    "Processing of a list with many alphanumeric host names may take some time\n"
    "until pinging begins. Nelko will display an informational message if it\n"
    "encounters the first alphanumeric host on a line. Unresolved host names\n"
    "will be ignored (i.e., they will not be pinged).\n"
    "\n"
    "Limitations:\n"
    "The max. number of IP addresses or host names in an IP list file is 8192.\n"
    "Any more lines will be ignored.\n"
    "\n"
    "Example of a valid IP address list file:\n"
    "\n"
    "# Example IP list file\n"
    "# Blank lines or lines beginning with '#' at pos. 1 are comment lines\n"
    "#\n"
    "10.1.1.1 # 1st IP address to ping\n"
    "10.1.1.2 # 2nd IP address to ping\n"
    "10.1.1.1 # 3rd IP address to ping (duplicates OK)\n"
    "# 10.1.1.4 # comment line, IP address ignored\n"
    "10.1.1.5 # 4th IP address to ping\n"
    "\n"
    "www.example.com # 5th IP address, alphanumeric hosts OK if DNS is available\n"
    "\n"
    "# Invalid lines (as comments):\n"
    "# 10.1.1 .6   Invalid address: no whitespace allowed inside IP address\n"
    "# 10.1.1. 7   Invalid address: no whitespace allowed inside IP address\n"
    "# 10.1.1.256  Invalid address: bytes must be in range 0..255\n"
    "# 10.1.1.077  Invalid address: no leading zeroes allowed inside IP address\n"
    "# 0.0.0.0     Invalid address (line will be ignored)\n"
    "#\n"
    "# End of IP address list file\n"
)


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
