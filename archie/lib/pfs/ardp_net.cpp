// Which socket and clock seam the transport uses.
#include "ardp_net.h"

namespace {
ArdpNet* g_net = nullptr;
}

ArdpNet* ardp_net() { return g_net ? g_net : ardp_system_net(); }

void ardp_set_net(ArdpNet* net) { g_net = net; }
