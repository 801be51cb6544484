"""cpack makes a Debian package with the binary, its display module (which
the unpacked binary finds), the manual page, the Qt 6 run-time libraries as
dependencies, and a maintainer script that gives the binary the raw-socket
capability."""

import os
import shutil
import subprocess
import tempfile

from nelkotest import BIN, build_dir, expect, module_found_by, skip


def deb_field(deb, field):
    p = subprocess.run(["dpkg-deb", "-f", deb, field], capture_output=True, text=True, timeout=30)
    expect(p.returncode == 0, f"dpkg-deb -f failed: {p.stderr}")
    return p.stdout.strip()


def main():
    if not BIN:
        skip("NELKO_BIN not set")
    for tool in ("cpack", "dpkg-deb", "dpkg-shlibdeps"):
        if shutil.which(tool) is None:
            skip(f"{tool} is not installed (packages cmake, dpkg-dev)")
    config = os.path.join(build_dir(), "CPackConfig.cmake")
    with tempfile.TemporaryDirectory() as out:
        p = subprocess.run(["cpack", "-G", "DEB", "--config", config, "-B", out],
                           capture_output=True, text=True, timeout=600)
        expect(p.returncode == 0, f"cpack failed: {p.stdout}{p.stderr}")
        debs = [f for f in os.listdir(out) if f.endswith(".deb")]
        expect(len(debs) == 1, f"expected one package, found {debs}")
        deb = os.path.join(out, debs[0])

        expect(deb_field(deb, "Package") == "nelko", "package name is not nelko")
        depends = deb_field(deb, "Depends")
        expect("libqt6widgets6" in depends, f"Qt 6 Widgets missing from Depends: {depends}")

        files = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True,
                               timeout=30).stdout
        for path in ("./usr/bin/nelko", "./usr/lib/nelko/nelko-display.so", "./usr/share/man/man1/nelko.1"):
            expect(path in files, f"{path} missing from the package:\n{files}")
        if os.geteuid() == 0:  # raw ICMP socket
            tree = os.path.join(out, "tree")
            subprocess.run(["dpkg-deb", "-x", deb, tree], check=True, timeout=60)
            module_found_by(os.path.join(tree, "usr", "bin", "nelko"))

        control = os.path.join(out, "control")
        subprocess.run(["dpkg-deb", "-e", deb, control], check=True, timeout=30)
        postinst = os.path.join(control, "postinst")
        expect(os.access(postinst, os.X_OK), "postinst missing or not executable")
        with open(postinst) as f:
            expect("setcap cap_net_raw+ep /usr/bin/nelko" in f.read(), "postinst does not set the capability")
    print(f"package: {debs[0]} with binary, display module, manual page and Qt 6 dependencies")


if __name__ == "__main__":
    main()
