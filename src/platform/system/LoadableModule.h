#pragma once

#include <string>

namespace platform {

// One of the program's modules: a shared library of its own, opened the first time it is needed
// so that the libraries it brings are not loaded at every start.
struct LoadableModule {
  const char* file;         // the library's file name
  const char* entry;        // its one exported function, which answers what it offers
  const char* description;  // what it is, for messages
};

// What `module`'s entry answers, the module opened on the first call: from beside the running
// program (a build folder; a test or a benchmark one folder down) or from the folder an
// installation puts modules in. Nothing when it cannot be opened, with the reason in `problem`.
[[nodiscard]] const void* openModule(const LoadableModule& module, std::string* problem);

template <typename Offer>
[[nodiscard]] const Offer* openModuleOf(const LoadableModule& module, std::string* problem) {
  return static_cast<const Offer*>(openModule(module, problem));
}

}  // namespace platform
