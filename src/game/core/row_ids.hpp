#pragma once
// Ids of the rows of a family's table (enemy kinds, looks, bosses), found by
// name at compile time, so the table is the only list of its members.
#include <cstddef>
#include <string_view>

namespace row_ids_detail {
void no_such_name();  // not constexpr: naming a missing row fails to compile
} // namespace row_ids_detail

// The id of the row of `table` whose `name` is `name`.
template <class Id, class Table>
consteval Id row_named(const Table& table, std::string_view name) {
    for (std::size_t i = 0; i < table.size(); ++i)
        if (table[i].name == name) return static_cast<Id>(i);
    row_ids_detail::no_such_name();
    return Id{};
}
