#pragma once

#include <stdexcept>
#include <string>

namespace velmirun {

// An error that ends the program with the standard error message. The code and
// wording follow the classic run-time error numbers, so the message names the error.
class RunTimeError : public std::runtime_error {
public:
  enum class Code {
    subscriptOutOfRange = 9,
    overflow = 6,
    divisionByZero = 11,
    invalidPicture = 481,
    invalidFloatingPointOperation = 5,
    clearFailed = 91,
  };

  RunTimeError(Code code, const std::string& what) : std::runtime_error(what), code_(code) {}

  Code code() const { return code_; }
  int number() const { return static_cast<int>(code_); }

  static RunTimeError subscriptOutOfRange() {
    return {Code::subscriptOutOfRange, "Subscript out of range"};
  }
  static RunTimeError invalidPicture() { return {Code::invalidPicture, "Invalid picture"}; }
  static RunTimeError overflow() { return {Code::overflow, "Overflow"}; }

private:
  Code code_;
};

}  // namespace velmirun
