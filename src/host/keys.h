// The key notation of --keys and --keys-file.
//
//   characters as UTF-8, typed in code page 437 ("ä" is 84h, "ß" E1h)
//   {Enter} {Esc} {Up} {Down} {Left} {Right} {Home} {End} {Tab}
//   {Backspace} {Del} {Ins} {F1} .. {F12}     named keys
//   {{                                        a brace
//   {Shot:FILE.png}                           a screenshot when the keys before it are taken
//   {Wait:N} {Wait:Nms}                       nothing more for N retraces, or N milliseconds, of machine time
//   {Move:X,Y}                                the mouse to pixel (X, Y) of the 320 x 200 picture
//   {LeftDown} {LeftUp} {RightDown} {RightUp} {MiddleDown} {MiddleUp}   its buttons
//   {Click:X,Y}                               {Move:X,Y}{LeftDown}{LeftUp}
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "machine/machine.h"

namespace host {

struct KeyItem {
  enum class Kind { kKey, kShot, kMove, kButton, kWait } kind = Kind::kKey;
  std::uint8_t scan = 0;       // set-1 scan code
  std::uint8_t character = 0;  // code page 437; 0 for keys without one
  std::string path;            // kShot: the PNG to write
  int x = 0, y = 0;            // kMove: a pixel of the 320 x 200 picture
  machine::mouse::Button button = machine::mouse::Button::kLeft;  // kButton
  bool down = false;                                             // kButton: pressed, or released
  std::uint64_t wait_ns = 0;                                     // kWait: machine time to let pass
};

// nullopt and a one-line `error` for a bad key name, a character outside
// code page 437, a mouse position off the picture or a wait that is no
// whole number from 1 to kMaxWait.
inline constexpr int kMaxWait = 1'000'000;

std::optional<std::vector<KeyItem>> parse_keys(std::string_view text, std::string& error);

// One item of the notation at text[pos] (text not empty there), for a
// reader that takes the notation piece by piece.  kItem: its keys were
// appended to `items` (a click gives three) and pos is past it; kNothing: a
// line break, passed over; kMore: the text ends inside the item and, not
// being `final`, may go on; kError: `error` says why, with positions
// counted from `base`, where text starts in the whole notation.
enum class KeyStep { kItem, kNothing, kMore, kError };
KeyStep parse_key_item(std::string_view text, std::size_t& pos, bool final, std::size_t base,
                       std::vector<KeyItem>& items, std::string& error);

}  // namespace host
