#pragma once

#include <string>
#include <utility>

namespace platform {

// The answer of an operation that either works or says why not. It does not turn into a bool:
// a caller asks ok() or failed(), so a test of it reads the way it goes.
class [[nodiscard]] Problem {
 public:
  static Problem none() { return Problem(); }
  explicit Problem(std::string message) : message_(std::move(message)), failed_(true) {}

  bool ok() const { return !failed_; }
  bool failed() const { return failed_; }
  // Why it failed, in words; empty when it did not.
  const std::string& message() const { return message_; }

 private:
  Problem() = default;

  std::string message_;
  bool failed_ = false;
};

}  // namespace platform
