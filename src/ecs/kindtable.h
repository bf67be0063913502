#pragma once
// Tables that describe the values of an enumeration: one row per value, in the
// order of the values, so a value indexes its row.

#include <cstddef>

// True when row i of the table describes value i.
template <typename Row, std::size_t N, typename Kind>
constexpr bool RowsFollowTheValues(const Row (&rows)[N], Kind Row::*kind) {
    for (std::size_t i = 0; i < N; ++i)
        if (static_cast<std::size_t>(rows[i].*kind) != i) return false;
    return true;
}

template <typename Row, std::size_t N>
constexpr int RowCount(const Row (&)[N]) {
    return static_cast<int>(N);
}
