#include "tiling/key_scheme.h"
