# The web backend ("web", Emscripten builds only), registered by name like the others; one file
# per driver (web_display, web_input, web_clock, web_sound, web_loop) and web_backend.
aura_module(platform_web platform/web platform platform_headless)
aura_backend(web platform_web)
