// The errors that core computations raise. what() is the text the user sees.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace varnolix {

// Base of every error a computation raises on bad input.
class TVarnolixError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The grid walk found a negative column or row count: the upper-right corner
// lies at least one sheet west (or south) of the lower-left corner.
class TRangeError : public TVarnolixError {
 public:
  using TVarnolixError::TVarnolixError;
};

// Text as a message shows it: a NUL byte, which would end the message, as \0.
std::string WithVisibleNul(const std::string& Text);

// A piece of a sheet number that must be a decimal integer is not one.
// Text: "'5X' 不是有效的整数" for the number J-5X.
class TConvertError : public TVarnolixError {
 public:
  explicit TConvertError(const std::string& Piece)
      : TVarnolixError("'" + WithVisibleNul(Piece) + "' 不是有效的整数") {}
};

// The text of TSheetLimitError with the two counts as the caller writes
// them (plain digits here; the window groups thousands).
std::string SheetLimitMessage(const std::string& Count, const std::string& Limit);

// A computation would make more sheets than the caller allows. Raised from the
// sheet count of the snapped rectangle, before anything is allocated.
class TSheetLimitError : public TVarnolixError {
 public:
  TSheetLimitError(double Count, std::uint64_t Limit);
  double Count() const { return Count_; }
  std::uint64_t Limit() const { return Limit_; }

 private:
  double Count_;
  std::uint64_t Limit_;
};

// An input that no grid can use: a number that is not finite, an edge far
// outside the earth, a scale index that does not exist.
class TInputError : public TVarnolixError {
 public:
  using TVarnolixError::TVarnolixError;
};

// The sheet limit of the window; the command-line tool passes its own.
inline constexpr std::uint64_t kDefaultMaxSheets = 5'000'000;

}  // namespace varnolix
