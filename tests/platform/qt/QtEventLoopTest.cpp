#include "Virelo/platform/qt/QtEventLoop.h"

#include "tests/support/EventLoopContract.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTest>
#include <unistd.h>

using namespace virelo;

namespace {
// Lets Qt's loop run for the given real time.
void turnFor(double seconds) {
    QElapsedTimer elapsed;
    elapsed.start();
    while (elapsed.elapsed() < seconds * 1000)
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 5);
    QCoreApplication::processEvents();
}
} // namespace

class QtEventLoopContract : public ::testing::TestWithParam<virelo::testing::EventLoopContractCase> {};

TEST_P(QtEventLoopContract, Holds) {
    QtEventLoop loop;
    GetParam().check(loop, turnFor);
}

INSTANTIATE_TEST_SUITE_P(Rules, QtEventLoopContract,
                         ::testing::ValuesIn(virelo::testing::eventLoopContractCases()),
                         [](const auto& info) { return info.param.name; });

TEST(QtEventLoop, WatchRunsWhileDataWaitsAndOnHangUpUntilCancelled) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    QtEventLoop loop;
    std::string received;
    bool hungUp = false;
    auto watch = loop.watchReadable(fds[0], [&] {
        char buffer[16];
        ssize_t n = ::read(fds[0], buffer, sizeof buffer);
        if (n > 0)
            received.append(buffer, static_cast<std::size_t>(n));
        else
            hungUp = true;
    });
    ASSERT_EQ(::write(fds[1], "hi", 2), 2);
    EXPECT_TRUE(QTest::qWaitFor([&] { return received == "hi"; }, 5000));
    ::close(fds[1]);
    EXPECT_TRUE(QTest::qWaitFor([&] { return hungUp; }, 5000));

    watch.cancel();
    hungUp = false;
    turnFor(0.03);
    EXPECT_FALSE(hungUp);
    ::close(fds[0]);
}

TEST(QtEventLoop, WorkLeftWhenTheLoopEndsNeverRunsAndItsHandlesStaySafe) {
    bool ran = false;
    ScheduledHandle outlives;
    {
        QtEventLoop loop;
        loop.post([&] { ran = true; });
        outlives = loop.after(0, [&] { ran = true; });
    }
    turnFor(0.02);
    EXPECT_FALSE(ran);
    outlives.cancel();
}

TEST(QtEventLoop, AWatchDroppedByItsOwnCallbackStopsThere) {
    int fds[2];
    ASSERT_EQ(::pipe(fds), 0);
    QtEventLoop loop;
    int calls = 0;
    ScheduledHandle watch;
    watch = loop.watchReadable(fds[0], [&] {
        ++calls;
        watch = ScheduledHandle();
    });
    ASSERT_EQ(::write(fds[1], "x", 1), 1);
    turnFor(0.05);
    EXPECT_EQ(calls, 1);
    ::close(fds[0]);
    ::close(fds[1]);
}
