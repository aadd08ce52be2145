#include "app/onboarding_store.h"
