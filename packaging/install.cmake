# What `make install` installs: the program, its manual page, its bash completion, the copyright
# and the changelog. The Debian package (debian/rules) takes the same install and lets debhelper
# place the last three.
include(GNUInstallDirs)

# A file compressed as Debian installs it; -n keeps the name and time out of the gzip
# header, so the same source gives the same bytes. The uncompressed copy stays beside it.
function(vektaris_compressed source output)
  get_filename_component(name ${output} NAME_WLE)
  add_custom_command(
    OUTPUT ${output}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${name}
    COMMAND gzip -9nkf ${name}
    DEPENDS ${source}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    VERBATIM)
endfunction()

# The manual page carries the project's version, filled in here.
configure_file(${PROJECT_SOURCE_DIR}/vektaris.1 ${CMAKE_CURRENT_BINARY_DIR}/vektaris.1 @ONLY)
set(VEKTARIS_MAN_PAGE ${CMAKE_CURRENT_BINARY_DIR}/vektaris.1.gz)
set(VEKTARIS_CHANGELOG ${CMAKE_CURRENT_BINARY_DIR}/changelog.gz)
vektaris_compressed(${CMAKE_CURRENT_BINARY_DIR}/vektaris.1 ${VEKTARIS_MAN_PAGE})
vektaris_compressed(${PROJECT_SOURCE_DIR}/debian/changelog ${VEKTARIS_CHANGELOG})
add_custom_target(compressed_documents ALL DEPENDS ${VEKTARIS_MAN_PAGE} ${VEKTARIS_CHANGELOG})

install(TARGETS vektaris RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES ${VEKTARIS_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright ${VEKTARIS_CHANGELOG}
        DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${PROJECT_SOURCE_DIR}/packaging/vektaris.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME vektaris)
