// The game folder is a folder of this computer's own file system, where
// what the game writes stays without more ado.
#include "platform/platform.h"

namespace platform {

void fileWritten() {}

}  // namespace platform
