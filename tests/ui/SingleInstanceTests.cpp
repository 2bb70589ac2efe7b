// One Velmora per user and display: a second start hands over to the first and steps aside.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>

#include "ui/SingleInstance.h"

using namespace corvane;

namespace {

TEST(SingleInstance, SecondStartAsksTheFirstToShowItsWindow) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString key = SingleInstance::keyFor(1000, ":7");
    {
        SingleInstance first(folder.path(), key);
        ASSERT_EQ(first.start(), SingleInstance::Role::primary);
        QSignalSpy shown(&first, &SingleInstance::showRequested);

        SingleInstance second(folder.path(), key);
        EXPECT_EQ(second.start(), SingleInstance::Role::handedOver);
        EXPECT_TRUE(shown.count() == 1 || shown.wait(5000)) << "the running one hears the second start";
        EXPECT_EQ(shown.count(), 1);

        SingleInstance otherDisplay(folder.path(), SingleInstance::keyFor(1000, ":8"));
        EXPECT_EQ(otherDisplay.start(), SingleInstance::Role::primary) << "each display has its own Velmora";
    }
    SingleInstance afterQuit(folder.path(), key);
    EXPECT_EQ(afterQuit.start(), SingleInstance::Role::primary) << "the first one's socket does not block a new start";
}

TEST(SingleInstance, KeyNamesUserAndDisplay) {
    struct Case {
        uid_t uid;
        QString display;
        QString expected;
    };
    for (const auto& c : std::vector<Case>{
             {1000, ":0", "velmora-1000-0"},
             {1000, ":0.1", "velmora-1000-0"},
             {1000, "unix:0", "velmora-1000-0"},
             {1001, ":0", "velmora-1001-0"},
             {1000, "localhost:10.0", "velmora-1000-localhost_10"},
             {1000, "../../x:3", "velmora-1000-______x_3"},
         })
        EXPECT_EQ(SingleInstance::keyFor(c.uid, c.display), c.expected) << c.display.toStdString();
}

}  // namespace
