// The headless backend.
#include "machine/backend_headless.h"

namespace machine {

namespace {
class Stub final : public Backend {
 public:
  void present(const Screen&) override {}
  Input need_key(bool, const Screen&) override { return Input::kClosed; }
  std::uint64_t now_ns() override { return now_; }
  void wait_until(std::uint64_t t) override {
    if (t > now_) now_ = t;
  }

 private:
  std::uint64_t now_ = 0;
};
}  // namespace

std::unique_ptr<Backend> make_headless_backend(std::vector<KeyItem>, std::optional<std::string>) {
  return std::make_unique<Stub>();
}

}  // namespace machine
