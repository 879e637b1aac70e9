# Windows build settings, included by the top-level CMakeLists.txt before
# any target exists. Made for MinGW-w64 (cmake/mingw-w64.cmake, driven by
# scripts/windows/build.sh), with Tcl/Tk and GoogleTest built for Windows
# by scripts/windows/tcltk.sh and googletest.sh into ~/.cache/qorvane-win
# (or $QV_WIN_CACHE); the newest there is taken unless QV_WIN_TCLTK_DIR or
# GTest_DIR name one.
#
# Gives the rest of the build:
#   qv_windows_program(<target>)  GUI subsystem, icon, manifest, version
#   the Tcl/Tk DLLs and script libraries in the build tree (bin/, lib/),
#   so programs and tests run from it, and install rules that lay out the
#   program folder: bin/ (programs, DLLs, resources) and lib/ (Tcl, Tk).

enable_language(RC)

# One self-contained exe per program: no libstdc++, libgcc or winpthread
# DLLs to ship or to lose.
add_link_options(-static -static-libgcc -static-libstdc++)

if(QV_BUILD_BENCH)
  message(STATUS "QV_BUILD_BENCH: the benchmarks are not built for Windows")
  set(QV_BUILD_BENCH OFF)
endif()

# The packed resources sit next to the programs in the program folder, as
# they do in the build tree.
set(QV_INSTALL_DATA_DIR ${CMAKE_INSTALL_BINDIR})

set(_qv_win_cache "$ENV{HOME}/.cache/qorvane-win")
if(DEFINED ENV{QV_WIN_CACHE})
  set(_qv_win_cache "$ENV{QV_WIN_CACHE}")
endif()

# Newest finished build (one with its recipe stamp) under the dependency
# cache whose folder name matches `pattern`, or empty.
function(_qv_win_newest out pattern)
  file(GLOB found LIST_DIRECTORIES true "${_qv_win_cache}/${pattern}")
  set(done)
  foreach(dir IN LISTS found)
    if(EXISTS "${dir}/.qv-recipe")
      list(APPEND done "${dir}")
    endif()
  endforeach()
  set(newest "")
  if(done)
    list(SORT done COMPARE NATURAL ORDER DESCENDING)
    list(GET done 0 newest)
  endif()
  set(${out} "${newest}" PARENT_SCOPE)
endfunction()

# --- Tcl/Tk -----------------------------------------------------------------

if(NOT QV_WIN_TCLTK_DIR)
  _qv_win_newest(_qv_tcltk "tcltk-8.6*-x86_64")
  set(QV_WIN_TCLTK_DIR "${_qv_tcltk}" CACHE PATH
      "Tcl/Tk for Windows (bin/, lib/, include/), from scripts/windows/tcltk.sh"
      FORCE)
endif()
if(NOT EXISTS "${QV_WIN_TCLTK_DIR}/include/tk.h")
  message(FATAL_ERROR "No Tcl/Tk for Windows at '${QV_WIN_TCLTK_DIR}': run "
          "scripts/windows/tcltk.sh or set QV_WIN_TCLTK_DIR")
endif()
# find_package(TCL) keeps what is set here and searches for nothing.
set(TCL_INCLUDE_PATH ${QV_WIN_TCLTK_DIR}/include CACHE PATH "" FORCE)
set(TK_INCLUDE_PATH ${QV_WIN_TCLTK_DIR}/include CACHE PATH "" FORCE)
set(TCL_LIBRARY ${QV_WIN_TCLTK_DIR}/lib/libtcl86.dll.a CACHE FILEPATH "" FORCE)
set(TK_LIBRARY ${QV_WIN_TCLTK_DIR}/lib/libtk86.dll.a CACHE FILEPATH "" FORCE)

set(_qv_tcltk_dlls
    ${QV_WIN_TCLTK_DIR}/bin/tcl86.dll
    ${QV_WIN_TCLTK_DIR}/bin/tk86.dll
    ${QV_WIN_TCLTK_DIR}/bin/zlib1.dll)
# tcl8 holds msgcat, which Tk's dialogs load.
set(_qv_tcltk_script_dirs tcl8.6 tcl8 tk8.6)
set(_qv_tcltk_excludes PATTERN demos EXCLUDE PATTERN "*.c" EXCLUDE)

# Tcl looks for its scripts in ../lib/tcl8.6 from the folder of tcl86.dll.
# Copying both into the build tree lets programs and tests run from
# ${QV_BIN_DIR} as they run from the program folder.
set(_qv_runtime_stamp ${CMAKE_BINARY_DIR}/qv-windows/runtime.stamp)
set(_qv_runtime_commands)
foreach(dir IN LISTS _qv_tcltk_script_dirs)
  list(APPEND _qv_runtime_commands
       COMMAND ${CMAKE_COMMAND} -E rm -rf ${CMAKE_BINARY_DIR}/lib/${dir}
       COMMAND ${CMAKE_COMMAND} -E copy_directory
               ${QV_WIN_TCLTK_DIR}/lib/${dir} ${CMAKE_BINARY_DIR}/lib/${dir})
endforeach()
add_custom_command(
  OUTPUT ${_qv_runtime_stamp}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_BIN_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy_if_different ${_qv_tcltk_dlls} ${QV_BIN_DIR}
  ${_qv_runtime_commands}
  COMMAND ${CMAKE_COMMAND} -E touch ${_qv_runtime_stamp}
  DEPENDS ${_qv_tcltk_dlls} ${QV_WIN_TCLTK_DIR}/.qv-recipe
  COMMENT "Copying Tcl/Tk for Windows into the build tree"
  VERBATIM)
add_custom_target(qv_windows_runtime ALL DEPENDS ${_qv_runtime_stamp})

install(PROGRAMS ${_qv_tcltk_dlls} DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(dir IN LISTS _qv_tcltk_script_dirs)
  install(DIRECTORY ${QV_WIN_TCLTK_DIR}/lib/${dir}
          DESTINATION ${CMAKE_INSTALL_LIBDIR} ${_qv_tcltk_excludes})
endforeach()

# Licences of what the program folder ships: Tcl and Tk from their build,
# and zlib and what every program links in (GCC's and MinGW-w64's
# runtime, nlohmann-json, tl::expected) as Debian states them.
install(DIRECTORY ${QV_WIN_TCLTK_DIR}/share/licenses/ DESTINATION licenses)
foreach(lic gcc-runtime:gcc-mingw-w64-base mingw-w64:mingw-w64-x86-64-dev
            nlohmann-json:nlohmann-json3-dev expected:libexpected-dev
            zlib:libz-mingw-w64)
  string(REPLACE ":" ";" lic "${lic}")
  list(GET lic 0 name)
  list(GET lic 1 package)
  install(FILES /usr/share/doc/${package}/copyright DESTINATION licenses
          RENAME ${name}.txt)
endforeach()

# --- nlohmann-json ----------------------------------------------------------

# Header-only, so Debian's headers serve. Its own package config would put
# /usr/include on the include path, and with it the Linux C headers; a copy
# of the nlohmann folder alone, behind a config of ours, avoids that.
set(QV_WIN_NLOHMANN_JSON_INCLUDE /usr/include CACHE PATH
    "Folder holding nlohmann/json.hpp")
set(QV_WIN_NLOHMANN_JSON_VERSION_FILE
    /usr/share/cmake/nlohmann_json/nlohmann_jsonConfigVersion.cmake
    CACHE FILEPATH "nlohmann-json's package version file (no paths in it)")
set(_qv_json_dir ${CMAKE_BINARY_DIR}/qv-windows/nlohmann_json)
file(COPY ${QV_WIN_NLOHMANN_JSON_INCLUDE}/nlohmann
     DESTINATION ${_qv_json_dir}/include)
configure_file(${QV_WIN_NLOHMANN_JSON_VERSION_FILE}
               ${_qv_json_dir}/nlohmann_jsonConfigVersion.cmake COPYONLY)
file(WRITE ${_qv_json_dir}/nlohmann_jsonConfig.cmake
"if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_INCLUDE_DIRECTORIES \"${_qv_json_dir}/include\")
endif()
")
set(nlohmann_json_DIR ${_qv_json_dir} CACHE PATH "" FORCE)

# --- pkg-config ---------------------------------------------------------------

# pkg-config would answer with the Linux system's libraries and headers,
# which a Windows program cannot link. It is pointed at a folder of Windows
# .pc files (empty until a library built for Windows needs one), so a
# lookup fails at configure time instead of at link time.
set(QV_WIN_PKG_CONFIG_LIBDIR ${CMAKE_BINARY_DIR}/qv-windows/pkgconfig CACHE
    PATH "pkg-config's only search path in the Windows build")
file(MAKE_DIRECTORY ${QV_WIN_PKG_CONFIG_LIBDIR})
set(ENV{PKG_CONFIG_LIBDIR} "${QV_WIN_PKG_CONFIG_LIBDIR}")
set(ENV{PKG_CONFIG_PATH} "")

# --- Drawn text: FriBidi, FreeType, stb_image_write -------------------------

# Static FriBidi and FreeType built from Debian's sources by
# scripts/windows/fribidi.sh and freetype.sh (the newest in the cache
# unless QV_WIN_FRIBIDI_DIR or QV_WIN_FREETYPE_DIR names one). FriBidi
# serves the toolkit's display transform and the helpers' `ar`, as on Linux.
foreach(_qv_lib fribidi freetype)
  string(TOUPPER ${_qv_lib} _qv_var)
  if(NOT QV_WIN_${_qv_var}_DIR)
    _qv_win_newest(_qv_found "${_qv_lib}-*-x86_64")
    set(QV_WIN_${_qv_var}_DIR "${_qv_found}" CACHE PATH
        "${_qv_lib} for Windows, from scripts/windows/${_qv_lib}.sh" FORCE)
  endif()
  if(NOT EXISTS "${QV_WIN_${_qv_var}_DIR}/.qv-recipe")
    message(FATAL_ERROR "No ${_qv_lib} for Windows at "
            "'${QV_WIN_${_qv_var}_DIR}': run scripts/windows/${_qv_lib}.sh")
  endif()
endforeach()
add_library(qv_win_fribidi INTERFACE IMPORTED GLOBAL)
set_target_properties(qv_win_fribidi PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${QV_WIN_FRIBIDI_DIR}/include/fribidi
  INTERFACE_LINK_LIBRARIES ${QV_WIN_FRIBIDI_DIR}/lib/libfribidi.a
  INTERFACE_COMPILE_DEFINITIONS FRIBIDI_LIB_STATIC)
add_library(qv_win_freetype INTERFACE IMPORTED GLOBAL)
set_target_properties(qv_win_freetype PROPERTIES
  INTERFACE_INCLUDE_DIRECTORIES ${QV_WIN_FREETYPE_DIR}/include/freetype2
  INTERFACE_LINK_LIBRARIES ${QV_WIN_FREETYPE_DIR}/lib/libfreetype.a)
# stb_image_write is one header: Debian's (libstb-dev), copied alone so
# /usr/include stays off the include path.
file(COPY /usr/include/stb/stb_image_write.h
     DESTINATION ${CMAKE_BINARY_DIR}/qv-windows/stb)
set(QV_STB_INCLUDE_DIR ${CMAKE_BINARY_DIR}/qv-windows/stb)

# --- tl::expected -------------------------------------------------------------

# One header (libexpected-dev), copied alone for the same reason.
file(COPY /usr/include/tl/expected.hpp
     DESTINATION ${CMAKE_BINARY_DIR}/qv-windows/expected/tl)
set(QV_EXPECTED_INCLUDE_DIR ${CMAKE_BINARY_DIR}/qv-windows/expected)

# --- UI Automation headers -----------------------------------------------------

# MinGW-w64's UI Automation headers lack most of the interfaces and
# identifiers (control types, events, the client's IUIAutomation); Wine's
# (libwine-dev), generated from the same interface definitions, have them.
# The four are copied alone, so Wine's other headers stay off the path.
set(QV_WIN_UIA_HEADERS /usr/include/wine/wine/windows CACHE PATH
    "Folder holding Wine's uiautomation*.h")
foreach(_qv_h uiautomation.h uiautomationcore.h uiautomationclient.h
        uiautomationcoreapi.h)
  file(COPY ${QV_WIN_UIA_HEADERS}/${_qv_h}
       DESTINATION ${CMAKE_BINARY_DIR}/qv-windows/uia)
endforeach()
set(QV_UIA_INCLUDE_DIR ${CMAKE_BINARY_DIR}/qv-windows/uia)

# --- GoogleTest ---------------------------------------------------------------

if(QV_BUILD_TESTS AND NOT GTest_DIR)
  _qv_win_newest(_qv_gtest "googletest-*-x86_64")
  if(_qv_gtest)
    set(GTest_DIR ${_qv_gtest}/lib/cmake/GTest CACHE PATH
        "GoogleTest for Windows, from scripts/windows/googletest.sh" FORCE)
  endif()
endif()

# OpenSSL and cpp-httplib for the tests' HTTPS servers only.
if(QV_BUILD_TESTS AND NOT QV_WIN_OPENSSL_DIR)
  _qv_win_newest(_qv_openssl "openssl-*-x86_64")
  set(QV_WIN_OPENSSL_DIR "${_qv_openssl}" CACHE PATH
      "OpenSSL for Windows, from scripts/windows/openssl.sh" FORCE)
endif()

# --- Programs -----------------------------------------------------------------

string(REPLACE "." "," _qv_version_commas "${PROJECT_VERSION}.0.0")
string(REGEX MATCH "^[0-9]+,[0-9]+,[0-9]+,[0-9]+" _qv_version_commas
       "${_qv_version_commas}")
string(REPLACE "," "." _qv_version_dotted "${_qv_version_commas}")
file(STRINGS ${CMAKE_SOURCE_DIR}/src/common/identity.h _qv_year
     REGEX "COPYRIGHT_YEAR = \"[0-9]+\"")
string(REGEX REPLACE ".*\"([0-9]+)\".*" "\\1" _qv_year "${_qv_year}")

# qv_windows_program(<target>): makes <target> a windowed program (no
# console), with the suite's icon, a manifest (Common Controls 6, system
# DPI awareness) and version information. Test executables stay console
# programs so their output reaches ctest.
function(qv_windows_program target)
  set(QV_WIN_PROGRAM ${target})
  set(QV_WIN_VERSION_COMMAS ${_qv_version_commas})
  set(QV_WIN_VERSION_DOTTED ${_qv_version_dotted})
  set(QV_WIN_COPYRIGHT_YEAR ${_qv_year})
  set(QV_WIN_ICON ${CMAKE_SOURCE_DIR}/resources/app.ico)
  set(out ${CMAKE_BINARY_DIR}/qv-windows/${target})
  set(QV_WIN_MANIFEST ${out}.manifest)
  configure_file(${CMAKE_SOURCE_DIR}/resources/windows/app.manifest.in
                 ${out}.manifest @ONLY)
  configure_file(${CMAKE_SOURCE_DIR}/resources/windows/app.rc.in
                 ${out}.rc @ONLY)
  target_sources(${target} PRIVATE ${out}.rc)
  # windres does not see what the resource script pulls in.
  set_source_files_properties(${out}.rc TARGET_DIRECTORY ${target} PROPERTIES
    OBJECT_DEPENDS "${QV_WIN_ICON};${out}.manifest")
  set_target_properties(${target} PROPERTIES WIN32_EXECUTABLE ON)
  add_dependencies(${target} qv_windows_runtime)
endfunction()
