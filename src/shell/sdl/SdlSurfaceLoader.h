// The bitmap loader moved to the platform-free half of the shell; this header remains for
// the code that still includes it by its old name.
#pragma once

#include "picture/BitmapFile.h"
