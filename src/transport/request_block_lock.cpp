#include "transport/request_block_lock.h"

namespace care {

namespace {

constexpr DWORD kLongestWaitMilliseconds = 30000;

}  // namespace

RequestBlockLock::RequestBlockLock() : mutex_(::CreateMutexA(nullptr, FALSE, kRequestBlockMutexName))
{
    if (mutex_) {
        // An abandoned mutex (its holder died) is ours all the same.
        const DWORD waited = ::WaitForSingleObject(mutex_.Get(), kLongestWaitMilliseconds);
        held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
}

RequestBlockLock::~RequestBlockLock()
{
    if (held_) {
        ::ReleaseMutex(mutex_.Get());
    }
}

}  // namespace care
