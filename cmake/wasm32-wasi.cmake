# Cross build of the portable core for wasm32-wasi with Debian's clang 19,
# wasi-libc and libc++ for wasm32:
#   cmake -S . -B build-wasm -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake -DPP_CORE_ONLY=ON
set(CMAKE_SYSTEM_NAME Generic)   # CMake 3.25 has no WASI platform module
set(CMAKE_SYSTEM_PROCESSOR wasm32)

set(PP_WASI_TARGET wasm32-wasi)
set(PP_WASI_SYSROOT /usr)
set(PP_WASI_INCLUDE ${PP_WASI_SYSROOT}/include/${PP_WASI_TARGET})

set(CMAKE_C_COMPILER clang-19)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_C_COMPILER_TARGET ${PP_WASI_TARGET})
set(CMAKE_CXX_COMPILER_TARGET ${PP_WASI_TARGET})
set(CMAKE_SYSROOT ${PP_WASI_SYSROOT})

# With the sysroot at /usr clang would also search /usr/include and
# /usr/local/include, where host headers shadow WASI's; drop the standard
# directories and name the two wasm ones (libc++ first, libc after clang's own).
set(PP_WASI_INCLUDE_FLAGS
    "-nostdlibinc -isystem ${PP_WASI_INCLUDE}/c++/v1 -idirafter ${PP_WASI_INCLUDE}")
set(CMAKE_C_FLAGS_INIT "-nostdlibinc -idirafter ${PP_WASI_INCLUDE}")
set(CMAKE_CXX_FLAGS_INIT "${PP_WASI_INCLUDE_FLAGS} -fno-exceptions")
# clang-19 links with its own wasm-ld (lld-19) from /usr/lib/llvm-19/bin.

set(CMAKE_C_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "")
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "")
set(CMAKE_C_FLAGS_MINSIZEREL "-Oz -DNDEBUG" CACHE STRING "")
set(CMAKE_CXX_FLAGS_MINSIZEREL "-Oz -DNDEBUG" CACHE STRING "")

set(CMAKE_EXECUTABLE_SUFFIX .wasm)
set(CMAKE_EXECUTABLE_SUFFIX_C .wasm)
set(CMAKE_EXECUTABLE_SUFFIX_CXX .wasm)

# find_* looks for libraries and headers only under the sysroot, so a host
# library is never picked up by accident; programs come from the host.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Compiler checks link without the stack-guard support file.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
