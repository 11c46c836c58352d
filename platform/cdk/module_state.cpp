/*
 * Keeps one pointer to the current module, which each scope saves and later restores, so scopes
 * must end in reverse order.
 */
#include "platform/cdk/module_state.h"

namespace cdk {
namespace {

constexpr Module kHost{"host"};
const Module* current = &kHost;

}  // namespace

const Module* CurrentModule() { return current; }

const Module* HostModule() { return &kHost; }

ModuleStateScope::ModuleStateScope(const Module* module) : previous_(current) { current = module; }

ModuleStateScope::~ModuleStateScope() { current = previous_; }

}  // namespace cdk
