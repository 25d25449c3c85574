#include "ostrel/model/IdentitySource.h"
