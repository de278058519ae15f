#pragma once
// A list of classes, for the families whose members are each a class of
// their own (enemy kinds, bosses, single-level spawners). What is done for
// every member - a lookup by row, a reset, a dump row - is one fold over the
// family's list instead of one hand-written line per member.
#include <array>
#include <type_traits>

template <class... Ts>
struct type_list {
    static constexpr int size = static_cast<int>(sizeof...(Ts));

    // Calls fn.template operator()<T>() for every member, in list order.
    template <class Fn>
    static constexpr void for_each(Fn&& fn) {
        (fn.template operator()<Ts>(), ...);
    }

    // fn<T>() of every member, in list order: a lookup table by row.
    template <class Fn>
    static constexpr auto table(Fn&& fn) {
        using value = std::common_type_t<decltype(fn.template operator()<Ts>())...>;
        return std::array<value, sizeof...(Ts)>{fn.template operator()<Ts>()...};
    }

    // True when fn<T>() holds for every member.
    template <class Fn>
    static constexpr bool all(Fn&& fn) {
        return (fn.template operator()<Ts>() && ...);
    }
};

// True when member i of the list names row i: `T::id` of each member counts
// up from 0 in list order, so the list and its table cannot drift apart.
template <class List>
constexpr bool rows_in_list_order() {
    int next = 0;
    return List::all([&next]<class T>() { return static_cast<int>(T::id) == next++; });
}
