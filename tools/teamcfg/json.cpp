#include "json.h"

#include <cstdio>

#include "table.h"

namespace teamcfg::json {

namespace {

constexpr int kMaxDepth = 64;

class Parser {
 public:
  Parser(std::string_view text, Error& error) : s_(text), error_(error) {}

  std::optional<Value> document() {
    skip_space();
    std::optional<Value> v = value(0);
    if (!v) return std::nullopt;
    skip_space();
    if (pos_ != s_.size()) return fail("text after the end of the JSON value");
    return v;
  }

 private:
  std::nullopt_t fail(const std::string& message) {
    error_ = {line_, message};
    return std::nullopt;
  }

  void skip_space() {
    while (pos_ < s_.size()) {
      const char c = s_[pos_];
      if (c == '\n') ++line_;
      else if (c != ' ' && c != '\t' && c != '\r') break;
      ++pos_;
    }
  }

  bool take(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  // A value, with the line it ends on (its last character's).
  std::optional<Value> value(int depth) {
    std::optional<Value> v = value_itself(depth);
    if (v) v->end_line = line_;
    return v;
  }

  std::optional<Value> value_itself(int depth) {
    if (depth > kMaxDepth) return fail("nested deeper than " + std::to_string(kMaxDepth));
    if (pos_ >= s_.size()) return fail("unexpected end of the JSON text");
    Value v;
    v.line = line_;
    const char c = s_[pos_];
    if (c == '{') return object(depth, v);
    if (c == '[') return array(depth, v);
    if (c == '"') {
      std::optional<std::string> str = string();
      if (!str) return std::nullopt;
      v.kind = Value::Kind::kString;
      v.text = std::move(*str);
      return v;
    }
    if (c == '-' || (c >= '0' && c <= '9')) return number(v);
    if (take("true")) {
      v.kind = Value::Kind::kBool;
      v.boolean = true;
      return v;
    }
    if (take("false")) {
      v.kind = Value::Kind::kBool;
      return v;
    }
    if (take("null")) return v;
    return fail("not a JSON value");
  }

  std::optional<Value> object(int depth, Value& v) {
    v.kind = Value::Kind::kObject;
    ++pos_;
    skip_space();
    if (pos_ < s_.size() && s_[pos_] == '}') {
      ++pos_;
      return v;
    }
    for (;;) {
      skip_space();
      if (pos_ >= s_.size() || s_[pos_] != '"') return fail("expected a key in quotes");
      const int key_line = line_;
      std::optional<std::string> key = string();
      if (!key) return std::nullopt;
      for (const auto& m : v.members) {
        if (m.key == *key) {
          line_ = key_line;
          return fail("the key \"" + *key + "\" appears twice");
        }
      }
      skip_space();
      if (pos_ >= s_.size() || s_[pos_] != ':') return fail("expected ':' after a key");
      ++pos_;
      skip_space();
      std::optional<Value> item = value(depth + 1);
      if (!item) return std::nullopt;
      v.members.push_back({std::move(*key), std::move(*item)});
      skip_space();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == '}') {
        ++pos_;
        return v;
      }
      return fail("expected ',' or '}' in an object");
    }
  }

  std::optional<Value> array(int depth, Value& v) {
    v.kind = Value::Kind::kArray;
    ++pos_;
    skip_space();
    if (pos_ < s_.size() && s_[pos_] == ']') {
      ++pos_;
      return v;
    }
    for (;;) {
      skip_space();
      std::optional<Value> item = value(depth + 1);
      if (!item) return std::nullopt;
      v.items.push_back(std::move(*item));
      skip_space();
      if (pos_ < s_.size() && s_[pos_] == ',') {
        ++pos_;
        continue;
      }
      if (pos_ < s_.size() && s_[pos_] == ']') {
        ++pos_;
        return v;
      }
      return fail("expected ',' or ']' in an array");
    }
  }

  std::optional<Value> number(Value& v) {
    const std::size_t start = pos_;
    auto digits = [&] {
      const std::size_t from = pos_;
      while (pos_ < s_.size() && s_[pos_] >= '0' && s_[pos_] <= '9') ++pos_;
      return pos_ > from;
    };
    if (s_[pos_] == '-') ++pos_;
    if (pos_ < s_.size() && s_[pos_] == '0') {
      ++pos_;
    } else if (!digits()) {
      return fail("not a number");
    }
    if (pos_ < s_.size() && s_[pos_] == '.') {
      ++pos_;
      if (!digits()) return fail("not a number");
    }
    if (pos_ < s_.size() && (s_[pos_] == 'e' || s_[pos_] == 'E')) {
      ++pos_;
      if (pos_ < s_.size() && (s_[pos_] == '+' || s_[pos_] == '-')) ++pos_;
      if (!digits()) return fail("not a number");
    }
    v.kind = Value::Kind::kNumber;
    v.text = std::string(s_.substr(start, pos_ - start));
    return v;
  }

  std::optional<unsigned> hex4() {
    if (pos_ + 4 > s_.size()) return std::nullopt;
    unsigned u = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = s_[pos_ + i];
      u <<= 4;
      if (c >= '0' && c <= '9') u |= static_cast<unsigned>(c - '0');
      else if (c >= 'a' && c <= 'f') u |= static_cast<unsigned>(c - 'a' + 10);
      else if (c >= 'A' && c <= 'F') u |= static_cast<unsigned>(c - 'A' + 10);
      else return std::nullopt;
    }
    pos_ += 4;
    return u;
  }

  std::optional<std::string> string() {
    ++pos_;  // the opening quote
    std::string out;
    for (;;) {
      if (pos_ >= s_.size()) return fail("a string without its closing quote");
      const auto c = static_cast<unsigned char>(s_[pos_]);
      if (c == '"') {
        ++pos_;
        return out;
      }
      if (c < 0x20) return fail("a control character in a string (write it as \\u00XX)");
      if (c != '\\') {
        const std::size_t at = pos_;
        if (!next_utf8(s_, pos_)) return fail("not valid UTF-8");
        out.append(s_.substr(at, pos_ - at));
        continue;
      }
      ++pos_;
      if (pos_ >= s_.size()) return fail("a string without its closing quote");
      const char e = s_[pos_++];
      switch (e) {
        case '"': out += '"'; break;
        case '\\': out += '\\'; break;
        case '/': out += '/'; break;
        case 'b': out += '\b'; break;
        case 'f': out += '\f'; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        case 'u': {
          std::optional<unsigned> u = hex4();
          if (!u) return fail("\\u needs four hex digits");
          char32_t cp = *u;
          if (cp >= 0xD800 && cp <= 0xDBFF) {
            std::optional<unsigned> lo;
            if (take("\\u")) lo = hex4();
            if (!lo || *lo < 0xDC00 || *lo > 0xDFFF) return fail("a lone surrogate in \\u escapes");
            cp = 0x10000 + ((cp - 0xD800) << 10) + (*lo - 0xDC00);
          } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
            return fail("a lone surrogate in \\u escapes");
          }
          append_utf8(out, cp);
          break;
        }
        default:
          return fail(std::string("unknown escape \\") + e);
      }
    }
  }

  std::string_view s_;
  Error& error_;
  std::size_t pos_ = 0;
  int line_ = 1;
};

}  // namespace

std::optional<Value> parse(std::string_view text, Error& error) { return Parser(text, error).document(); }

std::string quote(std::string_view utf8) {
  std::string out = "\"";
  for (char ch : utf8) {
    const auto c = static_cast<unsigned char>(ch);
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      default:
        if (c < 0x20) {
          char esc[8];
          std::snprintf(esc, sizeof esc, "\\u%04x", c);
          out += esc;
        } else {
          out += ch;
        }
    }
  }
  return out + "\"";
}

const char* kind_name(Value::Kind kind) {
  switch (kind) {
    case Value::Kind::kNull: return "null";
    case Value::Kind::kBool: return "true or false";
    case Value::Kind::kNumber: return "a number";
    case Value::Kind::kString: return "a string";
    case Value::Kind::kArray: return "an array";
    case Value::Kind::kObject: return "an object";
  }
  return "?";
}

}  // namespace teamcfg::json
