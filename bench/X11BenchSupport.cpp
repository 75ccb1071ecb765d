#include "bench/X11BenchSupport.h"

#include "Virelo/platform/x11/XcbReply.h"

#include <algorithm>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace virelo::bench {

double millisecondsSince(SteadyClock::time_point start) {
    return std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    auto reply = awaitReply(c, xcb_intern_atom_reply,
                            xcb_intern_atom(c, 0, static_cast<std::uint16_t>(std::strlen(name)), name));
    return reply ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
}

int runToEnd(std::vector<std::string> argv) {
    std::vector<char*> args;
    for (auto& arg : argv)
        args.push_back(arg.data());
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return -1;
    int status = 0;
    return waitpid(pid, &status, 0) == pid && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<xcb_randr_output_t> identifyOutputs(xcb_connection_t* c, std::uint8_t productCode) {
    std::vector<xcb_randr_output_t> identified;
    xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    awaitReply(c, xcb_randr_query_version_reply, xcb_randr_query_version(c, 1, 5));
    auto resources = awaitReply(c, xcb_randr_get_screen_resources_current_reply,
                                xcb_randr_get_screen_resources_current(c, root));
    if (!resources)
        return identified;
    const xcb_randr_output_t* outputs = xcb_randr_get_screen_resources_current_outputs(resources.get());
    int count = xcb_randr_get_screen_resources_current_outputs_length(resources.get());
    for (int i = 0; i < count; ++i) {
        auto info = awaitReply(c, xcb_randr_get_output_info_reply,
                               xcb_randr_get_output_info(c, outputs[i], XCB_CURRENT_TIME));
        if (!info || info->crtc == XCB_NONE)
            continue;
        std::uint8_t edid[128] = {0x00,
                                  0xFF,
                                  0xFF,
                                  0xFF,
                                  0xFF,
                                  0xFF,
                                  0xFF,
                                  0x00,
                                  0x10,
                                  0xAC,
                                  productCode,
                                  0x20,
                                  static_cast<std::uint8_t>(i + 1),
                                  0,
                                  0,
                                  0,
                                  1,
                                  30,
                                  1,
                                  4};
        unsigned sum = 0;
        for (int k = 0; k < 127; ++k)
            sum += edid[k];
        edid[127] = static_cast<std::uint8_t>((256 - sum % 256) % 256);
        xcb_randr_change_output_property(c, outputs[i], atom(c, "EDID"), XCB_ATOM_INTEGER, 8,
                                         XCB_PROP_MODE_REPLACE, 128, edid);
        identified.push_back(outputs[i]);
    }
    awaitReply(c, xcb_get_input_focus_reply, xcb_get_input_focus(c));
    return identified;
}

} // namespace virelo::bench
