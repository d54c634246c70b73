#include "host/gtk/host.h"

int main(int argc, char** argv) {
    return tavrok::run_host(argc, argv);
}
