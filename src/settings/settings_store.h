// All registry access of the server. Every key and value name lives in
// the settings store (settings_store.cpp, the installation's key below, the
// statistics' in stat_value_names.h) and nowhere else; callers use the
// operations below.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

#include "base/handles.h"
#include "platform/registry_reads.h"
#include "settings/stat_value_names.h"
#include "transport/panel_rows.h"

namespace care {

// Buffer sizes the readers pass to the registry: a value larger than its
// buffer counts as absent.
constexpr DWORD kPathSettingSize = 260;
constexpr DWORD kUserDetailSize = 100;
constexpr DWORD kOwnedItemsReadSize = 2000;

// The registry layout, named once: the server reads these and the installer
// writes them. Subkeys are relative to the root key. The installation's key
// and folder are in the header, so that the client library, which starts
// the installed server, takes them without linking the store.
inline constexpr char kProductRootPath[] = "Software\\Tinker Marsh Works\\Cuddlebug";
inline constexpr char kRootValue[] = "Root";
extern const char kLocalRootValue[];
extern const char kDataBaseFileValue[];
extern const char kPhotoAlbumDirectoryValue[];
extern const char kMaxPhotoValue[];
extern const char kPartnerSiteValue[];
extern const char kUserDetailsSubkey[];
extern const char kUserNameValue[];
extern const char kUserCityValue[];
extern const char kUserCountryValue[];
extern const char kScoreBoardSubkey[];
extern const char kCodeWordsValue[];
extern const char kCodeWordStepValue[];

// Value names of the pet state (the statistics' are kStatValueNames).
extern const char kMoneyValue[];
extern const char kOwnedItemsValue[];
// The pet's start date (Low and High halves of a FILETIME) and the panel
// positions, which a backup of the pet carries along.
extern const char kStatsSubkey[];
extern const char kStartDateSubkey[];
extern const char kPositionsSubkey[];
extern const char kLowValue[];
extern const char kHighValue[];

// Read-once cached settings. A text reader returns its cache buffer, valid for
// the rest of the process, or nullptr when the value cannot be read (then the
// next call looks again).
const char* GetRoot();
const char* GetLocalRoot();
const char* GetDataBaseFile();
const char* GetPhotoAlbumDirectory();
uint32_t GetMaxPhoto();
const char* GetPartnerSite();
const char* GetUserDetailsName();
const char* GetUserDetailsCity();
const char* GetUserDetailsCountry();

// The score board's code words (a list of texts) and the step in days from
// one word to the next, as the installer stores them. Not cached. Each
// fills its output, and returns true, only when the value can be read.
bool ReadScoreCodeWords(std::vector<std::string>* words);
bool ReadScoreCodeWordStep(uint32_t* step);

// The names under which the panels' positions are stored under
// DialogPositions ("x" + name and "y" + name), by panel: the rows' column.
inline constexpr PanelColumn<const char*> kPanelPositionColumn = ColumnOfPanels(&PanelDefinition::positionName);
inline constexpr const char* const (&kPanelPositionNames)[kPanelCount] = kPanelPositionColumn.cells;

// The reader replaces each coordinate only when its value is stored.

void ReadPanelPosition(const char* panelName, int32_t* x, int32_t* y);
void WritePanelPosition(const char* panelName, int32_t x, int32_t y);

// Dates as FILETIME counts. A missing start date reads as the current time.
uint64_t CurrentFileTime();
uint64_t ReadStartDate();
void WriteStartDate();
void WriteNagDate();

// Primitives for loading and saving the pet state. Keys are only opened,
// never created, except by CreateRootSubkey.
RegKey OpenRootKey(REGSAM access);
RegKey OpenStatsKey(REGSAM access);
RegKey OpenRootSubkey(HKEY root, const char* subkey, REGSAM access);
RegKey CreateRootSubkey(HKEY root, const char* subkey);
void WriteDwordValue(HKEY key, const char* name, uint32_t value);
void WriteBinaryValue(HKEY key, const char* name, const void* data, DWORD size);

// Test-only: point the store at another key below HKEY_CURRENT_USER and
// forget every cached setting. The shipped program never calls it.
void RedirectSettingsRootForTests(const char* rootPath);
// The root key's path below HKEY_CURRENT_USER.
const char* SettingsRootPath();

}  // namespace care
