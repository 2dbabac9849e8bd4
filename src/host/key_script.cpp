// A keys file is read in pieces of kKeysPiece bytes; an item cut by a
// piece's end waits for the next.  A file is opened only if it is a
// regular one, without waiting (a FIFO, /dev/zero or a terminal is refused
// at once), and looked at again once open for what may have been put in
// its place.
#include "host/key_script.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "host/one_line.h"

namespace host {

class KeyReader {
 public:
  explicit KeyReader(std::string_view text) : window_(text), final_(true) {}
  ~KeyReader() {
    if (fd_ >= 0) ::close(fd_);
  }
  KeyReader(const KeyReader&) = delete;
  KeyReader& operator=(const KeyReader&) = delete;

  static std::unique_ptr<KeyReader> open(const std::string& path, std::string& error) {
    auto fail = [&](const char* why) {
      error = "cannot read the keys file \"" + path + "\": " + why;
      return nullptr;
    };
    struct stat st {};
    if (path.empty()) return fail("no file name");
    if (::stat(path.c_str(), &st) != 0) return fail(std::strerror(errno));
    if (!S_ISREG(st.st_mode)) return fail(S_ISDIR(st.st_mode) ? "a folder" : "not a regular file");
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fail(std::strerror(errno));
    auto r = std::unique_ptr<KeyReader>(new KeyReader(fd));
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return fail("not a regular file");
    return r;
  }

  // The next items into `out`; false at the end, and with `error` set when
  // the rest cannot be read or does not parse.
  bool next(std::deque<KeyItem>& out, std::string& error) {
    for (;;) {
      if (pos_ >= window_.size()) {
        if (final_ || !fill(error)) return false;
        continue;
      }
      std::size_t p = pos_;
      items_.clear();
      // An item as long as a whole piece is not waited on any longer.
      const bool full = pos_ == 0 && window_.size() >= kKeysPiece;
      const KeyStep step = parse_key_item(window_, p, final_ || full, base_, items_, error);
      if (step == KeyStep::kError) return false;
      if (step == KeyStep::kMore) {
        if (!fill(error)) return false;
        continue;
      }
      pos_ = p;
      if (step == KeyStep::kItem) {
        out.insert(out.end(), std::make_move_iterator(items_.begin()), std::make_move_iterator(items_.end()));
        return true;
      }
    }
  }

 private:
  explicit KeyReader(int fd) : fd_(fd), final_(false) {}

  // Drops what has been taken and reads on; at the file's end, final_.
  bool fill(std::string& error) {
    buffer_.erase(0, pos_);
    base_ += pos_;
    pos_ = 0;
    const std::size_t had = buffer_.size();
    buffer_.resize(kKeysPiece);
    ssize_t n;
    do n = ::read(fd_, buffer_.data() + had, kKeysPiece - had);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
      error = std::string("the keys file cannot be read on: ") + std::strerror(errno);
      return false;
    }
    buffer_.resize(had + static_cast<std::size_t>(n));
    if (n == 0) final_ = true;
    window_ = buffer_;
    return true;
  }

  int fd_ = -1;
  std::string buffer_;
  std::string_view window_;
  std::size_t pos_ = 0;   // in window_
  std::size_t base_ = 0;  // where window_ starts in the whole notation
  bool final_;
  std::vector<KeyItem> items_;
};

namespace {

std::unique_ptr<KeyReader> reader_of(const KeySource& s, std::string& error) {
  if (s.file) return KeyReader::open(s.text, error);
  return std::make_unique<KeyReader>(s.text);
}

}  // namespace

bool check_key_source(const KeySource& source, std::string& error, int& shots) {
  const std::unique_ptr<KeyReader> r = reader_of(source, error);
  if (!r) return false;
  std::deque<KeyItem> items;
  error.clear();
  while (r->next(items, error)) {
    for (const KeyItem& k : items) shots += k.kind == KeyItem::Kind::kShot;
    items.clear();
  }
  return error.empty();
}

KeyScript::KeyScript() = default;
KeyScript::KeyScript(std::vector<KeyItem> items) : ready_(std::make_move_iterator(items.begin()), std::make_move_iterator(items.end())) {
  for (const KeyItem& k : ready_) shots_ += k.kind == KeyItem::Kind::kShot;
}
KeyScript::KeyScript(std::vector<KeySource> sources, int shots) : sources_(std::move(sources)), shots_(shots) {}
KeyScript::KeyScript(KeyScript&&) noexcept = default;
KeyScript& KeyScript::operator=(KeyScript&&) noexcept = default;
KeyScript::~KeyScript() = default;

const KeyItem* KeyScript::peek() {
  while (ready_.empty()) {
    std::string error;
    if (!reader_) {
      if (next_source_ >= sources_.size()) return nullptr;
      reader_ = reader_of(sources_[next_source_++], error);
    }
    if (reader_ && reader_->next(ready_, error)) continue;
    reader_.reset();
    if (!error.empty()) {
      // Checked before the run, so changed since: no more keys are typed.
      std::fprintf(stderr, "%s: %s; the keys end here\n", command_name().c_str(), one_line(error).c_str());
      next_source_ = sources_.size();
      return nullptr;
    }
  }
  return &ready_.front();
}

void KeyScript::pop() {
  if (ready_.empty()) return;
  if (ready_.front().kind == KeyItem::Kind::kShot) --shots_;
  ready_.pop_front();
}

}  // namespace host
