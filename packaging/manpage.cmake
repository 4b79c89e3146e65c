# The manual page of an install, made when installing, as it names the install's own folders:
# the data folder <prefix>/share/zephorin and the folder all users share, <prefix>/var/lib/
# zephorin (/var/lib/zephorin beside a /usr prefix, where the package makes it). Compressed as
# Debian asks (gzip -9n: no name, no time stamp).
#   SRC the packaging folder, DST the folder to write into, PREFIX the install prefix,
#   VERSION, MONTH ("December 2026"), GZIP the compressor.
set(PROJECT_VERSION "${VERSION}")
set(ZEPH_RELEASE_MONTH "${MONTH}")
set(ZEPH_DATA_FOLDER "${PREFIX}/share/zephorin")
get_filename_component(_prefix_name "${PREFIX}" NAME)
if(_prefix_name STREQUAL "usr")
  get_filename_component(_root "${PREFIX}" DIRECTORY)
else()
  set(_root "${PREFIX}")
endif()
string(REGEX REPLACE "/+" "/" ZEPH_ALL_USERS_FOLDER "${_root}/var/lib/zephorin")
string(REGEX REPLACE "/+" "/" ZEPH_DATA_FOLDER "${ZEPH_DATA_FOLDER}")
file(MAKE_DIRECTORY "${DST}")
configure_file("${SRC}/zephorin.1.in" "${DST}/zephorin.1" @ONLY)
file(REMOVE "${DST}/zephorin.1.gz")
execute_process(COMMAND "${GZIP}" -9n "${DST}/zephorin.1" RESULT_VARIABLE _result)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "The manual page could not be compressed (gzip failed)")
endif()
