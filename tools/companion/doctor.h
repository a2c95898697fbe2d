// companion doctor: checks an installation without the server and without
// changing anything, one line per finding with what to do, then a summary.
#pragma once

namespace care {

constexpr int kDoctorNoSettings = 2;  // nothing to check: the root key is missing

// 0 when nothing is wrong, 1 when something is, kDoctorNoSettings.
int RunDoctor();

}  // namespace care
