// The result tree's benchmark, over any results list: a large answer (spread over 50 hosts
// and 20 directories each) built into a tree and every line of it opened, timed.
#pragma once
#include "archie/ResultTree.h"

// Builds the tree of n results under root, shows its header in lines and opens every
// line; prints both times naming the list ("plain lines", "results list box"), then
// clears the lines. Nonzero when the answer did not read back whole.
int TimeResultTree(int n, ResultLines& lines, CResultNode& root, const char* list);
