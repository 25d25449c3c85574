// A user tool for the tests: writes its arguments, one a line, and its working
// folder into recorded.txt in that folder.
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv)
{
    char folder[PATH_MAX];
    if (!::getcwd(folder, sizeof folder))
        return 1;
    std::ofstream out(std::string(folder) + "/recorded.txt.part");
    out << "cwd=" << folder << "\n";
    for (int i = 1; i < argc; ++i)
        out << "arg=" << argv[i] << "\n";
    out.close();
    // Whole or not at all: the test waits for the final name.
    return std::rename((std::string(folder) + "/recorded.txt.part").c_str(),
                       (std::string(folder) + "/recorded.txt").c_str());
}
