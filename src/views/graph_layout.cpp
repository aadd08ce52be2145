#include "views/graph_layout.h"
