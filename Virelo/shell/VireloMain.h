#pragma once

namespace virelo {

// The program's start: one copy per user, then the application, its delegate and the loop.
class VireloMain {
public:
    // Returns the process's exit status: 0 also when another copy was already running.
    static int main(int argc, char** argv);
};

} // namespace virelo
