# SPDX-License-Identifier: GPL-3.0-or-later
# korvant_public_headers(target folder...) gives a target an include root in
# the build tree that holds links to the named source folders and nothing else.
# Sources include "<folder>/<File>.h"; a header of a library the target does
# not link is then not found, so a wrong-way include fails to build.
function(korvant_public_headers target)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  foreach(folder ${ARGN})
    get_filename_component(parent ${root}/${folder} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${CMAKE_SOURCE_DIR}/${folder} ${root}/${folder} SYMBOLIC)
  endforeach()
  target_include_directories(${target} PUBLIC ${root})
endfunction()
