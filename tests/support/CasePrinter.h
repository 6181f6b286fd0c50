#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <functional>
#include <ostream>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>

// Prints a table's case struct field by field for gtest: the value behind a test's name in
// --gtest_list_tests and in a failure's "GetParam() = ...". Without it gtest prints the struct's
// raw bytes, padding included, which no one can read and which memcheck reports as uninitialised
// before any test runs. A test file brings the printer into the namespace of its case structs,
//
//     namespace {
//     using case_print::PrintTo;
//
// and argument-dependent lookup then finds it for every aggregate and enum defined there. A
// struct with its own PrintTo or operator<< keeps it. Fields print in order, each as gtest prints
// its type, nested aggregates field by field and enums as their number: { "Summary", 32790, 3 }.
// Member pointers and std::function fields print only whether they are set.
namespace case_print {

namespace detail {

// Stands for any field while counting an aggregate's fields by brace initialisation. It
// converts to every type, so no brace elision happens and the count is the number of fields
// (a C array field counts as its elements, and such a struct needs its own printer).
struct AnyField
{
    template <class T>
    operator T&() const;
};

template <class T, std::size_t... I>
constexpr bool InitialisableFrom(std::index_sequence<I...>)
{
    return requires { T{(static_cast<void>(I), AnyField{})...}; };
}

template <class T, std::size_t N = 0>
constexpr std::size_t FieldCount()
{
    if constexpr (N > 16)
        return N;    // beyond what PrintFields binds: refused below
    else if constexpr (!InitialisableFrom<T>(std::make_index_sequence<N + 1>{}))
        return N;
    else
        return FieldCount<T, N + 1>();
}

// Only the PrintTo that argument-dependent lookup finds: a type's own, or this one.
void PrintTo() = delete;
template <class T>
concept HasOwnPrinter = requires(const T& v, std::ostream* os) { PrintTo(v, os); } ||
                        requires(const T& v, std::ostream& os) { os << v; };

template <class T>
concept TupleLike = requires { std::tuple_size<T>::value; };

template <class T>
concept Range = requires(const T& v) { v.begin(); v.end(); };

template <class T>
struct IsFunction : std::false_type {};
template <class R, class... A>
struct IsFunction<std::function<R(A...)>> : std::true_type {};

template <class T>
concept Fielded = std::is_class_v<T> && std::is_aggregate_v<T> && !TupleLike<T> && !Range<T>;

template <class T>
void PrintFields(const T& v, std::ostream* os);

template <class F>
void PrintField(const F& f, std::ostream* os)
{
    if constexpr (std::is_enum_v<F>)
        *os << static_cast<long long>(static_cast<std::underlying_type_t<F>>(f));
    else if constexpr (IsFunction<F>::value)
        // Its bytes mean nothing and are partly unset.
        *os << (f ? "function" : "no function");
    else if constexpr (std::is_member_pointer_v<F>)
        // Which member the case's name says; gtest would print its bytes.
        *os << (f != nullptr ? "member pointer" : "no member pointer");
    else if constexpr (Fielded<F> && !HasOwnPrinter<F>)
        PrintFields(f, os);
    else
        *os << testing::PrintToString(f);
}

template <class... F>
void PrintEach(std::ostream* os, const F&... f)
{
    *os << '{';
    const char* separator = " ";
    ((*os << separator, PrintField(f, os), separator = ", "), ...);
    *os << (sizeof...(F) == 0 ? "}" : " }");
}

template <class T>
void PrintFields(const T& v, std::ostream* os)
{
    constexpr std::size_t n = FieldCount<T>();
    static_assert(n <= 16, "a case struct this large needs its own PrintTo");
    // clang-format off
    if constexpr (n == 0) { PrintEach(os); }
    else if constexpr (n == 1) { const auto& [a] = v; PrintEach(os, a); }
    else if constexpr (n == 2) { const auto& [a, b] = v; PrintEach(os, a, b); }
    else if constexpr (n == 3) { const auto& [a, b, c] = v; PrintEach(os, a, b, c); }
    else if constexpr (n == 4) { const auto& [a, b, c, d] = v; PrintEach(os, a, b, c, d); }
    else if constexpr (n == 5) { const auto& [a, b, c, d, e] = v; PrintEach(os, a, b, c, d, e); }
    else if constexpr (n == 6) {
        const auto& [a, b, c, d, e, f] = v; PrintEach(os, a, b, c, d, e, f);
    } else if constexpr (n == 7) {
        const auto& [a, b, c, d, e, f, g] = v; PrintEach(os, a, b, c, d, e, f, g);
    } else if constexpr (n == 8) {
        const auto& [a, b, c, d, e, f, g, h] = v; PrintEach(os, a, b, c, d, e, f, g, h);
    } else if constexpr (n == 9) {
        const auto& [a, b, c, d, e, f, g, h, i] = v; PrintEach(os, a, b, c, d, e, f, g, h, i);
    } else if constexpr (n == 10) {
        const auto& [a, b, c, d, e, f, g, h, i, j] = v;
        PrintEach(os, a, b, c, d, e, f, g, h, i, j);
    } else if constexpr (n == 11) {
        const auto& [a, b, c, d, e, f, g, h, i, j, k] = v;
        PrintEach(os, a, b, c, d, e, f, g, h, i, j, k);
    } else if constexpr (n == 12) {
        const auto& [a, b, c, d, e, f, g, h, i, j, k, l] = v;
        PrintEach(os, a, b, c, d, e, f, g, h, i, j, k, l);
    } else if constexpr (n == 13) {
        const auto& [a, b, c, d, e, f, g, h, i, j, k, l, m] = v;
        PrintEach(os, a, b, c, d, e, f, g, h, i, j, k, l, m);
    } else if constexpr (n == 14) {
        const auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, o] = v;
        PrintEach(os, a, b, c, d, e, f, g, h, i, j, k, l, m, o);
    } else if constexpr (n == 15) {
        const auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, o, p] = v;
        PrintEach(os, a, b, c, d, e, f, g, h, i, j, k, l, m, o, p);
    } else if constexpr (n == 16) {
        const auto& [a, b, c, d, e, f, g, h, i, j, k, l, m, o, p, q] = v;
        PrintEach(os, a, b, c, d, e, f, g, h, i, j, k, l, m, o, p, q);
    }
    // clang-format on
}

} // namespace detail

// Found by argument-dependent lookup only (see above); more constrained than gtest's own
// fallback, so it wins over raw bytes, and a type's own non-template PrintTo wins over it.
template <class T>
    requires(detail::Fielded<T> && !requires(const T& v, std::ostream& os) { os << v; })
void PrintTo(const T& v, std::ostream* os)
{
    detail::PrintFields(v, os);
}

template <class E>
    requires std::is_enum_v<E>
void PrintTo(const E& v, std::ostream* os)
{
    *os << static_cast<long long>(static_cast<std::underlying_type_t<E>>(v));
}

} // namespace case_print
