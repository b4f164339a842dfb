/*
 * Passes arguments after the program name to BookPack::Run, returning its status.
 */
#include <iostream>
#include <string>
#include <vector>

#include "tools/bookpack/BookPack.h"

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    return BookPack::Run(args, std::cout, std::cerr);
}
