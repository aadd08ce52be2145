#include "conflicts/conflict_git.h"
