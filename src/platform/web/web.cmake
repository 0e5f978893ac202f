# The web backend ("web", Emscripten builds only), registered by name like the others.
aura_module(platform_web platform/web platform platform_headless)
aura_backend(web platform_web)
