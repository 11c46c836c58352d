// The conduit library's application object and its module: what runs when
// the library is loaded and unloaded.
#pragma once

#include <cstdint>

#include "platform/cdk/module_state.h"

namespace conduit {

// Every export makes this module current while it runs.
extern const cdk::Module kConduitModule;

class ConduitApp {
 public:
  // The first start initialises the dialog library; later ones only count.
  bool InitInstance();
  int ExitInstance();
  std::int32_t start_count() const { return start_count_; }

 private:
  std::int32_t start_count_ = 0;  // starts minus exits
};

ConduitApp& TheConduitApp();

}  // namespace conduit
