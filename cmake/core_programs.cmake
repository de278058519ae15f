# Programs of the core-only (wasm32-wasi) build. They use the WASI command
# model: the host (node's WASI) runs _start, which runs main(). The support
# file supplies the stack-guard symbols Debian's wasm builtins expect.
set(PP_WASM_SUPPORT ${CMAKE_SOURCE_DIR}/src/wasm/stack_guard.cpp)

# Dumps the core check scene; compared with core_check_native by scripts/test.sh.
add_executable(core_check src/wasm/core_check_main.cpp ${PP_WASM_SUPPORT})
target_link_libraries(core_check PRIVATE pp_game)
target_link_options(core_check PRIVATE -mexec-model=command)

# Records and re-simulates replays; compared with replay_check_native by
# scripts/cross_check_replays.sh.
add_executable(replay_check src/wasm/replay_check_main.cpp ${PP_WASM_SUPPORT})
target_link_libraries(replay_check PRIVATE pp_game)
target_link_options(replay_check PRIVATE -mexec-model=command -Wl,-z,stack-size=1048576)

# Coroutines, std::format and JSON in the cross build; prints a known line.
add_executable(toolchain_check src/wasm/toolchain_check.cpp ${PP_WASM_SUPPORT})
target_link_libraries(toolchain_check PRIVATE pp_engine)
target_link_options(toolchain_check PRIVATE -mexec-model=command)

# The browser build. Sound synthesis at start-up and drawing every frame are
# the hot loops: a size-optimised build still gives them -O2, whose
# vectorizer (with PP_WASM_SIMD, for browsers with wasm SIMD) makes start-up
# about three times as fast for a few KiB.
option(PP_WASM_SIMD "Use wasm SIMD instructions (128-bit)" OFF)
if(PP_WASM_SIMD)
  foreach(pp_lib pp_engine pp_game pp_assets)
    target_compile_options(${pp_lib} PRIVATE -msimd128)
  endforeach()
endif()
if(CMAKE_BUILD_TYPE STREQUAL "MinSizeRel")
  file(GLOB PP_HOT_SOURCES CONFIGURE_DEPENDS src/platform/audio/*.cpp src/platform/raster/*.cpp)
  set_source_files_properties(${PP_HOT_SOURCES} PROPERTIES COMPILE_OPTIONS -O2)
endif()

# The browser build: a reactor (the page's host calls _initialize, then the
# pp_* exports), stripped, with a larger stack than wasm-ld's default. Build
# it MinSizeRel for the page. The _test twin adds the hooks the browser tests
# read (scene name, ship position); the page for players never has them.
foreach(pp_web_target parsec_patrol_web parsec_patrol_web_test)
  add_executable(${pp_web_target} src/wasm/web_main.cpp ${PP_WASM_SUPPORT})
  target_link_libraries(${pp_web_target} PRIVATE pp_game)
  target_link_options(${pp_web_target} PRIVATE -mexec-model=reactor -Wl,--strip-all
                      -Wl,-z,stack-size=1048576)
  if(PP_WASM_SIMD)
    target_compile_options(${pp_web_target} PRIVATE -msimd128)
  endif()
endforeach()
target_compile_definitions(parsec_patrol_web_test PRIVATE PP_WEB_TEST=1)

# binaryen's size pass over each linked module the tests and the page use
# (Debian's binaryen, installed by scripts/setup.sh test). The check programs
# get it too, so the native/wasm comparisons check the very code the page
# runs. Its features come from the module's own target_features section.
find_program(PP_WASM_OPT wasm-opt)
if(NOT PP_WASM_OPT)
  message(FATAL_ERROR "wasm-opt not found: install binaryen (bash scripts/setup.sh test)")
endif()
foreach(pp_opt_target parsec_patrol_web parsec_patrol_web_test core_check replay_check)
  add_custom_command(TARGET ${pp_opt_target} POST_BUILD
                     COMMAND ${PP_WASM_OPT} -Oz $<TARGET_FILE:${pp_opt_target}> -o $<TARGET_FILE:${pp_opt_target}>
                     VERBATIM)
endforeach()
