#include "engine/base/Threads.h"

#include <sys/resource.h>

namespace engine {

void LowerThreadPriority() {
  // On Linux the priority of PRIO_PROCESS 0 is the calling thread's own.
  (void)setpriority(PRIO_PROCESS, 0, 10);
}

}  // namespace engine
