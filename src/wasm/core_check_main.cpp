// Prints the core check scene's dump; built natively and for wasm32-wasi so
// that scripts/test.sh can compare the two.
#include <cstdio>
#include <string>

#include "scenes/core_check.hpp"

int main() {
    const std::string dump = eng::core_check_dump(300);
    std::fwrite(dump.data(), 1, dump.size(), stdout);
    return std::fflush(stdout) == 0 ? 0 : 1;
}
