# The web backend ("web", Emscripten builds only), registered by name like the others; one file
# per driver.
add_library(platform_web STATIC
  ${CMAKE_SOURCE_DIR}/src/platform/web/web_backend.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/web/web_clock.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/web/web_display.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/web/web_input.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/web/web_loop.cpp
  ${CMAKE_SOURCE_DIR}/src/platform/web/web_sound.cpp)
target_include_directories(platform_web PUBLIC ${CMAKE_SOURCE_DIR}/src)
target_link_libraries(platform_web PUBLIC platform platform_headless)
aura_backend(web platform_web)
