#pragma once
// A child found by its C++ type, for classes without a meta-object of their own: findChild
// casts through the nearest base that has one, so it would take any child of that base.
#include <QObject>

namespace zeph::testing {

template <typename T>
T* FindChildOfType(const QObject& parent) {
  for (QObject* child : parent.findChildren<QObject*>()) {
    if (auto* found = dynamic_cast<T*>(child)) return found;
  }
  return nullptr;
}

}  // namespace zeph::testing
