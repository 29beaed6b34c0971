# SPDX-License-Identifier: GPL-3.0-or-later
# The application's folder in the build tree: build/dist holds the executable
# and its read-only content exactly as the installed application has it.
set(SCRIVO_DIST_DIR ${CMAKE_BINARY_DIR}/dist)
set(SCRIVO_TESSDATA_DIST_DIR ${SCRIVO_DIST_DIR}/tesseract/tessdata)
set(SCRIVO_INSTALL_APPDIR lib/scrivo)
file(MAKE_DIRECTORY ${SCRIVO_TESSDATA_DIST_DIR})

# Content targets add themselves here; the executable depends on all of them.
add_custom_target(scrivo_dist_content)

# scrivo_add_core(<subsystem> SOURCES ... LIBS ...): the UI-free library of a subsystem.
function(scrivo_add_library target)
    cmake_parse_arguments(A "" "" "SOURCES;LIBS" ${ARGN})
    add_library(${target} STATIC ${A_SOURCES})
    target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${target} PUBLIC scrivo_options ${A_LIBS})
endfunction()
