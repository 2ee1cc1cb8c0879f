# `cpack -G DEB` in the build folder makes varnolix_VERSION_ARCH.deb. Its
# dependencies come from the shared libraries the programs link
# (dpkg-shlibdeps); the static core and io libraries add none.
set(CPACK_PACKAGE_NAME varnolix)
set(CPACK_PACKAGE_VENDOR "Varnolix")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# The contact is set with the changelog, which it signs (cmake/Install.cmake).
set(CPACK_PACKAGE_CONTACT "${VARNOLIX_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Chinese national topographic map sheets: numbering, conversion, export")
set(CPACK_PACKAGE_DESCRIPTION
    "Varnolix lists the sheets of the Chinese national series of topographic maps
that cover a latitude/longitude rectangle (1:1,000,000 to 1:500, old and new
numbering standards) with their Gauss-Krüger corners, lays independent plane
grids, converts sheet numbers between the standards, finds the sheet of a
point, and exports MapInfo MIF/MID, Excel workbooks and GIS datasets.
It has a window in Simplified Chinese (varnolix) and a command-line tool
(varnolix-cli).")
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The window finds its fonts through fontconfig, and without a Chinese one
# every caption is a box: a Chinese font is a dependency (added to those of
# the libraries), the Song-style face its captions were laid out with first.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-arphic-uming | fonts-noto-cjk | fonts-wqy-zenhei")
# Its icon comes through the hicolor theme; Qt's own dialog buttons speak
# Chinese with Qt's translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
