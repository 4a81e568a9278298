#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

// Cuts one fuzz input into the arguments of several calls: texts end at a zero byte (or the
// end of the input), numbers take the next four bytes (zeros once the input is used up).
class FuzzInput {
 public:
  FuzzInput(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

  std::string text() {
    if (position_ >= size_) return {};
    const auto* begin = data_ + position_;
    const auto* found = static_cast<const std::uint8_t*>(std::memchr(begin, 0, size_ - position_));
    const std::size_t length = found ? static_cast<std::size_t>(found - begin) : size_ - position_;
    position_ += found ? length + 1 : length;
    return std::string(reinterpret_cast<const char*>(begin), length);
  }

  std::int32_t number() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4 && position_ < size_; ++i) {
      value |= static_cast<std::uint32_t>(data_[position_++]) << (8 * i);
    }
    return static_cast<std::int32_t>(value);
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t position_ = 0;
};
