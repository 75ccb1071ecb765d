#include "Virelo/foundation/ManualEventLoop.h"
#include "tests/support/EventLoopContract.h"

using namespace virelo;

class ManualEventLoopContract : public ::testing::TestWithParam<virelo::testing::EventLoopContractCase> {};

TEST_P(ManualEventLoopContract, Holds) {
    ManualEventLoop loop;
    GetParam().check(loop, [&](double seconds) { loop.advance(seconds); });
}

INSTANTIATE_TEST_SUITE_P(Rules, ManualEventLoopContract,
                         ::testing::ValuesIn(virelo::testing::eventLoopContractCases()),
                         [](const auto& info) { return info.param.name; });
