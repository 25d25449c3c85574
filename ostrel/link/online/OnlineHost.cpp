#include "ostrel/link/online/OnlineHost.h"

namespace ostrel {

std::string DefaultDevicePath(int portIndex) { return "/dev/ttyS" + std::to_string(portIndex); }

} // namespace ostrel
