#include "platform/ui/input_field.hpp"

namespace eng {

namespace {
// Length of the UTF-8 sequence starting with byte b; invalid lead bytes
// count as one character so that nothing is ever read past the end.
std::size_t seq_len(unsigned char b) {
    if (b < 0x80) return 1;
    if ((b >> 5) == 0x6) return 2;
    if ((b >> 4) == 0xE) return 3;
    if ((b >> 3) == 0x1E) return 4;
    return 1;
}
bool is_control(unsigned char b) { return b < 0x20 || b == 0x7F; }
} // namespace

int input_field::length() const {
    int n = 0;
    for (std::size_t i = 0; i < text.size(); i += seq_len(static_cast<unsigned char>(text[i]))) ++n;
    return n;
}

void input_field::type(std::string_view s) {
    bool changed = false;
    for (std::size_t i = 0; i < s.size();) {
        std::size_t n = std::min(seq_len(static_cast<unsigned char>(s[i])), s.size() - i);
        if (n == 1 && is_control(static_cast<unsigned char>(s[i]))) { ++i; continue; }
        if (char_limit > 0 && length() >= char_limit) break;
        text.append(s.substr(i, n));
        changed = true;
        i += n;
    }
    if (changed) {
        std::vector<ui_action> h = on_changed;
        for (const ui_action& a : h) a();
    }
}

void input_field::backspace() {
    if (text.empty()) return;
    std::size_t i = text.size() - 1;
    // Step back over continuation bytes to the start of the last character.
    while (i > 0 && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) --i;
    text.erase(i);
    std::vector<ui_action> h = on_changed;
    for (const ui_action& a : h) a();
}

} // namespace eng
