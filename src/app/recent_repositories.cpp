#include "app/recent_repositories.h"
