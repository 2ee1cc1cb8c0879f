# What `cmake --install` puts beside the two programs: the desktop entry and
# icon of the window, the manual pages (gzip-compressed, as Debian wants them),
# the bash completion of varnolix-cli, the user guide, the copyright file and
# the changelog.
#
# The full manual pages are Chinese and go to zh_CN/man1, where man finds them
# for a reader in a Chinese locale; man1 holds short English pages, plain
# ASCII, that point to them. So a page that man formats and caches in one
# locale is never shown to a reader of another: man-db keeps the cat pages of
# each folder apart, and a Chinese page formatted in the C locale, every
# Chinese word stripped, can no longer land in the cache every locale reads.
set(VARNOLIX_MAN_PAGES varnolix-cli varnolix)
set(VARNOLIX_MAN_DIR ${CMAKE_BINARY_DIR}/man)

# gzip -9n: no name or time in the header, so that the package is reproducible.
# Each page is written beside its name and renamed: a failed step leaves none.
function(varnolix_compress source target)
  add_custom_command(OUTPUT ${target}
    COMMAND sh -c "gzip -9n -c \"$0\" > \"$1.tmp\" && mv \"$1.tmp\" \"$1\"" ${source} ${target}
    DEPENDS ${source}
    VERBATIM)
endfunction()

set(chinese_pages "")
set(english_pages "")
foreach(page IN LISTS VARNOLIX_MAN_PAGES)
  # The page carries the project version in its footer.
  configure_file(${PROJECT_SOURCE_DIR}/docs/man/${page}.1 ${VARNOLIX_MAN_DIR}/${page}.1 @ONLY)
  varnolix_compress(${VARNOLIX_MAN_DIR}/${page}.1 ${VARNOLIX_MAN_DIR}/${page}.1.gz)
  list(APPEND chinese_pages ${VARNOLIX_MAN_DIR}/${page}.1.gz)
  list(APPEND english_pages ${VARNOLIX_MAN_DIR}/en/${page}.1.gz)
endforeach()
# The English page of the tool is made from its command table; that of the
# window is written by hand.
add_custom_command(OUTPUT ${VARNOLIX_MAN_DIR}/en/varnolix-cli.1
  COMMAND sh -c "\"$0\" \"$1\" > \"$2.tmp\" && mv \"$2.tmp\" \"$2\"" $<TARGET_FILE:varnolix-english-manual> ${PROJECT_VERSION}
          ${VARNOLIX_MAN_DIR}/en/varnolix-cli.1
  DEPENDS varnolix-english-manual
  VERBATIM)
configure_file(${PROJECT_SOURCE_DIR}/docs/man/en/varnolix.1 ${VARNOLIX_MAN_DIR}/en/varnolix.1 @ONLY)
foreach(page IN LISTS VARNOLIX_MAN_PAGES)
  varnolix_compress(${VARNOLIX_MAN_DIR}/en/${page}.1 ${VARNOLIX_MAN_DIR}/en/${page}.1.gz)
endforeach()
add_custom_target(varnolix_man_pages ALL DEPENDS ${chinese_pages} ${english_pages})
install(FILES ${chinese_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/zh_CN/man1)
install(FILES ${english_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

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

# What Debian wants beside every package's documentation: the copyright file
# and the changelog, compressed.
# The changelog's entries are signed by the package's contact.
set(VARNOLIX_PACKAGE_CONTACT "Varnolix developers <varnolix@varnolix.example>")
configure_file(${PROJECT_SOURCE_DIR}/data/debian/changelog ${CMAKE_BINARY_DIR}/changelog.Debian @ONLY)
varnolix_compress(${CMAKE_BINARY_DIR}/changelog.Debian ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
add_custom_target(varnolix_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/changelog.Debian.gz)
install(FILES ${PROJECT_SOURCE_DIR}/data/debian/copyright ${CMAKE_BINARY_DIR}/changelog.Debian.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/varnolix)
