# The Debian package's description for CPack (included by the top-level CMakeLists, where CPack
# must be). Library dependencies are computed by dpkg-shlibdeps from the executables; only what a
# linker cannot see is named: the font the game draws its text with, and the Mesa drivers that
# the vendor-neutral GL and EGL libraries load at run time.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tumbletiles)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Tumble Tiles developers")
set(CPACK_PACKAGE_CONTACT "Tumble Tiles developers <developers@tumbletiles.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "arcade game of hexagonal tiles that drop away")
set(CPACK_PACKAGE_DESCRIPTION "A level is a tall stack of storeys of hexagonal tiles; every tile a character
touches drops away one second later. Run, pick up bricks to rebuild gaps, fall from storey to storey
and be the last one standing to win coins for colours and hats.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# The executables ship without their debug info (a 2 MB game instead of 75 MB each).
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libegl-mesa0, libgl1-mesa-dri")
include(CPack)
