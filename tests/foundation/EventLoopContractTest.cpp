#include "tests/support/EventLoopContract.h"

#include "Virelo/foundation/ManualEventLoop.h"
#include "Virelo/foundation/PollEventLoop.h"

using namespace virelo;

class ManualEventLoopContract : public ::testing::TestWithParam<virelo::testing::EventLoopContractCase> {};

TEST_P(ManualEventLoopContract, Holds) {
    ManualEventLoop loop;
    GetParam().check(loop, [&](double seconds) { loop.advance(seconds); });
}

INSTANTIATE_TEST_SUITE_P(Rules, ManualEventLoopContract,
                         ::testing::ValuesIn(virelo::testing::eventLoopContractCases()),
                         [](const auto& info) { return info.param.name; });

class PollEventLoopContract : public ::testing::TestWithParam<virelo::testing::EventLoopContractCase> {};

TEST_P(PollEventLoopContract, Holds) {
    PollEventLoop loop;
    GetParam().check(loop, [&](double seconds) { loop.runUntil([] { return false; }, seconds); });
}

INSTANTIATE_TEST_SUITE_P(Rules, PollEventLoopContract,
                         ::testing::ValuesIn(virelo::testing::eventLoopContractCases()),
                         [](const auto& info) { return info.param.name; });
