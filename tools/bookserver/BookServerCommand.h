#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace BookServer {

// The bookserver command line:
//   bookserver serve DIR [--port N] [--fault NAME[@PATH_PREFIX]]...
//       answers on https://127.0.0.1:N (the configuration's port, else a free one) until stopped
//       with Ctrl-C or SIGTERM; prints the base URL and the CA file clients must trust. Fault
//       names: delay stall status500 drop ok200 wrong-range no-range empty-chunk bad-certificate
//   bookserver events DIR
//       lists the uploaded events, oldest first: id, time (UTC), account, platform, name, record
class BookServerCommand {
public:
    // The exit status: 0 on success, 1 for a failure, 2 for a usage error.
    static int Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
    static int Events(const std::string& folder, std::ostream& out, std::ostream& err);
};

}  // namespace BookServer
