#include "tiling/wallpaper_storage.h"
