// Lays out an installation folder and the settings the server reads at
// start-up, and removes both again. Each operation prints one line per step
// and returns the process exit code (0, or 1 after a message on stderr).
#pragma once

#include <string>

namespace care {

struct InstallOptions {
    std::string directory;  // as given: a Windows path, or a Unix path under Wine
    std::string catalogue;  // the binary catalogue to copy
    std::string media;      // folder with Images, Photos, Sounds; empty: none
    std::string name;       // user details; empty: keep the stored one, else the default
    std::string city;
    std::string country;
    std::string key;        // below HKEY_CURRENT_USER; empty: the server's own key
};

// Creates or refreshes an installation. A pet's lasting state (money, owned
// objects, statistics, dates, panel positions) is never touched.
int InstallPet(const InstallOptions& options);

// Deletes the settings key and the files and folders InstallPet lays out,
// then the installation folder if nothing else is left in it.
int UninstallPet(const std::string& directory, const std::string& key);

}  // namespace care
