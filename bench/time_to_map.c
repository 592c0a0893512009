// SPDX-License-Identifier: GPL-3.0-or-later
// Starts a program and prints the milliseconds from its start to the first
// window it maps at the X server, told by the server itself (MapNotify on
// the root) with no polling that would load the machine; then, 0.3 s later,
// ends it and prints its peak resident memory in KiB.
// usage: time_to_map PROGRAM [ARG ...]
#define _DEFAULT_SOURCE
#include <xcb/xcb.h>

#include <poll.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

static double now(void) {
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fputs("usage: time_to_map PROGRAM [ARG ...]\n", stderr);
        return 2;
    }
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (xcb_connection_has_error(c)) {
        fputs("time_to_map: cannot open the display\n", stderr);
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    // A round trip, so that the server selects the events before the start.
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
    const double start = now();
    const pid_t child = fork();
    if (child == 0) {
        execv(argv[1], argv + 1);
        perror(argv[1]);
        _exit(127);
    }
    // Until the map, or the program's end, or 20 s.
    double mapped = -1;
    struct pollfd server = {xcb_get_file_descriptor(c), POLLIN, 0};
    while (mapped < 0 && now() - start < 20000 && waitpid(child, NULL, WNOHANG) == 0) {
        for (xcb_generic_event_t* e; (e = xcb_poll_for_event(c));) {
            const int type = e->response_type & 0x7f;
            free(e);
            if (type == XCB_MAP_NOTIFY && mapped < 0)
                mapped = now();
        }
        if (mapped < 0)
            poll(&server, 1, 50);
    }
    // Settled, as a user would see it.
    const struct timespec settle = {0, 300 * 1000 * 1000};
    nanosleep(&settle, NULL);
    kill(child, SIGTERM);
    struct rusage usage = {0};
    wait4(child, NULL, 0, &usage);
    xcb_disconnect(c);
    if (mapped < 0) {
        fputs("time_to_map: no window was mapped\n", stderr);
        return 1;
    }
    printf("%.2f %ld\n", mapped - start, usage.ru_maxrss);
    return 0;
}
