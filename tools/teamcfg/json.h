// A small strict JSON reader (RFC 8259) that remembers the line of every
// value, so that a message about an imported team can point at it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace teamcfg::json {

struct Member;

struct Value {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  int line = 1;
  int end_line = 1;  // the line of its last character
  std::string text;  // a number as written; a string's value in UTF-8
  bool boolean = false;
  std::vector<Value> items;                           // kArray
  std::vector<Member> members;  // kObject, in the order written
};

struct Member {
  std::string key;
  Value value;
};

struct Error {
  int line = 0;
  std::string message;
};

// One value and nothing but white space around it.  Objects with a key
// twice, invalid UTF-8, lone surrogates and nesting deeper than 64 are errors.
std::optional<Value> parse(std::string_view text, Error& error);

// A string literal with its quotes; the text is UTF-8 and stays as it is
// except for the characters JSON requires to be escaped.
std::string quote(std::string_view utf8);

const char* kind_name(Value::Kind kind);

}  // namespace teamcfg::json
