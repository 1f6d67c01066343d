// kaloa-content-check: the content rows against one another and the built assets.
// Prints one "file:line: problem" a line and exits 1 when there is any.
#include <cstdio>
#include <cstring>
#include <string>

#include "content/ContentCheck.h"

int main(int argc, char** argv) {
    contentcheck::Inputs in;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string opt = argv[i];
        if (opt == "--resources") in.resources = argv[i + 1];
        else if (opt == "--search-paths") in.searchPaths = argv[i + 1];
        else if (opt == "--spots") in.spots = argv[i + 1];
        else if (opt == "--localize") in.localize = argv[i + 1];
        else {
            std::fprintf(stderr, "kaloa-content-check: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    if (in.resources.empty() || in.searchPaths.empty() || in.spots.empty() || in.localize.empty()) {
        std::fprintf(stderr,
                     "usage: kaloa-content-check --resources DIR --search-paths FILE --spots FILE --localize FILE\n");
        return 2;
    }
    const auto problems = contentcheck::run(in);
    for (const std::string& p : problems) std::printf("%s\n", p.c_str());
    return problems.empty() ? 0 : 1;
}
