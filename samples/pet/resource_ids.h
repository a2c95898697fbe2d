// The sample pet's resources: its five expressions, most upset first.
#pragma once

#define IDB_PET_EXPRESSION_0 900
