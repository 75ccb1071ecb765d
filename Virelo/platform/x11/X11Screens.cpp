#include "Virelo/platform/x11/X11Screens.h"

#include "Virelo/platform/x11/Edid.h"
#include "Virelo/platform/x11/X11ClientWindows.h"
#include "Virelo/platform/x11/X11Connection.h"
#include "Virelo/platform/x11/X11Text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <string>
#include <xcb/randr.h>

namespace virelo {

namespace {

struct Strut {
    Rect area; // the part of the root window the strut reserves
    enum class Edge { left, right, top, bottom } edge;
};

// _NET_WM_STRUT_PARTIAL (12 values) or _NET_WM_STRUT (4 values, the whole edge), relative to the
// root window's edges.
std::vector<Strut> strutsOf(const std::vector<std::uint32_t>& v, double rootWidth, double rootHeight) {
    std::vector<Strut> struts;
    if (v.size() < 4)
        return struts;
    bool partial = v.size() >= 12;
    auto span = [&](std::size_t start, double whole) {
        if (!partial)
            return std::pair<double, double>{0, whole};
        return std::pair<double, double>{double(v[start]), double(v[start + 1]) + 1};
    };
    if (v[0] > 0) {
        auto [y0, y1] = span(4, rootHeight);
        struts.push_back({{0, y0, double(v[0]), y1 - y0}, Strut::Edge::left});
    }
    if (v[1] > 0) {
        auto [y0, y1] = span(6, rootHeight);
        struts.push_back({{rootWidth - v[1], y0, double(v[1]), y1 - y0}, Strut::Edge::right});
    }
    if (v[2] > 0) {
        auto [x0, x1] = span(8, rootWidth);
        struts.push_back({{x0, 0, x1 - x0, double(v[2])}, Strut::Edge::top});
    }
    if (v[3] > 0) {
        auto [x0, x1] = span(10, rootWidth);
        struts.push_back({{x0, rootHeight - v[3], x1 - x0, double(v[3])}, Strut::Edge::bottom});
    }
    return struts;
}

Rect shrinkByStruts(const Rect& monitor, const std::vector<Strut>& struts) {
    double left = monitor.minX(), top = monitor.minY(), right = monitor.maxX(), bottom = monitor.maxY();
    for (const auto& strut : struts) {
        if (!strut.area.intersection(monitor))
            continue;
        switch (strut.edge) {
        case Strut::Edge::left:
            left = std::max(left, strut.area.maxX());
            break;
        case Strut::Edge::right:
            right = std::min(right, strut.area.minX());
            break;
        case Strut::Edge::top:
            top = std::max(top, strut.area.maxY());
            break;
        case Strut::Edge::bottom:
            bottom = std::min(bottom, strut.area.minY());
            break;
        }
    }
    if (right <= left || bottom <= top)
        return monitor;
    return {left, top, right - left, bottom - top};
}

struct MonitorGeometry {
    Rect frame;
    std::optional<std::uint32_t> firstOutput;
};

std::vector<MonitorGeometry> readMonitors(const X11Connection& x,
                                          std::optional<xcb_randr_get_monitors_cookie_t> cookie) {
    std::vector<MonitorGeometry> monitors;
    if (!cookie)
        return monitors;
    auto reply = awaitReply(x.get(), xcb_randr_get_monitors_reply, *cookie);
    if (!reply)
        return monitors;
    for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.get()); it.rem;
         xcb_randr_monitor_info_next(&it)) {
        const xcb_randr_monitor_info_t* info = it.data;
        if (info->width == 0 || info->height == 0)
            continue;
        MonitorGeometry monitor{{double(info->x), double(info->y), double(info->width), double(info->height)},
                                {}};
        if (xcb_randr_monitor_info_outputs_length(info) > 0)
            monitor.firstOutput = xcb_randr_monitor_info_outputs(info)[0];
        // The primary monitor is the main screen; the others keep the server's order.
        if (info->primary)
            monitors.insert(monitors.begin(), monitor);
        else
            monitors.push_back(monitor);
    }
    return monitors;
}

// What an output's replies tell of its display; crtc is absent when the output shows nothing.
DisplayHardware hardwareOf(const xcb_randr_get_output_info_reply_t* output,
                           const xcb_randr_get_output_property_reply_t* edid,
                           const xcb_randr_get_screen_resources_current_reply_t* resources,
                           const xcb_randr_get_crtc_info_reply_t* crtc) {
    DisplayHardware hardware;
    if (!output)
        return hardware;

    if (edid && edid->format == 8) {
        std::span<const std::uint8_t> bytes(
            xcb_randr_get_output_property_data(edid),
            static_cast<std::size_t>(xcb_randr_get_output_property_data_length(edid)));
        if (auto identity = parseEdid(bytes)) {
            hardware.vendorNumber = identity->vendorNumber;
            hardware.modelNumber = identity->modelNumber;
            hardware.serialNumber = identity->serialNumber;
        }
    }

    std::string_view name(reinterpret_cast<const char*>(xcb_randr_get_output_info_name(output)),
                          static_cast<std::size_t>(xcb_randr_get_output_info_name_length(output)));
    hardware.isBuiltin = isBuiltinOutputName(name);

    if (crtc && crtc->mode != XCB_NONE && resources) {
        const xcb_randr_mode_info_t* modes = xcb_randr_get_screen_resources_current_modes(resources);
        int count = xcb_randr_get_screen_resources_current_modes_length(resources);
        for (int i = 0; i < count; ++i) {
            if (modes[i].id != crtc->mode)
                continue;
            bool quarterTurn =
                crtc->rotation & (XCB_RANDR_ROTATION_ROTATE_90 | XCB_RANDR_ROTATION_ROTATE_270);
            hardware.pixelsWide = quarterTurn ? modes[i].height : modes[i].width;
            hardware.pixelsHigh = quarterTurn ? modes[i].width : modes[i].height;
            break;
        }
    }
    return hardware;
}

} // namespace

// What screens() reads of the root, sent in one go; what is not read is discarded.
struct X11Screens::Requests {
    xcb_connection_t* connection;
    std::uint64_t burst;
    std::optional<xcb_get_geometry_cookie_t> geometry;
    PropertyRequest workArea, currentDesktop, resources;
    std::optional<xcb_randr_get_monitors_cookie_t> monitors;

    Requests(const X11Connection& x, std::uint64_t burst)
        : connection(x.get()), burst(burst), geometry(xcb_get_geometry(x.get(), x.root())),
          workArea(x, x.root(), x.atom("_NET_WORKAREA"), XCB_ATOM_CARDINAL),
          currentDesktop(x, x.root(), x.atom("_NET_CURRENT_DESKTOP"), XCB_ATOM_CARDINAL),
          resources(x, x.root(), x.atom("RESOURCE_MANAGER"), XCB_ATOM_STRING) {
        if (x.randrFirstEvent())
            monitors = xcb_randr_get_monitors(x.get(), x.root(), 1);
    }
    Requests(const Requests&) = delete;
    Requests& operator=(const Requests&) = delete;
    ~Requests() {
        if (geometry)
            xcb_discard_reply(connection, geometry->sequence);
        if (monitors)
            xcb_discard_reply(connection, monitors->sequence);
    }
};

namespace {

void internScreenAtoms(const X11Connection& x) {
    x.internAtoms({"_NET_CLIENT_LIST", "_NET_WORKAREA", "_NET_CURRENT_DESKTOP", "_NET_WM_WINDOW_TYPE",
                   "_NET_WM_WINDOW_TYPE_DOCK", "_NET_WM_STRUT_PARTIAL", "_NET_WM_STRUT", "RESOURCE_MANAGER"});
}

} // namespace

X11Screens::X11Screens(const X11Connection& connection, X11ClientWindows& clientWindows)
    : connection_(connection), clientWindows_(clientWindows) {
    std::weak_ptr<Known> known = known_;
    std::optional<std::uint8_t> randr = connection.randrFirstEvent();
    if (randr)
        connection.selectRandrEvents();
    randrEvents_ = connection.observeEventsAtOnce([randr, known,
                                                   &connection](const xcb_generic_event_t& event) {
        auto k = known.lock();
        if (!k)
            return;
        std::uint8_t type = event.response_type & 0x7F;
        if (randr && (type == *randr + XCB_RANDR_SCREEN_CHANGE_NOTIFY || type == *randr + XCB_RANDR_NOTIFY)) {
            k->hardware.clear();
            k->listed.clear();
            k->ahead.reset();
        } else if (type == XCB_PROPERTY_NOTIFY && k->ahead) {
            // What was read ahead is older than the change.
            const auto& property = reinterpret_cast<const xcb_property_notify_event_t&>(event);
            if (property.window == connection.root() &&
                (property.atom == connection.atom("_NET_WORKAREA") ||
                 property.atom == connection.atom("_NET_CURRENT_DESKTOP") ||
                 property.atom == connection.atom("RESOURCE_MANAGER")))
                k->ahead.reset();
        }
    });
    // Whoever lists the windows goes on to read the screens (a restore, a capture, the menu): the
    // requests go out in the same round trip.
    clientWindows_.alongsideList([this, known](std::uint64_t burst) {
        if (auto k = known.lock(); k && connection_.isAlive()) {
            internScreenAtoms(connection_);
            k->ahead = std::make_shared<Requests>(connection_, burst);
        }
    });
}

X11Screens::~X11Screens() {
    clientWindows_.alongsideList({});
}

double scaleFromResources(std::string_view resources) {
    // 1 stands for "unset": no entry, or a later unreadable one.
    double scale = 1.0;
    while (!resources.empty()) {
        auto end = resources.find('\n');
        std::string_view line = resources.substr(0, end);
        resources = end == std::string_view::npos ? std::string_view{} : resources.substr(end + 1);
        auto colon = line.find(':');
        if (colon == std::string_view::npos)
            continue;
        if (trimmedBlanks(line.substr(0, colon)) != "Xft.dpi")
            continue;
        std::string_view value = trimmedBlanks(line.substr(colon + 1));
        double dpi = 0;
        auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), dpi);
        // Later entries win, as when the resource database is loaded.
        if (ec == std::errc() && ptr == value.data() + value.size() && std::isfinite(dpi) && dpi >= 24 &&
            dpi <= 96 * 16)
            scale = dpi / 96;
        else
            scale = 1.0;
    }
    return scale;
}

std::vector<ScreenDescription> X11Screens::screens() const {
    const X11Connection& x = connection_;
    if (!x.isAlive())
        return {};
    internScreenAtoms(x);
    // The docks first: a list of the windows not yet read in this burst sends the reads below ahead.
    xcb_atom_t dockType = x.atom("_NET_WM_WINDOW_TYPE_DOCK");
    std::vector<std::pair<xcb_window_t, std::string_view>> wanted;
    for (const ClientWindow* window : clientWindows_.viewAll({}))
        if (window->hasType(dockType)) {
            wanted.emplace_back(window->id, "_NET_WM_STRUT_PARTIAL");
            wanted.emplace_back(window->id, "_NET_WM_STRUT");
        }
    // Read ahead in this burst, with the list of windows, unless something changed since.
    std::uint64_t burst = clientWindows_.currentBurst();
    std::shared_ptr<Requests> root = std::move(known_->ahead);
    if (!root || root->burst != burst)
        root = std::make_shared<Requests>(x, burst);
    auto monitors = readMonitors(x, std::exchange(root->monitors, std::nullopt));
    auto rootGeometry =
        awaitReply(x.get(), xcb_get_geometry_reply, *std::exchange(root->geometry, std::nullopt));
    PropertyRequest& workArea = root->workArea;
    PropertyRequest& currentDesktop = root->currentDesktop;
    PropertyRequest& resources = root->resources;
    x.scheduleDispatch();
    if (!rootGeometry)
        return {};
    double rootWidth = rootGeometry->width, rootHeight = rootGeometry->height;
    if (monitors.empty())
        monitors.push_back({{0, 0, rootWidth, rootHeight}, {}});

    // Struts of the dock windows, kept as their events tell; those not known read in one batch.
    auto read = clientWindows_.windowProperties(wanted);
    auto cardinals = [](const PropertyValue& value) {
        return value.type == XCB_ATOM_CARDINAL ? value.cardinals() : std::vector<std::uint32_t>{};
    };
    std::vector<Strut> struts;
    bool anyDockStrut = false;
    for (std::size_t i = 0; i + 1 < read.size(); i += 2) {
        auto partial = cardinals(read[i]);
        auto whole = cardinals(read[i + 1]);
        auto dockStruts = strutsOf(partial.size() >= 12 ? partial : whole, rootWidth, rootHeight);
        anyDockStrut = anyDockStrut || !dockStruts.empty();
        struts.insert(struts.end(), dockStruts.begin(), dockStruts.end());
    }

    std::optional<Rect> workAreaRect;
    auto areas = workArea.get().cardinals();
    auto desktop = currentDesktop.get().cardinals();
    std::size_t index = desktop.empty() ? 0 : desktop[0];
    if (areas.size() >= 4 * (index + 1))
        workAreaRect = Rect{double(areas[4 * index]), double(areas[4 * index + 1]),
                            double(areas[4 * index + 2]), double(areas[4 * index + 3])};

    double scale = scaleFromResources(resources.get().text());
    known_->burst = clientWindows_.currentBurst();
    known_->listed.clear();
    std::vector<ScreenDescription> result;
    for (const auto& monitor : monitors) {
        ScreenDescription screen;
        screen.frame = monitor.frame;
        if (anyDockStrut)
            screen.visibleFrame = shrinkByStruts(monitor.frame, struts);
        else if (auto inside = workAreaRect ? workAreaRect->intersection(monitor.frame) : std::nullopt)
            screen.visibleFrame = *inside;
        else
            screen.visibleFrame = monitor.frame;
        screen.backingScaleFactor = scale;
        screen.displayNumber = monitor.firstOutput;
        if (monitor.firstOutput)
            known_->listed.push_back(*monitor.firstOutput);
        result.push_back(screen);
    }
    return result;
}

DisplayHardware X11Screens::displayHardware(std::uint32_t displayNumber) const {
    const X11Connection& x = connection_;
    if (!x.isAlive() || !x.randrFirstEvent())
        return {};
    std::uint64_t burst = clientWindows_.currentBurst();
    if (known_->burst != burst) {
        known_->burst = burst;
        known_->listed.clear();
    }
    // What is kept holds until a RandR event says otherwise: hear those that have come.
    x.pumpEvents();
    if (auto found = known_->hardware.find(displayNumber); found != known_->hardware.end())
        return found->second;
    // Whoever asks for one display asks for the others next.
    std::vector<std::uint32_t> numbers{displayNumber};
    for (auto listed : known_->listed)
        if (!known_->hardware.count(listed) &&
            std::find(numbers.begin(), numbers.end(), listed) == numbers.end())
            numbers.push_back(listed);
    auto read = readHardware(numbers);
    for (std::size_t i = 0; i < numbers.size(); ++i)
        known_->hardware[numbers[i]] = read[i];
    return read[0];
}

std::vector<DisplayHardware>
X11Screens::readHardware(const std::vector<std::uint32_t>& displayNumbers) const {
    const X11Connection& x = connection_;
    xcb_connection_t* c = x.get();
    xcb_atom_t edidAtom = x.atom("EDID");
    std::vector<xcb_randr_get_output_info_cookie_t> outputCookies;
    std::vector<xcb_randr_get_output_property_cookie_t> edidCookies;
    for (auto number : displayNumbers) {
        outputCookies.push_back(xcb_randr_get_output_info(c, number, XCB_CURRENT_TIME));
        edidCookies.push_back(xcb_randr_get_output_property(c, number, edidAtom, XCB_ATOM_ANY, 0, 256, 0, 0));
    }
    auto resourcesCookie = xcb_randr_get_screen_resources_current(c, x.root());
    std::vector<XcbReply<xcb_randr_get_output_info_reply_t>> outputs;
    std::vector<XcbReply<xcb_randr_get_output_property_reply_t>> edids;
    for (std::size_t i = 0; i < displayNumbers.size(); ++i) {
        outputs.push_back(awaitReply(c, xcb_randr_get_output_info_reply, outputCookies[i]));
        edids.push_back(awaitReply(c, xcb_randr_get_output_property_reply, edidCookies[i]));
    }
    auto resources = awaitReply(c, xcb_randr_get_screen_resources_current_reply, resourcesCookie);
    // The modes of the outputs' CRTCs, all asked together.
    std::vector<std::optional<xcb_randr_get_crtc_info_cookie_t>> crtcCookies;
    for (const auto& output : outputs)
        crtcCookies.push_back(output && output->crtc != XCB_NONE && resources
                                  ? std::optional(xcb_randr_get_crtc_info(c, output->crtc, XCB_CURRENT_TIME))
                                  : std::nullopt);
    std::vector<DisplayHardware> result;
    for (std::size_t i = 0; i < displayNumbers.size(); ++i) {
        XcbReply<xcb_randr_get_crtc_info_reply_t> crtc;
        if (crtcCookies[i])
            crtc = awaitReply(c, xcb_randr_get_crtc_info_reply, *crtcCookies[i]);
        result.push_back(hardwareOf(outputs[i].get(), edids[i].get(), resources.get(), crtc.get()));
    }
    x.scheduleDispatch();
    return result;
}

} // namespace virelo
