# The rest of the Windows build: the executable's name, and nothing of the native build's tools,
# tests or benchmarks (those run on Linux; tests/windows runs this executable under Wine).
set_target_properties(aura-tactics PROPERTIES OUTPUT_NAME aura-tactics SUFFIX .exe)
# Without a choice on the command line the game opens its Win32 window.
target_compile_definitions(app PRIVATE AURA_DEFAULT_BACKEND="win32")
