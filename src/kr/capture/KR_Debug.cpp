/*
 * Writes geometry, class descriptions and view trees as text, mostly to the system log. A class
 * listing takes a description, given directly or found by name in KR_ClassRegistry, and prints it
 * like an Objective-C header: import, interface, variables, properties, methods. A depth count
 * decides how far the listing climbs through the superclasses. View trees are walked recursively,
 * with one more tab per level.
 */
#include "kr/capture/KR_Debug.h"

#include <cxxabi.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <sstream>
#include <typeinfo>

#include "kr/capture/KR_ClassRegistry.h"
#include "platform/system/Format.h"
#include "platform/system/Log.h"
#include "platform/ui/AlertView.h"

using platform::format;
using platform::Log;

namespace {

// The room a method's return type is read into, terminator included.
constexpr std::size_t kReturnTypeBuffer = 512;

std::string runningProgram() {
  // With the error code overload, a link that cannot be read gives an empty path instead of an
  // exception.
  std::error_code ignored;
  return std::filesystem::read_symlink("/proc/self/exe", ignored).string();
}

// A view as the log shows it: its class, address, frame, and name and hidden flag if set.
std::string describe(const platform::View& view) {
  int status = 0;
  // The demangler returns memory from malloc, hence free as the deleter. When it fails, status is
  // not 0 and the raw type name is used.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(typeid(view).name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 ? demangled.get() : typeid(view).name();
  // The prefix is 10 characters long, so platform::View is shown as View.
  if (name.rfind("platform::", 0) == 0) name.erase(0, 10);
  std::ostringstream address;
  address << static_cast<const void*>(&view);
  const platform::Rect& f = view.frame();
  std::string text = format("<%@: %@; frame = (%g %g; %g %g)",
                            {name, address.str(), f.x(), f.y(), f.width(), f.height()});
  if (!view.name().empty()) text += "; name = " + view.name();
  if (view.isHidden()) text += "; hidden = YES";
  return text + ">";
}

}  // namespace

std::string KR_Debug::rectToString(const platform::Rect& rect) {
  return format("{size:%@, origin:%@}", {sizeToString(rect.size), pointToString(rect.origin)});
}

std::string KR_Debug::sizeToString(const platform::Size& size) {
  return format("{width:%f, height:%f}", {size.width, size.height});
}

std::string KR_Debug::pointToString(const platform::Point& point) {
  return format("{x:%f, y:%f}", {point.x, point.y});
}

void KR_Debug::alert(const char* message, const char* title) {
  // Building a std::string from a null pointer is undefined, so a null text becomes an absent
  // value.
  auto optionalText = [](const char* text) {
    return text ? std::optional<std::string>(text) : std::nullopt;
  };
  auto view = std::make_shared<platform::AlertView>(optionalText(title), optionalText(message),
                                                    std::weak_ptr<platform::AlertViewDelegate>(),
                                                    std::string("OK"), std::vector<std::string>{});
  view->show();
}

void KR_Debug::listClassByName(const std::string& name) {
  const KR_ClassDescription* cls = KR_ClassRegistry::shared().classNamed(name);
  // An unknown name does not end the call: the listing goes on with a null class and prints an
  // empty interface named nil.
  if (!cls) Log::system(format("No class \"%@\" found", {name}));
  listClass(cls);
}

void KR_Debug::listAllOfClassByName(const std::string& name) {
  const KR_ClassDescription* cls = KR_ClassRegistry::shared().classNamed(name);
  if (!cls) Log::system(format("No class \"%@\" found", {name}));
  listAllOfClass(cls);
}

void KR_Debug::listClass(const KR_ClassDescription* cls) { listAllOfClass(cls, 0); }

// The limit ends the climb after at most 1001 classes, even if superclass names formed a circle.
void KR_Debug::listAllOfClass(const KR_ClassDescription* cls) { listAllOfClass(cls, 1000); }

void KR_Debug::listAllOfClass(const KR_ClassDescription* cls, std::int32_t depth) {
  // No class lists as the runtime lists a nil class: no image, named "nil", empty.
  const char* image = nullptr;
  // Declared outside the block because image points into this string until the import line is
  // logged.
  std::string imagePath;
  if (cls) {
    imagePath = cls->image.empty() ? runningProgram() : cls->image;
    image = imagePath.c_str();
  }
  Log::system(format("#import <%s>", {image}));
  Log::system(" ");
  const std::string superclassText =
      cls && cls->superclass ? format(" : %s", {*cls->superclass}) : std::string();
  std::string protocolText;
  if (cls && !cls->protocols.empty()) {
    protocolText = " <";
    for (std::size_t i = 0; i < cls->protocols.size(); ++i) {
      if (i > 0) protocolText += ",";
      protocolText += cls->protocols[i].value_or("??");
    }
    protocolText += ">";
  }
  // For KR_CaptureVideoDataOutput this gives "@interface KR_CaptureVideoDataOutput :
  // CaptureVideoDataOutput <CaptureSampleBufferDelegate>".
  Log::system(format("@interface %s%@%@",
                     {cls ? cls->name : std::string("nil"), superclassText, protocolText}));
  Log::system("{");
  listVariablesOfClass(cls);
  Log::system("}");
  listPropertiesOfClass(cls);
  Log::system(" ");
  listMethodsOfClass(cls);
  Log::system("@end");
  // The climb ends at depth 0, at a class without a superclass, or at a superclass nobody has
  // registered, which is passed over without a message.
  if (depth > 0 && cls && cls->superclass) {
    if (const KR_ClassDescription* superclass =
            KR_ClassRegistry::shared().classNamed(*cls->superclass)) {
      listAllOfClass(superclass, depth - 1);
    }
  }
}

void KR_Debug::listMethodsOfClass(const KR_ClassDescription* cls) {
  if (!cls) return;
  for (const auto& method : cls->methods) Log::system(format("%@", {methodToString(method)}));
}

std::string KR_Debug::methodToString(const KR_ClassDescription::Method& method) {
  // The receiver and the selector come first, as the runtime counts arguments.
  std::string arguments = "@, :";
  // The method addImage: with its one argument {Mat} becomes "v addImage:(@, :, {Mat})". An
  // argument of unknown type is written as Error, which keeps the later ones in position.
  for (const auto& type : method.argumentTypes) arguments += ", " + type.value_or("Error");
  // At most 511 characters are kept, since one place of the 512 belongs to the terminator.
  const std::string returnType = method.returnType.substr(0, kReturnTypeBuffer - 1);
  return format("%@ %@(%@)", {typeToString(returnType.c_str()), method.selector, arguments});
}

std::string KR_Debug::typeToString(const char* type) { return format("%s", {type}); }

void KR_Debug::listVariablesOfClass(const KR_ClassDescription* cls) {
  if (!cls) return;
  for (const auto& variable : cls->variables) {
    Log::system(format("%s %s", {variable.type, variable.name}));
  }
}

void KR_Debug::listPropertiesOfClass(const KR_ClassDescription* cls) {
  if (!cls) return;
  for (const auto& property : cls->properties) {
    Log::system(format("@property () %s %s", {property.attributes, property.name}));
  }
}

void KR_Debug::listSubviews(const platform::View& view) { listSubviews(view, ""); }

void KR_Debug::listSubviews(const platform::View& view, const std::string& indent) {
  // Each subview is logged before its own children, so a child's line follows its parent's, one
  // tab further in. The view passed in at the top is not logged itself.
  for (const auto& subview : view.subviews()) {
    Log::system(format("%@%@", {indent, describe(*subview)}));
    listSubviews(*subview, "\t" + indent);
  }
}
