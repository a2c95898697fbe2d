// Byte layouts of the request blocks: named file mappings, each named exactly
// like its request, that a companion creates before it sends the request.
// All fields are little-endian 32-bit values at these offsets.
#pragma once

#include <cstddef>
#include <cstdint>

namespace care {

// StatsBlock: PetStatsObj, PetStatsExp, PetStatsGet.
constexpr size_t kStatsBlockObject = 0;
constexpr size_t kStatsBlockValues = 4;  // eight signed values, statistic 0 first
constexpr size_t kStatsBlockSize = 36;

// ObjectQueryBlock: PetGetObjectType, PetGetObjectAttr.
constexpr size_t kQueryBlockObject = 0;
constexpr size_t kQueryBlockResult = 4;   // type: 1/0 out; attr: capacity in, length out
constexpr size_t kQueryBlockText = 8;     // zero-terminated text
constexpr size_t kQueryBlockMinSize = 9;  // room for at least the empty text

// ParamBlock: PetParamGet.
constexpr size_t kParamBlockObject = 0;
constexpr size_t kParamBlockValues = 4;  // four signed values
constexpr size_t kParamBlockSize = 20;

}  // namespace care
