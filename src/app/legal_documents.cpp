#include "app/legal_documents.h"
