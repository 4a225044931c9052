# Installation and the Debian package, laid out as a Debian game. The launcher finds everything
# relative to games/, so these paths are fixed rather than taken from GNUInstallDirs, whose choices
# could be changed apart.
set(TOLVENKIX_APP_ID org.example.tolvenkix)
set(TOLVENKIX_GAME_DIR lib/games/tolvenkix)
set(TOLVENKIX_ASSET_DIR share/games/tolvenkix)
set(TOLVENKIX_DOC_DIR share/doc/tolvenkix)

install(TARGETS tolvenkix RUNTIME DESTINATION ${TOLVENKIX_GAME_DIR})
install(FILES assets/cascaydia.otf assets/background_music.wav DESTINATION ${TOLVENKIX_ASSET_DIR})
install(DIRECTORY assets/circuits/ DESTINATION ${TOLVENKIX_ASSET_DIR}/circuits FILES_MATCHING PATTERN "*.txt")
install(DIRECTORY assets/driver_ghosts/ DESTINATION ${TOLVENKIX_ASSET_DIR}/driver_ghosts FILES_MATCHING PATTERN "*.txt")

# The manual page carries the version of project(), as the game's --version does.
set(packaging_out ${CMAKE_CURRENT_BINARY_DIR}/packaging)
configure_file(packaging/tolvenkix.sh ${packaging_out}/tolvenkix @ONLY)
configure_file(packaging/tolvenkix.6 ${packaging_out}/tolvenkix.6 @ONLY)
install(PROGRAMS ${packaging_out}/tolvenkix DESTINATION games)

# Debian wants the manual page and the changelog compressed at the highest level, without a time stamp.
find_program(TOLVENKIX_GZIP gzip)
if(NOT TOLVENKIX_GZIP)
  message(FATAL_ERROR "gzip is needed to compress the manual page and the changelog")
endif()
add_custom_command(OUTPUT ${packaging_out}/tolvenkix.6.gz
  COMMAND ${TOLVENKIX_GZIP} -9nkf ${packaging_out}/tolvenkix.6
  DEPENDS ${packaging_out}/tolvenkix.6 VERBATIM)
add_custom_command(OUTPUT ${packaging_out}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/changelog ${packaging_out}/changelog
  COMMAND ${TOLVENKIX_GZIP} -9nf ${packaging_out}/changelog
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(tolvenkix_docs ALL DEPENDS ${packaging_out}/tolvenkix.6.gz ${packaging_out}/changelog.gz)
install(FILES ${packaging_out}/tolvenkix.6.gz DESTINATION share/man/man6)
install(FILES ${packaging_out}/changelog.gz packaging/copyright DESTINATION ${TOLVENKIX_DOC_DIR})

install(FILES packaging/${TOLVENKIX_APP_ID}.desktop DESTINATION share/applications)
install(FILES packaging/${TOLVENKIX_APP_ID}.metainfo.xml DESTINATION share/metainfo)
foreach(size 64 256)
  install(FILES assets/icons/tolvenkix-${size}.png
    DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME tolvenkix.png)
endforeach()
install(FILES packaging/lintian-overrides DESTINATION share/lintian/overrides RENAME tolvenkix)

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
