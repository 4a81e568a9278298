#pragma once

#include <cstdint>
#include <string>

#include "kr/capture/KR_ClassDescription.h"
#include "platform/ui/Geometry.h"
#include "platform/ui/View.h"

// Developer helpers: geometry as text, a quick alert, and header-like listings of the
// registered classes and of view trees, written to the system log one line at a time.
class KR_Debug {
 public:
  static std::string rectToString(const platform::Rect& rect);
  static std::string sizeToString(const platform::Size& size);
  static std::string pointToString(const platform::Point& point);
  // An alert with one button "OK"; either text may be absent (nullptr).
  static void alert(const char* message, const char* title);

  // Looks the class up in the registry; says so when there is none, then lists no class.
  static void listClassByName(const std::string& name);
  static void listAllOfClassByName(const std::string& name);
  // The class alone, or with all its registered superclasses. nullptr lists as no class.
  static void listClass(const KR_ClassDescription* cls);
  static void listAllOfClass(const KR_ClassDescription* cls);
  // The class, then `depth` levels of superclasses (listAllOfClass:recurcivelive:).
  static void listAllOfClass(const KR_ClassDescription* cls, std::int32_t depth);
  static void listMethodsOfClass(const KR_ClassDescription* cls);
  static std::string methodToString(const KR_ClassDescription::Method& method);
  static std::string typeToString(const char* type);
  static void listVariablesOfClass(const KR_ClassDescription* cls);
  static void listPropertiesOfClass(const KR_ClassDescription* cls);

  // Every subview, depth first, each level one tab further in.
  static void listSubviews(const platform::View& view);
  static void listSubviews(const platform::View& view, const std::string& indent);
};
