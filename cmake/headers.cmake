# qv_headers(<target> <path>...): <target> gives those who link it the
# headers of src/<path> (a folder or one file) and no others of src/. Each
# path is linked at <build>/include/<target>/<path>, and that folder is the
# target's include folder: a file that includes a header of a library its
# own does not link (scripts/layers.txt says which may link which) does
# not build. Headers keep their names from src/ ("helpers/log/log.h").
function(qv_headers target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(path IN LISTS ARGN)
    set(from ${CMAKE_SOURCE_DIR}/src/${path})
    if(NOT EXISTS ${from})
      message(FATAL_ERROR "qv_headers(${target}): no src/${path}")
    endif()
    get_filename_component(parent ${root}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${from} ${root}/${path} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
