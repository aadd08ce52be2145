#include "search/hosting_search_service.h"
