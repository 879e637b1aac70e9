# The Linux package: `cmake --build build --target package` makes
# qorvane_<version>_<arch>.deb with the programs, their resources, the menu
# entries and the icons. The programs find their resources relative to
# themselves (../share/qorvane), so the package's /usr prefix needs no
# rebuild.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME qorvane)
set(CPACK_PACKAGE_VENDOR "Qorvane")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "Five small daily tools in one dark, right-to-left Arabic frame")
set(CPACK_PACKAGE_DESCRIPTION
    "Sticky notes, a focus timer, a site blocker, a unit and currency \
converter and a quick launcher, each its own program.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Qorvane <support@qorvane.invalid>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Web addresses open through xdg-open; Arabic and symbols need the fonts.
# libcurl.so.4 is loaded at the first HTTPS request, not linked, so
# shlibdeps cannot see it: named here (7.85 for CURLOPT_PROTOCOLS_STR).
# So is ATK's AT-SPI bridge, loaded when a screen reader listens.
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "xdg-utils, fonts-dejavu-core, libcurl4 (>= 7.85.0), libatk-bridge2.0-0")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

# Debian keeps a package's licences in /usr/share/doc/<package>/copyright:
# ours, then those of what the package carries from others: nlohmann-json,
# built into every program from its headers, and the default drawing font
# among the resources, as Debian states them.
set(_qv_copyright ${CMAKE_BINARY_DIR}/package-copyright)
file(WRITE ${_qv_copyright}
     "Qorvane: ${CPACK_PACKAGE_DESCRIPTION_SUMMARY}\n\n"
     "Copyright (C) 2026 Qorvane. All rights reserved.\n")
foreach(part "nlohmann-json, built into the programs:nlohmann-json3-dev"
             "DejaVu Sans, share/qorvane/fonts:fonts-dejavu-core")
  string(REPLACE ":" ";" part "${part}")
  list(GET part 0 what)
  list(GET part 1 package)
  file(READ /usr/share/doc/${package}/copyright text)
  file(APPEND ${_qv_copyright} "\n---- ${what} ----\n\n${text}")
endforeach()
install(FILES ${_qv_copyright} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/qorvane
        RENAME copyright)

include(CPack)
