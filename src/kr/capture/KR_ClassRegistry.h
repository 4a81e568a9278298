#pragma once

#include <map>
#include <mutex>
#include <string>

#include "kr/capture/KR_ClassDescription.h"

// The classes that have described themselves, by name. The capture library's own classes are
// there from the start; other layers register theirs when they start.
class KR_ClassRegistry {
 public:
  static KR_ClassRegistry& shared();

  // Replaces an earlier description of the same name.
  void registerClass(KR_ClassDescription description);
  // The class of that name, or nullptr. The description lives as long as the registry.
  const KR_ClassDescription* classNamed(const std::string& name) const;

 private:
  KR_ClassRegistry();

  mutable std::mutex mutex_;  // guards classes_
  std::map<std::string, KR_ClassDescription> classes_;
};
