// Code page 437: the character set of the DOS screen, keyboard, console and
// file names.  Codes 00h..7Fh are ASCII, control codes included.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace cp437 {

char32_t to_unicode(std::uint8_t c);
// nullopt for a character the code page lacks.
std::optional<std::uint8_t> from_unicode(char32_t u);

// Bytes of code page 437 as UTF-8.
std::string to_utf8(std::string_view bytes);
// nullopt for malformed UTF-8 or a character outside code page 437.
std::optional<std::string> from_utf8(std::string_view text);

// Appends the UTF-8 sequence of u (up to U+10FFFF).
void encode_utf8(char32_t u, std::string& out);

// Decodes one UTF-8 sequence at text[pos] and advances pos past it; nullopt
// (pos unchanged) for a malformed, overlong or cut-short sequence, a
// surrogate or a value beyond Unicode.
std::optional<char32_t> decode_utf8(std::string_view text, std::size_t& pos);

}  // namespace cp437
