# What `make install` and the Debian package both install: the program, its manual page and
# the two files Debian asks of every package, the copyright and the changelog.
include(GNUInstallDirs)

# A file compressed as Debian installs it; -n keeps the name and time out of the gzip
# header, so the same source gives the same bytes.
function(vektaris_compressed source output)
  get_filename_component(name ${output} NAME_WLE)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${name}
    COMMAND gzip -9nf ${name}
    DEPENDS ${source}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    VERBATIM)
endfunction()

set(VEKTARIS_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/vektaris.1.gz)
set(VEKTARIS_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
vektaris_compressed(${PROJECT_SOURCE_DIR}/vektaris.1 ${VEKTARIS_MAN_PAGE})
vektaris_compressed(${PROJECT_SOURCE_DIR}/packaging/changelog ${VEKTARIS_CHANGELOG})
add_custom_target(compressed_documents ALL DEPENDS ${VEKTARIS_MAN_PAGE} ${VEKTARIS_CHANGELOG})

install(TARGETS vektaris RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VEKTARIS_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/packaging/copyright ${VEKTARIS_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vektaris)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER
    "Vektaris maintainers <maintainers@users.noreply.c-seed-7f3c098d.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "catalogue of video recordings of the Vektaris series")
set(CPACK_PACKAGE_DESCRIPTION
    "A full-screen text-mode catalogue of a collector's video recordings of the
episodes of the five Vektaris television series. For each episode it keeps
the number, title, director, writer, characters, air date, price, video
formats, recording speeds, tape counter and an abstract, one data file per
series in the current directory, with a menu bar, a status line and dialogs
in the classic text-mode application style.")
include(CPack)
