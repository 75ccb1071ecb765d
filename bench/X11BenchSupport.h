#pragma once
// What the benches on a live X desktop share: timing, atoms, helper programs and display identities.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>
#include <xcb/randr.h>
#include <xcb/xcb.h>

namespace virelo::bench {

using SteadyClock = std::chrono::steady_clock;

double millisecondsSince(SteadyClock::time_point start);

double median(std::vector<double> values);

// XCB_ATOM_NONE once the server is gone.
xcb_atom_t atom(xcb_connection_t* c, const char* name);

// Runs a program found on PATH and waits for it; its exit status, -1 when it did not start or
// did not exit normally.
int runToEnd(std::vector<std::string> argv);

// Gives every connected output an EDID of its own serial number under the given product code, so
// that the displays have distinct identities as real monitors do; the outputs it gave one.
std::vector<xcb_randr_output_t> identifyOutputs(xcb_connection_t* c, std::uint8_t productCode);

} // namespace virelo::bench
