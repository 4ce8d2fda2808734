// Prints the time to build the result tree of a large answer (2,500 links by default) and
// to open every line of it, over the plain line list.
#include <cstdlib>

#include "ResultTreeBench.h"
#include "SeekmerTestSupport.h"

int main(int argc, char** argv)
{
    int n = argc > 1 ? std::atoi(argv[1]) : 2500;
    PlainLines lines;
    CResultNode root;
    return TimeResultTree(n, lines, root, "plain lines");
}
