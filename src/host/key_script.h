// The key script of --keys and --keys-file, read one item at a time in
// bounded memory: a keys file is read in pieces as its keys are typed,
// never held whole, and no list of all the keys is ever made.
#pragma once

#include <cstddef>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "host/keys.h"

namespace host {

// One place the script comes from; they are typed in the order given.
struct KeySource {
  bool file = false;  // --keys-file: `text` names the file
  std::string text;   // --keys: the notation itself
  bool operator==(const KeySource&) const = default;
};

// The longest item of a keys file ({Shot:...} with its file name): a
// brace that is not closed within it is unclosed.
inline constexpr std::size_t kKeysPiece = 64 * 1024;

// Reads a whole source once, as the run will (a file only if it is a
// regular one), keeping nothing; false and a one-line `error` when it
// cannot be read or does not parse.  `shots` counts its {Shot:} items.
bool check_key_source(const KeySource& source, std::string& error, int& shots);

class KeyReader;

class KeyScript {
 public:
  KeyScript();
  // Keys parsed already.
  explicit KeyScript(std::vector<KeyItem> items);
  // Sources checked already (check_key_source), with their {Shot:} items.
  KeyScript(std::vector<KeySource> sources, int shots);
  KeyScript(KeyScript&&) noexcept;
  KeyScript& operator=(KeyScript&&) noexcept;
  ~KeyScript();

  // The next item, nullptr when the script is used up.  A source that
  // cannot be read after all (changed since it was checked) ends the
  // script, and stderr says so.
  const KeyItem* peek();
  void pop();
  // {Shot:} items still to come.
  int shots_left() const { return shots_; }

 private:
  std::deque<KeyItem> ready_;
  std::vector<KeySource> sources_;
  std::size_t next_source_ = 0;
  std::unique_ptr<KeyReader> reader_;
  int shots_ = 0;
};

}  // namespace host
