// Lays out an installation folder and the settings the server reads at
// start-up, and removes both again. Each operation prints one line per step
// and returns the process exit code: 0; 1 after a message on stderr; or
// kExitFolderForeign or kExitFolderUnusable (install_folder.h).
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
    std::string key;                   // below HKEY_CURRENT_USER; empty: the server's own key
    std::vector<std::string> placed;   // files Setup places in the folder itself, listed as the installation's
    std::vector<std::string> dropped;  // files Setup places no more: an earlier one that is ours goes, and its line
    bool checkOnly = false;            // only say whether the folder can take the installation; write nothing
                                       // (exit kExitFolderForeign when it holds files that are not ours)
    std::string made;                  // a file to name what this run made in, one path a line, so that Setup
                                       // can take exactly that back when it fails later (uninstall --undo)
};

struct UninstallOptions {
    std::string directory;
    std::string key;
    bool keepSettings = false;  // leave the settings key, the pet's backups and the score-board page in place
    std::string payload;        // a folder laid out as an installation: files there byte for byte are ours
    std::string carryTo;        // move the owner's photos and the pet's backups into this installation folder
    std::string report;         // a file to name what is left of the folder in, for Setup's finish page
    std::string undo;           // install --made's file: remove only what it names, nothing else (with payload)
};

// Creates or refreshes an installation. A pet's lasting state (money, owned
// objects, statistics, dates, panel positions) is never touched, nor is a
// picture, photo or sound already in the folder (one that holds exactly what
// we ship becomes the installation's). Every check comes before the first
// write; a failure after it removes what this run made.
int InstallPet(const InstallOptions& options);

// Deletes the settings key, then what of the folder is verifiably ours: the
// files and folders on our list, or without one, our programs and files as we
// ship them; never anything outside the folder but the score-board page. A
// folder is removed only when nothing else is left in it. With undo, only
// what a run of install made: each file while it still holds what payload
// holds at its place, each folder when it is empty; nothing else is touched.
int UninstallPet(const UninstallOptions& options);

}  // namespace care
