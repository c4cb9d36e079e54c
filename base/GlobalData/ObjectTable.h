// How a module keeps the objects that its callers know only by identifier.
#pragma once

#include <map>
#include <string_view>

#include "base/GlobalData/Registry.h"
#include "base/GlobalData/Types.h"
#include "platform/Stop.h"

namespace korva {

/// The objects of one module. `Object` has an `InstanceID`. An identifier of 0 or less names no
/// object; a positive one that names none stops the run with the module's locator text.
template <class Object>
class ObjectTable {
 public:
  ObjectTable(int module, std::string_view locatorStopText)
      : module_(module), locatorStopText_(locatorStopText) {}

  Object& Locate(int id) {
    const auto found = objects_.find(id);
    if (found == objects_.end()) Stop(locatorStopText_);
    return found->second;
  }

  /// `StatusOff`, `StatusReadLocked` or `StatusIdle`.
  int Ready(int id) { return id <= 0 ? StatusOff : VerifyReadLock(module_, Locate(id).InstanceID); }

  /// The object, idle or read-locked, with `StatusOk`; or null with `StatusOff`.
  Object* ForReading(int id, int* STAT) {
    SetIfGiven(STAT, id > 0 ? StatusOk : StatusOff);
    return id > 0 ? &Locate(id) : nullptr;
  }

  /// The object, if it is idle, with `StatusOk`; or null with the ready value.
  Object* IfIdle(int id, int* STAT) {
    const int ready = Ready(id);
    SetIfGiven(STAT, ready == StatusIdle ? StatusOk : ready);
    return ready == StatusIdle ? &Locate(id) : nullptr;
  }

  /// A new, registered object. It keeps its address until it is killed.
  Object& AllocateInstance() {
    const int id = RegisterNewInstance(module_);
    Object& object = objects_[id];
    object.InstanceID = id;
    return object;
  }

  /// Removes one user. The last one runs `release`, frees the object and sets `id` to 0; while
  /// others remain the status is `StatusUnknown`.
  void Kill(int& id, int* STAT, void (*release)(Object&) = nullptr) {
    Object* object = ForReading(id, STAT);
    if (!object) return;
    if (DeassociateInstance(module_, id) > 0) return SetIfGiven(STAT, StatusUnknown);
    if (release) release(*object);
    objects_.erase(id);
    id = 0;
  }

  /// The objects as pairs of identifier and object.
  auto begin() { return objects_.begin(); }
  auto end() { return objects_.end(); }

 private:
  int module_;
  std::string_view locatorStopText_;
  std::map<int, Object> objects_;
};

}  // namespace korva
