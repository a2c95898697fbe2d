// The sample pet: a small desktop pet program built on the client library
// alone (sdk/include/care_depot/client.h), apart from the settings key name.
#pragma once

#include <windows.h>

#include <cstdint>

namespace pet {

// Its window class and caption, and the mutex that keeps it to one copy.
inline constexpr char kPetClassName[] = "CareDepotSamplePet";
inline constexpr char kPetCaption[] = "Sample Pet";
inline constexpr char kPetMutexName[] = "Local\\CareDepotSamplePet";

// Exit codes.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitAlreadyRunning = 3;
inline constexpr int kExitNoWindow = 4;

// The menu's commands; a WM_COMMAND of one does what its menu item does.
enum PetCommand : int {
    kCommandStats = 100,
    kCommandShop,
    kCommandOwnedItems,
    kCommandInfoBook,
    kCommandPhotoAlbum,
    kCommandCredits,
    kCommandUse,
    kCommandQuit,
};

// What the window shows, readable from other processes: the expression's
// index is its window's user data (GWLP_USERDATA); these properties hold the
// last object heard plus one (0: none yet) and how many PetUpdateShare it
// has received.
inline constexpr char kObjectProperty[] = "SamplePetObject";
inline constexpr char kNoticesProperty[] = "SamplePetNotices";

inline constexpr int kExpressionCount = 5;
inline constexpr int kShownStats = 5;

// The expression for the statistics: the lowest of the five shown, scaled
// as the Statistics panel scales its face (0 most upset).
int ExpressionIndex(const int32_t stats[kShownStats]);

// How the program starts the server when none answers (cd_start_server):
// the server's path, or null for the installed one; or nothing at all.
struct StartOptions {
    bool startServer = true;
    const char* serverProgram = nullptr;
};

int RunSamplePet(HINSTANCE instance, const StartOptions& options);

}  // namespace pet
