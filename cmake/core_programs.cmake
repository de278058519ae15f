# Programs of the core-only (wasm32-wasi) build. They use the WASI command
# model: the host (node's WASI) runs _start, which runs main(). The support
# file supplies the stack-guard symbols Debian's wasm builtins expect.
set(PP_WASM_SUPPORT ${CMAKE_SOURCE_DIR}/src/wasm/stack_guard.cpp)

# Dumps the core check scene; compared with core_check_native by scripts/test.sh.
add_executable(core_check src/wasm/core_check_main.cpp ${PP_WASM_SUPPORT})
target_link_libraries(core_check PRIVATE pp_game)
target_link_options(core_check PRIVATE -mexec-model=command)

# Coroutines, std::format and JSON in the cross build; prints a known line.
add_executable(toolchain_check src/wasm/toolchain_check.cpp ${PP_WASM_SUPPORT})
target_link_libraries(toolchain_check PRIVATE pp_engine)
target_link_options(toolchain_check PRIVATE -mexec-model=command)
