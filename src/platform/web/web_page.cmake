# The web build's executables, page, icon and packed content. The content comes from a native
# build's generator (tools/web builds both).
set(AURA_WEB_CONTENT "" CACHE PATH "Folder of the generated content (a native build's content)")
if(NOT AURA_WEB_CONTENT OR NOT EXISTS ${AURA_WEB_CONTENT}/gamedata.txt)
  message(FATAL_ERROR "Set AURA_WEB_CONTENT to the content folder of a native build (tools/web)")
endif()
find_program(AURA_PYTHON3 python3 REQUIRED)

# wasm-ld finds symbols in any archive of the line, so the game's libraries need no link group.
set(aura_web_game app screens play combat render stage sound gfx world platform_web
    platform_headless platform)
# Debian's emscripten ships a libc++ without std::bit_cast; compat/ adds it under <bit>.
# Wasm SIMD and bulk memory (every current browser has both) let the blits and conversions
# vectorise as natively, and memset and memcpy run as single instructions.
foreach(target ${aura_web_game})
  target_include_directories(${target} SYSTEM BEFORE PRIVATE ${CMAKE_SOURCE_DIR}/src/platform/web/compat)
  target_compile_options(${target} PRIVATE -msimd128 -mbulk-memory)
endforeach()
set(aura_web_library ${CMAKE_SOURCE_DIR}/src/platform/web/library.js)
set(aura_web_common_links -msimd128 -mbulk-memory
  -sINITIAL_MEMORY=67108864 -sALLOW_MEMORY_GROWTH=1 -sFORCE_FILESYSTEM=1
  --js-library ${aura_web_library})

# The game for the page: content preloaded from aura-tactics.data, turns driven by animation frames,
# the data folder on IndexedDB (web/runs.js mounts it and restores it before the game starts).
add_executable(aura-tactics ${CMAKE_SOURCE_DIR}/web/main.cpp ${AURA_BACKENDS_SOURCE})
target_link_libraries(aura-tactics PRIVATE ${aura_web_game})
target_link_options(aura-tactics PRIVATE ${aura_web_common_links} -sENVIRONMENT=web -lidbfs.js
  "-sEXPORTED_RUNTIME_METHODS=['FS','ccall','addRunDependency','removeRunDependency']"
  --preload-file ${AURA_WEB_CONTENT}@/content --exclude-file "*alpha.dat")
file(GLOB aura_web_content_files ${AURA_WEB_CONTENT}/*)
set_target_properties(aura-tactics PROPERTIES LINK_DEPENDS "${aura_web_library};${aura_web_content_files}"
                                              SUFFIX ".js")

# The same game under Node.js with the host's files (traces and timings against the native build):
#   node --no-experimental-fetch build-web/aura-tactics-node.js --headless --content build/content
add_executable(aura-tactics-node ${CMAKE_SOURCE_DIR}/web/main.cpp ${AURA_BACKENDS_SOURCE})
target_link_libraries(aura-tactics-node PRIVATE ${aura_web_game})
target_link_options(aura-tactics-node PRIVATE ${aura_web_common_links} -sENVIRONMENT=node
  "-sEXPORTED_RUNTIME_METHODS=['FS']" -sEXIT_RUNTIME=1 -sNODERAWFS=1)
set_target_properties(aura-tactics-node PROPERTIES LINK_DEPENDS ${aura_web_library} SUFFIX ".js")

# The page: our own files, the solution scripts (for replays in the page), the icons, and the list
# of the build's files with the service worker that caches them.
set(aura_page_files index.html page.js packs.js links.js runs.js page.css devices.js manifest.webmanifest)
set(aura_page_outputs)
foreach(name ${aura_page_files})
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/web/${name} ${CMAKE_BINARY_DIR}/${name}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/${name} VERBATIM)
  list(APPEND aura_page_outputs ${CMAKE_BINARY_DIR}/${name})
endforeach()
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icon.png
  COMMAND ${AURA_PYTHON3} ${CMAKE_SOURCE_DIR}/web/icon_png.py ${AURA_WEB_CONTENT}/icon.bmp
          ${CMAKE_BINARY_DIR}/icon.png
  DEPENDS ${CMAKE_SOURCE_DIR}/web/icon_png.py ${AURA_WEB_CONTENT}/icon.bmp VERBATIM)
list(APPEND aura_page_outputs ${CMAKE_BINARY_DIR}/icon.png)
foreach(size 192 512)
  math(EXPR factor "${size} / 32")
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/icon-${size}.png
    COMMAND ${AURA_PYTHON3} ${CMAKE_SOURCE_DIR}/web/icon_png.py ${AURA_WEB_CONTENT}/icon.bmp
            ${CMAKE_BINARY_DIR}/icon-${size}.png ${factor}
    DEPENDS ${CMAKE_SOURCE_DIR}/web/icon_png.py ${AURA_WEB_CONTENT}/icon.bmp VERBATIM)
  list(APPEND aura_page_outputs ${CMAKE_BINARY_DIR}/icon-${size}.png)
endforeach()
set(aura_cached_files ${aura_page_files} icon.png icon-192.png icon-512.png aura-tactics.js
    aura-tactics.wasm aura-tactics.data)
set(aura_page_lists ${CMAKE_BINARY_DIR}/files.json ${CMAKE_BINARY_DIR}/sw.js)
file(GLOB aura_solutions CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/solutions/*.txt)
foreach(script ${aura_solutions})
  get_filename_component(name ${script} NAME)
  add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/solutions/${name}
    COMMAND ${CMAKE_COMMAND} -E copy ${script} ${CMAKE_BINARY_DIR}/solutions/${name}
    DEPENDS ${script} VERBATIM)
  list(APPEND aura_page_outputs ${CMAKE_BINARY_DIR}/solutions/${name})
endforeach()
add_custom_command(OUTPUT ${aura_page_lists}
  COMMAND ${AURA_PYTHON3} ${CMAKE_SOURCE_DIR}/web/build_list.py ${CMAKE_BINARY_DIR}
          ${CMAKE_SOURCE_DIR}/web/sw.js.in ${aura_cached_files}
  DEPENDS ${CMAKE_SOURCE_DIR}/web/build_list.py ${CMAKE_SOURCE_DIR}/web/sw.js.in aura-tactics
          ${aura_page_outputs} VERBATIM)
add_custom_target(page ALL DEPENDS ${aura_page_outputs} ${aura_page_lists})
