# What `cmake --install` puts under its prefix, and the Debian package made of it with cpack:
#   bin/aura-tactics                         the game
#   share/aura-tactics/                      its content (the game looks there, beside bin/)
#   share/applications/aura-tactics.desktop  the desktop entry
#   share/icons/hicolor/*/apps/              the icon, 32 x 32 and 128 x 128
#   share/doc/aura-tactics/README.md

# The blend-table cache belongs to the content: an installed content folder is read-only, so it is
# made here, by running the game headless up to the title (which builds it when it is missing).
add_custom_command(
  OUTPUT ${AURA_CONTENT_DIR}/alpha.dat
  COMMAND aura-tactics --headless --content ${AURA_CONTENT_DIR} --frames 400
  DEPENDS aura-tactics ${AURA_CONTENT_DIR}/title.BMP ${AURA_CONTENT_DIR}/area.BMP
  COMMENT "Making the blend-table cache alpha.dat"
  VERBATIM)
add_custom_target(alpha-cache ALL DEPENDS ${AURA_CONTENT_DIR}/alpha.dat)
if(TARGET content)
  add_dependencies(alpha-cache content)
endif()

install(TARGETS aura-tactics RUNTIME DESTINATION bin)
install(DIRECTORY ${AURA_CONTENT_DIR}/ DESTINATION share/aura-tactics
        PATTERN "*.png" EXCLUDE PATTERN "*.tmp" EXCLUDE PATTERN "screenshots" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/aura-tactics.desktop DESTINATION share/applications)
foreach(size 32 128)
  install(FILES ${AURA_CONTENT_DIR}/aura-tactics-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME aura-tactics.png)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION share/doc/aura-tactics)

set(CPACK_PACKAGE_NAME aura-tactics)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "A small real-time tactics game with spells whose auras meet")
set(CPACK_PACKAGE_CONTACT "Aura Tactics developers <aura-tactics@localhost>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libsdl2-2.0-0, libpng16-16, zlib1g, libc6, libstdc++6, libgcc-s1")
include(CPack)
