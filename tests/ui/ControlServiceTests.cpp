// The D-Bus interface on the simulated desktop, called over a private session bus from a second
// connection as a script would: each method reaches the manager's own operation, a bad argument is
// an error that moves nothing, and the signals follow groups, tabs, focus, visibility and the status line.
#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <nlohmann/json.hpp>

#include "app/ManagerFixture.h"
#include "ui/ControlService.h"
#include "ui/EventLoopWait.h"
#include "x11/TestDesktop.h"

namespace corvane {
namespace {

// The well-known name the service claims on the application's session connection in SetUp and
// gives back in TearDown; every call() is addressed to it.
const QString serviceName = QStringLiteral("org.velmora.Velmora.Display_test");

// One private bus for the program, in place before anything asks for the session bus.
QDBusConnection client() {
    // Function-local statics start the private bus on the first call only; later calls reuse it,
    // and the folder holding the bus log lives until the program ends.
    static QTemporaryDir folder;
    static std::string error;
    static const auto bus = testing::SessionBus::start(folder.path().toStdString(), (folder.path() + "/dbus.log").toStdString(), error);
    // A failed start is reported but does not stop the function: a connection is still attempted,
    // and SetUp's isConnected assertion then stops the test.
    if (!bus) ADD_FAILURE() << error;
    // A second, named connection separate from QDBusConnection::sessionBus(), so each call crosses
    // the bus as an outside script's would; Qt returns the existing connection when the name
    // "script" is already in use.
    return QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("script"));
}

// What a watching script hears.
class SignalRecorder : public QObject {
    Q_OBJECT

public:
    // One line per signal in arrival order: the member name, then each argument after a space.
    std::vector<std::string> heard;

public slots:
    void received(const QDBusMessage& message) {
        std::string line = message.member().toStdString();
        // Each argument goes through QVariant::toString, so an empty argument still adds its
        // space: two empty ones before "0 0 0" give the three spaces expected in "GroupFocused   0
        // 0 0".
        for (const auto& argument : message.arguments()) line += " " + argument.toString().toStdString();
        heard.push_back(line);
    }
};

// Each test gets a fresh manager on the simulated desktop and a fresh ControlService; the service
// answers on the application's session connection while the test talks from `bus`.
class ControlServiceTest : public testing::EditorAndViewer {
protected:
    void SetUp() override {
        // client() runs first so the private bus exists before serve() below is the first to use
        // QDBusConnection::sessionBus().
        bus = client();
        ASSERT_TRUE(bus.isConnected());
        openWindows();
        start();
        service = std::make_unique<ControlService>(*manager);
        QString problem;
        // serve() registers the service under serviceName and fills `problem` with the reason when
        // it returns false.
        ASSERT_TRUE(service->serve(QDBusConnection::sessionBus(), serviceName, problem)) << problem.toStdString();
    }
    void TearDown() override {
        // The service goes before its name is released, so the next test's serve() can claim
        // serviceName again.
        service.reset();
        QDBusConnection::sessionBus().unregisterService(serviceName);
    }

    // Returns the reply as it comes, error or not, so tests can read its error name and message.
    QDBusMessage call(const char* method, const QVariantList& arguments = {}) {
        auto message = QDBusMessage::createMethodCall(serviceName, ControlBus::path, ControlBus::interface, method);
        message.setArguments(arguments);
        // The service answers on this thread: the call waits on the event loop.
        return bus.call(message, QDBus::BlockWithGui);
    }
    // Expects a normal reply, failing non-fatally so the test goes on, and returns the first reply
    // argument as text, or an empty string when there is none.
    std::string called(const char* method, const QVariantList& arguments = {}) {
        const auto reply = call(method, arguments);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << method << ": " << reply.errorMessage().toStdString();
        return reply.arguments().isEmpty() ? std::string() : reply.arguments().front().toString().toStdString();
    }
    // std::optional::value throws when the desktop has no number for the element.
    std::uint32_t number(WindowElement e) const { return desktop.numberOf(e).value(); }
    QString xid(WindowElement e) const { return QStringLiteral("0x%1").arg(number(e), 0, 16); }

    // An unconnected connection until SetUp assigns the private one.
    QDBusConnection bus{QString()};
    std::unique_ptr<ControlService> service;
};

TEST_F(ControlServiceTest, EachMethodReachesTheManagersOwnOperation) {
    called("Layout", {QStringLiteral("active"), QStringLiteral("right-half")});
    EXPECT_EQ(desktop.frame(photo), (Rect{960, 32, 960, 1048})) << "the active window, alone, on the right";

    // Group takes a list of window numbers and answers with the new group's id as text.
    const auto id = called("Group", {QStringList{xid(a), QString::number(number(b))}});
    ASSERT_EQ(manager->groups().size(), 1u);
    const auto g = manager->groups().front();
    EXPECT_EQ(id, g->id.toString());
    EXPECT_EQ(titles(*g), (Titles{"a", "b"}));

    // The group is named by "Editor" rather than its id, and the third argument places c before b,
    // giving a, c, b.
    called("Add", {xid(c), QStringLiteral("Editor"), xid(b)});
    EXPECT_EQ(titles(*g), (Titles{"a", "c", "b"}));
    called("Activate", {QString::fromStdString(id), xid(b)});
    EXPECT_EQ(g->selectedID, this->id(b));
    // NextTab works on the focused group: b is the last of three tabs, so it wraps to a.
    called("NextTab");
    EXPECT_EQ(g->selectedID, this->id(a)) << "from the focused last tab round to the first";
    // Tabs count from 1 here: a is 1, c is 2, b is 3.
    called("SelectTab", {2});
    EXPECT_EQ(g->selectedID, this->id(c));
    called("Layout", {QString::fromStdString(id), QStringLiteral("left-half")});
    EXPECT_EQ(g->frame, (Rect{0, 75, 960, 1005})) << "below the strip's room";

    called("Rename", {QString::fromStdString(id), QStringLiteral("Work")});
    EXPECT_EQ(WindowManager::groupName(*g), "Work");
    // Once renamed, the group can be named by "Work" in place of its id.
    called("Minimise", {QStringLiteral("Work")});
    EXPECT_TRUE(manager->minimizedGroupIDs().contains(g->id));
    called("Show", {QStringLiteral("Work")});
    EXPECT_FALSE(manager->minimizedGroupIDs().contains(g->id));
    called("Detach", {xid(c)});
    EXPECT_EQ(titles(*g), (Titles{"a", "b"}));
    called("Undo");
    ASSERT_EQ(manager->groups().size(), 1u);
    EXPECT_EQ(titles(*manager->groups().front()), (Titles{"a", "c", "b"})) << "the detached window is back in its place";
    // Detached again so the listing below shows a group of a and b with c standing alone.
    called("Detach", {xid(c)});

    // List answers with JSON text: groups with name, member numbers and the selected member's
    // number, every window listed, and the active window's number.
    const auto listing = nlohmann::json::parse(called("List"));
    ASSERT_EQ(listing["groups"].size(), 1u);
    EXPECT_EQ(listing["groups"][0]["name"], "Work");
    EXPECT_EQ(listing["groups"][0]["windows"], nlohmann::json({number(a), number(b)}));
    EXPECT_EQ(listing["groups"][0]["selected"], windowWithID(g->windows, g->selectedID)->windowNumber.value());
    EXPECT_EQ(listing["windows"].size(), 4u);
    EXPECT_EQ(listing["active"], number(c)) << "a detached window comes forward";

    called("Close", {QStringLiteral("Work")});
    // Close by name does not close at once; it goes through the confirmation panel, whose prompts
    // are counted.
    EXPECT_EQ(panels.closeConfirmation.asked, 1) << "closing asks first, as the settings say";
    // The spy is made just before the call, so it counts only this request.
    QSignalSpy settingsAsked(service.get(), &ControlService::settingsRequested);
    called("OpenSettings");
    EXPECT_EQ(settingsAsked.count(), 1);
}

TEST_F(ControlServiceTest, ABadArgumentIsAnErrorThatSaysWhatAndMovesNothing) {
    // Every error name shares this prefix; the suffix tells the kind of failure.
    const std::string prefix = "org.velmora.Velmora1.Error.";
    EXPECT_EQ(call("Undo").errorName().toStdString(), prefix + "NotDone") << "nothing to undo yet";
    const auto g = makeGroup({a, b});
    const QString group = QString::fromStdString(g->id.toString());
    const std::string selected = g->selectedID;
    // Snapshots all four frames, so the loop's failed calls can be shown to have moved nothing.
    const auto frames = [&] {
        std::vector<std::optional<Rect>> out;
        for (auto e : {a, b, c, photo}) out.push_back(desktop.frame(e));
        return out;
    };
    const auto before = frames();

    struct Case {
        const char* method;
        QVariantList arguments;
        const char* error;
    };
    // Covers an empty list, zero, a bare prefix, trailing letters, one past the 32-bit range, an
    // unknown window, the same window twice, windows already grouped or outside the group, unknown
    // group names, tab numbers 0 and 3 on a two-tab group, an unknown layout and a name with a
    // line break.
    for (const auto& k : std::vector<Case>{
             {"Group", {QStringList{}}, "InvalidArgument"},
             {"Group", {QStringList{"0"}}, "InvalidArgument"},
             {"Group", {QStringList{"0x"}}, "InvalidArgument"},
             {"Group", {QStringList{"12abc"}}, "InvalidArgument"},
             {"Group", {QStringList{"4294967296"}}, "InvalidArgument"},
             {"Group", {QStringList{xid(this->c), "999999"}}, "UnknownWindow"},
             {"Group", {QStringList{xid(this->c), xid(this->c)}}, "InvalidArgument"},
             {"Group", {QStringList{xid(this->c), xid(a)}}, "AlreadyInGroup"},
             {"Add", {xid(this->c), "Nothing", ""}, "UnknownGroup"},
             {"Add", {xid(a), group, ""}, "AlreadyInGroup"},
             {"Add", {xid(this->c), group, xid(photo)}, "NotInGroup"},
             {"Detach", {xid(photo)}, "NotInGroup"},
             {"Activate", {group, xid(this->c)}, "NotInGroup"},
             {"SelectTab", {3}, "InvalidArgument"},
             {"SelectTab", {0}, "InvalidArgument"},
             {"Layout", {group, "middle"}, "InvalidArgument"},
             {"Layout", {"Nothing", "fill"}, "UnknownGroup"},
             {"Rename", {group, "two\nlines"}, "InvalidArgument"},
             {"Show", {"Nothing"}, "UnknownGroup"},
         }) {
        const auto reply = call(k.method, k.arguments);
        // Each reply carries the exact error name and a message that is not empty.
        EXPECT_EQ(reply.errorName().toStdString(), prefix + k.error) << k.method << " " << reply.errorMessage().toStdString();
        EXPECT_FALSE(reply.errorMessage().isEmpty()) << k.method;
    }
    ASSERT_EQ(manager->groups().size(), 1u);
    EXPECT_EQ(titles(*g), (Titles{"a", "b"}));
    EXPECT_EQ(g->selectedID, selected);
    EXPECT_EQ(frames(), before);
    EXPECT_TRUE(manager->minimizedGroupIDs().empty());

    // A second group that also answers to "Editor", so a name matching two groups is refused as
    // InvalidArgument rather than guessed.
    manager->createSingleWindowGroup(listed(c));
    EXPECT_EQ(call("Minimise", {QStringLiteral("Editor")}).errorName().toStdString(), prefix + "InvalidArgument")
        << "two groups have that name";
    desktop.setTrusted(false);
    clock.advance(Seconds(0.1));
    const auto untrusted = call("Layout", {group, QStringLiteral("fill")});
    EXPECT_EQ(untrusted.errorName().toStdString(), prefix + "NotDone");
    // The error message of a call the manager could not carry out is the manager's current status
    // line.
    EXPECT_EQ(untrusted.errorMessage().toStdString(), manager->status());
}

TEST_F(ControlServiceTest, SignalsFollowGroupsTabsFocusVisibilityAndTheStatusLine) {
    SignalRecorder recorder;
    // The recorder hears six signals from the service, each delivered to its received slot.
    for (const char* name : {"GroupsChanged", "TabSelected", "GroupFocused", "GroupShown", "GroupHidden", "StatusChanged"})
        ASSERT_TRUE(bus.connect(serviceName, ControlBus::path, ControlBus::interface, name, &recorder,
                                SLOT(received(QDBusMessage))));
    const auto id = called("Group", {QStringList{xid(a), xid(b)}});
    tick();
    called("Activate", {QString::fromStdString(id), xid(b)});
    called("Minimise", {QString::fromStdString(id)});
    called("Show", {QString::fromStdString(id)});
    called("Rename", {QString::fromStdString(id), QStringLiteral("Work")});
    tick(3);  // Velmora's own focus requests are answered
    desktop.userActivate(photo);
    tick();

    // Window number, then two numbers: "1 2" for a and "2 2" for b, as the TabSelected and
    // GroupFocused lines carry them.
    const auto a1 = std::to_string(number(a)) + " 1 2", b2 = std::to_string(number(b)) + " 2 2";
    // The Rename brings a second GroupsChanged and then a focus report under the new name;
    // activating photo outside any group reports empty strings and zeros.
    const std::vector<std::string> expected{
        "GroupsChanged",
        "TabSelected " + id + " Editor " + a1,
        "GroupFocused " + id + " Editor " + a1,
        "TabSelected " + id + " Editor " + b2,
        "GroupHidden " + id,
        "GroupShown " + id,
        "GroupsChanged",
        "GroupFocused " + id + " Work " + b2,
        "GroupFocused   0 0 0",
    };
    std::vector<std::string> changes;
    // Polls for up to 5000 ms while the loop runs, so the signals sent over the bus are delivered
    // to the recorder between checks.
    const bool heard = testing::waitOnEventLoop(
        [&] {
            changes.clear();
            for (const auto& line : recorder.heard)
                if (!line.starts_with("StatusChanged")) changes.push_back(line);
            return changes.size() >= expected.size();
        },
        5000);
    EXPECT_TRUE(heard);
    // Equality also fails if more lines than expected arrived before the wait ended.
    EXPECT_EQ(changes, expected);
    EXPECT_NE(std::ranges::find(recorder.heard, "StatusChanged Created a tab group with 2 windows"), recorder.heard.end());
}

}  // namespace
}  // namespace corvane

#include "ControlServiceTests.moc"
