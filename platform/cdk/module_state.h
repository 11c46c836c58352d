// Which module's resources the window class library uses right now. Every
// entry point of a conduit makes its own module current for its span.
#pragma once

namespace cdk {

struct Module {
  const char* name;
};

// The host program's module until something else is made current.
const Module* CurrentModule();
const Module* HostModule();

// Makes `module` current and restores the previous one when it goes.
class ModuleStateScope {
 public:
  explicit ModuleStateScope(const Module* module);
  ~ModuleStateScope();
  ModuleStateScope(const ModuleStateScope&) = delete;
  ModuleStateScope& operator=(const ModuleStateScope&) = delete;

 private:
  const Module* previous_;
};

}  // namespace cdk
