#pragma once

#include <QObject>
#include <functional>
#include <memory>

class QSocketNotifier;

namespace virelo {

// Turns SIGTERM and SIGINT into a call on Qt's loop, so the program ends by leaving its loop
// instead of dying inside whatever it was doing. One per process.
class TerminationSignals {
public:
    explicit TerminationSignals(std::function<void()> onSignal);
    ~TerminationSignals();
    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

    // Whether SIGTERM or SIGINT has arrived since the handlers were installed, for work that runs
    // long before the loop can hear of it (a restore stops between two moves).
    static bool requested();

private:
    std::function<void()> onSignal_;
    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace virelo
