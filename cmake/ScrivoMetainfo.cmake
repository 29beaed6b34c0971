# SPDX-License-Identifier: GPL-3.0-or-later
# Script mode (cmake -P): writes the AppStream metainfo with the media types
# the desktop entry declares, so that software centres offer Scrivo for the
# files the file managers open with it, and the two never drift apart.
#
#   cmake -DDESKTOP=<scrivo.desktop> -DMETAINFO=<source> -DOUTPUT=<target> -P ScrivoMetainfo.cmake
set(_placeholder "    <!-- The build lists here every MimeType of scrivo.desktop. -->\n")

file(STRINGS "${DESKTOP}" _mimeLine REGEX "^MimeType=")
string(REGEX REPLACE "^MimeType=" "" _types "${_mimeLine}")
# file(STRINGS) keeps the entry's separators escaped; they are the list's.
string(REPLACE "\\;" ";" _types "${_types}")
set(_mediatypes "")
foreach(_type IN LISTS _types)
    string(STRIP "${_type}" _type)
    if(NOT _type STREQUAL "")
        string(APPEND _mediatypes "    <mediatype>${_type}</mediatype>\n")
    endif()
endforeach()
if(_mediatypes STREQUAL "")
    message(FATAL_ERROR "${DESKTOP} declares no MimeType")
endif()

file(READ "${METAINFO}" _text)
string(FIND "${_text}" "${_placeholder}" _at)
if(_at EQUAL -1)
    message(FATAL_ERROR "${METAINFO} lacks the line where the media types go:\n${_placeholder}")
endif()
string(REPLACE "${_placeholder}" "${_mediatypes}" _text "${_text}")
file(WRITE "${OUTPUT}.part" "${_text}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
