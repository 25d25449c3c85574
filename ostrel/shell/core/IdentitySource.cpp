#include "ostrel/shell/core/IdentitySource.h"
