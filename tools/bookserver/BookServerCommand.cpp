#include "tools/bookserver/BookServerCommand.h"

#include <csignal>
#include <ctime>
#include <thread>

#include "engine/io/Files.h"
#include "tools/bookserver/BookServer.h"
#include "tools/bookserver/ServerDatabase.h"

namespace BookServer {
namespace {

const char* kUsage =
    "usage: bookserver serve DIR [--port N] [--fault NAME[@PATH_PREFIX]]...\n"
    "       bookserver events DIR\n"
    "faults: delay stall status500 drop ok200 wrong-range no-range empty-chunk bad-certificate\n";

volatile std::sig_atomic_t stopRequested = 0;
void RequestStop(int) { stopRequested = 1; }

std::string UtcTime(int64_t seconds) {
    const std::time_t t = std::time_t(seconds);
    std::tm parts{};
    gmtime_r(&t, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &parts);
    return text;
}

int Serve(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    BookServer::Options options;
    options.folder = args[1];
    std::vector<std::pair<BookServer::Fault, std::string>> faults;
    for (size_t i = 2; i < args.size(); ++i) {
        if (args[i] == "--port" && i + 1 < args.size()) {
            options.port = std::atoi(args[++i].c_str());
        } else if (args[i] == "--fault" && i + 1 < args.size()) {
            const std::string given = args[++i];
            const size_t at = given.find('@');
            const std::string name = given.substr(0, at);
            if (name == "bad-certificate") {
                options.badCertificate = true;
                continue;
            }
            std::optional<BookServer::Fault> fault = BookServer::FaultNamed(name);
            if (!fault) {
                err << "bookserver: unknown fault \"" << name << "\"\n" << kUsage;
                return 2;
            }
            faults.emplace_back(*fault, at == std::string::npos ? "" : given.substr(at + 1));
        } else {
            err << kUsage;
            return 2;
        }
    }
    BookServer server(options);
    if (!server.Start()) {
        err << "bookserver: " << server.error() << "\n";
        return 1;
    }
    for (const auto& [fault, prefix] : faults) server.SetFault(fault, prefix);
    out << "bookserver: answering on " << server.BaseUrl() << "\n"
        << "  content: " << server.ContentUrl() << " (from " << server.contentFolder() << ")\n"
        << "  clients trust " << server.caBundle() << "; the access key is in " << options.folder << "/bookserver.conf\n"
        << std::flush;
    std::signal(SIGINT, RequestStop);
    std::signal(SIGTERM, RequestStop);
    while (!stopRequested) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    out << "bookserver: stopped\n";
    return 0;
}

}  // namespace

int BookServerCommand::Events(const std::string& folder, std::ostream& out, std::ostream& err) {
    const std::string path = folder + "/bookserver.db";
    if (!engine::Files::IsFile(path)) {
        err << "bookserver: no database at " << path << " (start the server once with: bookserver serve " << folder << ")\n";
        return 1;
    }
    std::string error;
    std::unique_ptr<ServerDatabase> database = ServerDatabase::Open(path, &error);
    if (!database) {
        err << "bookserver: " << error << "\n";
        return 1;
    }
    for (const ServerDatabase::Event& event : database->Events())
        out << event.id << "\t" << UtcTime(event.received) << "\t" << event.accountId << "\t" << event.platform << "\t" << event.name
            << "\t" << event.json << "\n";
    return 0;
}

int BookServerCommand::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    if (args.size() >= 2 && args[0] == "serve") return Serve(args, out, err);
    if (args.size() == 2 && args[0] == "events") return Events(args[1], out, err);
    if (args.size() == 1 && (args[0] == "-h" || args[0] == "--help")) {
        out << kUsage;
        return 0;
    }
    err << kUsage;
    return 2;
}

}  // namespace BookServer
