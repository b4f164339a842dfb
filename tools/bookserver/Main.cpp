#include <iostream>
#include <string>
#include <vector>

#include "tools/bookserver/BookServerCommand.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return BookServer::BookServerCommand::Run(args, std::cout, std::cerr);
}
