#pragma once
// For the tests of the lists of globals (platform/globals.h): each listed global is given a
// value no start value has, the reset that owns the list runs, and each must be back at the
// start value its list gives.
//
//   ZEPH_SOME_GLOBALS(ZEPH_TEST_SCRIBBLE)
//   ResetSomething();
//   ZEPH_SOME_GLOBALS(ZEPH_TEST_EXPECT_START)
//
// Plain values are filled with a byte pattern, flags flipped, texts, lists of texts and fonts
// given values of their own, optional values filled, owning pointers given a new object, arrays
// scribbled element by element. A global of any other kind is given its value by the test
// before the scribble, or only checked to be back at its start value; a kind with no
// comparison fails the check, so every listed kind needs one.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <array>
#include <cstring>
#include <memory>
#include <optional>
#include <type_traits>

#include "support/fontspec.h"

namespace zeph_test {

template <typename T>
struct IsStdArray : std::false_type {};
template <typename T, std::size_t N>
struct IsStdArray<std::array<T, N>> : std::true_type {};
// An owning pointer whose object can be made without arguments.
template <typename T>
struct IsUniquePtr : std::false_type {};
template <typename T>
struct IsUniquePtr<std::unique_ptr<T>> : std::is_default_constructible<T> {};
template <typename T>
struct IsOptional : std::false_type {};
template <typename T>
struct IsOptional<std::optional<T>> : std::true_type {};

// Whether the two hold the same value; false when the kind has no comparison.
template <typename T>
bool SameValue(const T& a, const T& b) {
  if constexpr (std::is_same_v<T, CFontSpec>) {
    return a.HasFaceName() == b.HasFaceName() && a.GetFaceName() == b.GetFaceName() &&
           a.GetSize() == b.GetSize() && a.GetWidthPercent() == b.GetWidthPercent() &&
           a.IsBold() == b.IsBold() && a.IsItalic() == b.IsItalic();
  } else if constexpr (IsStdArray<T>::value) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (!SameValue(a[i], b[i])) return false;
    }
    return true;
  } else if constexpr (requires { a == b; }) {
    return a == b;
  } else if constexpr (requires { a == nullptr; }) {
    return (a == nullptr) == (b == nullptr);
  } else {
    return false;
  }
}

// Gives value something other than start; false when the kind cannot be scribbled.
template <typename T>
bool ScribbleValue(T& value, const T& start) {
  if constexpr (std::is_same_v<T, bool>) {
    value = !start;
  } else if constexpr (std::is_same_v<T, QString>) {
    value = start + QStringLiteral("scribbled");
  } else if constexpr (std::is_same_v<T, QStringList>) {
    value = start + QStringList{QStringLiteral("scribbled")};
  } else if constexpr (IsUniquePtr<T>::value) {
    value = std::make_unique<typename T::element_type>();
  } else if constexpr (std::is_same_v<T, CFontSpec>) {
    value.Set(QStringLiteral("Scribbled"), static_cast<std::int16_t>(start.GetSize() + 7),
              start.IsBold() == 0, start.IsItalic() == 0);
  } else if constexpr (IsStdArray<T>::value && !std::is_trivially_copyable_v<T>) {
    for (std::size_t i = 0; i < value.size(); ++i) {
      if (!ScribbleValue(value[i], start[i])) return false;
    }
  } else if constexpr (IsOptional<T>::value) {
    if (start.has_value()) {
      value.reset();
    } else {
      value.emplace();
    }
  } else if constexpr (std::is_trivially_copyable_v<T>) {
    std::memset(static_cast<void*>(&value), 0xA5, sizeof value);
  } else {
    return false;
  }
  return true;
}

template <typename T>
void Scribble(T& global, const T& start, const char* name) {
  if (ScribbleValue(global, start)) {
    EXPECT_FALSE(SameValue(global, start)) << name;
  }
}

template <typename T>
void ExpectStart(const T& global, const T& start, const char* name) {
  EXPECT_TRUE(SameValue(global, start)) << name;
}

}  // namespace zeph_test

#define ZEPH_TEST_SCRIBBLE(Type, Name, Start, ...) \
  zeph_test::Scribble(Name, Type{Start}, #Name);
#define ZEPH_TEST_EXPECT_START(Type, Name, Start, ...) \
  zeph_test::ExpectStart(Name, Type{Start}, #Name);
