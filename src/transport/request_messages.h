// The twenty registered window messages by which companions reach the server,
// in registration order.
#pragma once

#include <windows.h>

#include <iterator>

#include "base/table_checks.h"

namespace care {

// How companions find the server's window.
constexpr char kServerClassName[] = "CareDepot";
constexpr char kServerWindowTitle[] = "Care Depot";

enum RequestId {
    kPetStatsObj,
    kPetStatsExp,
    kPetStatsGet,
    kPetGetObjectType,
    kPetGetObjectAttr,
    kPetInvokeStats,
    kPetInvokeUse,
    kPetInvokeShop,
    kPetInvokeInfo,
    kPetInvokePhoto,
    kPetMainWindow,
    kPetUpdateShare,
    kPetUseObj,
    kPetVisible,
    kPetAddMoney,
    kPetParamGet,
    kPetGetDays,
    kPetTidyRegistry,
    kPetInvokeLuminary,
    kPetInvokeCredits,
    kRequestCount
};

// Also the names of the request blocks. In the header, so that the client
// library takes the names without the server's code. Sized by its names, so
// that a name left out stops the build instead of reading as a null.
inline constexpr const char* kRequestNames[] = {
    "PetStatsObj",    "PetStatsExp",    "PetStatsGet",     "PetGetObjectType",  "PetGetObjectAttr",
    "PetInvokeStats", "PetInvokeUse",   "PetInvokeShop",   "PetInvokeInfo",     "PetInvokePhoto",
    "PetMainWindow",  "PetUpdateShare", "PetUseObj",       "PetVisible",        "PetAddMoney",
    "PetParamGet",    "PetGetDays",     "PetTidyRegistry", "PetInvokeLuminary", "PetInvokeCredits",
};
static_assert(std::size(kRequestNames) == kRequestCount, "one name per request, in registration order");
static_assert(EveryNameDistinct(kRequestNames), "every request needs a name of its own");

// Registers all twenty names in order and keeps the identifiers.
void RegisterRequestMessages();
UINT RequestMessage(RequestId id);
// The request a message identifier stands for, or -1.
int FindRequest(UINT message);

}  // namespace care
