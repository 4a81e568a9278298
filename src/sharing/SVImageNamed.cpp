/*
 * Finds a picture in the main bundle and loads it from its path; a failed lookup and a failed load
 * both give nullptr.
 */
#include "sharing/SVImageNamed.h"

#include "platform/imaging/Image.h"
#include "platform/system/Bundle.h"

std::shared_ptr<const platform::Image> SVImageNamed(const std::string& name) {
  const auto path = platform::Bundle::main().pathForResource("images/" + name, "png");
  if (!path) return nullptr;
  auto image = platform::Image::fromFile(*path);
  if (!image) return nullptr;
  return std::make_shared<const platform::Image>(std::move(*image));
}
