// The public functions: each checks its arguments, then sends its request,
// through a block where the request has one.
#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstring>

#include "client_block.h"
#include "client_link.h"
#include "transport/request_blocks.h"

namespace care::sdk {

namespace {

static_assert(CD_STAT_COUNT * sizeof(int32_t) == kStatsBlockSize - kStatsBlockValues);
static_assert(CD_PARAM_COUNT * sizeof(int32_t) == kParamBlockSize - kParamBlockValues);

// Written where the server writes its answer, so an answer left out (the
// server touches no block for an object it does not have) shows.
constexpr int32_t kNoTypeAnswer = -1;
constexpr uint8_t kNoTextAnswer = 0xFF;
constexpr int32_t kNoParamAnswer = INT32_MIN;

// The largest text area a query block may have: its 32-bit capacity field
// counts it.
constexpr size_t kLargestText = static_cast<size_t>(INT32_MAX) - kQueryBlockText;

cd_result SendObject(RequestId request, int32_t object)
{
    if (object < 0) {
        return CD_BAD_ARGUMENT;
    }
    return SendRequest(request, static_cast<LPARAM>(object), nullptr);
}

// The statistics block with the object number or the eight values in; the
// eight values out when out is given.
cd_result StatsBlockRequest(RequestId request, int32_t object, const int32_t* in, int32_t* out)
{
    BlockRequest block(request, kStatsBlockSize);
    if (block.Made() != CD_OK) {
        return block.Made();
    }
    block.SetInt(kStatsBlockObject, object);
    if (in != nullptr) {
        std::memcpy(block.Bytes() + kStatsBlockValues, in, CD_STAT_COUNT * sizeof(int32_t));
    }
    if (const cd_result sent = block.Send(); sent != CD_OK) {
        return sent;
    }
    if (out != nullptr) {
        std::memcpy(out, block.Bytes() + kStatsBlockValues, CD_STAT_COUNT * sizeof(int32_t));
    }
    return CD_OK;
}

// Whether the catalogue holds the object: a type query whose answer field
// the server fills only for an object it has.
cd_result ObjectExists(int32_t object, bool* exists)
{
    BlockRequest block(kPetGetObjectType, kQueryBlockMinSize);
    if (block.Made() != CD_OK) {
        return block.Made();
    }
    block.SetInt(kQueryBlockObject, object);
    block.SetInt(kQueryBlockResult, kNoTypeAnswer);
    if (const cd_result sent = block.Send(); sent != CD_OK) {
        return sent;
    }
    *exists = block.Int(kQueryBlockResult) != kNoTypeAnswer;
    return CD_OK;
}

cd_result ReadParams(int32_t object, int32_t out[CD_PARAM_COUNT], bool* answered)
{
    BlockRequest block(kPetParamGet, kParamBlockSize);
    if (block.Made() != CD_OK) {
        return block.Made();
    }
    block.SetInt(kParamBlockObject, object);
    for (size_t n = 0; n < CD_PARAM_COUNT; ++n) {
        block.SetInt(kParamBlockValues + n * sizeof(int32_t), kNoParamAnswer);
    }
    if (const cd_result sent = block.Send(); sent != CD_OK) {
        return sent;
    }
    std::memcpy(out, block.Bytes() + kParamBlockValues, CD_PARAM_COUNT * sizeof(int32_t));
    *answered = std::any_of(out, out + CD_PARAM_COUNT, [](int32_t value) { return value != kNoParamAnswer; });
    return CD_OK;
}

}  // namespace

}  // namespace care::sdk

using namespace care;
using namespace care::sdk;

extern "C" {

const char* CD_CALL cd_result_text(cd_result result)
{
    switch (result) {
    case CD_OK:
        return "done";
    case CD_NO_SERVER:
        return "no Care Depot server is running";
    case CD_NO_ANSWER:
        return "the server did not answer in time, or went away";
    case CD_BLOCK_BUSY:
        return "another program held the request block for the whole timeout";
    case CD_NO_BLOCK:
        return "the request block could not be made";
    case CD_BAD_ARGUMENT:
        return "a bad argument: nothing was sent";
    case CD_NO_OBJECT:
        return "the catalogue has no object of that number";
    case CD_NO_PROGRAM:
        return "no server program could be started";
    case CD_START_FAILED:
        return "the server that was started ended without answering";
    }
    return "unknown result";
}

cd_result CD_CALL cd_find_server(HWND* window)
{
    const HWND server = FindServerWindow();
    if (window != nullptr) {
        *window = server;
    }
    return server != nullptr ? CD_OK : CD_NO_SERVER;
}

cd_result CD_CALL cd_close_server(void)
{
    const Deadline deadline;
    const HWND server = FindServerWindow();
    if (server == nullptr) {
        return CD_OK;
    }
    // The server destroys its window (and saves) while it handles WM_CLOSE,
    // so a send that fails because the window went meanwhile is a close too.
    if (SendToServer(WM_CLOSE, 0, deadline, nullptr) != CD_OK && ::IsWindow(server)) {
        return CD_NO_ANSWER;
    }
    while (::IsWindow(server)) {
        if (deadline.Passed()) {
            return CD_NO_ANSWER;
        }
        ::Sleep(1);
    }
    return CD_OK;
}

UINT CD_CALL cd_update_share_message(void) { return RequestMessageOf(kPetUpdateShare); }

cd_result CD_CALL cd_stats_obj(int32_t object)
{
    if (object < 0) {
        return CD_BAD_ARGUMENT;
    }
    return StatsBlockRequest(kPetStatsObj, object, nullptr, nullptr);
}

cd_result CD_CALL cd_stats_exp(const int32_t deltas[8])
{
    if (deltas == nullptr) {
        return CD_BAD_ARGUMENT;
    }
    return StatsBlockRequest(kPetStatsExp, 0, deltas, nullptr);
}

cd_result CD_CALL cd_stats_get(int32_t out[8])
{
    if (out == nullptr) {
        return CD_BAD_ARGUMENT;
    }
    return StatsBlockRequest(kPetStatsGet, 0, nullptr, out);
}

cd_result CD_CALL cd_object_type(int32_t object, const char* type_name, int32_t* is_type)
{
    if (object < 0 || type_name == nullptr || is_type == nullptr) {
        return CD_BAD_ARGUMENT;
    }
    const size_t length = std::strlen(type_name);
    if (length >= kLargestText) {
        return CD_BAD_ARGUMENT;
    }
    BlockRequest block(kPetGetObjectType, kQueryBlockText + length + 1);
    if (block.Made() != CD_OK) {
        return block.Made();
    }
    block.SetInt(kQueryBlockObject, object);
    block.SetInt(kQueryBlockResult, kNoTypeAnswer);
    std::memcpy(block.Bytes() + kQueryBlockText, type_name, length + 1);
    if (const cd_result sent = block.Send(); sent != CD_OK) {
        return sent;
    }
    const int32_t answer = block.Int(kQueryBlockResult);
    if (answer == kNoTypeAnswer) {
        return CD_NO_OBJECT;
    }
    *is_type = answer != 0 ? 1 : 0;
    return CD_OK;
}

cd_result CD_CALL cd_object_attr(int32_t object, char* text, size_t size, int32_t* length)
{
    if (object < 0 || (text == nullptr && size > 0) || length == nullptr || size > kLargestText) {
        return CD_BAD_ARGUMENT;
    }
    const int32_t capacity = static_cast<int32_t>(size);
    BlockRequest block(kPetGetObjectAttr, std::max(kQueryBlockText + size, kQueryBlockMinSize));
    if (block.Made() != CD_OK) {
        return block.Made();
    }
    block.SetInt(kQueryBlockObject, object);
    block.SetInt(kQueryBlockResult, capacity);
    block.Bytes()[kQueryBlockText] = kNoTextAnswer;
    if (const cd_result sent = block.Send(); sent != CD_OK) {
        return sent;
    }
    // For an object it has, the server always writes the text area (the
    // empty text at least) and the length; a string that fits is shorter
    // than the capacity, so the length tells the marker from a first byte.
    const int32_t answer = block.Int(kQueryBlockResult);
    if (block.Bytes()[kQueryBlockText] == kNoTextAnswer && answer == capacity) {
        return CD_NO_OBJECT;
    }
    if (answer < 0) {
        return CD_NO_ANSWER;  // no server of ours writes that
    }
    if (size > 0) {
        const size_t copied = answer < capacity ? static_cast<size_t>(answer) : 0;
        std::memcpy(text, block.Bytes() + kQueryBlockText, copied);
        text[copied] = '\0';
    }
    *length = answer;
    return CD_OK;
}

cd_result CD_CALL cd_param_get(int32_t object, int32_t out[4])
{
    if (object < 0 || out == nullptr) {
        return CD_BAD_ARGUMENT;
    }
    int32_t params[CD_PARAM_COUNT];
    bool answered = false;
    if (const cd_result read = ReadParams(object, params, &answered); read != CD_OK) {
        return read;
    }
    // Four values still as written: no such object, or an object whose four
    // parameters are exactly those values. Only then does it cost a second
    // request to tell which.
    if (!answered) {
        bool exists = false;
        if (const cd_result asked = ObjectExists(object, &exists); asked != CD_OK) {
            return asked;
        }
        if (!exists) {
            return CD_NO_OBJECT;
        }
    }
    std::memcpy(out, params, sizeof(params));
    return CD_OK;
}

cd_result CD_CALL cd_invoke_stats(void) { return SendRequest(kPetInvokeStats, 0, nullptr); }
cd_result CD_CALL cd_invoke_use(void) { return SendRequest(kPetInvokeUse, 0, nullptr); }
cd_result CD_CALL cd_invoke_shop(void) { return SendRequest(kPetInvokeShop, 0, nullptr); }
cd_result CD_CALL cd_invoke_info(void) { return SendRequest(kPetInvokeInfo, 0, nullptr); }
cd_result CD_CALL cd_invoke_photo(void) { return SendRequest(kPetInvokePhoto, 0, nullptr); }
cd_result CD_CALL cd_invoke_luminary(void) { return SendRequest(kPetInvokeLuminary, 0, nullptr); }
cd_result CD_CALL cd_invoke_credits(void) { return SendRequest(kPetInvokeCredits, 0, nullptr); }

cd_result CD_CALL cd_main_window(HWND pet_window)
{
    return SendRequest(kPetMainWindow, reinterpret_cast<LPARAM>(pet_window), nullptr);
}

cd_result CD_CALL cd_use_object(int32_t object) { return SendObject(kPetUseObj, object); }

cd_result CD_CALL cd_visible(int32_t visible)
{
    return SendRequest(kPetVisible, static_cast<LPARAM>(visible), nullptr);
}

cd_result CD_CALL cd_add_money(int32_t amount)
{
    return SendRequest(kPetAddMoney, static_cast<LPARAM>(amount), nullptr);
}

cd_result CD_CALL cd_get_days(int32_t* days)
{
    if (days == nullptr) {
        return CD_BAD_ARGUMENT;
    }
    LRESULT answer = 0;
    if (const cd_result sent = SendRequest(kPetGetDays, 0, &answer); sent != CD_OK) {
        return sent;
    }
    *days = static_cast<int32_t>(answer);
    return CD_OK;
}

cd_result CD_CALL cd_tidy_registry(void) { return SendRequest(kPetTidyRegistry, 0, nullptr); }

}  // extern "C"
