#pragma once

#include <optional>
#include <string>
#include <vector>

// What a class tells about itself, since C++ has no runtime to ask: the header-like facts
// that KR_Debug lists. Types are written as runtime type encodings ("d" double, "I" unsigned
// 32-bit, "i" signed 32-bit, "c" signed 8-bit, "B" bool, "v" void, "@" object, "^" pointer to,
// "{...}" a structure).
struct KR_ClassDescription {
  struct Variable {
    std::string type;
    std::string name;
  };
  struct Property {
    std::string attributes;
    std::string name;
  };
  struct Method {
    std::string returnType;
    std::string selector;
    // The declared arguments, without the receiver and the selector; nothing where the type
    // is unknown.
    std::vector<std::optional<std::string>> argumentTypes;
  };

  std::string name;
  std::optional<std::string> superclass;
  // Adopted protocols; nothing for one without a name.
  std::vector<std::optional<std::string>> protocols;
  std::vector<Variable> variables;
  std::vector<Property> properties;
  std::vector<Method> methods;
  // The binary that defines the class; the running program when empty.
  std::string image;
};
