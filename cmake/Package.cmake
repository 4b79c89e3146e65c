# The Debian package (`make deb`): the install of an optimised build under /usr, with its
# copyright file and changelog, made by CPack's DEB generator. The shared-library dependencies
# are worked out by dpkg-shlibdeps; the packages the program loads at run time without linking
# them are named here: the SVG and image-format plugins of its icons and pictures, and the
# fonts its texts fall back on (Liberation for the classic face names, DejaVu otherwise).
include(GNUInstallDirs)

set(_doc "${PROJECT_BINARY_DIR}/package-doc")
set(_word_list_notice "${PROJECT_BINARY_DIR}/resources/ZDICT.SPE.copyright")
find_program(ZEPH_GZIP gzip REQUIRED)
add_custom_command(
  OUTPUT "${_doc}/copyright" "${_doc}/changelog.gz"
  COMMAND "${CMAKE_COMMAND}" -DSRC=${PROJECT_SOURCE_DIR}/packaging -DDST=${_doc}
          -DVERSION=${PROJECT_VERSION} -DNOTICE=${_word_list_notice} -DGZIP=${ZEPH_GZIP}
          -P "${PROJECT_SOURCE_DIR}/packaging/docs.cmake"
  DEPENDS "${PROJECT_SOURCE_DIR}/packaging/copyright.in"
          "${PROJECT_SOURCE_DIR}/packaging/changelog.in"
          "${PROJECT_SOURCE_DIR}/packaging/docs.cmake"
  COMMENT "Writing the package's copyright file and changelog"
  VERBATIM)
add_custom_target(zeph_package_doc ALL DEPENDS "${_doc}/copyright" "${_doc}/changelog.gz")
if(TARGET zeph_dictionary)
  add_dependencies(zeph_package_doc zeph_dictionary)
endif()
install(FILES "${_doc}/copyright" "${_doc}/changelog.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/zephorin")
# The manual page names the install's folders, known only when installing.
set(_man "${PROJECT_BINARY_DIR}/package-man")
install(CODE "
  execute_process(
    COMMAND \"${CMAKE_COMMAND}\" \"-DSRC=${PROJECT_SOURCE_DIR}/packaging\" \"-DDST=${_man}\"
            \"-DPREFIX=\${CMAKE_INSTALL_PREFIX}\" \"-DVERSION=${PROJECT_VERSION}\"
            \"-DMONTH=${ZEPH_RELEASE_MONTH}\" \"-DGZIP=${ZEPH_GZIP}\"
            -P \"${PROJECT_SOURCE_DIR}/packaging/manpage.cmake\"
    RESULT_VARIABLE _result)
  if(NOT _result EQUAL 0)
    message(FATAL_ERROR \"The manual page could not be written into ${_man}\")
  endif()
  file(INSTALL DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1\"
       TYPE FILE FILES \"${_man}/zephorin.1.gz\")
")

# Everything the install takes from the build, for `make run`, which builds only the program
# otherwise (the install checks first that these are there).
add_custom_target(zeph_install_parts)
foreach(_part zephorin zeph_dictionary zeph_symbol_library zeph_desktopfiles zeph_desktop_icons
              zeph_package_doc)
  if(TARGET ${_part})
    add_dependencies(zeph_install_parts ${_part})
  endif()
endforeach()

# The folder all users share, /var/lib/zephorin, is made by the package's scripts (a folder
# in the package could not be given a mode every user may write) and removed when the package
# is purged.
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "${PROJECT_SOURCE_DIR}/packaging/postinst"
                                       "${PROJECT_SOURCE_DIR}/packaging/postrm")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zephorin)
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_VENDOR "Zephorin developers")
set(CPACK_PACKAGE_CONTACT "Zephorin developers <developers@zephorin.example>")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${CPACK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "two-dimensional drawing program for schools")
set(CPACK_PACKAGE_DESCRIPTION
    "Zephorin is a drawing program for schools: pupils and teachers draw\n"
    "lines, arcs, circles, ellipses, curves, fills, hatches, texts and\n"
    "dimensions over a grid, group items into objects, insert symbols from\n"
    "libraries, print at a scale and save drawing files. A British English\n"
    "spelling dictionary, sample drawings and a symbol library come with it.")
string(JOIN "" CPACK_PACKAGE_DESCRIPTION ${CPACK_PACKAGE_DESCRIPTION})
set(CPACK_DEBIAN_PACKAGE_SECTION graphics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "libqt6svg6, libwebp7, qt6-image-formats-plugins, fonts-liberation2, fonts-dejavu-core")
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
include(CPack)
