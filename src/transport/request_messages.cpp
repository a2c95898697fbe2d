/*
 * Fills a table, indexed by request, with the identifiers Windows assigns, and searches it the
 * other way round; an entry not registered is zero, so message 0 is turned away before it could
 * match one.
 */
#include "transport/request_messages.h"

namespace care {

namespace {

UINT gRequestMessages[kRequestCount] = {};

}  // namespace

void RegisterRequestMessages()
{
    for (int i = 0; i < kRequestCount; ++i) {
        gRequestMessages[i] = ::RegisterWindowMessageA(kRequestNames[i]);
    }
}

UINT RequestMessage(RequestId id) { return gRequestMessages[id]; }

int FindRequest(UINT message)
{
    if (message == 0) {
        return -1;
    }
    for (int i = 0; i < kRequestCount; ++i) {
        if (gRequestMessages[i] == message) {
            return i;
        }
    }
    return -1;
}

}  // namespace care
