# Fuzz instrumentation (-DZEPH_FUZZ=ON, clang only). The libraries the fuzz targets reach (those
# whose zeph_library call says FUZZED) are compiled with coverage for libFuzzer at -O1, so the
# fuzzer sees the branches of the readers themselves; with the sanitizers of ZEPH_SANITIZE, which
# this switch turns on, any fault stops the run. The targets link libFuzzer (fuzz/CMakeLists.txt).
# Tests, benchmarks, the test doubles and the user-interface libraries build as the sanitizer
# build does, at -O0 without coverage, so one build serves the tests and the fuzzer: the tests
# link the same instrumented libraries, whose coverage hooks the sanitizer runtime answers.
if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
  message(FATAL_ERROR "ZEPH_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++")
endif()
set(ZEPH_SANITIZE ON)
set(ZEPH_BUILD_FUZZ ON)
set(ZEPH_FUZZ_COMPILE_OPTIONS -fsanitize=fuzzer-no-link -O1)
