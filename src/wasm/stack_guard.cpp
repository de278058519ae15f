// Debian's wasm32 compiler builtins are built with stack protection and
// expect these two symbols, which wasi-libc does not define.
#include <cstdint>

extern "C" {

std::uintptr_t __stack_chk_guard = 0x5a17c0deu;

[[noreturn]] void __stack_chk_fail() { __builtin_trap(); }

}
