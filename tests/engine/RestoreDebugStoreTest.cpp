#include "Virelo/engine/RestoreDebugStore.h"

#include "Virelo/foundation/ManualEventLoop.h"

#include <gtest/gtest.h>
#include <thread>

namespace virelo {
namespace {

class RestoreDebugStoreTest : public ::testing::Test {
protected:
    static SavedLayout layout(std::string name, SavedLayoutKind kind) {
        SavedLayout out;
        out.name = std::move(name);
        out.kind = kind;
        return out;
    }

    ManualEventLoop loop;
    RestoreDebugStore store;
};

TEST_F(RestoreDebugStoreTest, EachRecordReplacesTheLastAttemptAndNotifies) {
    std::vector<std::optional<RestoreAttemptDiagnostics>> heard;
    auto subscription = store.subscribe(loop, [&](const auto& attempt) { heard.push_back(attempt); });
    loop.runPending();
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0], std::nullopt);
    EXPECT_EQ(store.lastAttempt(), std::nullopt);

    SavedLayout desk = layout("Desk", SavedLayoutKind::appSpecific);
    RestoreResult first(2, 2, 0, {});
    store.record(desk, first, RestoreTriggerSource::shortcut, dateFromUnixSeconds(100));
    desk.name = "Renamed";
    EXPECT_EQ(store.lastAttempt(),
              (RestoreAttemptDiagnostics{dateFromUnixSeconds(100), RestoreTriggerSource::shortcut, "Desk",
                                         SavedLayoutKind::appSpecific, first}));

    RestoreResult second(3, 0, 3, {"no window"});
    store.record(layout("Sofa", SavedLayoutKind::generic), second, RestoreTriggerSource::automation,
                 dateFromUnixSeconds(200));
    loop.runPending();
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[1]->layoutName, "Desk");
    EXPECT_EQ(heard[2], store.lastAttempt());
    EXPECT_EQ(store.lastAttempt()->layoutName, "Sofa");
    EXPECT_EQ(store.lastAttempt()->trigger, RestoreTriggerSource::automation);
    EXPECT_EQ(store.lastAttempt()->result, second);
}

#ifndef NDEBUG
TEST_F(RestoreDebugStoreTest, UseFromAnotherThreadAbortsInDebugBuilds) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    auto fromOtherThread = [this](auto work) { std::thread(work).join(); };
    EXPECT_DEATH(fromOtherThread([this] {
                     store.record(layout("Desk", SavedLayoutKind::generic), {}, RestoreTriggerSource::menuBar,
                                  {});
                 }),
                 "owning thread");
    EXPECT_DEATH(fromOtherThread([this] { (void)store.lastAttempt(); }), "owning thread");
}
#endif

} // namespace
} // namespace virelo
