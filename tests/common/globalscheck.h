#pragma once
// The check of a library's list of globals (support/globals.h): every listed global is given a
// value other than its start value, the library's reset runs, and every listed global must hold
// its start value again. A test expands its list with ZEPH_TEST_SCRIBBLE, runs the reset and
// expands the list with ZEPH_TEST_EXPECT_START, in the namespace of the list.
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <cstring>
#include <memory>
#include <type_traits>

namespace globalscheck {

template <typename T>
struct IsUniquePtr : std::false_type {};
template <typename T>
struct IsUniquePtr<std::unique_ptr<T>> : std::true_type {};

// Plain values are filled with a byte pattern no start value has, a bool is turned over;
// strings and lists of strings take a text, an owning pointer a new object. A global of another
// type is given its value by the test before; either way it must differ from its start value,
// or the check proves nothing.
template <typename T>
void Scribble(T& global, const T& start, const char* name) {
  if constexpr (std::is_same_v<T, bool>) {
    global = !start;  // a bool holding another byte pattern is no value at all
  } else if constexpr (std::is_trivially_copyable_v<T>) {
    std::memset(static_cast<void*>(&global), 0xA5, sizeof global);
  } else if constexpr (std::is_same_v<T, QString>) {
    global = QStringLiteral("scribbled");
  } else if constexpr (std::is_same_v<T, QStringList>) {
    global = QStringList{QStringLiteral("scribbled")};
  } else if constexpr (IsUniquePtr<T>::value) {
    global = std::make_unique<typename T::element_type>();
  }
  EXPECT_FALSE(global == start) << name << " still holds its start value before the reset";
}

template <typename T>
void ExpectStart(const T& global, const T& start, const char* name) {
  EXPECT_TRUE(global == start) << name;
}

}  // namespace globalscheck

#define ZEPH_TEST_SCRIBBLE(Type, Name, Start, ...) \
  globalscheck::Scribble(Name, Type{Start}, #Name);
#define ZEPH_TEST_EXPECT_START(Type, Name, Start, ...) \
  globalscheck::ExpectStart(Name, Type{Start}, #Name);
