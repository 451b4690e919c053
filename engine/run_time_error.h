#pragma once

#include <stdexcept>
#include <string>

namespace velmirun {

// An error that ends the program with the standard error message. The code and
// wording follow the classic run-time error numbers, so the message names the error.
class RunTimeError : public std::runtime_error {
public:
  // Every error the program can raise, with its number.
  enum class Code {
    overflow = 6,             // the pointer's speed product left the single-precision range
    outOfMemory = 7,          // an allocation failed
    subscriptOutOfRange = 9,  // a frame slot outside the picture set
    internalError = 51,       // any other failure of the program itself
    clearFailed = 91,         // the window's clear method failed
    invalidPicture = 481,     // the picture box refused a picture
  };

  RunTimeError(Code code, const std::string& what) : std::runtime_error(what), code_(code) {}

  Code code() const { return code_; }
  int number() const { return static_cast<int>(code_); }

  static RunTimeError subscriptOutOfRange() { return {Code::subscriptOutOfRange, "Subscript out of range"}; }
  static RunTimeError invalidPicture() { return {Code::invalidPicture, "Invalid picture"}; }
  static RunTimeError overflow() { return {Code::overflow, "Overflow"}; }

private:
  Code code_;
};

}  // namespace velmirun
