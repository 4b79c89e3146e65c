# The install takes files the build makes besides the program: its data files, the tool that
# writes the desktop files, the icons in pixel sizes and the package's documents. A build of
# the program alone (as `make run` once was) lacks some; the install then names what is
# missing and how to build it before it copies anything, instead of stopping half-way.
set(_built
    "$<TARGET_FILE:zephorin>"
    "${PROJECT_BINARY_DIR}/resources/School symbols.ZSY"
    "$<$<TARGET_EXISTS:zeph_dictionary>:${PROJECT_BINARY_DIR}/resources/ZDICT.SPE>"
    "$<TARGET_FILE:zeph_desktopfiles>"
    "${PROJECT_BINARY_DIR}/desktop-icons/stamp"
    "${PROJECT_BINARY_DIR}/package-doc/copyright"
    "${PROJECT_BINARY_DIR}/package-doc/changelog.gz")
list(JOIN _built "|" _built)
install(CODE "
  string(REPLACE \"|\" \";\" _built \"${_built}\")
  set(_missing \"\")
  foreach(_file IN LISTS _built)
    if(_file AND NOT EXISTS \"\${_file}\")
      string(APPEND _missing \"\\n  \${_file}\")
    endif()
  endforeach()
  if(_missing)
    message(FATAL_ERROR \"The install needs files the build has not made yet:\${_missing}\\n\"
                        \"Build them first: cmake --build ${PROJECT_BINARY_DIR}\")
  endif()
")
