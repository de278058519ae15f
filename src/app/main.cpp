// Placeholder until the desktop front-end lands.
#include <cstdio>

int main() {
    std::puts("parsec-patrol: not ready");
    return 0;
}
