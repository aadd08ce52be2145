#include "conflicts/conflict_resolution.h"
