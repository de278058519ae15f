#pragma once
// A settings key with its value type and what a read gives before any write.
// A game declares each of its keys once as a constant of one of these types
// and reads and writes the store through it, so a misspelt key or a value of
// the wrong type fails to compile instead of reading a silent default.
#include <cstdint>
#include <string_view>

namespace eng {

template <class T>
struct setting_key {
    std::string_view name;
    T absent{};  // what a read gives before the key is written
};

using int_setting = setting_key<std::int32_t>;
using float_setting = setting_key<float>;
using text_setting = setting_key<std::string_view>;

// A yes/no setting: an integer written 1 or 0. It reads as on exactly when
// it holds 1, so every reader agrees about a stray value.
struct yes_no_setting {
    std::string_view name;
};

} // namespace eng
