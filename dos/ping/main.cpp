// The ping program.
#include "Ping.h"

int main(int argc, char** argv) { dosping::ping_main(argc, argv); }
