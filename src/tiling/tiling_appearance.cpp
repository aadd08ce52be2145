#include "tiling/tiling_appearance.h"
