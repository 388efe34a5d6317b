// A plain X client for the capture tests: a window named "Pattern Window" whose pixels tell their own position, painted on every Expose after an optional delay, with background None so the server never paints
// it: until the client repaints, an uncovered area keeps whatever covered it.
//
// Usage: pattern_window X Y WIDTH HEIGHT [DELAY_MS]. It prints "painted" after every paint and ends when its
// standard input closes.
#include "PatternColour.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <algorithm>
#include <poll.h>
#include <unistd.h>
#include <vector>
#include <xcb/xcb.h>

namespace {

using Clock = std::chrono::steady_clock;

struct Window {
    xcb_connection_t *xcb;
    xcb_window_t id;
    xcb_gcontext_t gc;
    int width;
    int height;
};

// Rows small enough for any request length the server allows.
void paint(const Window &window)
{
    const int band = 16;
    std::vector<uint32_t> pixels(static_cast<size_t>(window.width) * band);
    for (int top = 0; top < window.height; top += band) {
        const int rows = std::min(band, window.height - top);
        for (int y = 0; y < rows; ++y) {
            for (int x = 0; x < window.width; ++x)
                pixels[static_cast<size_t>(y) * window.width + x] = patternColour(x, top + y) & 0xffffff;
        }
        xcb_put_image(window.xcb, XCB_IMAGE_FORMAT_Z_PIXMAP, window.id, window.gc, static_cast<uint16_t>(window.width),
                      static_cast<uint16_t>(rows), 0, static_cast<int16_t>(top), 0, 24,
                      static_cast<uint32_t>(window.width * rows * 4), reinterpret_cast<const uint8_t *>(pixels.data()));
    }
    // Answered only once every band is drawn.
    free(xcb_get_input_focus_reply(window.xcb, xcb_get_input_focus(window.xcb), nullptr));
    std::printf("painted\n");
    std::fflush(stdout);
}

}

int main(int argc, char **argv)
{
    if (argc < 5) {
        std::fprintf(stderr, "usage: pattern_window X Y WIDTH HEIGHT [DELAY_MS]\n");
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const auto delay = std::chrono::milliseconds(argc > 5 ? std::atoi(argv[5]) : 0);
    xcb_connection_t *xcb = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(xcb))
        return 1;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(xcb)).data;
    Window window{xcb, xcb_generate_id(xcb), xcb_generate_id(xcb), std::atoi(argv[3]), std::atoi(argv[4])};
    const uint32_t values[] = {XCB_BACK_PIXMAP_NONE, XCB_EVENT_MASK_EXPOSURE};
    xcb_create_window(xcb, XCB_COPY_FROM_PARENT, window.id, screen->root, static_cast<int16_t>(x),
                      static_cast<int16_t>(y), static_cast<uint16_t>(window.width), static_cast<uint16_t>(window.height),
                      0, XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                      XCB_CW_BACK_PIXMAP | XCB_CW_EVENT_MASK, values);
    const char name[] = "Pattern Window";
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window.id, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof name - 1,
                        name);
    // WM_NORMAL_HINTS with the user's position and size, so the window manager leaves the window where it is asked.
    uint32_t hints[18] = {};
    hints[0] = 1 | 2; // USPosition | USSize
    hints[1] = static_cast<uint32_t>(x);
    hints[2] = static_cast<uint32_t>(y);
    hints[3] = static_cast<uint32_t>(window.width);
    hints[4] = static_cast<uint32_t>(window.height);
    xcb_change_property(xcb, XCB_PROP_MODE_REPLACE, window.id, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS, 32, 18,
                        hints);
    xcb_create_gc(xcb, window.gc, window.id, 0, nullptr);
    xcb_map_window(xcb, window.id);
    xcb_flush(xcb);

    std::optional<Clock::time_point> due;
    for (;;) {
        while (xcb_generic_event_t *event = xcb_poll_for_event(xcb)) {
            if ((event->response_type & 0x7f) == XCB_EXPOSE && !due)
                due = Clock::now() + delay;
            free(event);
        }
        if (xcb_connection_has_error(xcb))
            return 1;
        if (due && Clock::now() >= *due) {
            due.reset();
            paint(window);
            continue;
        }
        pollfd entries[] = {{xcb_get_file_descriptor(xcb), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
        const int timeout = due ? static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                                       *due - Clock::now()).count()) + 1
                                : -1;
        poll(entries, 2, timeout);
        if (entries[1].revents) {
            char buffer[64];
            if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0)
                break;
        }
    }
    xcb_disconnect(xcb);
    return 0;
}
