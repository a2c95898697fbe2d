// Lays out an installation folder and the settings the server reads at
// start-up, and removes both again. Each operation prints one line per step
// and returns the process exit code (0, or 1 after a message on stderr).
#pragma once

#include <string>
#include <vector>

namespace care {

struct InstallOptions {
    std::string directory;  // as given: a Windows path, or a Unix path under Wine
    std::string catalogue;  // the binary catalogue to copy
    std::string media;      // folder with Images, Photos, Sounds; empty: none
    std::string name;       // user details; empty: keep the stored one, else the default
    std::string city;
    std::string country;
    std::string key;        // below HKEY_CURRENT_USER; empty: the server's own key
    std::vector<std::string> placed;  // files Setup places in the folder itself, listed as the installation's
    bool checkOnly = false;           // only say whether the folder can take the installation; write nothing
};

struct UninstallOptions {
    std::string directory;
    std::string key;
    bool keepSettings = false;  // leave the settings key (the pet) in place
    bool insideOnly = false;    // leave what the installation made outside its folder
};

// Creates or refreshes an installation. A pet's lasting state (money, owned
// objects, statistics, dates, panel positions) is never touched, nor is a
// picture, photo or sound already in the folder. Every check comes before the
// first write; a failure after it removes what this run made.
int InstallPet(const InstallOptions& options);

// Deletes the settings key, then the files and folders on the installation's
// list; a folder is removed only when nothing else is left in it.
int UninstallPet(const UninstallOptions& options);

}  // namespace care
