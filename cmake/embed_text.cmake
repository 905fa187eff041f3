# Turns a text file into a C++ header that holds its bytes, so that the
# tool carries the file without reading it at run time.
#   cmake -DINPUT=page.css -DOUTPUT=page_style.h -DNAME=kPageStyleSheet -DCLOSING_TAG=</style -P embed_text.cmake
# The header defines `inline constexpr std::string_view NAME` in namespace
# tollvane. CLOSING_TAG, when given, must not occur in the file (compared
# without case): the text goes inside an element of the page that it would end.
file(READ "${INPUT}" text)
if(DEFINED CLOSING_TAG)
  string(TOLOWER "${text}" lower)
  string(TOLOWER "${CLOSING_TAG}" tag)
  string(FIND "${lower}" "${tag}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${INPUT} holds ${CLOSING_TAG}, which would end its element in the page")
  endif()
endif()
file(READ "${INPUT}" bytes HEX)
string(LENGTH "${bytes}" digits)
math(EXPR size "${digits} / 2")
# Sixteen bytes a line.
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "'\\\\x\\1'," bytes "${bytes}")
string(REGEX REPLACE "(('[^']*',){16})" "\\1\n    " bytes "${bytes}")
get_filename_component(source "${INPUT}" NAME)
file(WRITE "${OUTPUT}.tmp"
"// Made from ${source} by cmake/embed_text.cmake at build time; edit ${source} instead.
#pragma once

#include <string_view>

namespace tollvane {

inline constexpr char ${NAME}Bytes[${size} + 1] = {
    ${bytes}'\\0'};
inline constexpr std::string_view ${NAME}{${NAME}Bytes, ${size}};

}  // namespace tollvane
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
