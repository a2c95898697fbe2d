// A request block for the length of one request: the request-block lock,
// then a new mapping of the request's name that no one else holds.
#pragma once

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "base/handles.h"
#include "client_link.h"

namespace care::sdk {

class BlockRequest {
public:
    // Finds the server, takes the lock and makes a zeroed block of size
    // bytes, all by the deadline; Made() says how that went.
    BlockRequest(RequestId request, size_t size);
    ~BlockRequest();
    BlockRequest(const BlockRequest&) = delete;
    BlockRequest& operator=(const BlockRequest&) = delete;

    cd_result Made() const { return made_; }
    uint8_t* Bytes() const { return static_cast<uint8_t*>(view_.Get()); }
    int32_t Int(size_t offset) const
    {
        int32_t value;
        std::memcpy(&value, Bytes() + offset, sizeof(value));
        return value;
    }
    void SetInt(size_t offset, int32_t value) { std::memcpy(Bytes() + offset, &value, sizeof(value)); }

    // Sends the request (lParam 0) and waits for the answer; the block then
    // holds the server's output.
    cd_result Send();

private:
    cd_result Make(size_t size);

    RequestId request_;
    Deadline deadline_;
    bool locked_ = false;
    bool marked_ = false;
    KernelHandle mapping_;
    MappedView view_;
    cd_result made_ = CD_OK;
};

}  // namespace care::sdk
