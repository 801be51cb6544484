# Installation: the binary, its display module, its manual page, optionally
# the raw-socket capability, and a Debian package through CPack.
include(GNUInstallDirs)

install(TARGETS nelko RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The binary looks for its display module in <prefix>/lib/nelko/ (from its own
# path, <prefix>/bin/nelko): always "lib", not the multiarch library directory
# that GNUInstallDirs would choose for /usr.
install(TARGETS nelko-display LIBRARY DESTINATION lib/nelko)
install(FILES ${PROJECT_SOURCE_DIR}/docs/nelko.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The monitor needs a raw ICMP socket. Instead of running it as root, the
# installed binary can carry cap_net_raw. Off by default: it needs setcap
# (libcap2-bin) and the right to set file capabilities, which a staging
# install into a package tree does not have.
option(NELKO_SETCAP_ON_INSTALL "Give the installed binary the raw-socket capability (cap_net_raw+ep)" OFF)
if(NELKO_SETCAP_ON_INSTALL)
  find_program(NELKO_SETCAP_PROGRAM setcap PATHS /usr/sbin /sbin)
  if(NOT NELKO_SETCAP_PROGRAM)
    message(FATAL_ERROR "NELKO_SETCAP_ON_INSTALL needs setcap: install libcap2-bin, or configure with -DNELKO_SETCAP_ON_INSTALL=OFF")
  endif()
  install(CODE "
    set(nelko_installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/nelko\")
    execute_process(COMMAND \"${NELKO_SETCAP_PROGRAM}\" cap_net_raw+ep \"\${nelko_installed}\"
                    RESULT_VARIABLE nelko_setcap_result ERROR_VARIABLE nelko_setcap_error)
    if(NOT nelko_setcap_result EQUAL 0)
      message(FATAL_ERROR \"Cannot give \${nelko_installed} the raw-socket capability: \${nelko_setcap_error}\"
                          \"Install as root, or run as root afterwards: setcap cap_net_raw+ep \${nelko_installed}\")
    endif()
    message(STATUS \"Raw-socket capability set: \${nelko_installed}\")
  ")
endif()

# A Debian package: cpack -G DEB in the build directory.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME nelko)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Nelko developers <nelko@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Network monitor that measures interruptions of ICMP echo traffic")
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Run-time libraries (Qt 6 Widgets and what it pulls in, for the display
# module) come from dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The package cannot carry a file capability; its maintainer script sets it.
file(WRITE ${PROJECT_BINARY_DIR}/debian/postinst
"#!/bin/sh
set -e
if [ \"$1\" = configure ] && command -v setcap >/dev/null 2>&1; then
    setcap cap_net_raw+ep ${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/nelko || \\
        echo \"nelko: setcap failed; run nelko as root or set cap_net_raw+ep yourself\" >&2
fi
exit 0
")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/debian/postinst)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS libcap2-bin)
include(CPack)
