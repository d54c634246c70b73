/*
 * Entry point: hands the command line to run_host and returns its status.
 */
#include "host/gtk/app/host.h"

int main(int argc, char** argv) {
    return tavrok::run_host(argc, argv);
}
