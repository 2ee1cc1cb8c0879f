# What `cmake --install` puts beside the two programs: the desktop entry and
# icon of the window, the manual pages (gzip-compressed, as Debian wants them),
# the bash completion of varnolix-cli and the user guide.
set(VARNOLIX_MAN_PAGES varnolix-cli varnolix)
set(VARNOLIX_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(compressed "")
foreach(page IN LISTS VARNOLIX_MAN_PAGES)
  # The page carries the project version in its footer.
  set(source ${VARNOLIX_MAN_DIR}/${page}.1)
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1 ${source} @ONLY)
  set(target ${VARNOLIX_MAN_DIR}/${page}.1.gz)
  # -n keeps the name and time out of the header, so that the package is
  # reproducible.
  add_custom_command(OUTPUT ${target}
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1\"" ${source} ${target}
    DEPENDS ${source}
    VERBATIM)
  list(APPEND compressed ${target})
endforeach()
add_custom_target(varnolix_man_pages ALL DEPENDS ${compressed})
install(FILES ${compressed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

install(FILES ${PROJECT_SOURCE_DIR}/data/varnolix.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/data/icons/varnolix.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 48 256)
  install(FILES ${PROJECT_SOURCE_DIR}/data/icons/varnolix-${size}.png
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps RENAME varnolix.png)
endforeach()

install(FILES ${PROJECT_SOURCE_DIR}/data/bash-completion/varnolix-cli
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions)

# The guide is installed under an ASCII name: tar, and so cpack, cannot store
# a Chinese file name when it runs in a locale that is not UTF-8. Its
# screenshots go beside it, where its links find them.
install(FILES ${PROJECT_SOURCE_DIR}/docs/使用说明.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/varnolix
        RENAME user-guide.md)
install(FILES ${PROJECT_SOURCE_DIR}/README.md DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/varnolix)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/screenshots DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/varnolix
        FILES_MATCHING PATTERN "*.png" PATTERN "xvfb-screen.png" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/docs/examples DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/varnolix)
