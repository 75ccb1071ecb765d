#include "Virelo/platform/qt/QtProcessInfo.h"

#include "Virelo/platform/qt/QtLinkOpener.h"

#include <QCoreApplication>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace virelo;

TEST(QtProcessInfo, DescribesThisProcess) {
    QtProcessInfo process;
    EXPECT_EQ(process.processIdentifier(), ::getpid());
    EXPECT_EQ(process.bundlePath(), QCoreApplication::applicationFilePath().toStdString());
    EXPECT_EQ(process.bundleIdentifier(), "com.zarnel.virelo");
    ASSERT_TRUE(process.versionString());
    EXPECT_FALSE(process.versionString()->empty());
}

TEST(QtLinkOpener, RefusesTextThatIsNoLinkWithoutAskingTheDesktop) {
    QtLinkOpener opener;
    for (const char* text : {"", "not a link", "http://exa mple.com", "://missing-scheme"})
        EXPECT_FALSE(opener.openLink(text)) << text;
}
