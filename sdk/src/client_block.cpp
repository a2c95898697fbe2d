#include "client_block.h"

#include <mutex>

#include "transport/request_block_lock.h"

namespace care::sdk {

namespace {

// The lock's mutex, opened once for the process: opening it is a trip to the
// kernel that each request would otherwise pay.
std::once_flag gLockOpened;
KernelHandle gLock;

HANDLE LockMutex()
{
    std::call_once(gLockOpened, [] { gLock.Reset(::CreateMutexA(nullptr, FALSE, kRequestBlockMutexName)); });
    return gLock.Get();
}

// The blocks this thread has made and not yet closed, one bit per request.
// The lock's mutex lets its holder in again, and a thread can be re-entered
// while it waits for an answer (the server's PetUpdateShare comes in then):
// a second block of the same name would be the first one, overwritten.
thread_local uint32_t tBlocksInUse = 0;

constexpr DWORD kRetryMilliseconds = 1;

}  // namespace

BlockRequest::BlockRequest(RequestId request, size_t size) : request_(request) { made_ = Make(size); }

BlockRequest::~BlockRequest()
{
    view_.Reset();
    mapping_.Reset();
    if (marked_) {
        tBlocksInUse &= ~(1u << request_);
    }
    if (locked_) {
        ::ReleaseMutex(LockMutex());
    }
}

cd_result BlockRequest::Make(size_t size)
{
    if (KnownServerWindow() == nullptr) {
        return CD_NO_SERVER;
    }
    const uint32_t bit = 1u << request_;
    if ((tBlocksInUse & bit) != 0) {
        return CD_BLOCK_BUSY;
    }
    const HANDLE lock = LockMutex();
    if (lock == nullptr) {
        return CD_NO_BLOCK;
    }
    // An abandoned lock (its holder died) is ours all the same: the holder's
    // block went with it.
    const DWORD waited = ::WaitForSingleObject(lock, deadline_.Remaining());
    if (waited != WAIT_OBJECT_0 && waited != WAIT_ABANDONED) {
        return CD_BLOCK_BUSY;
    }
    locked_ = true;
    tBlocksInUse |= bit;
    marked_ = true;
    // A mapping of this name that already exists belongs to a program that
    // does not take the lock, or to a request the server is still handling
    // late: sharing it would mix our answers with theirs, so wait until it
    // is gone.
    for (;;) {
        const HANDLE mapping = ::CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                                    static_cast<DWORD>(size), kRequestNames[request_]);
        const DWORD error = ::GetLastError();
        mapping_.Reset(mapping);
        if (!mapping_) {
            return CD_NO_BLOCK;
        }
        if (error != ERROR_ALREADY_EXISTS) {
            break;
        }
        mapping_.Reset();
        if (deadline_.Passed()) {
            return CD_BLOCK_BUSY;
        }
        ::Sleep(kRetryMilliseconds);
    }
    view_.Reset(::MapViewOfFile(mapping_.Get(), FILE_MAP_READ | FILE_MAP_WRITE, 0, 0, size));
    return view_ ? CD_OK : CD_NO_BLOCK;
}

cd_result BlockRequest::Send()
{
    if (made_ != CD_OK) {
        return made_;
    }
    return SendToServer(RequestMessageOf(request_), 0, deadline_, nullptr);
}

}  // namespace care::sdk
