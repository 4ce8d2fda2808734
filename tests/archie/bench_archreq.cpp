// Prints the time the request layer takes to flatten and sort the links of a large
// answer (2,500 by default), as archie servers send them: hosts and paths in no order.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>

#include "archie/archreq.h"

int main(int argc, char** argv) {
    int n = argc > 1 ? std::atoi(argv[1]) : 2500;
    std::mt19937 rng(60);
    pf_link* list = nullptr;
    for (int i = 0; i < n; ++i) {
        pf_link* l = pf_link_alloc();
        std::string host = "ftp" + std::to_string(rng() % 400) + ".example";
        std::string path = "/pub/" + std::to_string(rng() % 100000) + "/file";
        bool archie_host = rng() % 4 == 0;
        l->target = stcopy(archie_host ? "DIRECTORY" : "FILE", l->target);
        l->host = stcopy(archie_host ? "archie.example" : host.c_str(), nullptr);
        l->hsoname = stcopy(archie_host ? ("ARCHIE/HOST/" + host + path).c_str() : path.c_str(), nullptr);
        pf_list_append(list, l);
    }
    auto start = std::chrono::steady_clock::now();
    archreq_flatten(&list);
    archreq_sort(&list, archreq_compare_links);
    double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    std::printf("sorted %d links in %.1f ms\n", n, ms);
    pf_link_list_free(list);
    return 0;
}
