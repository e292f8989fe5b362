// The memory screen: the desktop lives only in the kept picture, composed when someone
// asks for it (Compose, Screenshot); bells are only counted.
#include "backend.h"

namespace os2screen {

namespace {

class HeadlessScreen final : public Backend {
 public:
  bool headless() const override { return true; }
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend() { return std::make_unique<HeadlessScreen>(); }

}  // namespace os2screen
