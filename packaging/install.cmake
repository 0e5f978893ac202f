# What `cmake --install` puts under its prefix, and the Debian package made of it with cpack:
#   games/aura-tactics                       the game (where Debian puts games)
#   share/aura-tactics/                      its content (the game looks there, beside games/)
#   share/aura-tactics/packs/                the stage packs that come with it (shipped.zip, trials.zip),
#                                            listed by --packs
#   share/applications/ID.desktop            the desktop entry
#   share/metainfo/ID.metainfo.xml           the AppStream entry for software centres
#   share/mime/packages/ID.xml               the stage pack's file type (.aurapack), for the
#                                            desktop entry to open
#   share/icons/hicolor/*/apps/ID.png        the icon, 32, 64, 128 and 256 pixels square
#   share/man/man6/aura-tactics.6.gz         the manual page, made from --help, the README and docs/
#   share/doc/aura-tactics/                  README.md, docs/*.md, copyright, changelog.gz
# ID is the reverse-DNS name of the game, the same for the desktop entry, metainfo and icon.
set(AURA_APP_ID org.auratactics.AuraTactics)
set(AURA_MAINTAINER "Aura Tactics maintainers <maintainers@auratactics.org>"
    CACHE STRING "The package's maintainer, name and mail address")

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

# The manual page and the changelog, compressed as Debian wants them (no name, no time stamp).
# The page's text comes from these documents (manpage.py names the sections it takes).
set(aura_packaging ${CMAKE_BINARY_DIR}/packaging)
set(aura_manual_sources ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/PLAYING.md
    ${CMAKE_SOURCE_DIR}/docs/COMMAND_LINE.md ${CMAKE_SOURCE_DIR}/docs/FILE_FORMATS.md)
add_custom_command(
  OUTPUT ${aura_packaging}/aura-tactics.6.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${aura_packaging}
  COMMAND python3 ${CMAKE_SOURCE_DIR}/packaging/manpage.py $<TARGET_FILE:aura-tactics>
          ${CMAKE_SOURCE_DIR} ${PROJECT_VERSION} ${aura_packaging}/aura-tactics.6
  COMMAND gzip -9nf ${aura_packaging}/aura-tactics.6
  DEPENDS aura-tactics ${CMAKE_SOURCE_DIR}/packaging/manpage.py ${aura_manual_sources}
  COMMENT "Writing the manual page aura-tactics(6)"
  VERBATIM)
add_custom_command(
  OUTPUT ${aura_packaging}/changelog.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${aura_packaging}
  COMMAND gzip -9nc ${CMAKE_SOURCE_DIR}/packaging/changelog > ${aura_packaging}/changelog.gz
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  VERBATIM)
add_custom_target(package-documents ALL
                  DEPENDS ${aura_packaging}/aura-tactics.6.gz ${aura_packaging}/changelog.gz)

install(TARGETS aura-tactics RUNTIME DESTINATION games)
install(DIRECTORY ${AURA_CONTENT_DIR}/ DESTINATION share/aura-tactics
        PATTERN "*.png" EXCLUDE PATTERN "*.tmp" EXCLUDE PATTERN "screenshots" EXCLUDE)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${AURA_APP_ID}.desktop DESTINATION share/applications)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${AURA_APP_ID}.metainfo.xml DESTINATION share/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/${AURA_APP_ID}.mime.xml DESTINATION share/mime/packages
        RENAME ${AURA_APP_ID}.xml)
foreach(size 32 64 128 256)
  install(FILES ${AURA_CONTENT_DIR}/aura-tactics-${size}.png
          DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME ${AURA_APP_ID}.png)
endforeach()
install(FILES ${aura_packaging}/aura-tactics.6.gz DESTINATION share/man/man6)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
              ${aura_packaging}/changelog.gz DESTINATION share/doc/aura-tactics)
# The pages the README links to, beside it as in the source tree.
file(GLOB aura_doc_pages CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md)
install(FILES ${aura_doc_pages} DESTINATION share/doc/aura-tactics/docs)

set(CPACK_PACKAGE_NAME aura-tactics)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time tactics game with spells whose auras meet")
# The synopsis is the summary above; this is the extended description under it.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Command a squad of units on a scrolling map: pick a unit, send it across the
map and charge it with one of four spells. A charged unit emits an aura that
grows, holds and runs out; wherever two auras overlap, a blast is made whose
kind depends on the two elements.
.
Blasts break the stage's goal, grabbers, blocks, catchers and patrollers, and
some hurt your own units; healers mend and revive the others. Eight stages,
a stage editor, full screen or a window at any whole scale.")
set(CPACK_PACKAGE_CONTACT "${AURA_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://auratactics.org/)
# Versioned Depends from the libraries the executable links, found by dpkg-shlibdeps.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# speech = yes reads the screens through speech-dispatcher, loaded at run time: only suggested.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS speech-dispatcher)
# The executable stripped; its debug symbols go into the -dbgsym package beside it.
set(CPACK_DEBIAN_DEBUGINFO_PACKAGE ON)
include(CPack)
