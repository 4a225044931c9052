# Installation and the Debian package. The launcher finds everything relative to bin/, so these
# paths are fixed rather than taken from GNUInstallDirs, whose choices could be changed apart.
install(TARGETS tolvenkix RUNTIME DESTINATION lib/tolvenkix)
install(FILES assets/cascaydia.otf assets/background_music.wav DESTINATION share/tolvenkix)
install(PROGRAMS packaging/tolvenkix.sh DESTINATION bin RENAME tolvenkix)
install(FILES packaging/tolvenkix.desktop DESTINATION share/applications)
foreach(size 64 256)
  install(FILES assets/icons/tolvenkix-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME tolvenkix.png)
endforeach()
install(FILES LICENSE assets/cascaydia-LICENSE.txt packaging/copyright DESTINATION share/doc/tolvenkix)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME tolvenkix)
set(CPACK_PACKAGE_VENDOR "TOLVENKIX developers")
set(CPACK_PACKAGE_CONTACT "TOLVENKIX developers <tolvenkix@example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "top-down time-trial racing game on a circuit made of text")
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "TOLVENKIX developers <tolvenkix@example.org>")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack puts the summary in front as the synopsis line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Drive the car |:=:> round a circuit whose walls are drawn in text
characters, three laps against the clock. Touching a wall raises the
lap's penalty; the ten best laps are kept per player.")
# dpkg-shlibdeps turns the linked libraries into Depends, SFML's runtime libraries among them.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
include(CPack)
