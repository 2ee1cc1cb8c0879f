# `cpack -G DEB` in the build folder makes varnolix_VERSION_ARCH.deb. Its
# dependencies come from the shared libraries the programs link
# (dpkg-shlibdeps); the static core and io libraries add none.
set(CPACK_PACKAGE_NAME varnolix)
set(CPACK_PACKAGE_VENDOR "Varnolix")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "Varnolix developers <varnolix@localhost>")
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
# The window finds its icon through the hicolor theme and its fonts through
# fontconfig; the Song-style face is the one its captions were laid out with.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "hicolor-icon-theme, fonts-arphic-uming, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
