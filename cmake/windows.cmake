# The rest of the Windows build: the executable's name, its resources (icon, version information,
# manifest), a program of the GUI subsystem, stripped in a release build; nothing of the native
# build's tools, tests or benchmarks (those run on Linux; tests/windows runs this executable under
# Wine).
set_target_properties(aura-tactics PROPERTIES OUTPUT_NAME aura-tactics SUFFIX .exe)
# Without a choice on the command line the game opens its Win32 window.
target_compile_definitions(app PRIVATE AURA_DEFAULT_BACKEND="win32")

# No console window of its own: the program attaches to its starter's console when it has one.
target_link_options(aura-tactics PRIVATE -mwindows $<$<CONFIG:Release>:-s>)

# The icon is the game's own, drawn by the native build's content generator (tools/windows
# names it).
set(AURA_NATIVE_GEN "" CACHE FILEPATH "The native build's aura-gen, which draws the icon file")
if(NOT AURA_NATIVE_GEN)
  message(FATAL_ERROR "The Windows build needs -DAURA_NATIVE_GEN=<native build>/tools/aura-gen "
                      "(tools/windows passes it)")
endif()
enable_language(RC)
set(resources ${CMAKE_BINARY_DIR}/resources)
set(AURA_ICON_FILE ${resources}/aura-tactics.ico)
set(AURA_MANIFEST_FILE ${resources}/aura-tactics.manifest)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/aura-tactics.manifest.in
               ${AURA_MANIFEST_FILE} @ONLY)
configure_file(${CMAKE_SOURCE_DIR}/packaging/windows/aura-tactics.rc.in
               ${resources}/aura-tactics.rc @ONLY)
add_custom_command(
  OUTPUT ${AURA_ICON_FILE}
  COMMAND ${AURA_NATIVE_GEN} --windows-icon ${AURA_ICON_FILE}
  DEPENDS ${AURA_NATIVE_GEN}
  COMMENT "Drawing the executable's icon"
  VERBATIM)
set_source_files_properties(${resources}/aura-tactics.rc PROPERTIES
  OBJECT_DEPENDS "${AURA_ICON_FILE};${AURA_MANIFEST_FILE}")
target_sources(aura-tactics PRIVATE ${resources}/aura-tactics.rc)
