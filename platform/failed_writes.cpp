#include "failed_writes.h"

#ifndef _WIN32
#include <csignal>
#endif

namespace platform {

void make_failed_writes_return_errors() {
#ifndef _WIN32
  std::signal(SIGPIPE, SIG_IGN);
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace platform
