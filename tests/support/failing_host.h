// Runs test code with one host operation made to fail, through the fault-injecting table that
// `--fail-host-call` uses.
#pragma once

#include <functional>

#include "host/core/fault_table.h"
#include "platform/host_table.h"
#include "runtime/host_interface.h"

namespace testing_support {

// Runs work with the n-th call of operation (its name in the host table) failing with
// kErrGeneral, then gives the sound table back; true when the failure was injected.
inline bool withFailingCall(const char* operation, int n, const std::function<void()>& work) {
  standin::FaultPlan plan;
  plan.only = operation;
  plan.failAt = n;
  const platform::HostFunctionTable sound = lunvik::host().table();
  lunvik::host().setTable(standin::faultyTable(sound, plan));
  work();
  lunvik::host().setTable(sound);
  return plan.fired;
}

}  // namespace testing_support
