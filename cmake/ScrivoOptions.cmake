# SPDX-License-Identifier: GPL-3.0-or-later
# One place for compile options: every Scrivo target links scrivo_options.
set(CMAKE_AUTOMOC ON)
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "" FORCE)
endif()

add_library(scrivo_options INTERFACE)
target_compile_features(scrivo_options INTERFACE cxx_std_20)
target_compile_options(scrivo_options INTERFACE -Wall -Wextra)
target_compile_definitions(scrivo_options INTERFACE
    QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING
    QT_USE_QSTRINGBUILDER QT_NO_CONTEXTLESS_CONNECT)
if(SCRIVO_SANITIZE)
    set(_san -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_compile_options(scrivo_options INTERFACE ${_san})
    target_link_options(scrivo_options INTERFACE ${_san})
endif()
# The fuzz build instruments every library for coverage and both sanitizers;
# the fuzz targets add libFuzzer's driver when they link.
if(SCRIVO_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        message(FATAL_ERROR "SCRIVO_FUZZ needs clang (make fuzz chooses it)")
    endif()
    set(_fuzz -fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
              -fno-sanitize-recover=undefined)
    target_compile_options(scrivo_options INTERFACE ${_fuzz})
    target_link_options(scrivo_options INTERFACE -fsanitize=address,undefined)
endif()
