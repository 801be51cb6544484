"""cmake --install puts the binary, its display module and its manual page
under the prefix; the installed binary finds the module; the page renders
without warnings and documents every option of the help."""

import os
import re
import shutil
import subprocess
import tempfile

from nelkotest import BIN, build_dir, expect, module_found_by, skip


def render(page):
    """The page as man shows it, and what groff warns about it."""
    env = dict(os.environ, MANWIDTH="80", LC_ALL="C.UTF-8", MAN_KEEP_FORMATTING="")
    p = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", page], capture_output=True,
                       text=True, env=env, timeout=60)
    expect(p.returncode == 0, f"man failed ({p.returncode}): {p.stderr}")
    return p.stdout, p.stderr


def main():
    if not BIN:
        skip("NELKO_BIN not set")
    if shutil.which("man") is None:
        skip("man is not installed (package man-db)")
    build = build_dir()
    with tempfile.TemporaryDirectory() as prefix:
        p = subprocess.run(["cmake", "--install", build, "--prefix", prefix],
                           capture_output=True, text=True, timeout=120)
        expect(p.returncode == 0, f"cmake --install failed: {p.stdout}{p.stderr}")
        binary = os.path.join(prefix, "bin", "nelko")
        page = os.path.join(prefix, "share", "man", "man1", "nelko.1")
        expect(os.access(binary, os.X_OK), f"{binary} missing or not executable")
        expect(os.path.isfile(page), f"{page} missing")
        module = os.path.join(prefix, "lib", "nelko", "nelko-display.so")
        expect(os.path.isfile(module), f"{module} missing")
        if os.geteuid() == 0:  # raw ICMP socket
            module_found_by(binary)
        else:
            print("not root: the installed binary's window is not tried")

        text, warnings = render(page)
        expect(warnings.strip() == "", f"man page warnings:\n{warnings}")
        for section in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "KEYS", "EXIT STATUS",
                        "FILES", "PRIVILEGES", "EXAMPLES", "SEE ALSO"):
            expect(re.search(rf"^{section}$", text, re.M), f"section {section} missing")

        # Every option the installed binary's help lists has its entry in the page.
        help_run = subprocess.run([binary, "-h"], capture_output=True, text=True, timeout=30,
                                  stdin=subprocess.DEVNULL)
        expect(help_run.returncode == 5, f"nelko -h ended with {help_run.returncode}")
        letters = re.findall(r"^\t-(\S)", help_run.stdout, re.M)
        expect(len(letters) >= 30, f"too few options found in the help:\n{help_run.stdout}")
        # The tags of the entries: the line after each .TP of the OPTIONS section.
        with open(page) as f:
            source = f.read().split(".SH OPTIONS", 1)[1].split(".SH KEYS", 1)[0]
        tags = re.findall(r"^\.TP\n(.*)$", source, re.M)
        documented = {letter for tag in tags for letter in re.findall(r"\\-(\S)", tag)}
        missing = [c for c in letters + ["?", "h"] if c not in documented]
        expect(not missing, f"options of the help without an entry in the man page: {missing}")

        # Every exit status from 0 to 9 is explained.
        status = text.split("EXIT STATUS", 1)[1].split("FILES", 1)[0]
        for code in range(10):
            expect(re.search(rf"^ {{7}}{code}\s", status, re.M), f"exit status {code} not documented")
    print("install: binary and manual page installed, page complete and clean")


if __name__ == "__main__":
    main()
