"""IP list files and the DNS cache file end to end: a list with names,
numbers, comments and junk is resolved into a cache file (-v -b -W), the
cache file is read back without name lookups, and a cache file that cannot
be created ends the run with exit code 7 and leaves nothing behind. No echo
request is sent, so no privileges are needed."""

import os
import re
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from nelkotest import expect, run  # noqa: E402

LONG_COMMENT = "#" + "=" * 150
LONG_REMARK = "10.1.1.5   " + "r" * 150  # the address alone counts; the remark is one line with it

LIST_LINES = [
    "# core routers",
    "10.1.1.1   first hop",
    "localhost",
    " # indented: a token, not a comment",
    "",
    "10.1.1",          # three parts: 10.1.0.1
    "012.0x1.1.077",   # octal and hexadecimal parts: 10.1.1.63
    "0.0.0.0",
    "nosuchhost.invalid",
    "10.1.1.256",      # not numeric, and no such name
    LONG_COMMENT,
    LONG_REMARK,
    "\f",
    "10.1.1.1",        # duplicates stay
]

EXPECTED_ENTRIES = [
    ("10.1.1.1", ""),
    ("127.0.0.1", "localhost"),
    ("10.1.0.1", ""),
    ("10.1.1.63", ""),
    ("10.1.1.5", ""),
    ("10.1.1.1", ""),
]

HEADER = (r"#\n# DNS cache file, written by Nelko on \d{4}-\d\d-\d\d, \d\d:\d\d:\d\d( \(DST\))? local time\n"
          r"#\n# Based on IP list file LIST\n#\n# IP Address      Index  Host name \(if applicable\)\n#-{78}\n")
TRAILER = "#\n# End of DNS cache file\n#\n"


def cache_pattern(list_name, entries):
    lines = "".join("%-15s #  %4d  %s\n" % (address, i, name) for i, (address, name) in enumerate(entries, 1))
    return HEADER.replace("LIST", re.escape(list_name)) + re.escape(lines) + re.escape(TRAILER)


def read(path):
    with open(path, encoding="ascii") as f:
        return f.read()


def write_cache_from_list(tmp):
    hosts = os.path.join(tmp, "hosts.txt")
    with open(hosts, "w", newline="") as f:
        f.write("\r\n".join(LIST_LINES) + "\r\n")
    cache = os.path.join(tmp, "cache.txt")
    code, out, err = run(["-v", "-b", hosts, "-W", cache])
    expect(code == 8, f"-W ends with exit code 8, got {code}; stderr:\n{err}")
    expect(out == "", f"nothing on standard output, got {out!r}")
    expected_err = (
        f"\nInformation: Begin reading IP list file {hosts}"
        "\nInformation: Alphanumerical host address(es) found. Resolving may take time."
        f"\nError: Unresolved host address in file {hosts}, line 4 (will be ignored): \"#\""
        f"\nError: Unresolved host address in file {hosts}, line 9 (will be ignored): \"nosuchhost.invalid\""
        f"\nError: Unresolved host address in file {hosts}, line 10 (will be ignored): \"10.1.1.256\""
        "\nInformation: no. of valid IP addresses in file: 6"
        f"\nInformation: Opening DNS cache file for writing: {cache}"
        f"\nInformation: Begin writing DNS cache file: {cache}"
        "\nInformation: Finished writing DNS cache file, 6 lines"
        "\nInformation: DNS Cache file has been written, no pings will be executed."
        "\n             To use the DNS cache file, run Nelko with a command line like:"
        f"\n             nelko -b {cache}"
    )
    expect(err == expected_err, f"messages of -v -b -W:\n{err!r}\nexpected:\n{expected_err!r}")
    text = read(cache)
    expect(re.fullmatch(cache_pattern(hosts, EXPECTED_ENTRIES), text), f"cache file:\n{text}")
    expect(sorted(os.listdir(tmp)) == ["cache.txt", "hosts.txt"], f"no temporary file left: {os.listdir(tmp)}")
    return cache


def read_cache_back(tmp, cache):
    # The cache is an IP list of its own: same addresses in the same order,
    # no name resolved (no notice), no host names carried over.
    cache2 = os.path.join(tmp, "cache2.txt")
    code, out, err = run(["-v", "-b", cache, "-W", cache2])
    expect(code == 8, f"reading the cache back ends with exit code 8, got {code}; stderr:\n{err}")
    expect("Alphanumerical" not in err and "Error" not in err, f"no lookups or errors reading the cache:\n{err}")
    expect("\nInformation: no. of valid IP addresses in file: 6" in err, err)
    numeric = [(address, "") for address, _ in EXPECTED_ENTRIES]
    text = read(cache2)
    expect(re.fullmatch(cache_pattern(cache, numeric), text), f"cache read back:\n{text}")


def debug_lines_keep_real_line_numbers(tmp, cache):
    # A long line is one line: the one after it keeps its own number. A
    # comment line shows what the rejected line before it left behind.
    code, _, err = run(["-V", "-b", os.path.join(tmp, "hosts.txt"), "-W", cache])
    expect(code == 8, f"-V run: exit code {code}")
    expect(f"\nDebug: Line   11: IP    5 (comm.): 255.255.255.255: \"{LONG_COMMENT}\"" in err, err)
    expect(f"\nDebug: Line   12: IP    5 (valid):  10.  1.  1.  5: \"{LONG_REMARK}\"" in err, err)
    expect("\nDebug: Line   13: IP    6 ( inv.): 255.255.255.255: \"\f\"" in err, err)
    expect("\nDebug: Line   14: IP    6 (valid):  10.  1.  1.  1: \"10.1.1.1\"" in err, err)
    expect(err.count("\nDebug: Line") == len(LIST_LINES), f"one debug line per list line:\n{err}")


def uncreatable_cache_file(tmp):
    # A path below a regular file cannot be created, not even by root.
    plain = os.path.join(tmp, "plain")
    with open(plain, "w"):
        pass
    bad = os.path.join(plain, "cache.txt")
    before = sorted(os.listdir(tmp))
    code, _, err = run(["-b", os.path.join(tmp, "hosts.txt"), "-W", bad])
    expect(code == 7, f"uncreatable cache file: exit code 7, got {code}; stderr:\n{err}")
    expect(err == f"\nError: cannot open DNS cache file for writing: {bad}", f"stderr: {err!r}")
    expect(sorted(os.listdir(tmp)) == before, "nothing left behind")


def no_cache_without_entries(tmp):
    empty = os.path.join(tmp, "empty.txt")
    with open(empty, "w") as f:
        f.write("# nothing here\n0.0.0.0\n")
    never = os.path.join(tmp, "never.txt")
    code, _, _ = run(["-b", empty, "-W", never])
    expect(code == 5, f"an empty list shows the help screen (exit code 5), got {code}")
    expect(not os.path.exists(never), "no cache file for an empty list")


def main():
    with tempfile.TemporaryDirectory(prefix="nelko-iplist-") as tmp:
        cache = write_cache_from_list(tmp)
        read_cache_back(tmp, cache)
        debug_lines_keep_real_line_numbers(tmp, cache)
        uncreatable_cache_file(tmp)
        no_cache_without_entries(tmp)
    print("ok")


if __name__ == "__main__":
    main()
