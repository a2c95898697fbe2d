/*
 * Starts the server under a longer, temporary timeout, and remembers which server window was last
 * told of the pet's.
 */
#include "pet_server.h"

#include "care_depot/client.h"

namespace pet {

namespace {

// A start loads the catalogue: longer than the pet gives any request.
constexpr uint32_t kStartTimeoutMs = 15000;

}  // namespace

bool StartServer(const StartOptions& options)
{
    if (!options.startServer) {
        return false;
    }
    const uint32_t requestTimeout = cd_timeout();
    cd_set_timeout(kStartTimeoutMs);
    const cd_result started = cd_start_server(options.serverProgram, nullptr);
    // Put back even after a failed start; later requests on this thread could otherwise each wait
    // 15 seconds.
    cd_set_timeout(requestTimeout);
    return started == CD_OK;
}

bool ServerLink::Register(HWND window)
{
    HWND server = nullptr;
    if (cd_find_server(&server) != CD_OK) {
        server_ = nullptr;
        return false;
    }
    // A failed naming leaves server_ unchanged, so the next Register tries again.
    if (server != server_ && cd_main_window(window) == CD_OK) {
        server_ = server;
    }
    return true;
}

}  // namespace pet
