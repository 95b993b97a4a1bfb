# Writes the manifest of one shipped folder: every file under it as a path
# relative to the folder, one a line, sorted. Inside an Android package no
# folder can be listed, so the game finds and lists its files from here.
#   cmake -DFOLDER=<folder> -DOUT=<manifest file> -P WriteManifest.cmake
# The file is rewritten only when the list changed.
if(NOT FOLDER OR NOT OUT)
  message(FATAL_ERROR "give -DFOLDER=<folder> -DOUT=<manifest file>")
endif()
file(GLOB_RECURSE _files LIST_DIRECTORIES false RELATIVE "${FOLDER}" "${FOLDER}/*")
list(FILTER _files EXCLUDE REGEX "(^|/)files\\.manifest(\\.tmp)?$")
list(SORT _files)
string(JOIN "\n" _body ${_files})
set(_text "# The files of this folder, written by the build (tools/content-manifest).\n${_body}\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" _old)
  if(_old STREQUAL _text)
    return()
  endif()
endif()
file(WRITE "${OUT}.tmp" "${_text}")
file(RENAME "${OUT}.tmp" "${OUT}")
