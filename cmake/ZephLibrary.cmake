# One library per source folder: every .cpp in the folder belongs to it, so adding a
# file never needs a CMake edit. SUBDIRS: subfolders whose .cpp files belong to it too (a
# subfolder with a CMakeLists.txt of its own is another library).
# FUZZED: a fuzz target reaches the library, so the fuzz instrumentation (ZEPH_FUZZ) covers it.
function(zeph_library name)
  cmake_parse_arguments(ARG "FUZZED" "" "DEPS;SUBDIRS" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(_subdir IN LISTS ARG_SUBDIRS)
    file(GLOB _subdir_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/${_subdir}/*.cpp")
    list(APPEND _sources ${_subdir_sources})
  endforeach()
  add_library(${name} STATIC ${_sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  if(ARG_FUZZED AND ZEPH_FUZZ)
    target_compile_options(${name} PRIVATE ${ZEPH_FUZZ_COMPILE_OPTIONS})
  endif()
endfunction()

# One GoogleTest program per library, labelled with the library's name.
function(zeph_test_program library)
  # OWN_MAIN: the program brings its own main (for example to create a Qt application).
  # SHARED: sources from tests/common that several programs build in.
  cmake_parse_arguments(ARG "OWN_MAIN" "" "DEPS;SHARED" ${ARGN})
  file(GLOB _sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  list(TRANSFORM ARG_SHARED PREPEND "${PROJECT_SOURCE_DIR}/tests/common/")
  list(APPEND _sources ${ARG_SHARED})
  set(_target ${library}_tests)
  add_executable(${_target} ${_sources})
  target_include_directories(${_target} PRIVATE "${PROJECT_SOURCE_DIR}/tests")
  # The reset every fixture calls installs the test doubles.
  target_link_libraries(${_target} PRIVATE ${ARG_DEPS} zeph_testdoubles GTest::gtest GTest::gmock)
  if(NOT ARG_OWN_MAIN)
    target_link_libraries(${_target} PRIVATE GTest::gtest_main)
  endif()
  # Tests never touch the real home folder: each program gets its own under the build folder.
  set(_home "${CMAKE_CURRENT_BINARY_DIR}/home")
  file(MAKE_DIRECTORY "${_home}")
  zeph_add_test_suites(${_target} ${library}
    "QT_QPA_PLATFORM=offscreen;TZ=UTC;HOME=${_home};XDG_CONFIG_HOME=${_home}/.config;XDG_DATA_HOME=${_home}/.local/share;XDG_CACHE_HOME=${_home}/.cache;XDG_STATE_HOME=${_home}/.local/state;XDG_DOCUMENTS_DIR=${_home}/Documents")
endfunction()

# One CTest test per test suite of a GoogleTest program, named <label>:<suite> and running the
# suite's tests in one process: a process of the sanitizer build takes about half a second to
# start, which for a test a process was a quarter of the whole run on two cores. The suites are
# listed by the program itself after each build (cmake/ZephTestSuites.cmake), as
# gtest_discover_tests lists tests.
function(zeph_add_test_suites target label environment)
  set(_list "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(_include "${CMAKE_CURRENT_BINARY_DIR}/${target}_include.cmake")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND "${CMAKE_COMMAND}" -D "PROGRAM=$<TARGET_FILE:${target}>" -D "OUTPUT=${_list}"
            -D "LABEL=${label}" -P "${PROJECT_SOURCE_DIR}/cmake/ZephTestSuites.cmake"
    BYPRODUCTS "${_list}"
    VERBATIM)
  # What every suite's test shares is set here, where a list keeps its semicolons.
  file(WRITE "${_include}"
    "set(ZEPH_TEST_LABEL [==[${label}]==])\n"
    "set(ZEPH_TEST_ENVIRONMENT [==[${environment}]==])\n"
    "set(ZEPH_TEST_DIRECTORY [==[${CMAKE_CURRENT_BINARY_DIR}]==])\n"
    "if(EXISTS \"${_list}\")\n"
    "  include(\"${_list}\")\n"
    "else()\n"
    "  add_test(${target}_NOT_BUILT ${target}_NOT_BUILT)\n"
    "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${_include}")
endfunction()
