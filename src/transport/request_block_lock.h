// Request blocks are named after their request, so two programs that send
// the same block request at once would share one mapping and read each
// other's answers. Our programs hold this named mutex from creating a block
// until they have read its answer; other programs may do the same.
#pragma once

#include "base/handles.h"

namespace care {

constexpr char kRequestBlockMutexName[] = "Local\\CareDepotRequestBlock";

class RequestBlockLock {
public:
    RequestBlockLock();
    ~RequestBlockLock();
    RequestBlockLock(const RequestBlockLock&) = delete;
    RequestBlockLock& operator=(const RequestBlockLock&) = delete;

    // False when the mutex could not be had within half a minute.
    bool Held() const { return held_; }

private:
    KernelHandle mutex_;
    bool held_ = false;
};

}  // namespace care
